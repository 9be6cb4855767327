// Load sums of a superelement (see the header). The sums of a column are read, updated and
// written back nine words at a time through the data handling system's buffers; an element's
// vectors (PSUM80) add into the sums of all its columns at once, read and written in one
// transfer each (in place in the sums kept while the element loop runs), with the freedom
// codes of its nodes read once for all columns.
#include "loads/load_sums.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "control/command_lookups.hpp"
#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/freedom_blocks.hpp"
#include "elements/loop_constant_words.hpp"
#include "loads/kept_load_sums.hpp"
#include "loads/load_records.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {

constexpr Int kBnload = 42;
constexpr Int kGcoord = 6;

// The sums' descriptor (file, address, words): MGLADI words 4 to 6.
GroupEntry sumsDescriptor(Int ipmgla) {
  Int w[3] = {0, 0, 0};
  if (ipmgla > 0) readControlWords(67, ipmgla + 3, 3, w);
  return GroupEntry{w[0], w[1], w[2]};
}

// Adds the components F at (X, Y, Z) to the sums of column C (1-based); false when the column
// lies outside the sums or a transfer fails.
bool addToColumn(const GroupEntry& sums, Int c, const Real* F, Real x, Real y, Real z) {
  if (c < 1 || 9 * c > sums.words || sums.file < 1) return false;
  Real s[9];
  if (!readRealWords(sums.file, sums.address + 9 * (c - 1), 9, s)) return false;
  addLoadSums(s, F, x, y, z);
  Int ip = sums.address + 9 * (c - 1);
  MAWT02(sums.file, ip, 9, s);
  return safe.IERR() >= 0;
}

// The component (1..6) of each of the first min(FREEDOMS, 6) freedoms of a node whose first row
// is FIRST, into CODES: value j is component j + 1 on six or more freedoms or without array 55
// (P55 0); otherwise the freedom codes of array 55 from word P55. False when the read fails.
bool freedomCodes(Int freedoms, Int first, Int p55, Int* codes) {
  for (Int j = 0; j < 6; ++j) codes[j] = j + 1;
  if (freedoms >= 6 || freedoms < 1 || p55 <= 0) return true;
  return readControlWords(55, p55 + first - 1, freedoms, codes);
}

// Expands NV values of a node with FREEDOMS freedoms into the six components by the node's
// CODES (freedomCodes); a code outside 1..6 drops its value. In line: PSUM80 expands every node
// of every case.
[[gnu::always_inline]] inline void componentsByCodes(const Real* values, Int nv, Int freedoms,
                                                     const Int* codes, Real* comp) {
  std::fill(comp, comp + 6, 0.0);
  if (freedoms >= 6) {
    for (Int j = 0; j < std::min<Int>(nv, 6); ++j) comp[j] = values[j];
    return;
  }
  for (Int j = 0; j < std::min(nv, freedoms); ++j) {
    const Int code = codes[j];
    if (code >= 1 && code <= 6) comp[code - 1] += values[j];
  }
}

// Expands NV values of a node with FREEDOMS freedoms, whose first row is FIRST, into the six
// components: on six or more freedoms value j is component j; otherwise the freedom codes of
// array 55 (from word P55) name each value's component, translations first when there are none.
bool expandComponents(const Real* values, Int nv, Int freedoms, Int first, Int p55,
                      Real* comp) {
  Int codes[6];
  if (!freedomCodes(freedoms, first, p55, codes)) return false;
  componentsByCodes(values, nv, freedoms, codes, comp);
  return true;
}

// One node's translations F0, F1, F2 (0.0 + value) at X, Y, Z added to the force sums S0, S1,
// S2 and the moment sums S6, S7, S8 as addLoadSums adds them: of one case (Real) or of one case
// in each lane (the compiler's vector type).
template <class Sum>
[[gnu::always_inline]] inline void addNodeTranslations(Sum& s0, Sum& s1, Sum& s2, Sum& s6, Sum& s7,
                                                       Sum& s8, Sum f0, Sum f1, Sum f2, Real x,
                                                       Real y, Real z) {
  s0 += f0;
  s1 += f1;
  s2 += f2;
  s6 += y * f2 - z * f1 + 0.0;
  s7 += z * f0 - x * f2 + 0.0;
  s8 += x * f1 - y * f0 + 0.0;
}

