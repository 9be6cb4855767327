// FHLO80, IBSS80, IBSE80. The flags of FHLO80 live in control-data array 1 from its first free
// word, never allocated; nothing else is allocated there while FHLO80 runs.
#include "loads/load_control.hpp"

#include <algorithm>
#include <cmath>
#include <array>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "loads/load_record_walk.hpp"
#include "model/datagen_prints.hpp"
#include "results/data_group_table.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {

// Group numbers count from 1, so the name of a group is found in DATA_GROUP_TABLE at its number
// minus 1.
constexpr Int kBsell = 51, kBgrav = 61, kBeload1 = 47, kAmdload = 34;
// Load record groups in the order FHLO80 scans them.
constexpr Int kLoadGroups[] = {41, 42, 43, 45, 46, 47, 51, 61, 63, 67, 76, 77, 34, 113};

void errorBlock(std::string_view name, Int flag, std::string_view flagLabel) {
  writeMessageBlanks(1);
  writeMessage(" *** ERROR RETURN FROM " + std::string(name));
  writeMessage(std::string(flagLabel) + intField(flag, 5));
}

// Even piece size of at most NWORK words (at least one pair).
Int pairPiece() { return std::max<Int>(2, (safe.NWORK() / 2) * 2); }

}  // namespace

// First of two passes over the BSELL records. It keeps the load case and factor pairs whose
// subelement load case has an imaginary part, puts the imaginary number in place of the real one
// and writes the shortened records to a work area. The combined case number is left real, because
// FHLO80 can number the imaginary combined cases only after this pass has flagged them; IBSE80
// then makes that replacement.
void IBSS80(Int IELT, Int IASCRA, Int IPSCRA, Int& IFMD, Int& IPMD, Int& NWMD, Int& IERR) {
  const bool trace = safe.IPSW08() >= 3;
  auto inputs = [&] {
    writeMessage("     WITH INPUT PARAMETERS:");
    writeMessage("     IELT =" + intField(IELT, 8) + " IASCRA =" + intField(IASCRA, 3) +
                 " IPSCRA =" + intField(IPSCRA, 3));
  };
  if (trace) {
    writeMessage(" ENTERING IBSS80");
    inputs();
  }
  auto fail = [&](Int flag) {
    IERR = flag;
    errorBlock("IBSS80", flag, "     ERROR FLAG =");
    inputs();
  };
  IERR = 0;
  IFMD = IPMD = NWMD = 0;
  const Int p12 = mplcdStart(IELT);
  const Int p57 = ICDR00(12, p12 + 56);
  std::array<Int, 3> group{};
  if (safe.IERR() < 0 || !loadGroupEntry(p57, kBsell, group)) return fail(-1);
  bool ignored = false;
  if (group[2] > 0) {
    const Int nse = ICDR00(11, 14 * (IELT - 1) + 1);
    const Int p14 = ICDR00(12, p12 + 13);
    IFMD = ICDR00(58, 41);
    if (safe.IERR() < 0) return fail(-1);
    // Records are written from word 1 on with no allocation here, so IBSE80 has to copy them
    // before other data is written to the same place.
    IPMD = 1;
    Int E = 1;
    Int previous = 0, subNlt = 0, subIhlc = 0, subControl = 0;
    LoadRecordWalk walk(group);
    Real head[4];
    const Int piece = pairPiece();
    std::vector<Real> in, out;
    for (;;) {
      const auto step = walk.next(4, head);
      if (step == LoadRecordWalk::Step::End) break;
      if (step == LoadRecordWalk::Step::ReadFailed) return fail(-1);
      if (step != LoadRecordWalk::Step::Record || walk.count() < 4) return fail(-4);
      const Int ilcomb = nearestInt(head[0]), iselno = nearestInt(head[1]);
      if (iselno > nse || iselno < 1) {
        writeMessageBlanks(1);
        writeMessage("     ISELNO REFERRED TO ON BSELL-RECORD:" + intField(iselno, 5) +
                     " IS LARGER THAN TOTAL NUMBER OF SUBELEMENTS:" + intField(nse, 6));
        return fail(-4);
      }
      if (ilcomb < 1) return fail(-4);
      // Successive records for one subelement share these lookups; the start value 0 matches no
      // valid ISELNO, so the first record always makes them.
      if (iselno != previous) {
        previous = iselno;
        const Int sub = masterElement(ICDR00(14, p14 + iselno - 1));
        if (sub < 1) return fail(-1);
        // This word and the control array pointer below are ones FHLO80 stores at its end, so the
        // subelement must have gone through FHLO80 before the element that uses it.
        subNlt = ICDR00(11, 14 * (sub - 1) + 5);
        subControl = ICDR00(12, mplcdStart(sub) + 60);
        subIhlc = subControl > 0 ? ICDR00(61, subControl) : 0;
        if (safe.IERR() < 0) return fail(-1);
      }
      if (subIhlc >= subNlt) continue;  // the subelement has no imaginary load case
      out.clear();
      // The count word and the four head words come before the pairs, and the count includes the
      // head but not itself. A count of 8 therefore means two pairs, starting five words after the
      // record's address.
      Int left = walk.count() - 4, at = walk.address() + 5;
      in.resize(static_cast<std::size_t>(std::min(left, piece)));
      while (left > 0) {
        const Int n = std::min(left, piece);
        Int ip = at;
        MARD02(group[0], ip, n, in.data());
        if (safe.IERR() < 0) return fail(-1);
        // The piece size is even, so a pair is never split between two reads. An odd word at the
        // end of a record is left out.
        for (Int k = 0; k + 1 < n; k += 2) {
          const Int llc = nearestInt(in[static_cast<std::size_t>(k)]);
          if (llc < 1) continue;
          // A case number above the subelement's highest is dropped and remembered for the
          // warning, while a number below 1 is passed over without one.
          if (llc > subIhlc) {
            ignored = true;
            continue;
          }
          const Int imaginary = ICDR00(61, subControl + llc);
          if (safe.IERR() < 0) return fail(-1);
          if (imaginary == 0) continue;
          if (imaginary > subNlt) return fail(-3);
          out.push_back(static_cast<Real>(imaginary));
          out.push_back(in[static_cast<std::size_t>(k + 1)]);
        }
        at += n;
        left -= n;
      }
      if (out.empty()) continue;
      // Flags the combined case as needing an imaginary part. FHLO80 passes its own flag area here
      // and turns the flag into a load case number afterwards.
      Int ip = IPSCRA + ilcomb - 1;
      SCDW00(IASCRA, ip, 1);
      // The pairs are filled up to a multiple of four words with a zero pair, which readers skip
      // because its case number is below 1. Three pairs make 6 words, padded to 8, and the count
      // becomes 12.
      if (out.size() % 4 != 0) out.insert(out.end(), {0.0, 0.0});
      const Real header[5] = {static_cast<Real>(4 + out.size()), head[0], head[1], head[2],
                              head[3]};
      ip = E;
      MAWT02(IFMD, ip, 5, header);
      MAWT02(IFMD, ip, static_cast<Int>(out.size()), out.data());
      if (safe.IERR() < 0) return fail(-1);
      // The end position moves only after both writes have succeeded; since writing began at word
      // 1, NWMD is this position minus 1.
      E = ip;
    }
    NWMD = E - 1;
  }
  if (ignored) {
    writeMessageBlanks(1);
    writeMessage(" *** WARNING FROM IBSS80");
    writeMessage("     ERROR FLAG =" + intField(1, 5));
    writeMessage("     LLC REFERRED TO ON BSELL-RECORDS");
    writeMessageBlanks(1);
    writeMessage(" IS LARGER THAN NLT FOR THAT SUBELEMENT");
    writeMessage("     THE SPECIFICATION IS IGNORED");
    // A positive flag is only a warning: FHLO80 stops on negative values and carries on with the
    // records that were kept.
    IERR = 1;
  }
  if (trace) {
    writeMessage(" LEAVING IBSS80");
    writeMessage("     IFMD =" + intField(IFMD, 3) + " IPMD =" + intField(IPMD, 10) +
                 " NWMD =" + intField(NWMD, 5) + " IERR =" + intField(IERR, 3));
  }
}

