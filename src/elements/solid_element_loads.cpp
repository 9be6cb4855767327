// The solid load routines (see the header). One table row per family gives its node count,
// faces, batch limits and integration defaults; one routine per load kind serves every family,
// compiled once per family with its row as constants (fixed node counts and loop lengths, and
// only the family's own code on its path).
// Batches: surface loads gather at most MAXS - 1 load sets of one option (and one integration
// record), line loads at most CAP - 1 columns of one integration record, temperature loads a
// chunk of load cases with one grouping key (DATA(2), DATA(7)); the kernel integrates a whole
// batch in one call. The batch tables are the routines' own, sized by those limits.
// Decisions kept here:
// - a side code must name exactly one face (a power of ten below 10^faces); a code naming none
//   or several, and a LOTYP other than 1 or 2, is refused with the record printed;
// - ITET33 takes a pressure along the outward normal, the other kernels against it: LSVT80
//   hands it the negated pressures, so that a positive pressure pushes into every solid;
// - the initial strains go to the kernels and to the initial-strain block in the kernels'
//   order (xx, yy, zz, xy, xz, yz); TVIN86 gives (.., gamma12, gamma23, gamma13), so the last
//   two are exchanged after it.
#include "elements/solid_element_loads.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/element_load_drivers.hpp"
#include "elements/element_load_fetch.hpp"
#include "elements/element_load_steps.hpp"
#include "elements/initial_strain_axes.hpp"
#include "elements/kept_record_reader.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/membrane_material.hpp"
#include "elements/property_lookup.hpp"
#include "elements/zorvu/hexahedron8.hpp"
#include "elements/zorvu/linear_solids.hpp"
#include "elements/zorvu/quadratic_solid_loads.hpp"
#include "elements/zorvu/transition_solids.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {

constexpr Int kSurface = 43, kLine = 46, kTemperature = 63, kGelint = 53;

enum class Kind { LH, TE, TP, VT, VP, VH, TR };

// One solid family's load constants.
struct Family {
  Kind kind;
  const char *ls, *ll, *li;
  Int nnod, nfaces;
  Int faceNodes[6];
  Int faces[6][8];
  // Surface: batch limit, record buffer, integration-record words (0: word 7 not read), the
  // defaults of words 3, 4, 5.
  Int maxs, surfaceNout, surfaceWords, surfaceDefaults[3];
  // Line: batch limit, line count, lines 1..threeNodeLines are 3-node edges (0 none),
  // integration-record words (0 not read), defaults of words 3, 4, 5 (word 3 for all when
  // oneCount).
  Int cap, lines, threeNodeLines, lineWords, lineDefaults[3];
  bool oneCount;
  // Temperature: chunk limit, integration-record words (0 not read).
  Int chunk, temperatureWords;
};

constexpr Family kFamilies[] = {
    {Kind::LH, "LSLH80", "LLLH80", "LILH80", 8, 6, {4, 4, 4, 4, 4, 4},
     {{5, 6, 7, 8}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}, {1, 4, 3, 2}},
     50, 128, 0, {0, 0, 0}, 50, 12, 0, 0, {0, 0, 0}, true, 100, 20},
    {Kind::TE, "LSTE80", "LLTE80", "LITE80", 4, 4, {3, 3, 3, 3},
     {{3, 2, 4}, {1, 3, 4}, {2, 1, 4}, {1, 2, 3}},
     150, 128, 0, {0, 0, 0}, 150, 6, 0, 0, {0, 0, 0}, true, 100, 0},
    {Kind::TP, "LSTP80", "LLTP80", "LITP80", 6, 5, {4, 4, 4, 3, 3},
     {{2, 3, 6, 5}, {3, 1, 4, 6}, {1, 2, 5, 4}, {1, 2, 3}, {6, 5, 4}},
     100, 128, 36, {4, 3, 0}, 100, 9, 0, 36, {3, 3, 3}, true, 100, 36},
    {Kind::VT, "LSVT80", "LLVT80", "LIVT80", 10, 4, {6, 6, 6, 6},
     {{3, 4, 5, 9, 10, 8}, {5, 6, 1, 7, 10, 9}, {1, 2, 3, 8, 10, 7}, {1, 6, 5, 4, 3, 2}},
     60, 68, 16, {4, 5, 0}, 60, 6, 6, 16, {3, 3, 3}, true, 80, 16},
    {Kind::VP, "LSVP80", "LLVP80", "LIVP80", 15, 5, {8, 8, 8, 6, 6},
     {{3, 4, 5, 9, 14, 13, 12, 8}, {5, 6, 1, 7, 10, 15, 14, 9}, {1, 2, 3, 8, 12, 11, 10, 7},
      {1, 2, 3, 4, 5, 6}, {14, 13, 12, 11, 10, 15}},
     60, 128, 36, {4, 4, 7}, 60, 15, 9, 36, {3, 3, 3}, true, 60, 36},
    {Kind::VH, "LSVH80", "LLVH80", "LIVH80", 20, 6, {8, 8, 8, 8, 8, 8},
     {{7, 8, 1, 9, 13, 20, 19, 12}, {5, 11, 17, 16, 15, 10, 3, 4}, {1, 2, 3, 10, 15, 14, 13, 9},
      {7, 12, 19, 18, 17, 11, 5, 6}, {7, 6, 5, 4, 3, 2, 1, 8}, {19, 20, 13, 14, 15, 16, 17, 18}},
     60, 128, 20, {2, 2, 2}, 60, 24, 12, 20, {3, 3, 0}, false, 40, 20},
    // Transition solids: loaded on the faces of their 20-node brick; surface loads only.
    {Kind::TR, "LSTR80", "", "", 20, 6, {8, 8, 8, 8, 8, 8},
     {{7, 8, 1, 9, 13, 20, 19, 12}, {5, 11, 17, 16, 15, 10, 3, 4}, {1, 2, 3, 10, 15, 14, 13, 9},
      {7, 12, 19, 18, 17, 11, 5, 6}, {7, 6, 5, 4, 3, 2, 1, 8}, {19, 20, 13, 14, 15, 16, 17, 18}},
     35, 128, 20, {2, 2, 2}, 0, 0, 0, 0, {0, 0, 0}, false, 0, 0},
};

// What LSTR80 adds to the surface routine: the element's type and condensation, and the first
// word of the block of its condensed freedoms.
struct TransitionLoad {
  Int type;  // 1..3
  const Real *TH, *VECTOR, *T, *EKIINV, *EKIR;
  Int IPINT;
};
constexpr Int kTrDof[3] = {57, 54, 51};

// The table row of family K, known when the routines are compiled: each family's routines are
// their own instantiations, with the node count and face tables as constants.
template <Kind K>
constexpr const Family& family() {
  return kFamilies[static_cast<int>(K)];
}

// What every routine of the three kinds shares: its name, inputs and error return.
struct Routine {
  const char* name;
  Int IELT, ISE, IPLCOP, IPLOAD, NBLOW;
  Int& IERR;
  Routine(const char* n, Int ielt, Int ise, Int iplcop, Int ipload, Int nblow, Int& ierr)
      : name(n), IELT(ielt), ISE(ise), IPLCOP(iplcop), IPLOAD(ipload), NBLOW(nblow), IERR(ierr) {
    IERR = 0;
    if (safe.IPSW08() > 2) [[unlikely]] enter();
  }
  // The trace lines of the entry (trace above 2, the inputs above 3).
  [[gnu::cold, gnu::noinline]] void enter() const {
    writeMessage(std::string(" ENTERING ") + name);
    if (safe.IPSW08() > 3) inputs();
  }
  void inputs() const {
    writeMessage("     WITH INPUT PARAMETERS:");
    writeMessage("     IELT=" + intField(IELT, 6) + "  ISE=" + intField(ISE, 8) + "  IPLCOP=" +
                 intField(IPLCOP, 8) + "  IPLOAD=" + intField(IPLOAD, 8) + "  NBLOW=" +
                 intField(NBLOW, 6));
  }
  // Failures are rare: their lines are kept apart from the routines' own path.
  [[gnu::cold, gnu::noinline]] void fail(Int flag) const {
    IERR = flag;
    writeMessageBlanks(1);
    writeMessage(std::string(" *** ERROR RETURN FROM ") + name);
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    inputs();
  }
  void leave() const {
    if (safe.IPSW08() > 2) [[unlikely]] writeMessage(std::string(" LEAVING ") + name);
  }
};