// addLoadSums of the NNOD nodes' translations V (three a node, no moments) at X, Y, Z, node
// after node: the nine sums are added to in registers and stored once (the vectors, coordinates
// and sums lie apart). A moment sum gets the zero moment of every node added; adding 0.0 again
// to what 0.0 was added to changes nothing, so it is added once.
void addTranslationSums(Real* S, const Real* v, Int nnod, const Real* X, const Real* Y,
                        const Real* Z) {
  Real s0 = S[0], s1 = S[1], s2 = S[2], s6 = S[6], s7 = S[7], s8 = S[8];
  for (Int i = 0; i < nnod; ++i, v += 3)
    addNodeTranslations(s0, s1, s2, s6, s7, s8, 0.0 + v[0], 0.0 + v[1], 0.0 + v[2], X[i], Y[i], Z[i]);
  S[0] = s0;
  S[1] = s1;
  S[2] = s2;
  S[3] += 0.0;
  S[4] += 0.0;
  S[5] += 0.0;
  S[6] = s6;
  S[7] = s7;
  S[8] = s8;
}

// addTranslationSums of two cases at once, each in a lane of the compiler's vector type: case a's
// vectors V and sums S, case b's vectors V + STRIDE and sums S + 9. Each lane gets the operations
// of addTranslationSums in the same order, so both cases' words are those it gives.
void addTranslationSumsOfTwo(Real* S, const Real* v, Int stride, Int nnod, const Real* X,
                             const Real* Y, const Real* Z) {
  const Real* w = v + stride;
  RealPair s0 = {S[0], S[9]}, s1 = {S[1], S[10]}, s2 = {S[2], S[11]}, s6 = {S[6], S[15]},
           s7 = {S[7], S[16]}, s8 = {S[8], S[17]};
  const RealPair zero = {0.0, 0.0};
  for (Int i = 0; i < nnod; ++i, v += 3, w += 3)
    addNodeTranslations(s0, s1, s2, s6, s7, s8, zero + RealPair{v[0], w[0]},
                        zero + RealPair{v[1], w[1]}, zero + RealPair{v[2], w[2]}, X[i], Y[i], Z[i]);
  S[0] = s0[0], S[9] = s0[1];
  S[1] = s1[0], S[10] = s1[1];
  S[2] = s2[0], S[11] = s2[1];
  S[3] += 0.0, S[12] += 0.0;
  S[4] += 0.0, S[13] += 0.0;
  S[5] += 0.0, S[14] += 0.0;
  S[6] = s6[0], S[15] = s6[1];
  S[7] = s7[0], S[16] = s7[1];
  S[8] = s8[0], S[17] = s8[1];
}

std::string sumsRow(std::string_view lead, const Real* s) {
  std::string row(lead);
  for (int k = 0; k < 9; ++k) row += realField("(1PE12.4)", s[k]);
  return row;
}

}  // namespace

void ALSU80(Int IELT, Int& IERR) {
  IERR = 0;
  // The routines that read or write the sums themselves find the kept sums on the file.
  writeBackLoadSums();
  loadEntry("ALSU80", IELT, 4, 4);
  SuperelementWords se;
  Int ipmgla = 0;
  if (!se.read(IELT)) {
    IERR = -1;
  } else {
    ipmgla = se.slot(67);
    if (safe.IERR() < 0) IERR = -1;
    else if (ipmgla == 0) IERR = -3;
  }
  if (IERR == 0 && se.NLT > 0) {
    Int file = ICDR00(58, 26);
    const Int n = 9 * se.NLT;
    Int address = safe.IERR() >= 0 ? IAMD03(file, n) : 0;
    if (safe.IERR() > 0) safe.IERR() = 0;
    const Int triplet[3] = {file, address, n};
    Int ip = ipmgla + 3;
    if (safe.IERR() >= 0) NCDW01(67, ip, 3, triplet);
    if (safe.IERR() >= 0) MDAC02(file, address, n, 0.0);
    if (safe.IERR() < 0) IERR = -1;
    if (IERR == 0 && safe.IPSW08() > 5)
      writeMessage("     ADRESS =" + intField(triplet[0], 6) + intField(triplet[1], 10) +
                   intField(triplet[2], 8));
  }
  if (IERR < 0) {
    loadErrorBlock("ALSU80", IERR);
    writeMessage("     WITH INPUT PARAMETERS: ");
    writeMessage("     IELT =" + intField(IELT, 6));
    writeMessage("     IPMGLA =" + intField(ipmgla, 8) + "   NLT =" + intField(se.NLT, 6));
  }
  loadExit("ALSU80", IERR, 4, 4);
}