// Second pass: copies the records left by IBSS80 to newly allocated space and gives each its
// imaginary combined case number. It reads that number from the load control array, so FHLO80 must
// have stored both the array and its pointer before the call.
void IBSE80(Int IELT, Int IFMD, Int IPMD, Int NWMD, Int& IERR) {
  const bool trace = safe.IPSW08() >= 3;
  auto inputs = [&] {
    writeMessage("     WITH INPUT PARAMETERS: ");
    writeMessage("     IELT =" + intField(IELT, 8) + " IFMD =" + intField(IFMD, 3) +
                 " IPMD =" + intField(IPMD, 10) + " NWMD =" + intField(NWMD, 5));
  };
  if (trace) {
    writeMessage(" ENTERING IBSE80");
    inputs();
  }
  auto fail = [&](Int flag) {
    IERR = flag;
    errorBlock("IBSE80", flag, "     ERROR FLAG =");
    inputs();
  };
  IERR = 0;
  if (NWMD > 0) {
    const Int p12 = mplcdStart(IELT);
    const Int mgladi = ICDR00(12, p12 + 66);
    const Int control = ICDR00(12, p12 + 60);
    const Int ihlc = ICDR00(61, control);
    Int file = ICDR00(58, 2);
    if (safe.IERR() < 0) return fail(-1);
    // Every record keeps its length in the copy, so the NWMD words counted by IBSS80 are exactly
    // what is needed.
    const Int address = IAMD03(file, NWMD);
    const Int triplet[3] = {file, address, NWMD};
    Int ip = mgladi + 21;
    NCDW01(67, ip, 3, triplet);
    if (safe.IERR() < 0) return fail(-1);
    LoadRecordWalk walk(IFMD, IPMD, NWMD);
    Real head[4];
    Int to = address;
    const Int piece = pairPiece();
    std::vector<Real> buffer;
    for (;;) {
      const auto step = walk.next(4, head);
      if (step == LoadRecordWalk::Step::End) break;
      if (step != LoadRecordWalk::Step::Record || walk.count() < 4) return fail(-1);
      const Int ilcomb = nearestInt(head[0]);
      if (ilcomb < 1 || ilcomb > ihlc) return fail(-1);
      // Only the case number changes in the head: with three user cases and control word 4 for
      // case 2, a record for case 2 is written as case 4.
      const Real words[5] = {static_cast<Real>(walk.count()),
                             static_cast<Real>(ICDR00(61, control + ilcomb)), head[1], head[2],
                             head[3]};
      MAWT02(file, to, 5, words);
      Int left = walk.count() - 4, from = walk.address() + 5;
      buffer.resize(static_cast<std::size_t>(std::min(left, piece)));
      while (left > 0) {
        const Int n = std::min(left, piece);
        // Both transfers advance their positions, which is why neither is stepped in the loop.
        MARD02(IFMD, from, n, buffer.data());
        MAWT02(file, to, n, buffer.data());
        left -= n;
      }
      if (safe.IERR() < 0) return fail(-1);
    }
  }
  if (trace) writeMessage(" LEAVING IBSE80 ");
}