// Whether V is -0.0, which an addition into a cleared word turns into +0.0.
inline bool isNegativeZero(Real V) { return V == 0.0 && std::signbit(V); }

// Whether every row that freedom map IBLO (NROW rows; null: rows 1 .. NROW) names lies in a
// column of NBLOW words. Asked once per routine call: the map and the column length stay.
bool mapInside(const Int* IBLO, Int NROW, Int NBLOW) {
  if (IBLO == nullptr) return NROW <= NBLOW;
  if (NROW < 1) return true;
  Int lo = IBLO[0], hi = IBLO[0];
  for (Int m = 1; m < NROW; ++m) lo = std::min(lo, IBLO[m]), hi = std::max(hi, IBLO[m]);
  return lo >= 1 && hi <= NBLOW;
}

// Whether map IBLO sends each of its NROW rows (1 to 64) to the word of its own number.
bool rowsToThemselves(const Int* IBLO, Int NROW) {
  static constexpr auto kRows = [] {
    std::array<Int, 64> rows{};
    for (std::size_t m = 0; m < rows.size(); ++m) rows[m] = static_cast<Int>(m + 1);
    return rows;
  }();
  return NROW >= 1 && NROW <= static_cast<Int>(kRows.size()) &&
         std::memcmp(IBLO, kRows.data(), static_cast<std::size_t>(NROW) * sizeof(Int)) == 0;
}

// mapInside of one routine call, asked when its first vectors are added, and whether the map
// sends every row m to word m of a column of NROW words.
struct MapCheck {
  const Int* IBLO;
  Int NROW, NBLOW;
  int known = -1;
  bool identity = false;
  [[gnu::hot]] void ask() {
    if (known >= 0) return;
    // The common map, every row to its own word of a column of NROW words, is inside: found by
    // one comparison of the map's words with the rows' numbers.
    if (IBLO != nullptr && NROW == NBLOW && rowsToThemselves(IBLO, NROW)) {
      known = 1;
      identity = true;
      return;
    }
    known = mapInside(IBLO, NROW, NBLOW) ? 1 : 0;
    identity = known == 1 && IBLO != nullptr && NROW == NBLOW;
    for (Int m = 0; identity && m < NROW; ++m) identity = IBLO[m] == m + 1;
  }
  bool operator()() {
    ask();
    return known == 1;
  }
  // The map the additions follow: null for the identity, whose columns are added word by word.
  const Int* map() {
    ask();
    return identity ? nullptr : IBLO;
  }
};

// Adds column k of F (NROW values each, element freedom order) into column COLS[k] of the block
// at BASE (NBLOW words a column) through the freedom map IBLO (null: row m to word m), for the
// COLS above 0. INSIDE (mapInside) lets the map be followed without a test per value; the rows
// of another map that fall outside the column are passed over. Columns lying close together
// move in one read and one write of their span, the others one by one. False when the data
// handling failed.
[[gnu::hot]] bool addColumns(Int IFILE, Int BASE, Int NBLOW, std::span<const Int> COLS, const Int* IBLO,
                Int NROW, const Real* F, bool inside) {
  Int lo = 0, hi = 0, count = 0;
  bool ascending = true;  // the columns taken are lo, lo + 1, ... in their order
  for (Int c : COLS)
    if (c > 0) {
      ascending = ascending && (count == 0 || c == hi + 1);
      lo = count++ == 0 ? c : std::min(lo, c), hi = std::max(hi, c);
    }
  if (count == 0) return true;
  const bool span = hi - lo + 1 <= 2 * count + 2;
  static thread_local std::vector<Real> words;
  auto add = [&](Real* column, const Real* f) {
    if (inside && IBLO != nullptr) {
      elements::addMappedWords(column, f, IBLO, NROW);
    } else if (inside) {
      elements::addWords(column, f, NROW);
    } else {
      for (Int m = 0; m < NROW; ++m) {
        const Int r = IBLO != nullptr ? IBLO[m] : m + 1;
        if (r >= 1 && r <= NBLOW) column[r - 1] += f[m];
      }
    }
  };
  auto move = [&](Int first, Int n, bool write) {
    Int ip = BASE + (first - 1) * NBLOW;
    if (write) MAWT02(IFILE, ip, n * NBLOW, words.data());
    else MARD02(IFILE, ip, n * NBLOW, words.data());
    return safe.IERR() >= 0;
  };
  // Where the driver holds the element's area in memory the columns are added there in place.
  auto held = [&](Int first, Int n) { return heldItems(IFILE, BASE + (first - 1) * NBLOW, n * NBLOW); };
  // Whole columns one after the other whose words are still the held area's unused zeros: set.
  if (ascending && count == static_cast<Int>(COLS.size()) && IBLO == nullptr && NROW == NBLOW)
    if (Real* u = heldItemsToSet(IFILE, BASE + (lo - 1) * NBLOW, count * NROW)) {
      elements::setWords(u, F, count * NROW);
      return true;
    }
  if (span) {
    if (Real* h = held(lo, hi - lo + 1)) {
      // Whole columns one after the other, each word receiving one value: one run of adds.
      if (ascending && count == static_cast<Int>(COLS.size()) && IBLO == nullptr && NROW == NBLOW) {
        elements::addWords(h, F, count * NROW);
        return true;
      }
      // Distinct columns one after the other through a map inside them: each word receives
      // one value, so four columns at a time follow a row of the map once.
      if (ascending && count == static_cast<Int>(COLS.size()) && IBLO != nullptr && inside) {
        Int k = 0;
        for (; k + 4 <= count; k += 4) {
          Real* c0 = h + k * NBLOW - 1;
          Real *c1 = c0 + NBLOW, *c2 = c1 + NBLOW, *c3 = c2 + NBLOW;
          const Real* f0 = F + k * NROW;
          const Real *f1 = f0 + NROW, *f2 = f1 + NROW, *f3 = f2 + NROW;
          for (Int m = 0; m < NROW; ++m) {
            const Int r = IBLO[m];
            c0[r] += f0[m];
            c1[r] += f1[m];
            c2[r] += f2[m];
            c3[r] += f3[m];
          }
        }
        for (; k < count; ++k) elements::addMappedWords(h + k * NBLOW, F + k * NROW, IBLO, NROW);
        return true;
      }
      for (std::size_t k = 0; k < COLS.size(); ++k)
        if (COLS[k] > 0) add(h + (COLS[k] - lo) * NBLOW, F + static_cast<Int>(k) * NROW);
      return true;
    }
    words.assign(static_cast<std::size_t>((hi - lo + 1) * NBLOW), 0.0);
    if (!move(lo, hi - lo + 1, false)) return false;
    for (std::size_t k = 0; k < COLS.size(); ++k)
      if (COLS[k] > 0) add(words.data() + (COLS[k] - lo) * NBLOW, F + static_cast<Int>(k) * NROW);
    return move(lo, hi - lo + 1, true);
  }
  words.assign(static_cast<std::size_t>(std::max<Int>(NBLOW, 1)), 0.0);
  for (std::size_t k = 0; k < COLS.size(); ++k) {
    if (COLS[k] <= 0) continue;
    if (Real* h = held(COLS[k], 1)) {
      add(h, F + static_cast<Int>(k) * NROW);
      continue;
    }
    if (!move(COLS[k], 1, false)) return false;
    add(words.data(), F + static_cast<Int>(k) * NROW);
    if (!move(COLS[k], 1, true)) return false;
  }
  return true;
}