void NSUM81(Int IELT, Int& IERR) {
  IERR = 0;
  writeBackLoadSums();
  loadEntry("NSUM81", IELT, 2, 2);
  SuperelementWords se;
  GroupEntry loads, coords, sums;
  Int p15 = 0, p55 = 0, p61 = 0;
  if (!se.read(IELT)) {
    IERR = -1;
  } else {
    const Int ip57 = se.slot(57);
    loads = mladiGroup(ip57, kBnload);
    coords = mladiGroup(ip57, kGcoord);
    sums = sumsDescriptor(se.slot(67));
    p15 = se.slot(15);
    p55 = se.slot(55);
    p61 = se.slot(61);
    if (safe.IERR() < 0) IERR = -1;
  }
  if (IERR == 0 && loads.words > 0) {
    RecordWalker walker(loads);
    Int count = 0;
    std::vector<Real> d;
    while (IERR == 0 && walker.next(count, d, 18)) {
      const Int LLC = nearestInt(d[0]);
      const Int COMPLX = nearestInt(d[2]);
      const Int node = nearestInt(d[4]);
      const Int NDOF = nearestInt(d[5]);
      if (count < 6 || !recordInsideGroup(walker, count, loads) || node < 1 || node > se.NIG ||
          LLC < 1 || LLC > se.NLT || COMPLX < 0 || COMPLX > 1 || NDOF < 0) {
        IERR = -2;
        break;
      }
      Int pair[2] = {0, 0};
      if (!readControlWords(15, p15 + node - 1, 2, pair)) {
        IERR = -1;
        break;
      }
      const Int freedoms = pair[1] - pair[0];
      if (NDOF > freedoms) {
        IERR = -3;
        break;
      }
      if (!readRecordValues(walker, loads, count, 6 + (1 + COMPLX) * NDOF, d)) {
        IERR = -1;
        break;
      }
      Real xyz[3] = {0.0, 0.0, 0.0};
      if (coords.words >= 5 * node && !readRealWords(coords.file,
                                                     coords.address + 5 * (node - 1) + 2, 3,
                                                     xyz)) {
        IERR = -1;
        break;
      }
      for (Int part = 0; part <= COMPLX; ++part) {
        const Int column = part == 0 ? LLC : (p61 > 0 ? ICDR00(61, p61 + LLC) : 0);
        Real comp[6];
        if (!expandComponents(d.data() + 6 + part * NDOF, NDOF, freedoms, pair[0], p55, comp)) {
          IERR = -1;
          break;
        }
        if (!addToColumn(sums, column, comp, xyz[0], xyz[1], xyz[2])) {
          IERR = safe.IERR() < 0 ? -1 : -2;
          break;
        }
      }
    }
    if (walker.failed()) IERR = -1;
  }
  if (IERR < 0) {
    loadErrorBlock("NSUM81", IERR);
    writeMessage("     IELT =" + intField(IELT, 6));
  }
  loadExit("NSUM81", IERR, 2, 2);
}

