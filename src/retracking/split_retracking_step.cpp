// LORE71: see the header. The row's records take new storage at the end of array 40 (a task
// retracks a row once); the mother's record is read once per entry and written back when the
// row's reactions make its reaction sums stale, as the retracking driver does.
#include "retracking/split_retracking_step.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "matrix/supermatrix_prints.hpp"
#include "retracking/result_type.hpp"
#include "superelement/retrack_store.hpp"
#include "superelement/retrack_substitution.hpp"
#include "superelement/retracking_driver.hpp"
#include "superelement/save_file_restart.hpp"
#include "superelement/superelement_messages.hpp"
#include "superelement/superelement_save.hpp"

namespace pelmox {

namespace ra = retrackArray;

// Retracks one task's row of a structure's retrack table for each accepted retrack set. The
// driving loop walks the MPMARS entries; each row takes new record storage, goes through the
// multifrontal kernel or DELE71 per subelement, and then hands on to its trans-element children,
// so the work recurses depth first. A row's MARS word gives the position of its records, and a
// child reads its mother's record there, so the mother must be done first. Failures travel in IERR
// or the shared safe.IERR(). LASTQ outlives a call and must be reset before a new run.
void resetLore71State() { lore71State = {}; }

// The mark keeps the result kinds of one run identification apart. For ID1 7, ID2 26 gives 26 % 20
// = 6 and mark 107, and ID2 28 gives 407; ID2 20 leaves remainder 0 and falls to mark 1.
Int retrackSaveMark(Int ID1, Int ID2) {
  switch (ID2 % 20) {
    case 1: return ID1 + 200;
    case 2: case 3: case 4: return ID1 + 300;
    case 5: case 6: return ID1 + 100;
    case 8: return ID1 + 400;
    default: return 1;
  }
}

namespace {

// One retrack set of the structure, as its MPMARS entry holds it.
struct MarsEntry {
  // First word of the entry in MPMARS; it also goes into the mask of the second save.
  Int ip38 = 0;
  std::array<Int, 8> w{};  // IELTS, IPL, IPMAR, NLR, ID1, ID2, IPLOAD, result numbering
};

// The outcome of a row: go on, leave the entry (the kernel declined it), or stop the task.
enum class RowOutcome { next, leaveEntry, stop };

// Holds one call's arguments. The recursion changes the row, its mother and the subelement
// position, so row takes those as parameters, while IFR, IELTS and r1 stay the same throughout.
class SplitRetrack {
 public:
  SplitRetrack(Int ifr, Int ielt, Int ixmars, Int imsetn, Int ieltm, Int indm, Int mnsa, Int ielts)
      : IFR(ifr), IELT(ielt), IXMARS(ixmars), IMSETN(imsetn), IELTM(ieltm), INDM(indm),
        MNSA(mnsa), IELTS(ielts) {}

  void run(Int& IERR);

 private:
  std::string entering() const {
    return "ENTERING LORE71 with parameters: IFR    = " + intField(IFR, 6) + " IELT   = " +
           intField(IELT, 6) + " IXMARS = " + intField(IXMARS, 6) + " IMSETN = " +
           intField(IMSETN, 6) + " IELTM  = " + intField(IELTM, 6) + " MNSA   = " +
           intField(MNSA, 6);
  }
  void printEntry(Int i, const MarsEntry& e) const {
    writeMessage("   RETRACKING CONTROL DATA, IMARS= " + intField(i, 5));
    writeMessage("   IELTS =" + intField(e.w[0], 6) + " IPL =" + intField(e.w[1], 8) +
                 " IPMAR=" + intField(e.w[2], 8) + " NLR =" + intField(e.w[3], 6) +
                 " ID1 =" + intField(e.w[4], 6) + " ID2 =" + intField(e.w[5], 6) +
                 "IPLOAD =" + intField(e.w[6], 8) + " Ires no=" + intField(e.w[7], 8));
  }
  // Used where a kernel fails, so that the call and its entry reach the log even without tracing.
  void entryReport(Int i, const MarsEntry& e) const {
    writeMessage(entering());
    printEntry(i, e);
  }
  RowOutcome row(Int i, const MarsEntry& e, Int r, Int isub, Int motherRow, Int motherElt,
                 Int mnsa, Int element, Int& IERR);
  RowOutcome children(Int i, const MarsEntry& e, Int r, Int& IERR);
  void save(const MarsEntry& e, Int& IERR);