// The point counts of integration record NUMBER (WORDS words): 0, or the FREF80 failure (-2)
// or a record that is not a GELINT with 1 in word 2 (-4). Words 3, 4, 5 go to COUNTS.
Int integrationCounts(Int IELT, Int NUMBER, Int WORDS, Int* COUNTS) {
  std::array<Real, 36> rec{};
  Int idtype = 0, e = 0;
  FREF80(IELT, 3, NUMBER, WORDS, std::span<Real>(rec.data(), static_cast<std::size_t>(WORDS)),
         idtype, e);
  if (e < 0) return -2;
  if (idtype != kGelint || nearestInt(rec[1]) != 1) return -4;
  for (int k = 0; k < 3; ++k) COUNTS[k] = nearestInt(rec[static_cast<std::size_t>(2 + k)]);
  return 0;
}

// The face that side code CODE names among NFACES faces: the F whose digit alone is 1 (CODE
// is 10^(NFACES - F)), else 0. The codes are the family's constants, compared in line.
template <Int NFACES>
Int namedFace(Int CODE) {
  static constexpr auto kCodes = [] {
    std::array<Int, NFACES> codes{};
    Int p = 1;
    for (Int F = NFACES; F >= 1; --F, p *= 10) codes[static_cast<std::size_t>(F - 1)] = p;
    return codes;
  }();
#pragma GCC unroll 8
  for (Int F = 1; F <= NFACES; ++F)
    if (CODE == kCodes[static_cast<std::size_t>(F - 1)]) return F;
  return 0;
}

// The family's surface or line kernel on NR sets: option IOPT, entries IGEO (face numbers for
// LHEX), counts C (the family's order, see the table), loads P, results FE.
template <Kind k>
void runLoadKernel(Real* FE, const Real* X, const Real* Y, const Real* Z, const Real* P,
                   Int* IGEO, Int IOPT, Real RO, Int NR, const Int* C, Int ISE, Int& e) {
  const Int iw = safe.IW(), ipsw = safe.IPSW03();
  switch (k) {
    case Kind::LH: LHEX33(FE, X, Y, Z, P, IOPT, IGEO, RO, NR, ISE, iw, ipsw, e); break;
    case Kind::TE: TETR33(FE, X, Y, Z, P, IGEO, IOPT, RO, NR, ISE, iw, ipsw, e); break;
    case Kind::TP: TPRI33(FE, X, Y, Z, P, IGEO, IOPT, RO, NR, C[0], C[1], ISE, iw, ipsw, e); break;
    case Kind::VT: ITET33(FE, X, Y, Z, P, IGEO, IOPT, RO, NR, C[1], C[0], ISE, iw, ipsw, e); break;
    case Kind::VP:
      IPRI33(FE, X, Y, Z, P, IGEO, IOPT, RO, NR, C[1], C[0], C[2], ISE, iw, ipsw, e);
      break;
    case Kind::VH:
      IHEX33(FE, X, Y, Z, P, IGEO, IOPT, RO, NR, C[0], C[1], C[2], ISE, iw, ipsw, e);
      break;
    case Kind::TR: e = -2; break;  // transition solids are condensed by TRSI33, never here
  }
}

// An element's records of kind IGROUP, one at a time, into BUFFER (NOUT words) as FILI80 delivers
// them: taken from the words FILI80 keeps where keptRecords hands them back (up to eight in one
// call), each copied into the buffer as FILI80 copies it (its own words; the words past it stay
// as an earlier record left them), with FILI80's outputs; the others read by FILI80.
struct RecordFetch {
  Int ISE, IGROUP, IPLCOP, IPLOAD, NOUT;
  KeptRecordRun run;  // its entries from COUNT on are not set, nor read
  RecordFetch(Int ise, Int igroup, Int iplcop, Int ipload, Int nout)
      : ISE(ise), IGROUP(igroup), IPLCOP(iplcop), IPLOAD(ipload), NOUT(nout) {}
  // Record ILISE into BUFFER unless HELD (the buffer keeps it from the last batch, which did not
  // take it); NLISE the element's count. False when FILI80 failed. A record of the run already
  // handed back is taken in line (keptRunRecord asking nothing); the others, the first of each
  // routine call among them, by fetchAsked: one copy out of line for every routine and family.
  [[gnu::always_inline]] bool fetch(Int ILISE, Real* BUFFER, bool& HELD, Int& ILT1, Int& ILT2,
                                    Int& NLISE) {
    if (HELD) {
      HELD = false;
      return true;
    }
    if (const int k = elements::keptRunRecord(run, false, ILISE, ISE, IGROUP, IPLCOP, IPLOAD, NOUT, 0, ILT1,
                                              ILT2, NLISE);
        k >= 0) [[likely]] {
      std::copy_n(run.words[static_cast<std::size_t>(k)], run.lengths[static_cast<std::size_t>(k)], BUFFER);
      return true;
    }
    return fetchAsked(ILISE, BUFFER, ILT1, ILT2, NLISE);
  }
  // fetch of a record that the run does not hold yet: the run asked for (keptRunRecord), else
  // FILI80.
  [[gnu::noinline]] bool fetchAsked(Int ILISE, Real* BUFFER, Int& ILT1, Int& ILT2, Int& NLISE) {
    const Int ipsw = safe.IPSW08();
    if (const int k = elements::keptRunRecord(run, solidRecordsFromKeptWords, ILISE, ISE, IGROUP, IPLCOP, IPLOAD, NOUT,
                                    ipsw, ILT1, ILT2, NLISE);
        k >= 0) [[likely]] {
      std::copy_n(run.words[static_cast<std::size_t>(k)], run.lengths[static_cast<std::size_t>(k)], BUFFER);
      return true;
    }
    Int n = 0, e = 0;
    FILI80(ISE, IGROUP, ILISE, IPLCOP, IPLOAD, NOUT, ILT1, ILT2, n, BUFFER, ipsw, e);
    elements::keptRunSpent(run, ILISE);
    if (e < 0) return false;
    NLISE = n;
    return true;
  }
};

// Room for N words of a kernel's output in V. LHEX33 and LHEX34 set every word of theirs
// before adding (KERNEL_CLEARS); the other kernels add into words cleared here. The room is
// kept from call to call: growing it is rare and out of line.
// Expanded where it is called: the common way is one size comparison.
[[gnu::noinline, gnu::cold]] void growWords(std::vector<Real>& V, std::size_t N) { V.resize(N); }
[[gnu::noinline]] void clearedWords(std::vector<Real>& V, std::size_t N) { V.assign(N, 0.0); }
[[gnu::always_inline]] inline Real* kernelOutput(std::vector<Real>& V, std::size_t N, bool KERNEL_CLEARS) {
  if (!KERNEL_CLEARS) clearedWords(V, N);
  else if (V.size() < N) [[unlikely]] growWords(V, N);
  return V.data();
}