namespace {

// The superelement's words that PSUM80 reads for every element: the node count NIG (MPAR word
// 1), MPLCD slots 15 and 55, and the sums' descriptor.
struct SumWords {
  Int nig = 0, p15 = 0, p55 = 0;
  GroupEntry sums;
};
LoopKeptWords<SumWords> keptSumWords;

// The words of superelement IELT read from the control data into W; false when a read failed.
// Once per element loop: out of line, away from the per-element path.
[[gnu::noinline, gnu::cold]] bool readSumWordsOnce(Int IELT, SumWords& w) {
  const Int E = loopConstantWord(11, elementEntryStart(IELT) + 12);
  const Int ipmpar = E > 0 ? loopConstantWord(12, E + 12) : 0;
  if (ipmpar > 0) w.nig = loopConstantWord(13, ipmpar);
  if (E > 0) {
    w.p15 = loopConstantWord(12, E + 14);
    w.p55 = loopConstantWord(12, E + 54);
    const Int ipmgla = loopConstantWord(12, E + 66);
    if (ipmgla > 0)
      w.sums = GroupEntry{loopConstantWord(67, ipmgla + 3), loopConstantWord(67, ipmgla + 4),
                          loopConstantWord(67, ipmgla + 5)};
  }
  return safe.IERR() >= 0;
}

// The words of superelement IELT (1 or more, no error pending) into W (kept for the element
// loop); false when a read failed.
bool readSumWords(Int IELT, SumWords& W) {
  return keptSumWords.get(IELT, W, [IELT](SumWords& w) { return readSumWordsOnce(IELT, w); });
}

// Without array 55 every node's codes are 1 to 6 (freedomCodes), the same for all nodes.
constexpr Int kComponents[6] = {1, 2, 3, 4, 5, 6};

// The component codes of node I: its six of CODES where array 55 is there (P55 above 0), else
// 1 to 6.
inline const Int* nodeCodes(const Int* codes, Int p55, Int i) { return p55 > 0 ? codes + 6 * i : kComponents; }

// The freedom counts FREEDOMS and component codes CODES (six a node) of the NNOD nodes NODES from
// arrays 15 (at P15) and 55 (at P55), the codes only where a case is summed (NLV 1 or more); the
// counts' sum is added to LENGTH. False on a node outside the NIG nodes or a failed read. Out of
// line: superelements with array 55 only.
[[gnu::noinline]] bool countsAndCodes(Int NNOD, const Int* NODES, Int nig, Int p15, Int p55, Int NLV,
                                      Int* freedoms, Int* codes, Int& length) {
  for (Int i = 0; i < NNOD; ++i) {
    const Int n = NODES[i];
    Int pair[2] = {0, 0};
    if (n < 1 || n > nig || !readControlWords(15, p15 + n - 1, 2, pair)) return false;
    freedoms[i] = pair[1] - pair[0];
    length += pair[1] - pair[0];
    // The codes are read only where a case is summed, as they are needed.
    if (NLV >= 1 && !freedomCodes(pair[1] - pair[0], pair[0], p55, codes + 6 * i)) return false;
  }
  return true;
}

// Adds the SUMMED cases' vectors (LENGTH words a case from VECTORS) of the NNOD nodes at X, Y, Z
// into the sums TOTAL (nine a case), each node's values expanded by its freedom count FREEDOMS
// and codes (CODES six a node where P55 is above 0, else 1 to 6). Out of line: the nodes that do
// not carry the three translations alone.
[[gnu::noinline]] void addCodedSums(Real* total, const Real* vectors, Int summed, Int length,
                                    Int NNOD, const Int* freedoms, const Int* codes, Int p55,
                                    const Real* X, const Real* Y, const Real* Z) {
  for (Int l = 1; l <= summed; ++l) {
    Real* s = total + 9 * (l - 1);
    Int at = (l - 1) * length;
    for (Int i = 0; i < NNOD; ++i) {
      const Int nf = freedoms[i];
      const Int* code = nodeCodes(codes, p55, i);
      const Real* v = vectors + at;
      Real comp[6];
      if (nf == 3 && code[0] == 1 && code[1] == 2 && code[2] == 3) {
        const Real three[6] = {0.0 + v[0], 0.0 + v[1], 0.0 + v[2], 0.0, 0.0, 0.0};
        std::copy_n(three, 6, comp);
      } else {
        componentsByCodes(v, nf, nf, code, comp);
      }
      addLoadSums(s, comp, X[i], Y[i], Z[i]);
      at += nf;
    }
  }
}

// PSUM80's error lines for element IELT with flag IERR.
[[gnu::noinline, gnu::cold]] void psum80Failure(Int IELT, Int IFMDSR, Int IPMDSR, Int IERR) {
  loadErrorBlock("PSUM80", IERR);
  writeMessage("     IELT =" + intField(IELT, 6) + " IFMDSR =" + intField(IFMDSR, 6) +
               " IPMDSR =" + intField(IPMDSR, 10));
}

}  // namespace

