// CREF80, IPNO80 and DREF80. The entries of the reference index are written behind its 45 words
// before they are claimed: allocations in a control-data array are consecutive, so the claim
// returns exactly the words written.
#include "loads/reference_index.hpp"

#include <array>
#include <string>
#include <vector>

#include "control/control_matrix_print.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "loads/load_record_walk.hpp"
#include "results/data_group_table.hpp"

namespace pelmox {

namespace {

// Record types of each reference type, in entry order (types 2 and 4 hold none).
const std::array<std::vector<Int>, 15> kReferenceTypes = {{
    {18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 68, 83, 84, 85, 86, 87},
    {},
    {53},
    {},
    {64},
    {9},
    {55, 108},
    {56},
    {11, 12, 13, 14, 15, 16, 17, 78, 79, 80, 81, 82},
    {40},
    {59},
    {10},
    {104},
    {105, 106},
    {107},
}};
// CREF80 goes on with a warning when this type's group can't be read; a failure for one of the
// other types ends the build.
constexpr Int kMgmass = 86;

// Writes only the head of the report; the caller adds its own line of input values after it.
void errorBlock(std::string_view name, Int flag) {
  writeMessageBlanks(1);
  writeMessage(" *** ERROR RETURN FROM " + std::string(name));
  writeMessage("     ERROR FLAG =" + intField(flag, 5));
  writeMessage("     WITH INPUT PARAMETERS: ");
}

// Start of the MPLCD of element IELT (element entry word 13).
Int mplcdOf(Int IELT) { return ICDR00(11, 14 * (IELT - 1) + 13); }

}  // namespace

// IPOUT is advanced by NCDW01 and by nothing else, so consecutive calls append without gaps.
// Entries written before a failure stay in IAOUT, and IPOUT then points behind the last of them.
void IPNO80(Int IA, Int IP, Int ITYPE, Int ISTORE, Int IAOUT, Int& IPOUT, Int IPRINT, Int& IERR) {
  // The values are copied on entry because IPOUT moves in the loop; an error report thus shows the
  // address the call began with.
  const Int inputs[7] = {IA, IP, ITYPE, ISTORE, IAOUT, IPOUT, IPRINT};
  auto inputLine = [&] {
    std::string s = "     ";
    for (Int v : inputs) s += intField(v, 5);
    writeMessage(s);
  };
  if (IPRINT > 4) {
    writeMessage(" ENTERING IPNO80");
    inputLine();
  }
  auto fail = [&](Int flag) {
    IERR = flag;
    errorBlock("IPNO80", flag);
    inputLine();
  };
  IERR = 0;
  std::array<Int, 3> entry{};
  // The MLADI holds a three-word group entry per record type: with IP 100, type 18 has its entry
  // at words 151 to 153.
  Int ip = IP + 3 * ITYPE - 3;
  NCDR01(IA, ip, 3, entry.data());
  if (safe.IERR() < 0) return fail(-1);
  LoadRecordWalk walk(entry);
  Real data[1];
  for (;;) {
    const auto step = walk.next(1, data);
    if (step == LoadRecordWalk::Step::End) break;
    if (step == LoadRecordWalk::Step::ReadFailed) return fail(-1);
    if (step == LoadRecordWalk::Step::BadCount) return fail(-3);
    if (step == LoadRecordWalk::Step::PastGroup) return fail(-5);
    const Int refno = nearestInt(data[0]);
    // The test is made on the rounded value, so 0.4 becomes 0 and is rejected.
    if (refno < 1) {
      writeMessageBlanks(1);
      // ITYPE is checked against the table size first, because an index outside it would read past
      // the names; such a type prints a blank name.
      const std::string name(ITYPE >= 1 && ITYPE <= kDataGroupSlots
                                 ? DATA_GROUP_TABLE[static_cast<std::size_t>(ITYPE - 1)].name
                                 : "");
      writeMessage(" *** Illegal reference number on interface file record:  " +
                   padded(name, 8) + realField("(G5.0)", data[0]));
      return fail(-4);
    }
    // The record address is that of the count word, so data word 1 is one further on: a record at
    // 500 is entered as 501.
    const Int e[3] = {refno, walk.address() + 1, ISTORE};
    NCDW01(IAOUT, IPOUT, 3, e);
    if (safe.IERR() < 0) return fail(-1);
  }
  if (IPRINT >= 5) writeMessage(" LEAVING IPNO80");
}

void CREF80(Int IELT, Int& IERR) {
  const bool trace = safe.IPSW08() >= 3;
  if (trace) {
    writeMessage(" ENTERING CREF80");
    writeMessage("     IELT =" + intField(IELT, 6));
  }
  auto fail = [&](Int flag) {
    IERR = flag;
    errorBlock("CREF80", flag);
    writeMessage("     IELT =" + intField(IELT, 6));
  };
  IERR = 0;
  // The zeros matter for the empty reference types, whose triplets stay (63, 0, 0).
  std::array<Int, 45> index{};
  const Int p12 = mplcdOf(IELT);
  const Int p57 = safe.IERR() < 0 ? 0 : ICDR00(12, p12 + 56);
  if (safe.IERR() < 0) return fail(-1);
  const Int R = IACD03(63, 45);
  if (safe.IERR() < 0 || R < 1) return fail(-1);
  // Entries begin straight after the triplets: with R = 1001 the first goes to word 1046.
  Int pos = R + 45;
  for (std::size_t k = 0; k < kReferenceTypes.size(); ++k) {
    index[3 * k] = 63;
    if (kReferenceTypes[k].empty()) continue;
    const Int start = pos;
    for (Int type : kReferenceTypes[k]) {
      Int e = 0;
      // The type is passed a second time as ISTORE, so each entry tells which record type it came
      // from although one triplet covers several types.
      IPNO80(57, p57, type, type, 63, pos, safe.IPSW08(), e);
      if (e >= 0) continue;
      if (type != kMgmass) return fail(-2);
      // An MLADI of an older save file ends before type 86: warn and go on without it.
      safe.IERR() = 0;
      // A positive code doesn't stop the build. Later steps leave it alone unless they fail, so
      // the caller gets 1 along with a complete index.
      IERR = 1;
      writeMessageBlanks(1);
      writeMessage(" *** WARNING FROM CREF80");
      writeMessage("     ERROR FLAG =" + intField(1, 5));
      writeMessage("     Data type" + intField(kMgmass, 3) + " in MLADI is not saved.");
      writeMessage("     Error recovery is tried in order to restart PELMOX 5.3 ");
      writeMessage("     with 5.2 save files.");
    }
    // With the first entry at 1046, seven records give the triplet (63, 1046, 21) and the next
    // type starts at 1067. A type that has no records still gets its start, with length 0.
    index[3 * k + 1] = start;
    index[3 * k + 2] = pos - start;
  }
  const Int entries = pos - (R + 45);
  if (entries > 0) {
    // Should the claim return another address, the entries just written would lie in words that
    // don't belong to the index, hence the comparison.
    const Int claimed = IACD03(63, entries);
    if (safe.IERR() < 0 || claimed != R + 45) return fail(-1);
  }
  // The triplets can be written only now that all lengths are known. MPLCD word 63 is set after
  // them, so a failure further up leaves it unchanged. A copy of R serves as the address because
  // NCDW01 moves it.
  Int ip = R;
  NCDW01(63, ip, 45, index.data());
  ip = p12 + 62;
  SCDW00(12, ip, R);
  if (safe.IERR() < 0) return fail(-1);
  if (safe.IPSW08() > 3) PRIM80(index.data(), 3, 15, "CREF", IELT);
  if (trace) {
    writeMessage(" LEAVING CREF80 ");
    writeMessage("     IERR =" + intField(IERR, 5));
  }
}

void DREF80(Int IELT, Int& IERR) {
  if (safe.IPSW08() >= 3) writeMessage(" ENTERING DREF80");
  if (safe.IPSW08() >= 4) writeMessage("     IELT =" + intField(IELT, 6));
  auto fail = [&](Int flag) {
    IERR = flag;
    errorBlock("DREF80", flag);
    writeMessage("     IELT =" + intField(IELT, 6));
  };
  IERR = 0;
  const Int nse = ICDR00(11, 14 * (IELT - 1) + 1);
  const Int p12 = mplcdOf(IELT);
  if (safe.IERR() < 0) return fail(-1);
  // Word 1 is negative for a trans-element and 0 without subelements; in both cases MPLCD word 64
  // is left as it was.
  if (nse > 0) {
    const Int p57 = ICDR00(12, p12 + 56);
    const Int D = IACD03(64, nse);
    Int ip = p12 + 63;
    SCDW00(12, ip, D);
    ip = D;
    // Elements that no record names must read as 0, so the table is cleared before it is filled.
    CDAC01(64, ip, nse, 0);
    if (safe.IERR() < 0) return fail(-1);
    // The three groups share one slot per element and the later write replaces the earlier: an
    // element with records of types 69 and 71 ends up with the address of the type 71 record.
    for (Int type : {69, 70, 71}) {
      std::array<Int, 3> entry{};
      if (!loadGroupEntry(p57, type, entry)) return fail(-1);
      LoadRecordWalk walk(entry);
      Real data[1];
      for (;;) {
        const auto step = walk.next(1, data);
        if (step == LoadRecordWalk::Step::End) break;
        if (step == LoadRecordWalk::Step::ReadFailed) return fail(-1);
        if (step != LoadRecordWalk::Step::Record) return fail(-3);
        const Int i = nearestInt(data[0]);
        // The number is used directly as an offset into the nse words, so a value outside the
        // range would overwrite words beyond the table.
        if (i < 1 || i > nse) return fail(-3);
        // With D = 200, element 3 has its slot at word 202.
        ip = D + i - 1;
        SCDW00(64, ip, walk.address() + 1);
        if (safe.IERR() < 0) return fail(-1);
      }
    }
  }
  if (safe.IPSW08() >= 3) writeMessage(" LEAVING DREF80");
  if (safe.IPSW08() >= 4) writeMessage("     IERR =" + intField(IERR, 5));
}

}  // namespace pelmox