// The work areas of the solid load routines: one set per thread that every family and load
// kind shares. An element's surface, line and temperature routines run one after the other and
// none keeps anything in them from call to call, so one routine's sets, strains and kernel
// outputs lie in the words the one before used, and the words an element touches stay few.
// Surface and line batches: the sets (LOADS) and their results, temperature chunks: the nodal
// strains (LOADS), the kernel's forces (RESULTS) and mode loads (MODES).
struct Batch {
  std::vector<Int> entries;                 // face entry or line number per set
  std::vector<Real> loads, results;         // NROW words per set (temperature: strains, forces)
  std::vector<Real> modes, internal;        // LHEX mode loads; transition internal forces
  std::vector<std::array<Int, 2>> columns;  // (ILT1, ILT2) per record
  std::size_t used = 0;                     // words of LOADS taken by the batch's sets
  // N words behind the batch's sets, zeroed (with CLEAR false left as they are, for a caller that
  // writes every word its kernel reads); LOADS keeps its storage from batch to batch.
  Real* appendSet(std::size_t n, bool clear = true) {
    const std::size_t at = used;
    used += n;
    if (loads.size() < used) loads.resize(used);
    Real* set = loads.data() + at;
    if (clear) elements::clearWords(set, static_cast<Int>(n));
    return set;
  }
};

Batch& solidScratch() {
  thread_local Batch scratch;
  return scratch;
}

// Room for the load cases of a batch's sets or a chunk's strain columns: two a record (real and
// imaginary part) of the largest batch, a case a record of the largest chunk.
constexpr std::size_t kMaxTargets = 300;
static_assert(std::all_of(std::begin(kFamilies), std::end(kFamilies), [](const Family& f) {
  return 2 * static_cast<std::size_t>(std::max(f.maxs, f.cap)) <= kMaxTargets &&
         static_cast<std::size_t>(f.chunk) <= kMaxTargets;
}));
using Targets = std::array<Int, kMaxTargets>;

// The load cases of batch B's sets in the order of its records, real part before imaginary part
// (the columns above 0), into TARGETS.
[[gnu::always_inline]] inline std::span<const Int> batchTargets(const Batch& B, Targets& TARGETS) {
  std::size_t n = 0;
  for (const auto& pair : B.columns)
    for (const Int J : pair)
      if (J > 0) TARGETS[n++] = J;
  return {TARGETS.data(), n};
}

template <Kind kind>
[[gnu::hot]] void surfaceLoads(Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* X,
                  const Real* Y, const Real* Z, const Int* IBLO, Int NBLOW, Int IFMDSR,
                  Int IPMDSR, Int& IERR, const TransitionLoad* tr = nullptr) {
  constexpr const Family& f = family<kind>();
  const Routine t(f.ls, IELT, ISE, IPLCOP, IPLOAD, NBLOW, IERR);
  const bool vt = kind == Kind::VT;
  const Int frefFlag = vt ? -3 : -2, kernelFlag = vt ? -6 : -2, countFlag = vt ? -7 : -3;
  const Int refusedFlag = vt ? -8 : -6;
  const Int ndof = 3 * f.nnod;
  MapCheck inside{IBLO, tr != nullptr ? NBLOW : ndof, NBLOW};
  const Real RO = matdat.word(5);
  // LHEX33 reads a pressure or traction set at its face's nodes only, which the record's values
  // fill: its other words are cleared only where the kernel prints whole sets (its trace).
  const bool clearSets = kind != Kind::LH || safe.IPSW03() >= 2;
  Batch& b = solidScratch();
  Targets targets;
  std::vector<Real>& internal = b.internal;
  std::array<Real, 128> buffer;
  // Room for a record of NOUT words; the words the routine reads (up to two parts of three
  // values at eight face nodes behind word 8, and the 16 of a refused record's dump) start as
  // 0.0, and a later record shorter than an earlier one reads the earlier one's words there.
  constexpr std::size_t kSurfaceWordsRead = 8 + 2 * 3 * 8;
  static_assert(f.surfaceNout <= 128);
  // Cleared by the library's memset: the compiler's inline expansion of a fill of this size
  // (a string store) costs more than the call.
  elements::clearWords(buffer.data(), kSurfaceWordsRead);
  Int ILISE = 1, NLISE = 1;
  bool held = false;  // the buffer holds record ILISE, refused by the last batch
  RecordFetch records(ISE, kSurface, IPLCOP, IPLOAD, f.surfaceNout);
  Int ilt1 = 0, ilt2 = 0;
  while (ILISE <= NLISE) {
    b.entries.clear();
    b.used = 0;
    b.columns.clear();
    Int option = 0, key7 = 0;
    Int counts[3] = {f.surfaceDefaults[0], f.surfaceDefaults[1], f.surfaceDefaults[2]};
    while (ILISE <= NLISE && static_cast<Int>(b.entries.size()) < f.maxs - 1) {
      if (!records.fetch(ILISE, buffer.data(), held, ilt1, ilt2, NLISE))
        return t.fail(-2);
      const Int lotyp = nearestInt(buffer[1]);
      const Int side = nearestInt(buffer[7]);
      const Int F = namedFace<f.nfaces>(side);
      if ((lotyp != 1 && lotyp != 2) || F == 0) [[unlikely]] {
        if (F == 0)
          writeMessage("     SIDE CODE" + intField(side, 8) + " NAMES NO SINGLE FACE OF ELEMENT" +
                       intField(ISE, 8));
        else
          writeMessage("     LOTYP" + intField(lotyp, 4) + " IS NOT 1 OR 2 FOR ELEMENT" +
                       intField(ISE, 8));
        elements::recordDump("BEUSLO", ISE, buffer.data());
        return t.fail(refusedFlag);
      }
      const Int opt = 4 - lotyp;
      const Int w7 = f.surfaceWords > 0 ? nearestInt(buffer[6]) : 0;
      if (!b.columns.empty() && (opt != option || w7 != key7)) {
        held = true;
        break;
      }
      if (b.columns.empty()) {
        option = opt;
        key7 = w7;
        if (w7 != 0) {
          const Int r = integrationCounts(IELT, w7, f.surfaceWords, counts);
          if (r < 0) return t.fail(r == -2 ? frefFlag : -4);
        }
      }
      b.columns.push_back({ilt1, ilt2});
      const Int nf = f.faceNodes[F - 1];
      const Int* nodes = f.faces[F - 1];
      const Int per = option == 2 ? 3 * nf : nf;
      for (Int part = 0; part < (ilt2 > 0 ? 2 : 1); ++part) {
        Real* set = b.appendSet(static_cast<std::size_t>(ndof), clearSets);
        const Real* v = buffer.data() + 8 + part * per;
        if (option == 2) {
          for (Int c = 0; c < nf; ++c)
            for (Int q = 0; q < 3; ++q) set[3 * (nodes[c] - 1) + q] = v[3 * c + q];
        } else if (kind == Kind::LH || kind == Kind::TP) {
          for (Int c = 0; c < nf; ++c) set[nodes[c] - 1] = v[c];
        } else if (kind == Kind::TE) {
          for (Int c = 0; c < nf; ++c) set[3 * (F - 1) + c] = v[c];
        } else {
          for (Int c = 0; c < nf; ++c) set[3 * (nodes[c] - 1)] = vt ? -v[c] : v[c];
        }
        b.entries.push_back(kind == Kind::LH ? F : side);
      }
      ++ILISE;
    }
    const Int nr = static_cast<Int>(b.entries.size());
    if (nr == 0) break;
    const std::span<const Int> cases = batchTargets(b, targets);
    // LHEX33 sets every word of its sets: where the sets go to whole columns one after the
    // other of the element's held area through the identity map, into words nothing has used
    // yet, it writes them there itself (its words are sums from +0.0, never -0.0, so they are
    // what the additions into the cleared words would store).
    Real* F = nullptr;
    if (kind == Kind::LH && tr == nullptr && solidLoadsIntoHeldArea && ndof == NBLOW &&
        static_cast<Int>(cases.size()) == nr && inside.map() == nullptr && inside() &&
        std::adjacent_find(cases.begin(), cases.end(), [](Int a, Int c) { return c != a + 1; }) == cases.end())
      F = heldItemsToSet(IFMDSR, IPMDSR + (cases[0] - 1) * NBLOW, nr * NBLOW);
    const bool inArea = F != nullptr;
    if (!inArea) F = kernelOutput(b.results, static_cast<std::size_t>(ndof * nr), kind == Kind::LH);
    Int e = 0;
    if (tr != nullptr) {
      // The brick's loads condensed onto the element (NBLOW rows) and its internal freedoms.
      const Int ndofin = 59 - NBLOW;
      internal.assign(static_cast<std::size_t>(ndofin * nr), 0.0);
      TRSI33(X, Y, Z, tr->TH, tr->type, NBLOW, ndofin, NBLOW + 1, b.loads.data(),
             b.entries.data(), option, RO, nr, ISE, counts[0], counts[1], counts[2], safe.IW(),
             safe.IPSW03(), tr->VECTOR, tr->EKIINV, tr->EKIR, tr->T, b.results.data(),
             internal.data(), e);
    } else {
      runLoadKernel<kind>(F, X, Y, Z, b.loads.data(), b.entries.data(), option, RO, nr, counts, ISE, e);
    }
    if (e < 0) {
      // A failing kernel adds nothing: the area's words it wrote are cleared again.
      if (inArea) elements::clearWords(F, nr * NBLOW);
      return t.fail(kernelFlag);
    }
    const Int nrow = tr != nullptr ? NBLOW : ndof;
    if (safe.IPSW08() > 4) [[unlikely]] PRRM30(F, nrow, nr, " F  ", ISE);
    if (static_cast<Int>(cases.size()) != nr) return t.fail(countFlag);
    if (!inArea && !addColumns(IFMDSR, IPMDSR, NBLOW, cases, inside.map(), nrow, F, inside()))
      return t.fail(-1);
    if (tr != nullptr && !addColumns(IFMDSR, tr->IPINT, 59 - NBLOW, cases, nullptr,
                                     59 - NBLOW, internal.data(), true))
      return t.fail(-1);
  }
  t.leave();
}

