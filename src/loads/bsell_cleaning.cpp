// BSCH80: records are read and written in pieces of at most NWORK words; a record is written to
// the next words of the new area as it is read, and the write position moves on only when the
// record kept a valid pair.
#include "loads/bsell_cleaning.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "loads/load_record_walk.hpp"
#include "shell/print_module.hpp"

namespace pelmox {

namespace {

// Rebuilds the group of load-combination records of one superelement in a new area, leaving out
// what refers to missing loads. Each record is read from the old area, checked against the load
// cases of its subelement and copied in pieces. The group entry is switched to the new area only
// after the whole group has been walked, and the old area is given back after that, so a bad
// subelement number can still leave the group as it was. Problems met on the way are remembered
// and summed up for the user at the end.
constexpr Int kBsell = 51;

void printLine(const std::string& text) { WRLINE(std::string_view(text)); }

void warningHeading(Int flag) {
  writeMessageBlanks(1);
  writeMessage(" *** WARNING FROM BSCH80");
  writeMessage("     ERROR FLAG=" + intField(flag, 5));
}

}  // namespace

void BSCH80(Int IELT, Int ISE, Int& IERR) {
  const Int ipsw = safe.IPSW08();
  if (ipsw >= 3) writeMessage(" ENTERING SUBROUTINE BSCH80 ");
  if (ipsw >= 4) writeMessage("     IELT =" + intField(IELT, 8) + " ISE =" + intField(ISE, 8));
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessageBlanks(1);
    writeMessage(" *** ERROR RETURN FROM BSCH80");
    writeMessage("     ERROR FLAG=" + intField(flag, 5));
    writeMessage("     WITH INPUT PARAMATERS:");
    writeMessage("     IELT =" + intField(IELT, 8) + " ISE =" + intField(ISE, 8));
  };
  auto leave = [&] {
    if (ipsw >= 3) writeMessage(" LEAVING SUBROUTINE BSCH80 ");
    if (ipsw >= 5) writeMessage("     IERR =" + intField(IERR, 5));
  };
  IERR = 0;
  const Int p12 = mplcdStart(IELT);
  const Int p57 = ICDR00(12, p12 + 56);
  std::array<Int, 3> group{};
  if (safe.IERR() < 0 || !loadGroupEntry(p57, kBsell, group)) return fail(-1);
  // An empty group is normal and leaves with IERR 0, before any area is reserved.
  if (group[2] < 1) return leave();
  const Int F = group[0], W = group[2];
  Int file = F;
  // Reserved at the full old length, because the cleaned length is known only after the walk;
  // dropping records can only shorten the group.
  const Int start = IAMD03(file, W);
  const Int nse = ICDR00(11, 14 * (IELT - 1) + 1);
  const Int p14 = ICDR00(12, p12 + 13);
  if (safe.IERR() < 0) return fail(-1);
  // Rounded down to an even number so that a load case and its factor never fall into different
  // pieces: NWORK 7 gives 6, and NWORK 1 gives the minimum of 2.
  const Int piece = std::max<Int>(2, (safe.NWORK() / 2) * 2);
  std::vector<Real> buffer;
  Int pos = start, written = 0;
  Int noLoadSub = 0;                       // last subelement without load
  Int badLlc = 0, badIhlc = 0;             // the last pair ignored
  Int lastSub = 0, lastComb = 0;           // subelement and combination of the latest event
  bool anyNoLoad = false, anyIgnored = false, anyEmpty = false;
  LoadRecordWalk walk(group);
  Real head[4];
  for (;;) {
    const auto step = walk.next(4, head);
    if (step == LoadRecordWalk::Step::End) break;
    // A count below 4 lacks the header words that are used next.
    if (step != LoadRecordWalk::Step::Record || walk.count() < 4) return fail(-1);
    // C leaves out the count word itself, so a record takes C + 1 words in the file.
    const Int c = walk.count();
    const Int ilcomb = nearestInt(head[0]), iselno = nearestInt(head[1]);
    if (ipsw >= 4) {
      std::vector<Real> whole(static_cast<std::size_t>(c + 1));
      Int ip = walk.address();
      MARD02(F, ip, c + 1, whole.data());
      PRRM30(whole.data(), 1, c + 1, "BSEL", ilcomb);
    }
    if (iselno > nse || iselno < 1) {
      CHGPAG(5);
      CHGLIN(1);
      printLine(" *** ERROR *** for superelement type " + intField(ISE, 6));
      printLine("     Subelement no." + intField(iselno, 5) + " in load combination" +
                intField(ilcomb, 5) + " is greater than the");
      printLine("     total number of subelements for this superelement" + intField(nse, 5));
      printLine("     Input FEM-files are inconsistent.");
      warningHeading(1);
      writeMessageBlanks(1);
      writeMessage("     ISELNO REFERRED TO ON BSELL-RECORD:" + intField(iselno, 5));
      writeMessage("     IS LARGER THAN TOTAL NUMBER OF SUBELEMENTS:" + intField(nse, 5));
      // The group entry has not been touched yet, so giving back the new area is enough to keep
      // the old group valid. This user error returns 1 without the error-return block.
      REMD03(F, start, W);
      IERR = 1;
      return leave();
    }
    const Int sub = masterElement(ICDR00(14, p14 + iselno - 1));
    if (sub < 1) return fail(-1);
    const Int nlt = ICDR00(11, 14 * (sub - 1) + 5);
    if (safe.IERR() < 0) return fail(-1);
    // Leaving the loop pass here drops the record: nothing has been written and POS has not moved.
    // The pointer to the load case count is followed only for subelements with load.
    if (nlt < 1) {
      noLoadSub = iselno;
      anyNoLoad = true;
      continue;
    }
    const Int ihlc = ICDR00(61, ICDR00(12, mplcdStart(sub) + 60));
    if (safe.IERR() < 0) return fail(-1);
    // The record would fill POS to POS + C. With start 100 and W 20 the last word is 119: C = 9
    // fits at 110 but is refused at 111.
    if (pos + c > start + W - 1) return fail(-3);
    // The record goes to POS as it is read: count word and header first, then the pairs.
    Int to = pos;
    // The count is written unchanged, which holds because bad pairs are zeroed in place and not
    // cut out.
    const Real first[5] = {static_cast<Real>(c), head[0], head[1], head[2], head[3]};
    MAWT02(F, to, 5, first);
    bool valid = false;
    // FROM skips the count word and the four header words. The transfers move FROM and TO on, so
    // the loop has no address steps of its own.
    Int left = c - 4, from = walk.address() + 5;
    buffer.resize(static_cast<std::size_t>(std::min(std::max<Int>(left, 0), piece)));
    while (left > 0) {
      const Int n = std::min(left, piece);
      MARD02(F, from, n, buffer.data());
      // A last word without a partner is not examined but is still copied, so the record keeps its
      // length.
      for (Int k = 0; k + 1 < n; k += 2) {
        const Int llc = nearestInt(buffer[static_cast<std::size_t>(k)]);
        if (llc > ihlc) {
          writeMessage(" *** WARNING FROM BSCH80 ***  SPECIFICATION IN BSELL-RECORD IS IGNORED:");
          writeMessage("     LLC =" + intField(llc, 5) + " > NO. OF LOADCASES =" +
                       intField(ihlc, 5) + " ON SUBEL." + intField(iselno, 5) +
                       " FOR LOAD COMB. =" + intField(ilcomb, 5));
          // Both words are cleared, so later readers see load case 0, which does not count as a
          // load case here either.
          buffer[static_cast<std::size_t>(k)] = buffer[static_cast<std::size_t>(k + 1)] = 0.0;
          badLlc = llc, badIhlc = ihlc, lastSub = iselno, lastComb = ilcomb;
          anyIgnored = true;
        } else if (llc > 0) {
          valid = true;
        }
      }
      MAWT02(F, to, n, buffer.data());
      left -= n;
    }
    if (safe.IERR() < 0) return fail(-1);
    // Taking over TO is what keeps the record. Otherwise POS stays and the next kept record
    // overwrites the copy; a record with no pairs at all ends up here too.
    if (valid) {
      pos = to;
      written += c + 1;
    } else {
      writeMessage(" *** WARNING FROM BSCH80 ***  SPECIFICATION IN BSELL-RECORD IS IGNORED:");
      writeMessage("     NONE OF THE LOADCASES DEFINED FOR LOAD COMB. =" + intField(ilcomb, 5) +
                   " ON SUBEL." + intField(iselno, 5) + " EXISTS.");
      lastSub = iselno, lastComb = ilcomb;
      anyEmpty = true;
    }
  }
  const Int V = pos - start;
  // Cross-checks the two tallies, the address reached against the summed record lengths, before
  // the entry is changed.
  if (V != written) return fail(-4);
  // With nothing kept, the entry becomes three zeros, the form of an empty group.
  const Int entry[3] = {V > 0 ? F : 0, V > 0 ? start : 0, V};
  // Entries are three words each, so group 51 starts 150 words after the first one.
  Int ip = p57 + 3 * kBsell - 3;
  NCDW01(57, ip, 3, entry);
  // The old area goes only after the entry points elsewhere. When no record was kept, the new one
  // has no user either and goes too.
  REMD03(F, group[1], W);
  if (V == 0) REMD03(F, start, W);
  if (safe.IERR() < 0) return fail(-1);
  const std::string heading = " *** WARNING *** for superelement type " + intField(ISE, 6);
  if (anyNoLoad) {
    CHGPAG(5);
    CHGLIN(1);
    printLine(heading);
    printLine("     Load combinations are given for subelement no." + intField(noLoadSub, 4));
    printLine("     but this subelement has no load.");
    warningHeading(0);
    writeMessage("     NO LOAD IS GIVEN FOR SUBELEMENT NO." + intField(noLoadSub, 5));
    writeMessage("     BSELL-RECORDS FOR THIS SUBELEMENT ARE IGNORED ");
  }
  if (anyIgnored) {
    CHGLIN(1);
    CHGPAG(6);
    printLine(heading);
    printLine("     Nonexisting loadcases are specified in load combinations.");
    printLine("     Last erroneous specification: Loadcase no." + intField(badLlc, 5) +
              " from subelement" + intField(lastSub, 5));
    printLine("                                   in load combination no." +
              intField(lastComb, 5));
    printLine("     The highest existing loadcase no. for this subelement is" +
              intField(badIhlc, 5));
  }
  if (anyEmpty) {
    CHGLIN(1);
    CHGPAG(7);
    printLine(heading);
    printLine("     Empty loadcombinations are defined, i.e. load combinations ");
    printLine("     which do not contain any existing loadcases.");
    printLine("     Last empty load combination =" + intField(lastComb, 5) + " for subelement" +
              intField(lastSub, 5));
  }
  // One closing line serves the three kinds of warning, however many of them were printed.
  if (anyNoLoad || anyIgnored || anyEmpty) {
    CHGLIN(1);
    printLine("     Incorrect specifications are ignored.");
  }
  // A superelement left without any load is reported but is no error: IERR stays 0.
  if (V == 0) {
    CHGPAG(5);
    CHGLIN(1);
    printLine(heading);
    printLine("     The superelement has not got any load.");
    printLine("     None of the load combinations given for this superelement contains existing "
              "loads.");
    warningHeading(0);
    writeMessage("     THE SUPERELEMENT HAS NOT GOT ANY LOAD.");
    writeMessage("     NONE OF THE LOADCASES DEFINED FOR THE SUBELEMENTS EXISTS.");
  }
  leave();
}

}  // namespace pelmox