[[gnu::hot]] void PSUM80(Int IELT, Int IFMDSR, Int IPMDSR, Int NLV, Int NNOD, const Int* NODES,
            const Real* X, const Real* Y, const Real* Z, Int& IERR, const Int* COUNTS) {
  IERR = 0;
  const bool trace = safe.IPSW08() > 2;
  if (trace) [[unlikely]] loadTrace(true, true, "PSUM80");
  // The superelement's words, read once while the element loop runs.
  SumWords w;
  if (IELT < 1 || safe.IERR() < 0 || !readSumWords(IELT, w)) IERR = -1;
  const Int nig = w.nig, p15 = w.p15, p55 = w.p55;
  const GroupEntry sums = w.sums;
  // Freedom counts and component codes of the element's nodes; the vector length is their
  // sum. On the stack for the families' elements (at most kStackNodes nodes), in vectors kept
  // between calls for a larger one: no allocation per element. One thread-local record holds
  // them all, so that the common call meets one first-use check.
  constexpr Int kStackNodes = 32;
  struct Room {
    std::vector<Int> moreFreedoms, moreCodes;
    std::vector<Real> vec, sumsOfCases;
  };
  static thread_local Room room;
  std::array<Int, kStackNodes> stackFreedoms;
  std::array<Int, 6 * kStackNodes> stackCodes;
  Int* ownFreedoms = stackFreedoms.data();
  Int* codes = stackCodes.data();
  if (NNOD > kStackNodes) [[unlikely]] {
    room.moreFreedoms.resize(static_cast<std::size_t>(NNOD));
    room.moreCodes.resize(6 * static_cast<std::size_t>(NNOD));
    ownFreedoms = room.moreFreedoms.data();
    codes = room.moreCodes.data();
  }
  // The counts read below: the caller's where it hands them in, else those gathered here.
  const Int* freedoms = ownFreedoms;
  Int length = 0;
  // Whether every node carries three freedoms (without array 55 their codes are 1, 2, 3).
  bool threeEach = true;
  if (IERR == 0 && p55 <= 0 && NNOD >= 1) {
    // Without freedom codes only the nodes' counts are needed: those the caller hands in, else
    // those the element loop keeps of the same node-freedom table (read from the table where no
    // loop keeps them).
    if (COUNTS != nullptr) {
      // The nodes checked and the handed counts summed in one pass; on a node outside the
      // superelement nothing is summed.
      for (Int i = 0; i < NNOD; ++i) {
        if (NODES[i] < 1 || NODES[i] > nig) IERR = -1;
        length += COUNTS[i];
        threeEach = threeEach && COUNTS[i] == 3;
      }
      freedoms = COUNTS;
    } else {
      for (Int i = 0; IERR == 0 && i < NNOD; ++i)
        if (NODES[i] < 1 || NODES[i] > nig) IERR = -1;
      if (IERR == 0 && !elementNodeFreedoms(IELT, NNOD, NODES, ownFreedoms)) IERR = -1;
      for (Int i = 0; IERR == 0 && i < NNOD; ++i) {
        length += ownFreedoms[i];
        threeEach = threeEach && ownFreedoms[i] == 3;
      }
    }
  }
  if (IERR == 0 && p55 > 0 && !countsAndCodes(NNOD, NODES, nig, p15, p55, NLV, ownFreedoms, codes, length))
    IERR = -1;
  // The cases whose sums lie in the sums group are summed together: the element's vectors in
  // one read, their sums read and written back in one transfer each. A case beyond the group
  // fails after those before it are written.
  const Int summed = IERR != 0 || sums.file < 1 ? 0 : std::clamp<Int>(sums.words / 9, 0, std::max<Int>(NLV, 0));
  // The element's vectors where the driver holds them in memory: read there in place.
  const Real* vectors = room.vec.data();
  if (summed >= 1 && length > 0) {
    if (const Real* held = heldItems(IFMDSR, IPMDSR, summed * length)) {
      vectors = held;
    } else {
      room.vec.resize(static_cast<std::size_t>(summed * length));
      vectors = room.vec.data();
      if (!readRealWords(IFMDSR, IPMDSR, summed * length, room.vec.data())) IERR = -1;
    }
  }
  if (summed >= 1 && IERR == 0) {
    // The sums kept for the element loop are added to in place; otherwise they are read and
    // written back here.
    Real* kept = keptLoadSums(sums.file, sums.address, sums.words, sums.address, 9 * summed);
    Real* total = kept;
    if (kept == nullptr) {
      room.sumsOfCases.resize(static_cast<std::size_t>(9 * summed));
      total = room.sumsOfCases.data();
      if (!readRealWords(sums.file, sums.address, 9 * summed, total)) IERR = -1;
    }
    // Whether every node carries the three translations alone, as codes 1, 2, 3: then each
    // value is added to its component's zero, as componentsByCodes expands it, with no
    // look at the codes per case. Without array 55 the count check above settles it.
    bool translations = p55 <= 0 ? threeEach : true;
    for (Int i = 0; p55 > 0 && i < NNOD && translations; ++i) {
      const Int* code = nodeCodes(codes, p55, i);
      translations = freedoms[i] == 3 && code[0] == 1 && code[1] == 2 && code[2] == 3;
    }
    if (IERR == 0 && translations && NNOD >= 1) {
      // Two cases at a time, a last odd one alone.
      const Real* v = vectors;
      Int l = 0;
      for (; l + 2 <= summed; l += 2, v += 6 * NNOD)
        addTranslationSumsOfTwo(total + 9 * l, v, 3 * NNOD, NNOD, X, Y, Z);
      if (l < summed) addTranslationSums(total + 9 * l, v, NNOD, X, Y, Z);
    }
    if (IERR == 0 && !translations)
      addCodedSums(total, vectors, summed, length, NNOD, freedoms, codes, p55, X, Y, Z);
    Int ip = sums.address;
    if (IERR == 0 && kept == nullptr) MAWT02(sums.file, ip, 9 * summed, total);
    if (safe.IERR() < 0) IERR = -1;
  }
  if (IERR == 0 && summed < NLV) IERR = -1;
  if (IERR < 0) [[unlikely]] psum80Failure(IELT, IFMDSR, IPMDSR, IERR);
  if (trace) [[unlikely]] loadTrace(true, false, "PSUM80");
}