template <Kind kind>
[[gnu::hot]] void lineLoads(Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* X,
               const Real* Y, const Real* Z, const Int* IBLO, Int NBLOW, Int IFMDSR, Int IPMDSR,
               Int& IERR) {
  constexpr const Family& f = family<kind>();
  const Routine t(f.ll, IELT, ISE, IPLCOP, IPLOAD, NBLOW, IERR);
  constexpr Int kNout = 60;
  const Int nrow = 3 * f.nnod;
  MapCheck inside{IBLO, nrow, NBLOW};
  Batch& b = solidScratch();
  Targets targets;
  std::array<Real, kNout> buffer{};
  Int ILISE = 1, NLISE = 1, ilt1 = 0, ilt2 = 0;
  bool held = false;
  RecordFetch records(ISE, kLine, IPLCOP, IPLOAD, kNout);
  auto refuse = [&](const std::string& line) {
    writeMessage(line);
    elements::recordDump("BELLO2", ISE, buffer.data());
    t.fail(-2);
  };
  while (ILISE <= NLISE) {
    b.entries.clear();
    b.used = 0;
    b.columns.clear();
    Int key7 = 0;
    Int counts[3] = {f.lineDefaults[0], f.lineDefaults[1], f.lineDefaults[2]};
    while (ILISE <= NLISE && static_cast<Int>(b.entries.size()) + 1 < f.cap) {
      if (!records.fetch(ILISE, buffer.data(), held, ilt1, ilt2, NLISE))
        return t.fail(-2);
      const Int w7 = f.lineWords > 0 ? nearestInt(buffer[6]) : 0;
      if (!b.columns.empty() && w7 != key7) {
        held = true;
        break;
      }
      const Int line = nearestInt(buffer[7]);
      if (line < 1 || line > f.lines)
        return refuse("     LINE NUMBER" + intField(line, 6) + " IS NOT ONE OF ELEMENT" +
                      intField(ISE, 8));
      const Int nval = nearestInt(buffer[5]);
      const Int need = line <= f.threeNodeLines ? 9 : 6;
      const Int parts = ilt2 > 0 ? 2 : 1;
      if (nval < need || 9 + nval * parts > kNout)
        return refuse("     NVAL =" + intField(nval, 6) + " DOES NOT FIT LINE" + intField(line, 4) +
                      " OF ELEMENT" + intField(ISE, 8));
      if (b.columns.empty()) {
        key7 = w7;
        if (w7 != 0) {
          Int words[3] = {};
          const Int r = integrationCounts(IELT, w7, f.lineWords, words);
          if (r < 0) return t.fail(r);
          for (int k = 0; k < 3; ++k) counts[k] = f.oneCount ? words[0] : words[k];
        }
        if ((kind == Kind::VP || kind == Kind::VH) && (counts[0] < 1 || counts[0] > 4)) {
          writeMessage("     NUMBER OF GAUSS POINTS ALONG THE LINE =" + intField(counts[0], 5) +
                       " IS NOT 1 TO 4 FOR ISE =" + intField(ISE, 8));
          return t.fail(-4);
        }
      }
      b.columns.push_back({ilt1, ilt2});
      for (Int part = 0; part < parts; ++part) {
        Real* set = b.appendSet(static_cast<std::size_t>(nrow));
        const Int take = std::min(nval, nrow);
        for (Int k = 0; k < take; ++k) set[k] = buffer[static_cast<std::size_t>(9 + part * nval + k)];
        b.entries.push_back(line);
      }
      ++ILISE;
    }
    const Int nc = static_cast<Int>(b.entries.size());
    if (nc == 0) break;
    b.results.assign(static_cast<std::size_t>(nrow * nc), 0.0);
    Int e = 0;
    runLoadKernel<kind>(b.results.data(), X, Y, Z, b.loads.data(), b.entries.data(), 4, 0.0, nc,
                  counts, ISE, e);
    if (e < 0) return t.fail(-2);
    if (safe.IPSW08() > 4) [[unlikely]] PRRM30(b.results.data(), nrow, nc, "  F ", ISE);
    const std::span<const Int> cases = batchTargets(b, targets);
    if (static_cast<Int>(cases.size()) != nc) return t.fail(-3);
    if (!addColumns(IFMDSR, IPMDSR, NBLOW, cases, inside.map(), nrow, b.results.data(), inside()))
      return t.fail(-1);
  }
  t.leave();
}

// The heading line of an element warning with the element's user number.
void warningHeading(Int IELT, Int ISE);

// The stiffness's integration counts handed to a temperature routine.
struct StiffnessCounts {
  Int INT = 0, INTZE = 0, INT1 = 0;
};

