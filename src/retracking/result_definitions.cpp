// Result definition records of a superelement. The component and default stress-point
// definitions are fixed tables by element type; the writers put one record per definition
// that the superelement needs and accept a record that is on the file already (7307), so a
// second pass leaves the file as it was. ICOR74 numbers the stress-point records that GELSTRP
// records ask for in one block of references per element type, above the curved shells'
// ranges that INCI74 reserves.
#include "retracking/result_definitions.hpp"

#include <array>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "loads/load_combinations.hpp"
#include "results/record_access.hpp"
#include "retracking/modal_load_factors.hpp"
#include "retracking/stress_point_choices.hpp"
#include "shell/print_module.hpp"
#include "shell/text_utilities.hpp"

namespace pelmox {
namespace {

// Turns the element types, freedom groups and stress-point references of a superelement into
// definition records and per-element reference numbers. The table-driven writers hand a function
// from type to word list to writeTypeDefinitions, which calls it for the types that have elements
// and passes each non-empty list to writeDefinition. INCI74 must run before ICOR74, because its
// NDIM is the number above which ICOR74 places its blocks. Failures of the data layer show in the
// shared safe.IERR(), which is tested after a group of reads, while the results layer answers with
// its own status.
constexpr Int kTypes = 100;

// Slot K of the MPLCD table of IELT (0 after a data-handling failure).
Int slotOf(Int IELT, Int K) { return readMplcdSlot(mplcdStart(IELT), K); }

// Entry and exit traces and the error report shared by the writers.
void enter(const char* name, Int IELT) {
  if (safe.IPSW07() <= 3) return;
  writeMessage(std::string(" ENTERING ") + name);
  writeMessage("     WITH INPUT PARAMETERS: ");
  writeMessage("     IELT =" + intField(IELT, 6));
}
void leave(const char* name, Int IELT, Int IERR) {
  // The error report appears at any trace level; only the exit trace depends on the level.
  if (IERR < 0) {
    writeMessage(std::string(" *** ERROR RETURN FROM ") + name);
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    writeMessage("     WITH INPUT PARAMETERS: ");
    writeMessage("     IELT =" + intField(IELT, 6));
  }
  if (safe.IPSW07() <= 3) return;
  writeMessage(std::string(" LEAVING ") + name);
  writeMessage("     WITH OUTPUT PARAMETERS:");
  writeMessage("     IERR =" + intField(IERR, 5));
}

// The number of elements of each element type 1..100 (array 53); false on a failed read.
bool typeCounts(Int IELT, std::array<Int, kTypes>& counts) {
  counts.fill(0);
  Int ip = slotOf(IELT, 53);
  if (safe.IERR() < 0) return false;
  // Without a table in slot 53 the counts stay 0 and the call still succeeds, so the callers write
  // no records instead of failing.
  if (ip < 1) return true;
  NCDR01(53, ip, kTypes, counts.data());
  return safe.IERR() >= 0;
}

// Writes WORDS (word 1 its count, word 2 its reference) as a record of NAME; a record already
// on the file (7307) is accepted. 0, or -2 when the results layer refuses it.
Int writeDefinition(std::string_view name, const std::vector<Real>& words, Int buffer) {
  // The buffer is at least as long as the record and zero behind it: the 6 words of the first
  // "RDELNFOR" record in a buffer of 10 leave four zeros. PRES73 gets both lengths, n for the
  // record and len for the buffer.
  std::vector<Real4> rec(std::max<std::size_t>(words.size(), static_cast<std::size_t>(buffer)), 0.0f);
  for (std::size_t k = 0; k < words.size(); ++k) rec[k] = static_cast<Real4>(words[k]);
  if (safe.IPSW07() > 7) {
    writeMessage("");
    writeMessage("     " + std::string(name) + " :");
    std::string line;
    for (std::size_t k = 0; k < words.size(); ++k) {
      line += realField("(1PE12.4)", words[k]);
      if (k % 10 == 9 || k + 1 == words.size()) {
        writeMessage(line);
        line.clear();
      }
    }
  }
  Int n = static_cast<Int>(words.size()), len = buffer, st = 0;
  PRES73(name, n, rec.data(), len, st);
  // Positive statuses such as 7307 count as success; only a negative one is a refusal.
  return st < 0 ? -2 : 0;
}

// Writes, for each element type present, the record its definition gives (none when DEF
// returns an empty list).
template <class Definition>
Int writeTypeDefinitions(Int IELT, std::string_view name, Int buffer, Definition def) {
  // Types are taken in ascending order and the first refusal ends the loop, so records of lower
  // types may already be on the file when a negative flag comes back.
  std::array<Int, kTypes> counts{};
  if (!typeCounts(IELT, counts)) return -1;
  for (Int t = 1; t <= kTypes; ++t) {
    if (counts[static_cast<std::size_t>(t - 1)] < 1) continue;
    const std::vector<Real> words = def(t);
    if (words.empty()) continue;
    if (const Int flag = writeDefinition(name, words, buffer); flag < 0) return flag;
  }
  return 0;
}

// ICOR74 gives these types no block of their own: their elements keep the plain entry number, or 0
// without a reference.
bool isCurvedShell(Int t) { return t == 26 || t == 27 || t == 28 || t == 29 || t == 34 || t == 35; }

// Number of words of reference list R of the reference index of IELT (array 63).
Int referenceListWords(Int IELT, Int R, Int* triple = nullptr) {
  // The index holds three words per list: array number, start position and word count. List 11
  // thus begins at p + 30. When the index is missing, TRIPLE is left as it was, so a caller must
  // preset it.
  const Int p = slotOf(IELT, 63);
  if (p < 1 || safe.IERR() < 0) return 0;
  Int t[3] = {0, 0, 0}, ip = p + 3 * (R - 1);
  NCDR01(63, ip, 3, t);
  if (triple) for (int k = 0; k < 3; ++k) triple[k] = t[k];
  return t[2];
}

}  // namespace

void INCI74(Int IELT, Int& NDIM, Int* IBASE, Int& IERR) {
  IERR = 0;
  enter("INCI74", IELT);
  const Int G = referenceListWords(IELT, 1) / 3;
  const Int F = referenceListWords(IELT, 13) / 3;
  // A failed read also yields a count of 0, so this test is what separates a failure from a
  // superelement without such references.
  if (safe.IERR() < 0) {
    IERR = -1;
    return leave("INCI74", IELT, IERR);
  }
  // The six ranges are 3, 15, 3G, 15G, 3F and 15F numbers long and follow each other without gaps.
  // With G = 2 and F = 1 they start at 101, 104, 119, 125, 155 and 158, and NDIM = 172 is the last
  // number reserved. Starting above 100 keeps them apart from the element types, which serve as
  // references themselves.
  const Int base[6] = {101, 104, 119, 119 + 3 * G, 119 + 18 * G, 119 + 18 * G + 3 * F};
  for (int k = 0; k < 6; ++k) IBASE[k] = base[k];
  NDIM = 118 + 18 * G + 18 * F;
  if (safe.IPSW07() > 3) {
    writeMessage(" LEAVING INCI74");
    writeMessage("     NDIM =" + intField(NDIM, 8) + " IERR =" + intField(IERR, 5));
  }
}

void ICOR74(Int IELT, Int& NDIM, Int& IERR) {
  IERR = 0;
  enter("ICOR74", IELT);
  auto finish = [&](Int flag) {
    IERR = flag;
    leave("ICOR74", IELT, IERR);
  };
  const Int nel = elementEntryWord(IELT, 1);
  const Int p54 = slotOf(IELT, 54), p57 = slotOf(IELT, 57), p76 = slotOf(IELT, 76);
  Int gelstrp[3] = {0, 0, 0};
  const Int listWords = referenceListWords(IELT, 11, gelstrp);
  if (safe.IERR() < 0) return finish(-1);
  const Int p81 = IACD03(81, std::max<Int>(nel, 0));
  Int ip = mplcdStart(IELT) + 80;
  SCDW00(12, ip, p81);
  if (safe.IERR() < 0) return finish(-1);
  if (nel < 1) return finish(0);
  // Without GELSTRP records the element types are copied straight from array 54 to array 81, and
  // NDIM stays as it came in.
  if (listWords == 0) {
    Int flag = 0;
    NCDM01(54, p54, 81, p81, nel, IWORK(), safe.NIWORK(), flag);
    return finish(flag < 0 ? -1 : 0);
  }
  ip = p81;
  CDAC01(81, ip, nel, 0);
  Int group[3] = {0, 0, 0};
  ip = p57 + 21;  // GELREF1 is data group 8
  if (p57 > 0) NCDR01(57, ip, 3, group);
  if (safe.IERR() < 0) return finish(-1);
  const Int M = listWords / 3;
  std::vector<Int> types(static_cast<std::size_t>(nel)), icoref(static_cast<std::size_t>(nel), 0);
  ip = p54;
  NCDR01(54, ip, nel, types.data());
  if (safe.IERR() < 0) return finish(-1);
  Int address = group[1];
  // END is the first address behind the group. Without slot 57 the triple is all zeros, so the
  // first element already ends with -3.
  const Int end = group[1] + group[2];
  for (Int i = 1; i <= nel; ++i) {
    // A record is its count word n and n data words; the GELSTRP reference is data word 8.
    Real head = 0.0;
    Int ipt = address;
    if (address + 1 > end) return finish(-3);
    MARD02(group[0], ipt, 1, &head);
    if (safe.IERR() < 0) return finish(-1);
    const Int n = nearestInt(head);
    // At least 8 data words are needed for the reference to exist, and the bound keeps the whole
    // record inside the group. A record at address 1000 with n = 9 has its reference at 1008, and
    // the next record starts at 1010.
    if (n < 8 || address + n + 1 > end) return finish(-3);
    Real ref = 0.0;
    ipt = address + 8;
    MARD02(group[0], ipt, 1, &ref);
    if (safe.IERR() < 0) return finish(-1);
    address += n + 1;
    const Int S = nearestInt(ref);
    // No reference: the 0 stays and is replaced by the element type in the numbering below, except
    // for curved shells.
    if (S <= 0) continue;
    Int found = 0;
    // What is kept is the place of S in the list, not S itself; with duplicates the first entry
    // wins.
    for (Int k = 1; k <= M && found == 0; ++k) {
      if (ICDR00(gelstrp[0], gelstrp[1] + 3 * (k - 1)) == S) found = k;
    }
    if (safe.IERR() < 0) return finish(-1);
    if (found == 0) {
      const Int external = p76 > 0 ? ICDR00(76, p76 + i - 1) : 0;
      const std::string lines[3] = {
          " *** ERROR in Input T-file",
          "     GELSTRP record referenced for element number" + intField(external, 9),
          "     with reference number" + intField(S, 7) + " was not found"};
      CHGLIN(1);
      for (const std::string& l : lines) {
        WRLINE(std::string_view(l));
        PRTTXT(static_cast<int>(safe.IW()), l);
      }
      return finish(-4);
    }
    icoref[static_cast<std::size_t>(i - 1)] = found;
  }
  std::array<Int, kTypes> counts{};
  if (!typeCounts(IELT, counts)) return finish(-1);
  // Each type present takes M numbers, whether or not its elements use them. With NDIM = 172, M =
  // 4 and types 10 and 20 present, type 10 gets 173 to 176 and type 20 gets 177 to 180; entry 3 of
  // type 20 becomes 179 and NDIM leaves as 180.
  Int b = NDIM;
  for (Int t = 1; t <= kTypes; ++t) {
    if (isCurvedShell(t) || counts[static_cast<std::size_t>(t - 1)] < 1) continue;
    for (Int i = 0; i < nel; ++i) {
      if (types[static_cast<std::size_t>(i)] != t) continue;
      Int& w = icoref[static_cast<std::size_t>(i)];
      w = w != 0 ? b + w : t;
    }
    b += M;
  }
  ip = p81;
  NCDW01(81, ip, nel, icoref.data());
  if (safe.IERR() < 0) return finish(-1);
  // NDIM changes only after array 81 is written, so a failure leaves the caller's value alone.
  NDIM = b;
  finish(0);
}

void DNFO74(Int IELT, Int& IERR) {
  enter("DNFO74", IELT);
  // Word 3 is the number of components and the component numbers follow it: reference 1 has three,
  // reference 2 six.
  IERR = writeDefinition("RDELNFOR", {6, 1, 3, 1, 2, 3}, 10);
  if (IERR == 0) IERR = writeDefinition("RDELNFOR", {9, 2, 6, 1, 2, 3, 4, 5, 6}, 10);
  leave("DNFO74", IELT, IERR);
}

void DFOR74(Int IELT, Int& IERR) {
  enter("DFOR74", IELT);
  // The first word must equal the length of the list, three more than its number of components,
  // since the writer takes the record length from the list and does not compare the two.
  IERR = writeTypeDefinitions(IELT, "RDFORCES", 10, [](Int t) -> std::vector<Real> {
    const Real r = static_cast<Real>(t);
    switch (t) {
      case 15: case 18: case 23: case 40: return {9, r, 6, 1, 2, 3, 10, 11, 12};
      case 16: return {4, 16, 1, 1};
      case 34: case 35: return {10, r, 7, 1, 5, 2, 3, 6, 11, 13};
      default: return {};
    }
  });
  leave("DFOR74", IELT, IERR);
}

void DNOD74(Int, Int IELT, Int& IERR) {
  enter("DNOD74", IELT);
  auto finish = [&](Int flag) {
    IERR = flag;
    leave("DNOD74", IELT, IERR);
  };
  const Int nig = readMpcdWord(mplcdStart(IELT), 1);
  const Int p15 = slotOf(IELT, 15);
  if (safe.IERR() < 0) return finish(-1);
  std::array<bool, 7> present{};
  if (nig > 0 && p15 > 0) {
    std::vector<Int> rows(static_cast<std::size_t>(nig + 1));
    Int ip = p15;
    NCDR01(15, ip, nig + 1, rows.data());
    if (safe.IERR() < 0) return finish(-1);
    for (Int g = 0; g < nig; ++g) {
      // Neighbouring row pointers give a group's freedoms, hence the nig + 1 words read: 1, 7, 7,
      // 10 means 6, 0 and 3. The range test comes before d is used as an index into the seven
      // flags.
      const Int d = rows[static_cast<std::size_t>(g + 1)] - rows[static_cast<std::size_t>(g)];
      if (d > 6 || d < 0) return finish(-3);
      present[static_cast<std::size_t>(d)] = d > 0;
    }
  }
  Int molf = 0, flag = 0;
  MOLF78(IELT, molf, flag);
  if (flag < 0) return finish(-1);
  if (molf == 1) present[6] = true;
  for (Int d = 1; d <= 6; ++d) {
    if (!present[static_cast<std::size_t>(d)]) continue;
    // The freedom count is also the reference, so groups of equal size share one record; d = 3
    // gives 6, 3, 3, 1, 2, 3.
    std::vector<Real> words = {static_cast<Real>(d + 3), static_cast<Real>(d), static_cast<Real>(d)};
    for (Int c = 1; c <= d; ++c) words.push_back(static_cast<Real>(c));
    if (const Int f = writeDefinition("RDNODRES", words, 10); f < 0) return finish(f);
  }
  finish(0);
}

void DSTR74(Int IELT, Int& IERR) {
  enter("DSTR74", IELT);
  // The order of the component numbers is part of the definition: types 32 and 33 end in 4, 6, 5,
  // where the six-component solids listed before them end in 4, 5, 6.
  IERR = writeTypeDefinitions(IELT, "RDSTRESS", 10, [](Int t) -> std::vector<Real> {
    const Real r = static_cast<Real>(t);
    switch (t) {
      case 3: case 6: case 8: case 9: case 24: case 25: case 59: case 60: return {6, r, 3, 1, 2, 4};
      case 10: return {4, 10, 1, 1};
      case 20: case 21: case 30: case 31: case 36: case 37: case 38:
        return {9, r, 6, 1, 2, 3, 4, 5, 6};
      case 22: return {10, 22, 7, 1, 9, 10, 15, 21, 16, 22};
      case 26: case 27: case 28: case 29: case 34: case 35: return {8, r, 5, 1, 2, 4, 5, 6};
      case 32: case 33: return {9, r, 6, 1, 2, 3, 4, 6, 5};
      case 41: case 42: case 43: case 44: return {7, r, 4, 24, 3, 26, 25};
      default: return {};
    }
  });
  leave("DSTR74", IELT, IERR);
}

void DIEL74(Int IELT, Int& IERR) {
  enter("DIEL74", IELT);
  // g is 1/√3, the abscissa of the two-point Gauss rule.
  const Real g = 0.5773502691896257, third = 1.0 / 3.0;
  IERR = writeTypeDefinitions(IELT, "RDIELCOR", 20, [&](Int t) -> std::vector<Real> {
    const Real r = static_cast<Real>(t);
    switch (t) {
      case 3: case 41: return {6, r, 0, 0, -third, 0};
      case 6: case 43: return {10, r, 0, 0, -0.6, -third, 0.2, -0.4, 0, 0.4};
      case 8: case 35: case 42: case 44: return {8, r, 0, 0, -g, g, -g, g};
      case 9: return {10, 9, 0, 0, -1, 0, 1, -1, 0, 1};
      case 10: case 18: return {6, r, 0, 0, 0, 0};
      case 15: return {8, 15, 0, 0, 0, -1, 0, 1};
      case 16: case 40: return {7, r, 0, 0, 0, -1, 1};
      case 20: case 21: case 36: case 37: case 38: return {9, r, 0, -g, g, -g, g, -g, g};
      case 22: case 23: return {7, r, 0, 0, 0, -g, g};
      case 24: case 60: return {11, r, 0, -1, 1, -1, 0, 1, -1, 0, 1};
      case 25: case 59: return {11, r, 0, -1, 1, -1, -third, 1, -1, 0, 1};
      case 32: return {7, 32, 0, -g, g, -third, 0};
      case 33: return {6, 33, 0, -0.5, -third, 0};
      // The called routine does the work for this type; the empty list then keeps
      // writeTypeDefinitions from writing a record as well. Type 31 follows the same pattern.
      case 30: {
        Int icoref = 30, nstrp = 4, nstrze = 2, flag = 0;
        std::array<Real, 20> buffer{};
        ICVP74(IELT, 0, 30, 0, 1, static_cast<Int>(buffer.size()), buffer.data(), icoref, nstrp,
               nstrze, flag);
        return {};
      }
      case 31: {
        Int icoref = 31, nstrp = 4, flag = 0;
        ICVT74(IELT, 0, 31, 0, 1, icoref, nstrp, flag);
        return {};
      }
      default: return {};
    }
  });
  leave("DIEL74", IELT, IERR);
}

}  // namespace pelmox