void PLSU80(Int IELT, Int IOPT, Int& IERR) {
  IERR = 0;
  writeBackLoadSums();
  const bool trace = safe.IPSW08() > 3;
  loadTrace(trace, true, "PLSU80");
  if (trace) writeMessage("     IELT =" + intField(IELT, 6) + " IOPT =" + intField(IOPT, 3));
  SuperelementWords se;
  GroupEntry sums;
  if (!se.read(IELT)) IERR = -1;
  if (IERR == 0 && se.NLT >= 1) {
    Int cpri = 0, f = 0;
    CARP80("CPRI", 0, 1, cpri, f);
    if (f == -4) cpri = 0;
    else if (f < 0) IERR = -2;
    Int IHLC = 0, level = 0, type = 0;
    const Int p61 = se.slot(61);
    const Int ip57 = se.slot(57);
    sums = sumsDescriptor(se.slot(67));
    const GroupEntry ident = mladiGroup(ip57, 1);
    if (IERR == 0 && safe.IERR() < 0) IERR = -1;
    if (IERR == 0) {
      if (p61 > 0) IHLC = ICDR00(61, p61);
      const Int w[3] = {ident.file, ident.address, ident.words};
      if (safe.IERR() < 0) IERR = -1;
      else if (ident.words < 1 || p61 < 1 || sums.words != 9 * se.NLT || sums.file < 1)
        IERR = -3;
      else if (!readIdent(w, level, type)) IERR = -1;
      else if (IHLC > se.NLT) IERR = -5;
      else if (safe.NWORK() < 360) {
        IERR = -4;
        writeMessage("     LIMITS OF COMMON /WORK/ EXCEEDED");
      }
    }
    if (IERR == 0) {
      const bool complexCases = IHLC < se.NLT;
      const std::string title =
          (IOPT == 2 ? std::string("     *** SUM OF LOADS AND MOMENTS AFTER INERTIA RELIEF ")
                           + "FOR SUPERELEMENT TYPE"
                     : std::string("     *** SUM OF LOADS AND MOMENTS FOR SUPERELEMENT TYPE")) +
          intField(type, 6) + "  ON LEVEL" + intField(level, 3) + "  ***";
      static const char* const legend[9] = {
          "X-LOAD = SUM OF GIVEN LOADS IN GLOBAL X-DIRECTION",
          "Y-LOAD = SUM OF GIVEN LOADS IN GLOBAL Y-DIRECTION",
          "Z-LOAD = SUM OF GIVEN LOADS IN GLOBAL Z-DIRECTION",
          "X-MOM  = SUM OF LOCAL MOMENTS ABOUT GLOBAL X-AXIS",
          "Y-MOM  = SUM OF LOCAL MOMENTS ABOUT GLOBAL Y-AXIS",
          "Z-MOM  = SUM OF LOCAL MOMENTS ABOUT GLOBAL Z-AXIS",
          "X-RMOM = SUM OF MOMENTS ABOUT GLOBAL X-AXIS FROM GIVEN LOADS AND MOMENTS",
          "Y-RMOM = SUM OF MOMENTS ABOUT GLOBAL Y-AXIS FROM GIVEN LOADS AND MOMENTS",
          "Z-RMOM = SUM OF MOMENTS ABOUT GLOBAL Z-AXIS FROM GIVEN LOADS AND MOMENTS"};
      const std::string header =
          "     LOADCASE    X-LOAD      Y-LOAD      Z-LOAD      X-MOM       Y-MOM       Z-MOM  "
          "    X-RMOM      Y-RMOM      Z-RMOM";
      const std::string iwHeader =
          "     LOADCASE    X-LOAD      Y-LOAD      Z-LOAD       X-MOM       Y-MOM       Z-MOM "
          "     X-RMOM      Y-RMOM      Z-RMOM";
      std::vector<std::string> heading = {"", title, ""};
      for (const char* l : legend) heading.push_back("    " + std::string(l));
      heading.push_back("");
      heading.push_back(header);
      for (auto& h : heading) h.resize(132, ' ');
      TABHDG(heading, static_cast<Int4>(heading.size()));
      CHGPAG(0);
      // The message unit's own copy, paged by rows.
      writeMessage("1");
      writeMessage("");
      writeMessage(title);
      writeMessageBlanks(2);
      for (const char* l : legend) writeMessage("     " + std::string(l));
      writeMessage("");
      writeMessage(iwHeader);
      Int rowsOnPage = 0;
      bool firstPage = true;
      auto printRow = [&](const std::string& row, bool imag) {
        const Int limit = firstPage ? (complexCases ? 39 : 40) : 55;
        if (!imag && rowsOnPage >= limit) {
          writeMessage("1");
          writeMessage("");
          writeMessage(title);
          writeMessage("");
          writeMessage(iwHeader);
          rowsOnPage = 0;
          firstPage = false;
        }
        WRLINE(std::string_view(row));
        writeMessage(row);
        ++rowsOnPage;
      };
      auto zero = [](const Real* s) {
        return std::all_of(s, s + 9, [](Real v) { return v == 0.0; });
      };
      std::vector<Real> block(360);
      auto readColumns = [&](Int c0, Int n) {
        return readRealWords(sums.file, sums.address + 9 * (c0 - 1), 9 * n, block.data());
      };
      if (!complexCases) {
        for (Int c0 = 1; IERR == 0 && c0 <= se.NLT; c0 += 40) {
          const Int n = std::min<Int>(40, se.NLT - c0 + 1);
          if (!readColumns(c0, n)) {
            IERR = -1;
            break;
          }
          for (Int k = 0; k < n; ++k) {
            const Real* s = block.data() + 9 * k;
            if (cpri < 0 && zero(s)) continue;
            printRow(sumsRow("    " + intField(c0 + k, 7), s), false);
          }
        }
      } else {
        for (Int l = 1; IERR == 0 && l <= IHLC; ++l) {
          const Int imag = ICDR00(61, p61 + l);
          if (!readColumns(l, 1)) {
            IERR = -1;
            break;
          }
          if (!(cpri < 0 && zero(block.data())))
            printRow(sumsRow(" " + intField(l, 7) + " REAL", block.data()), false);
          if (imag >= 1 && imag <= se.NLT) {
            if (!readColumns(imag, 1)) {
              IERR = -1;
              break;
            }
            if (!(cpri < 0 && zero(block.data())))
              printRow(sumsRow(" " + intField(l, 7) + " IMAG", block.data()), true);
          }
        }
      }
      writeMessage("");
    }
  }
  if (IERR < 0) {
    loadErrorBlock("PLSU80", IERR);
    writeMessage("     " + intField(sums.file, 6) + intField(sums.address, 6) +
                 intField(sums.words, 6) + intField(se.NLT, 6) + intField(safe.NWORK(), 6));
    writeMessage("     IELT =" + intField(IELT, 6));
  }
  loadTrace(trace, false, "PLSU80");
  if (trace) writeMessage("     IERR =" + intField(IERR, 5));
}

}  // namespace pelmox