template <Kind kind>
[[gnu::hot]] void temperatureLoads(Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* X,
                      const Real* Y, const Real* Z, const Real* EC, const Real* D, const Real* T,
                      StiffnessCounts K, const Int* IBLO, Int NBLOW, Int IFMDSR, Int IPMDSR,
                      Int IPMSRE, Int& IERR) {
  constexpr const Family& f = family<kind>();
  const Routine t(f.li, IELT, ISE, IPLCOP, IPLOAD, NBLOW, IERR);
  constexpr Int kNout = 128;
  const Int nnod = f.nnod, nstr = 6 * nnod, nrow = 3 * nnod;
  MapCheck inside{IBLO, nrow, NBLOW};
  const Int iw = safe.IW(), ipsw = safe.IPSW03();
  const Real alpha[3] = {matdat.word(9), matdat.word(10), matdat.word(11)};
  // The material kind rounds to 1 or more exactly when the word is 0.5 or more (a NaN does
  // neither): compared as it stands, without rounding it.
  const bool rotate = matdat.word(2) >= 0.5;
  const Int m = K.INT1 <= 10 ? K.INT1 : K.INT1 / 10;  // IHEX: the stiffness's normal terms
  if (kind == Kind::VP && K.INT != 7) {
    warningHeading(IELT, ISE);
    const std::string l1 =
        "     The no. of integration points in the tringle plane is 7 for temperature load.";
    std::string l2 = "     Temperature load will not be accurate because     points were used for K.";
    l2.replace(50, 4, intField(K.INT, 4));
    for (const std::string& l : {l1, l2}) {
      CHGLIN(1);
      WRLINE(std::string_view(l));
      writeMessage(l);
    }
  }
  Batch& scratch = solidScratch();
  std::vector<Real>&strains = scratch.loads, &forces = scratch.results, &modes = scratch.modes;
  Targets cases;  // the load case of each strain column of the chunk
  Int ncases = 0;
  // Room for a record of NOUT words; the words the routine reads (up to the temperature of the
  // last node, word 7 + NNOD) start as 0.0.
  std::array<Real, kNout> data;
  std::fill_n(data.begin(), 7 + nnod, 0.0);
  Int r = 1, NLISE = 1, ilt1 = 0, ilt2 = 0;
  bool held = false;
  RecordFetch records(ISE, kTemperature, IPLCOP, IPLOAD, kNout);
  // LHEX: where the driver holds the element's area, the chunk's strains are formed in the
  // initial-strain block's words themselves, column after column, and the kernel reads them
  // there: no scratch copy. A strain of -0.0, which the block stores as +0.0 (0.0 + v), and
  // strains that TVIN86 turns keep the scratch way.
  const bool strainsInBlock = kind == Kind::LH && solidLoadsIntoHeldArea && !rotate;
  while (r <= NLISE) {
    std::size_t used = 0;  // words of STRAINS taken by the chunk (its storage kept)
    ncases = 0;
    // The chunk's strains formed in the block: its first column's words and how many columns
    // (taken back to the scratch way where a record's column does not follow them).
    Real* inBlock = nullptr;
    Int inBlockColumns = 0;
    // Moves the strains formed in the block to the scratch room and clears their words there:
    // the block holds what the scratch way leaves in it.
    auto strainsOutOfBlock = [&] {
      if (inBlock == nullptr) return;
      std::copy_n(inBlock, inBlockColumns * nstr, strains.data());
      elements::clearWords(inBlock, inBlockColumns * nstr);
      inBlock = nullptr;
      inBlockColumns = 0;
    };
    Int key2 = 0, key7 = 0;
    Int counts[3] = {};
    switch (kind) {
      case Kind::LH: counts[0] = 2; break;
      case Kind::TP: counts[0] = 4, counts[1] = 2; break;
      case Kind::VT: counts[0] = K.INT; break;
      case Kind::VP: counts[1] = K.INTZE; break;
      case Kind::VH: counts[0] = counts[1] = counts[2] = m; break;
      case Kind::TE: break;
      case Kind::TR: break;  // transition solids take surface loads only
    }
    while (r <= NLISE && ncases < f.chunk) {
      if (!records.fetch(r, data.data(), held, ilt1, ilt2, NLISE)) {
        strainsOutOfBlock();
        return t.fail(-2);
      }
      const Int d2 = nearestInt(data[1]);
      const Int d7 = f.temperatureWords > 0 ? nearestInt(data[6]) : 0;
      if (ncases > 0 && (d2 != key2 || d7 != key7)) {
        held = true;
        break;
      }
      if (ncases == 0) {
        key2 = d2;
        key7 = d7;
        if (d7 != 0) {
          Int words[3] = {};
          const Int e = integrationCounts(IELT, d7, f.temperatureWords, words);
          if (e < 0) return t.fail(e);
          switch (kind) {
            case Kind::LH: counts[0] = words[0]; break;
            case Kind::TP: counts[0] = words[0], counts[1] = words[1]; break;
            case Kind::VT:
              if (words[0] != K.INT) {
                warningHeading(IELT, ISE);
                std::string l1 = "    No. of integration points =     given for loadcase      ";
                l1.replace(31, 5, intField(words[0], 5)).replace(54, 5, intField(ilt1, 5));
                std::string l2 =
                    "     Temperature load may be inaccurate because     integration points were used for K.";
                l2.replace(47, 4, intField(K.INT, 4));
                for (const std::string& l : {l1, l2}) {
                  CHGLIN(1);
                  WRLINE(std::string_view(l));
                  writeMessage(l);
                }
              }
              counts[0] = words[0];
              break;
            case Kind::VP: {
              std::vector<std::string> lines;
              if (words[0] != 7) {
                std::string l = "    Other input given for loadcase      is ignored.";
                l.replace(34, 5, intField(ilt1, 5));
                lines = {"     The no. of integration points in the tringle plane is 7 for temperature load.", l};
              }
              if (words[1] != K.INTZE) {
                std::string l = "    INTZE given for loadcase      is different from INTZE for K. Results may be inaccurate.";
                l.replace(28, 5, intField(ilt1, 5));
                lines.push_back(l);
              }
              if (!lines.empty()) warningHeading(IELT, ISE);
              for (const std::string& l : lines) {
                CHGLIN(1);
                WRLINE(std::string_view(l));
                writeMessage(l);
              }
              counts[1] = words[1];
              break;
            }
            case Kind::VH:
              if (words[0] != m || words[1] != m || words[2] != m) {
                warningHeading(IELT, ISE);
                std::string l1 = "    The number of integration points specified for loadcase      with temperature load";
                l1.replace(59, 5, intField(ilt1, 5));
                const std::string l4 = "     INTXI =" + intField(words[0], 4) + " INTET =" + intField(words[1], 4) +
                                       " INTZE =" + intField(words[2], 4) + " INT1 =" + intField(m, 4);
                for (const std::string& l :
                     {l1, std::string("    differs from INT1 used for normal terms of stiffness matrix."),
                      std::string("    Results may be inaccurate."), l4}) {
                  CHGLIN(1);
                  WRLINE(std::string_view(l));
                  writeMessage(l);
                }
              }
              for (int k = 0; k < 3; ++k) counts[k] = words[k];
              break;
            case Kind::TE: break;
            case Kind::TR: break;  // transition solids take surface loads only
          }
        }
        // The pure-Gauss kernels have rules of 2 to 4 points only.
        const bool gauss = kind == Kind::VP ? counts[1] < 2 || counts[1] > 4
                           : kind == Kind::VH
                               ? std::any_of(counts, counts + 3, [](Int c) { return c < 2 || c > 4; })
                               : false;
        if (gauss) [[unlikely]] {
          writeMessage("     INTEGRATION POINTS FOR THE TEMPERATURE LOAD OF ISE =" + intField(ISE, 8) +
                       " ARE NOT 2 TO 4");
          return t.fail(-4);
        }
      }
      // The nodal strains of this record.
      if (strains.size() < used + static_cast<std::size_t>(nstr)) strains.resize(used + static_cast<std::size_t>(nstr));
      Real* s = strains.data() + used;
      // In the block where the chunk's strains lie there so far and this column follows them
      // in words nothing has used yet.
      Real* column = nullptr;
      if (strainsInBlock && ilt1 >= 1 && (ncases == 0 || inBlock != nullptr) &&
          (ncases == 0 || ilt1 == cases[static_cast<std::size_t>(ncases - 1)] + 1))
        column = heldItemsToSet(IFMDSR, IPMSRE + (ilt1 - 1) * nstr, nstr);
      if (column != nullptr) {
        if (ncases == 0) inBlock = column;
        ++inBlockColumns;
        s = column;
      } else {
        strainsOutOfBlock();
      }
      used += static_cast<std::size_t>(nstr);
      bool negativeZero = false;  // a strain of -0.0 among this record's
      if (nearestInt(data[3]) == 1) {
        // One temperature for every node: its three strains are formed once.
        // A node's six words are stored as three pairs.
        const Real e0 = alpha[0] * data[7], e1 = alpha[1] * data[7], e2 = alpha[2] * data[7];
        negativeZero = isNegativeZero(e0) || isNegativeZero(e1) || isNegativeZero(e2);
        const RealPair first = {e0, e1}, second = {e2, 0.0}, third = {0.0, 0.0};
        for (Real* w = s; w < s + nstr; w += 6) {
          std::memcpy(w, &first, sizeof first);
          std::memcpy(w + 2, &second, sizeof second);
          std::memcpy(w + 4, &third, sizeof third);
        }
      } else {
        for (Int n = 0; n < nnod; ++n) {
          const Real temp = data[static_cast<std::size_t>(7 + n)];
          for (int q = 0; q < 3; ++q) {
            const Real v = alpha[q] * temp;
            negativeZero = negativeZero || isNegativeZero(v);
            s[6 * n + q] = v;
          }
          for (int q = 3; q < 6; ++q) s[6 * n + q] = 0.0;
        }
      }
      if (column != nullptr && negativeZero) [[unlikely]] strainsOutOfBlock();
      if (rotate) {
        Int e = 0;
        TVIN86(s, nnod, T, iw, ipsw, e);
        if (e < 0) return t.fail(-2);
        for (Int n = 0; n < nnod; ++n) std::swap(s[6 * n + 4], s[6 * n + 5]);
      }
      cases[static_cast<std::size_t>(ncases++)] = ilt1;
      ++r;
    }
    const Int n = ncases;
    const std::span<const Int> chunk(cases.data(), static_cast<std::size_t>(n));
    if (n == 0) break;
    // The chunk's strains into the initial-strain block, before the kernel changes them
    // (where they were not formed there).
    if (inBlock == nullptr && !addColumns(IFMDSR, IPMSRE, nstr, chunk, nullptr, nstr, strains.data(), true))
      return t.fail(-1);
    Real* F = kernelOutput(forces, static_cast<std::size_t>(nrow * n), kind == Kind::LH);
    Int e = 0;
    Real* S = inBlock != nullptr ? inBlock : strains.data();
    switch (kind) {
      case Kind::LH:
        LHEX34(F, EC, D, X, Y, Z, S, kernelOutput(modes, static_cast<std::size_t>(9 * n), true),
               n, counts[0], 1, ISE, iw, ipsw, e);
        break;
      case Kind::TE: TETR34(F, X, Y, Z, D, S, n, ISE, iw, ipsw, e); break;
      case Kind::TP: TPRI34(F, X, Y, Z, D, S, n, counts[0], counts[1], ISE, iw, ipsw, e); break;
      case Kind::VT:
        if (n == 1) ITET34(F, X, Y, Z, D, S, counts[0], ISE, iw, ipsw, e);
        else ITEL34(F, X, Y, Z, D, S, n, counts[0], ISE, iw, ipsw, e);
        break;
      case Kind::VP:
        if (n == 1) IPRI34(F, X, Y, Z, D, S, counts[1], ISE, iw, ipsw, e);
        else IPRL34(F, X, Y, Z, D, S, n, counts[1], ISE, iw, ipsw, e);
        break;
      case Kind::VH:
        if (n == 1) IHEX34(F, X, Y, Z, D, S, counts[0], counts[1], counts[2], ISE, iw, ipsw, e);
        else IHXL34(F, X, Y, Z, D, S, n, counts[0], counts[1], counts[2], ISE, iw, ipsw, e);
        break;
      case Kind::TR: e = -2; break;  // transition solids take no temperature loads
    }
    if (e < 0) return t.fail(-2);
    if (safe.IPSW08() > 4) [[unlikely]] PRRM30(F, nrow, n, "F   ", ISE);
    if (!addColumns(IFMDSR, IPMDSR, NBLOW, chunk, inside.map(), nrow, F, inside())) return t.fail(-1);
    if (std::any_of(chunk.begin(), chunk.end(), [](Int L) { return L <= 0; })) return t.fail(-3);
  }
  t.leave();
}