// Finds the highest load case over all load groups, flags the cases with an imaginary part and
// numbers those parts after the real cases. The order is fixed: scan, IBSS80, control array and
// pointers, then IBSE80, as each step reads what the one before it left.
void FHLO80(Int IELT, Int& IERR) {
  const Int saved = safe.IPSW08();
  // The trace level is forced to 3, which also makes IBSS80 and IBSE80 print their trace lines.
  // Every return has to put the old level back: fail does so for the error paths, badRecord by
  // calling fail.
  safe.IPSW08() = 3;
  writeMessageBlanks(1);
  writeMessage(" ENTERING SUBROUTINE FHLO80 ");
  auto fail = [&](Int flag) {
    IERR = flag;
    errorBlock("FHLO80", flag, "     ERROR FLAG= ");
    writeMessage("     WITH INPUT PARAMETERS:" + intField(IELT, 5));
    safe.IPSW08() = saved;
  };
  IERR = 0;
  Int ihlc = 0, flagSum = 0;
  // A request for zero words gives the next free position without reserving it.
  const Int P = IACD03(1, 0);
  const Int p12 = mplcdStart(IELT);
  const Int p57 = ICDR00(12, p12 + 56);
  if (safe.IERR() < 0) return fail(-1);
  // An input error in a load record: the lines on the print file and IW, then -3.
  auto badRecord = [&](Int idtype, const std::string& second) {
    const std::string name(DATA_GROUP_TABLE[static_cast<std::size_t>(idtype - 1)].name);
    CHGLIN(1);
    const std::string first = " *** ERROR *** in Input or Load Interface File record " + name;
    WRLINE(std::string_view(first));
    WRLINE(std::string_view(second));
    writeMessage(first);
    writeMessage(second);
    fail(-3);
  };
  for (Int idtype : kLoadGroups) {
    std::array<Int, 3> group{};
    if (!loadGroupEntry(p57, idtype, group)) return fail(-1);
    LoadRecordWalk walk(group, idtype == kBeload1);
    Real data[5];
    for (;;) {
      const auto step = walk.next(5, data);
      if (step == LoadRecordWalk::Step::End) break;
      if (step == LoadRecordWalk::Step::ReadFailed) return fail(-1);
      if (step != LoadRecordWalk::Step::Record) return badRecord(idtype, "     Its count word is below 1 or it reaches past its group.");
      const bool amd = idtype == kAmdload;
      // AMDLOAD records carry the load case number and the imaginary indicator one word pair later
      // than the other groups, in words 4 and 5 of the data, not 1 and 3.
      const Real number = amd ? data[3] : data[0];
      // A load case number sizes the load control array: one beyond what the analysis input's
      // five-column fields can name is refused before anything is sized by it.
      if (!(std::fabs(number) <= static_cast<Real>(kHighestLoadCase)))
        return badRecord(idtype, "     The load case number" + realField("(1PE12.4E3)", number) +
                                     " is outside 1 to" + intField(kHighestLoadCase, 6) + ".");
      // The negated comparison above is also true for a value that is not a number, so only finite
      // values within the limit are rounded here.
      const Int g = nearestInt(number);
      // BSELL and BGRAV records give no indicator of their own in this scan; for BSELL, IBSS80
      // finds the need for an imaginary part from the subelements.
      const Int u = (idtype == kBsell || idtype == kBgrav) ? 0 : nearestInt(amd ? data[4] : data[2]);
      if (g < 1)
        return badRecord(idtype, "     The load case number" + intField(g, 8) + " is below 1.");
      // Only the newly reached words are cleared, so flags set earlier survive. Going from highest
      // case 3 to case 5 clears the words at P+3 and P+4.
      if (g > ihlc) {
        Int ip = P + ihlc;
        CDAC01(1, ip, g - ihlc, 0);
        ihlc = g;
      }
      if (u > 0) {
        Int ip = P + g - 1;
        SCDW00(1, ip, 1);
      }
      flagSum += u;
      if (safe.IERR() < 0) return fail(-1);
    }
  }
  Int ifmd = 0, ipmd = 0, nwmd = 0, e = 0;
  // The scan has already cleared a flag word for every BSELL case, so IBSS80 can set flags in the
  // same area before they are read below.
  IBSS80(IELT, 1, P, ifmd, ipmd, nwmd, e);
  if (e < 0) return fail(-2);
  const Int J = IACD03(61, ihlc + 1);
  std::vector<Int> control(static_cast<std::size_t>(ihlc + 1), 0);
  control[0] = ihlc;
  Int ihlt = ihlc;
  // Word 0 holds the highest user case and word j the imaginary number of case j, or 0. With three
  // cases flagged 1, 0, 1 the array becomes 3, 4, 0, 5 and the highest internal case is 5.
  if (flagSum > 0 || nwmd > 0) {
    std::vector<Int> flags(static_cast<std::size_t>(ihlc), 0);
    Int ip = P;
    if (ihlc > 0) NCDR01(1, ip, ihlc, flags.data());
    for (Int j = 1; j <= ihlc; ++j)
      if (flags[static_cast<std::size_t>(j - 1)] != 0) control[static_cast<std::size_t>(j)] = ++ihlt;
  }
  Int ip = J;
  NCDW01(61, ip, ihlc + 1, control.data());
  const Int p13 = ICDR00(12, p12 + 12);
  // The array's length, its address and the highest internal case go into the element's
  // descriptors, where IBSE80 and a later IBSS80 for a parent element look them up.
  ip = p13 + 33;
  SCDW00(13, ip, ihlc + 1);
  ip = p12 + 60;
  SCDW00(12, ip, J);
  ip = 14 * (IELT - 1) + 5;
  SCDW00(11, ip, ihlt);
  if (safe.IERR() < 0) return fail(-1);
  writeMessage(" HIGHEST USER DEFINED LOADCASE FOUND, IHLC=" + intField(ihlc, 5));
  writeMessage(" HIGHEST INTERNAL LOADCASE, IHLT=" + intField(ihlt, 5));
  writeMessageBlanks(1);
  writeMessage(" LOAD CONTROL ARRAY:");
  PRII81(61, J, ihlc + 1, 10);
  if (nwmd >= 1) {
    IBSE80(IELT, ifmd, ipmd, nwmd, e);
    if (e < 0) return fail(-2);
  }
  writeMessage(" LEAVING SUBROUTINE FHLO80 ");
  safe.IPSW08() = saved;
}

}  // namespace pelmox