  Int IFR, IELT, IXMARS, IMSETN, IELTM, INDM, MNSA, IELTS;
  Int r1 = 0;
};

// Retracks row r and then its trans-element children. IERR stays 0 when the element itself asks
// for the stop, so a caller must look at the outcome and not only at IERR.
RowOutcome SplitRetrack::row(Int i, const MarsEntry& e, Int r, Int isub, Int motherRow,
                             Int motherElt, Int mnsa, Int element, Int& IERR) {
  const Int nmacd = safe.NMACD();
  const Int ipmar = e.w[2];
  std::vector<Int> macd(static_cast<std::size_t>(std::max(nmacd, kMacdWords)), 0), macdm(macd);
  // A negative count is a run of subelements with a record each: -3 gives three records, for
  // positions isub to isub + 2. A positive count gives one record.
  Int nsub = mnsa < 1 ? -mnsa : 1;
  Int motherPos = 0;
  // The structure has no mother row: word 2 of the mother's record is filled from IPL, the rest
  // starts at zero, and nothing is written back to a mother below.
  if (motherElt == 0) {
    macdm[1] = e.w[1];
    macd[0] = element;
    nsub = 1;
  } else {
    // Only positive element numbers are tested; the children arrive here with negative ones. The
    // stop comes before storage is taken for the row, and the row is remembered so that later
    // calls can refuse rows below it.
    if (element > 0) {
      const Int ip36 = mparStart(element);
      if (ip36 > 0 && ICDR00(kMparArray, ip36 + 35) != 0) {
        lore71State.LASTQ = r;
        return RowOutcome::stop;
      }
    }
    motherPos = ICDR00(ra::MARS, ipmar + motherRow - 1);
    const bool belowLast = lore71State.LASTQ >= 1 && ANCR71(IELTS, lore71State.LASTQ, r);
    // The flag is tested before the two lookups are used, so that a failed read is not reported as
    // a missing mother (-15).
    if (safe.IERR() < 0) {
      IERR = safe.IERR();
      writeMessage(" LORE71: Mother  MACD pointer" + intField(IERR, 6));
      return RowOutcome::stop;
    }
    if (belowLast || motherPos < 1) {
      IERR = -15;
      writeMessage(" LORE71: ERROR in Actual Element Control Data.");
      writeMessage("Mother element is not retracked or not loaded.");
      writeMessage("IELTM" + intField(motherElt, 6) + " INDM" + intField(motherRow, 6) +
                   " INDML" + intField(lore71State.LASTQ, 6) + " IMARS" + intField(i, 6) +
                   " IPMACD" + intField(motherPos, 8));
      return RowOutcome::stop;
    }
    readMacdRecord(motherPos, macdm.data());
    if (safe.IERR() < 0) {
      IERR = safe.IERR();
      writeMessage(" LORE71: Mother  MACD pointer" + intField(IERR, 6));
      return RowOutcome::stop;
    }
  }
  // New storage for the row's records.
  const Int base = IACD03(ra::MACD, 0);
  {
    // The row's pointer is set before its records exist. The loop corrects it if the first record
    // lands elsewhere.
    Int ip = ipmar + r - 1;
    SCDW00(ra::MARS, ip, base);
  }
  Int last = 0;
  for (Int k = 1; k <= nsub; ++k) {
    const Int pos = IACD03(ra::MACD, nmacd);
    if (safe.IERR() < 0) {
      IERR = safe.IERR();
      writeMessage(" LORE71: Error in DHS, ier:" + intField(IERR, 6));
      return RowOutcome::stop;
    }
    if (k == 1 && pos != base) {
      Int ip = ipmar + r - 1;
      SCDW00(ra::MARS, ip, pos);
    }
    // Word 1 is kept and the rest goes back to -1, or words of the previous subelement's record
    // would carry over into this one.
    std::fill(macd.begin() + 1, macd.end(), Int(-1));
    // The start value 2 is also the kernel's answer for declining, so DELE71 does the work when no
    // kernel is registered. The position passed on is that of the run's first record: with 20
    // words per record, k 3 and pos 141 it is 101. This relies on the records lying one after
    // another.
    Int f = 2;
    if (multifrontRetracking) multifrontRetracking(IFR, isub, nsub, pos - (k - 1) * nmacd, macdm.data(), macd.data(), f);
    if (safe.IERR() < 0 || f < 0) {
      IERR = -16;
      writeMessage(" LORE71: ERROR FROM QFXS71");
      entryReport(i, e);
      return RowOutcome::stop;
    }
    // The kernel gets the mother's record by pointer, so the record is written back before the
    // entry is left.
    if (f == 1) {
      if (motherElt != 0) writeMacdRecord(motherPos, macdm.data());
      return RowOutcome::leaveEntry;
    }
    if (f == 2) {
      f = 0;
      DELE71(IFR, isub, macdm.data(), macd.data(), f);
      if (safe.IERR() < 0 || f != 0) {
        IERR = -12;
        writeMessage(" LORE71: ERROR FROM DELE71");
        entryReport(i, e);
        return RowOutcome::stop;
      }
    }
    ++isub;
    writeMacdRecord(pos, macd.data());
    // Word 16 at -1 also closes this branch for the following subelements, so one write serves the
    // whole run unless a kernel sets the word again.
    if (motherElt != 0 && macdm[15] >= 0 && (macdm[5] > 0 || macdm[6] > 0)) {
      macdm[7] = -1;
      macdm[15] = -1;
      writeMacdRecord(motherPos, macdm.data());
    }
    if (safe.IERR() < 0) {
      IERR = safe.IERR();
      writeMessage(" LORE71: Error in DHS, ier:" + intField(IERR, 6));
      return RowOutcome::stop;
    }
    last = pos;
  }
  // Only the last subelement's record is printed. Its words above zero, from the second on, are
  // passed to PSMS05 as matrix numbers.
  if (safe.IPSW07() >= 1 && last > 0) {
    writeMessage(" LORE71: IPMACD=" + intField(last, 8));
    std::string words = " MACD:";
    for (Int k = 0; k < nmacd; ++k) words += intField(macd[static_cast<std::size_t>(k)], 8);
    writeMessage(words);
    for (Int k = 1; k < nmacd; ++k) {
      if (macd[static_cast<std::size_t>(k)] < 1) continue;
      Int stored = 0, reserved = 0;
      PSMS05(ra::MDI, macd[static_cast<std::size_t>(k)], 1, stored, reserved);
    }
  }
  return children(i, e, r, IERR);
}

// Step 6: the trans-element children of row R that are not yet retracked, each from R.
RowOutcome SplitRetrack::children(Int i, const MarsEntry& e, Int r, Int& IERR) {
  const Int nrow = tableRows(r1);
  const Int first = tableWord(ra::MPC, r1, r), count = tableWord(ra::MNSA, r1, r);
  const Int element = tableWord(ra::MAET, r1, r);
  // No first child row, or a count below 1, ends the recursion here.
  if (first < 2 || count < 1) return RowOutcome::next;
  // Skipped rows are counted too, because isub is the child's position under its mother: for rows
  // 5 to 7 with row 6 already retracked, rows 5 and 7 get 1 and 3.
  Int isub = 1;
  for (Int q = first; q < first + count && q <= nrow; ++q) {
    const Int maet = tableWord(ra::MAET, r1, q), mnsa = tableWord(ra::MNSA, r1, q);
    if (safe.IERR() < 0) {
      IERR = safe.IERR();
      return RowOutcome::stop;
    }
    // A negative count ends the scan of the children, not just this row.
    if (mnsa < 0) break;
    // A MARS word above zero marks a row that already has records, so it does not get storage a
    // second time.
    if (maet >= 0 || ICDR00(ra::MARS, e.w[2] + q - 1) > 0) {
      ++isub;
      continue;
    }
    const RowOutcome o = row(i, e, q, isub, r, element, mnsa, maet, IERR);
    // An outcome other than next goes straight up through the recursion, so an entry left deep
    // down is left as a whole and not saved.
    if (o != RowOutcome::next) return o;
    ++isub;
  }
  return RowOutcome::next;
}

void SplitRetrack::save(const MarsEntry& e, Int& IERR) {
  const std::array<Int, 2> mark100{IELTS, 100};
  Int ipfree = 0, nfree = 0, f = 0;
  if (lore71SaveSteps.load)
    lore71SaveSteps.load(-1, 1, mark100.data(), 1, mark100.data(), 1, 1, 8, 2, ipfree, nfree, f);
  else
    ADDF04(-1, 1, mark100.data(), 1, mark100.data(), 1, 1, 8, 2, ipfree, nfree, f);
  // A positive flag from the load step is dropped; otherwise the first save could take it for its
  // own warning.
  if (safe.IERR() > 0) safe.IERR() = 0;
  auto save = [&](const std::array<Int, 2>& mark, Int nmask, const Int* mask, const char* which) {
    Int flag = 0;
    if (lore71SaveSteps.save) lore71SaveSteps.save(-1, mark.data(), nmask, mask, flag);
    else SAVE04(-1, mark.data(), nmask, mask, flag);
    const Int dh = safe.IERR() != 0 ? safe.IERR() : flag;
    // A warning clears the shared flag but still counts as a failure: after the first save it
    // keeps the second from running.
    if (dh > 0) {
      IERR = -14;
      writeMessage(" LORE71: WARNING in SAVE ISFILE,MARK,NMASK" + intField(-1, 6) +
                   intField(mark[0], 6) + intField(mark[1], 6) + intField(nmask, 6));
      safe.IERR() = 0;
      return false;
    }
    if (dh < 0) {
      IERR = dh;
      writeMessage(which);
      return false;
    }
    return true;
  };
  const Int first[1] = {3};
  if (!save({IELTS, 1}, 1, first, " LORE71: 1. SAVE04 call failed ")) return;
  // The last mask word differs per set: with NMPMAR 8, the third entry gives 8 * 2 + 1 = 17.
  const Int second[3] = {4, 1, e.ip38};
  save({IELTS, retrackSaveMark(e.w[4], e.w[5])}, 3, second, " LORE71: 2. SAVE04 call failed ");
}

void SplitRetrack::run(Int& IERR) {
  IERR = 0;
  const bool trace = safe.IPSW07() >= 1;
  SeTraceClock clock;
  if (trace) seTraceEnter(entering(), clock);
  // Set before the loop, since children reads its table columns from this start.
  r1 = elementSlot(IELTS, kSlotTableStart);
  for (Int i = 1; i <= safe.NMARS() && IERR == 0; ++i) {
    MarsEntry e;
    e.ip38 = safe.NMPMAR() * (i - 1) + 1;
    Int ip = e.ip38;
    NCDR01(ra::MPMARS, ip, 8, e.w.data());
    if (safe.IERR() < 0) {
      IERR = safe.IERR();
      break;
    }
    if (e.w[0] != IELTS) continue;
    Int icorr = 0, f = 0;
    RTYP78(e.w[4], e.w[5], icorr, f);
    if (f < 0) {
      IERR = safe.IERR() < 0 ? safe.IERR() : f;
      break;
    }
    if (icorr < 0) continue;
    if (trace) printEntry(i, e);
    if (safe.IPSW07() >= 2) WRAL70(IELTS, e.w[1], 1, f);
    const RowOutcome o = row(i, e, IXMARS, IMSETN, INDM, IELTM, MNSA, IELT, IERR);
    // Also reached with IERR 0, when word 36 stopped the task; the save and the remaining entries
    // are then passed over without an error report.
    if (o == RowOutcome::stop) break;
    if (o == RowOutcome::leaveEntry) continue;
    if (trace) {
      printEntry(i, e);
      Int p = 0;
      WRAL70(IELTS, e.w[1], 1, p);
      if (p < 0) {
        IERR = -13;
        writeMessage(" LORE71: ERROR ITNS, IPL, ID1, ID2" + intField(IELTS, 6) +
                     intField(e.w[1], 8) + intField(e.w[4], 6) + intField(e.w[5], 6));
        break;
      }
    }
    // A failed or warned save sets IERR, which ends the loop through its condition.
    if (IELT != 0) save(e, IERR);
  }
  if (IERR != 0) {
    writeMessage(" *** ERROR RETURN FROM LORE71 ***");
    writeMessage(" ERROR FLAG=" + intField(IERR, 6));
  }
  if (trace) seTraceLeave(" LEAVING LORE71", clock);
}

}  // namespace

void LORE71(Int IFR, Int IELT, Int IXMARS, Int IMSETN, Int IELTM, Int INDM, Int MNSA, Int IELTS,
            Int& IERR) {
  SplitRetrack(IFR, IELT, IXMARS, IMSETN, IELTM, INDM, MNSA, IELTS).run(IERR);
}

}  // namespace pelmox