void warningHeading(Int IELT, Int ISE) {
  std::string line = " *** WARNING *** for element";
  line += intField(EXEN86(IELT, ISE), 7);
  line.resize(132, ' ');
  CHGLIN(1);
  WRLINE(std::string_view(line));
  writeMessage(line);
}

}  // namespace

#define PELMOX_SOLID_LOADS(KIND, LS, LL)                                                         \
  void LS(Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y,               \
          const Real* Z, const Int* IBLO, Int NBLOW, Int IFMDSR, Int IPMDSR, Int& IERR) {        \
    surfaceLoads<Kind::KIND>(IELT, ISE, IPLCOP, IPLOAD, X, Y, Z, IBLO, NBLOW, IFMDSR, IPMDSR,    \
                 IERR);                                                                          \
  }                                                                                              \
  void LL(Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y,               \
          const Real* Z, const Int* IBLO, Int NBLOW, Int IFMDSR, Int IPMDSR, Int& IERR) {        \
    lineLoads<Kind::KIND>(IELT, ISE, IPLCOP, IPLOAD, X, Y, Z, IBLO, NBLOW, IFMDSR, IPMDSR, IERR); \
  }
PELMOX_SOLID_LOADS(LH, LSLH80, LLLH80)
PELMOX_SOLID_LOADS(TE, LSTE80, LLTE80)
PELMOX_SOLID_LOADS(TP, LSTP80, LLTP80)
PELMOX_SOLID_LOADS(VT, LSVT80, LLVT80)
PELMOX_SOLID_LOADS(VP, LSVP80, LLVP80)
PELMOX_SOLID_LOADS(VH, LSVH80, LLVH80)
#undef PELMOX_SOLID_LOADS

void LSTR80(Int IELTYP, Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y,
            const Real* Z, const Real* TH, const Real* D, const Real* EKIINV, const Real* EKIR,
            Int IFMDSR, Int IPEXT, Int IPINT, Int& IERR) {
  if (IELTYP < 36 || IELTYP > 38) {
    const Routine t("LSTR80", IELT, ISE, IPLCOP, IPLOAD, 0, IERR);
    return t.fail(-2);
  }
  const Int type = IELTYP - 35, ndoftr = kTrDof[type - 1];
  // The axes and T of this element, formed afresh: nothing of another element's call is used.
  std::array<Real, 45> vector{};
  thread_local std::vector<Real> T;
  T.assign(static_cast<std::size_t>((ndoftr + 1) * ndoftr), 0.0);
  Int e = 0;
  TRSI31(X, Y, Z, TH, type, ndoftr, 59 - ndoftr, ndoftr + 1, D, ISE, 3, 0.0, 1, safe.IW(),
         safe.IPSW03(), nullptr, vector.data(), nullptr, nullptr, T.data(), e);
  if (e < 0) {
    const Routine t("LSTR80", IELT, ISE, IPLCOP, IPLOAD, ndoftr, IERR);
    return t.fail(-2);
  }
  const TransitionLoad tr{type, TH, vector.data(), T.data(), EKIINV, EKIR, IPINT};
  surfaceLoads<Kind::TR>(IELT, ISE, IPLCOP, IPLOAD, X, Y, Z, nullptr, ndoftr, IFMDSR, IPEXT, IERR,
               &tr);
}

void LILH80(Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y,
            const Real* Z, const Real* EC, const Real* D, const Real* T, const Int* IBLO,
            Int NBLOW, Int IFMDSR, Int IPMDSR, Int IPMSRE, Int& IERR) {
  temperatureLoads<Kind::LH>(IELT, ISE, IPLCOP, IPLOAD, X, Y, Z, EC, D, T, {}, IBLO, NBLOW,
                   IFMDSR, IPMDSR, IPMSRE, IERR);
}
void LITE80(Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y,
            const Real* Z, const Real* D, const Real* T, const Int* IBLO, Int NBLOW, Int IFMDSR,
            Int IPMDSR, Int IPMSRE, Int& IERR) {
  temperatureLoads<Kind::TE>(IELT, ISE, IPLCOP, IPLOAD, X, Y, Z, nullptr, D, T, {}, IBLO, NBLOW,
                   IFMDSR, IPMDSR, IPMSRE, IERR);
}
void LITP80(Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y,
            const Real* Z, const Real* D, const Real* T, const Int* IBLO, Int NBLOW, Int IFMDSR,
            Int IPMDSR, Int IPMSRE, Int& IERR) {
  temperatureLoads<Kind::TP>(IELT, ISE, IPLCOP, IPLOAD, X, Y, Z, nullptr, D, T, {}, IBLO, NBLOW,
                   IFMDSR, IPMDSR, IPMSRE, IERR);
}
void LIVT80(Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y,
            const Real* Z, const Real* D, const Real* T, Int INT, const Int* IBLO, Int NBLOW,
            Int IFMDSR, Int IPMDSR, Int IPMSRE, Int& IERR) {
  temperatureLoads<Kind::VT>(IELT, ISE, IPLCOP, IPLOAD, X, Y, Z, nullptr, D, T, {INT, 0, 0}, IBLO,
                   NBLOW, IFMDSR, IPMDSR, IPMSRE, IERR);
}
void LIVP80(Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y,
            const Real* Z, const Real* D, const Real* T, Int INT, Int INTZE, const Int* IBLO,
            Int NBLOW, Int IFMDSR, Int IPMDSR, Int IPMSRE, Int& IERR) {
  temperatureLoads<Kind::VP>(IELT, ISE, IPLCOP, IPLOAD, X, Y, Z, nullptr, D, T, {INT, INTZE, 0},
                   IBLO, NBLOW, IFMDSR, IPMDSR, IPMSRE, IERR);
}
void LIVH80(Int IELT, Int ISE, Int IPLCOP, Int IPLOAD, const Real* X, const Real* Y,
            const Real* Z, const Real* D, const Real* T, Int INT1, const Int* IBLO, Int NBLOW,
            Int IFMDSR, Int IPMDSR, Int IPMSRE, Int& IERR) {
  temperatureLoads<Kind::VH>(IELT, ISE, IPLCOP, IPLOAD, X, Y, Z, nullptr, D, T, {0, 0, INT1},
                   IBLO, NBLOW, IFMDSR, IPMDSR, IPMSRE, IERR);
}

// The driver's call: arrays {D, T, EC}, options the stiffness's counts.
#define PELMOX_SOLID_ROUTINE(FN, LS)                                                              \
  [[gnu::hot]] void FN(ElementLoadCall& c, Int& IERR) {                                           \
    LS(c.IELT, c.ISE, c.IPLCOP, c.IPLOAD, c.X, c.Y, c.Z, c.IBLO, c.NEDOF, c.IFMDSR, c.IPMDSR,      \
       IERR);                                                                                     \
  }
PELMOX_SOLID_ROUTINE(lslhLoadRoutine, LSLH80)
PELMOX_SOLID_ROUTINE(lsteLoadRoutine, LSTE80)
PELMOX_SOLID_ROUTINE(lstpLoadRoutine, LSTP80)
PELMOX_SOLID_ROUTINE(lsvtLoadRoutine, LSVT80)
PELMOX_SOLID_ROUTINE(lsvpLoadRoutine, LSVP80)
PELMOX_SOLID_ROUTINE(lsvhLoadRoutine, LSVH80)
PELMOX_SOLID_ROUTINE(lllhLoadRoutine, LLLH80)
PELMOX_SOLID_ROUTINE(llteLoadRoutine, LLTE80)
PELMOX_SOLID_ROUTINE(lltpLoadRoutine, LLTP80)
PELMOX_SOLID_ROUTINE(llvtLoadRoutine, LLVT80)
PELMOX_SOLID_ROUTINE(llvpLoadRoutine, LLVP80)
PELMOX_SOLID_ROUTINE(llvhLoadRoutine, LLVH80)
#undef PELMOX_SOLID_ROUTINE

// The transition driver's call: arrays {D, T, TH, EKIR, EKIINV, EKTRSI, T of TRSI31}, option
// IELTYP; the internal freedoms' block at IPEXTRA.
void lstrLoadRoutine(ElementLoadCall& c, Int& IERR) {
  LSTR80(c.options[0], c.IELT, c.ISE, c.IPLCOP, c.IPLOAD, c.X, c.Y, c.Z, c.arrays[2], c.arrays[0],
         c.arrays[4], c.arrays[3], c.IFMDSR, c.IPMDSR, c.IPEXTRA, IERR);
}

[[gnu::hot]] void lilhLoadRoutine(ElementLoadCall& c, Int& IERR) {
  LILH80(c.IELT, c.ISE, c.IPLCOP, c.IPLOAD, c.X, c.Y, c.Z, c.arrays[2], c.arrays[0], c.arrays[1],
         c.IBLO, c.NEDOF, c.IFMDSR, c.IPMDSR, c.IPMSRE, IERR);
}
void liteLoadRoutine(ElementLoadCall& c, Int& IERR) {
  LITE80(c.IELT, c.ISE, c.IPLCOP, c.IPLOAD, c.X, c.Y, c.Z, c.arrays[0], c.arrays[1], c.IBLO,
         c.NEDOF, c.IFMDSR, c.IPMDSR, c.IPMSRE, IERR);
}
void litpLoadRoutine(ElementLoadCall& c, Int& IERR) {
  LITP80(c.IELT, c.ISE, c.IPLCOP, c.IPLOAD, c.X, c.Y, c.Z, c.arrays[0], c.arrays[1], c.IBLO,
         c.NEDOF, c.IFMDSR, c.IPMDSR, c.IPMSRE, IERR);
}
void livtLoadRoutine(ElementLoadCall& c, Int& IERR) {
  LIVT80(c.IELT, c.ISE, c.IPLCOP, c.IPLOAD, c.X, c.Y, c.Z, c.arrays[0], c.arrays[1], c.options[0],
         c.IBLO, c.NEDOF, c.IFMDSR, c.IPMDSR, c.IPMSRE, IERR);
}
void livpLoadRoutine(ElementLoadCall& c, Int& IERR) {
  LIVP80(c.IELT, c.ISE, c.IPLCOP, c.IPLOAD, c.X, c.Y, c.Z, c.arrays[0], c.arrays[1], c.options[0],
         c.options[1], c.IBLO, c.NEDOF, c.IFMDSR, c.IPMDSR, c.IPMSRE, IERR);
}
void livhLoadRoutine(ElementLoadCall& c, Int& IERR) {
  LIVH80(c.IELT, c.ISE, c.IPLCOP, c.IPLOAD, c.X, c.Y, c.Z, c.arrays[0], c.arrays[1], c.options[0],
         c.IBLO, c.NEDOF, c.IFMDSR, c.IPMDSR, c.IPMSRE, IERR);
}

}  // namespace pelmox
