// RETR71, LOST71, GORE71 and ANCR71. GORE71 keeps two MACD buffers: the record of the element
// being retracked and its mother's, read once while consecutive rows share the mother.
#include "superelement/retracking_driver.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "superelement/retrack_store.hpp"
#include "superelement/retrack_substitution.hpp"
#include "superelement/retrack_table.hpp"
#include "superelement/superelement_messages.hpp"
#include "superelement/subelement_solution_store.hpp"

namespace pelmox {

namespace ra = retrackArray;

namespace {

std::string argumentLine(std::string_view head, std::initializer_list<Int> values) {
  std::string line(head);
  for (Int v : values) line += seField(v, 8);
  return line + ")";
}

}  // namespace

void readMacdRecord(Int pos, Int* rec) {
  Int ip = pos;
  NCDR01(ra::MACD, ip, safe.NMACD(), rec);
}
void writeMacdRecord(Int pos, const Int* rec) {
  Int ip = pos;
  NCDW01(ra::MACD, ip, safe.NMACD(), rec);
}

// A row is not its own ancestor, and nothing lies above row 1, so both cases give false. A data
// handling failure also gives false, so callers must check the global flag themselves.
bool ANCR71(Int ITNS, Int IROW, Int JROW) {
  const Int r1 = elementSlot(ITNS, kSlotTableStart), nrow = elementSlot(ITNS, kSlotTableRows);
  Int r = JROW;
  for (Int steps = 0; r > 1 && r <= nrow && steps < nrow; ++steps) {
    const Int m = tableWord(ra::MPM, r1, r);
    if (safe.IERR() < 0) return false;
    if (m == IROW) return true;
    if (m >= r) return false;  // mothers come first; anything else is a corrupt link
    r = m;
  }
  return false;
}

// The column in MARS has one word per row of the retrack table, which must exist before the call.
// GORE71 reads these words: 0 is not requested, positive is the position of the row's records,
// negative is still to be done. An existing column is reused, so earlier results stay reachable.
void LOST71(Int ITNS, Int IPL, Int IPMPAI, Int NAR, Int& IPMAR, Int& NROW, Int& IERR) {
  IERR = 0;
  SeTraceClock clock;
  const bool trace = safe.IPSW07() >= 2;
  if (trace)
    seTraceEnter(argumentLine("ENTERING LOST71(", {ITNS, IPL, IPMPAI, NAR, IPMAR, NROW, IERR}),
                 clock);
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessageBlanks(3);
    writeMessage(" *** ERROR RETURN FROM LOST71 ***");
    writeMessage("     ERROR FLAG=" + seField(IERR, 3));
  };
  if (safe.IERR() < 0) return fail(-1);
  // The first three words of an entry hold ITNS, IPL and the column's start, so a shorter entry
  // would overlap the next one.
  if (safe.NMPMAR() < 3) safe.NMPMAR() = 3;
  const Int nm = safe.NMPMAR();
  const Int r1 = elementSlot(ITNS, kSlotTableStart);
  NROW = elementSlot(ITNS, kSlotTableRows);
  Int entry = findMarsEntry(ITNS, IPL);
  if (safe.IERR() < 0) return fail(-5);
  // With three words per entry, entry 2 covers words 4 to 6 and its column start is word 3 * 1 + 3
  // = 6.
  IPMAR = entry > 0 ? ICDR00(ra::MPMARS, nm * (entry - 1) + 3) : 0;
  // An entry can exist without a column; it is then filled again instead of adding a second one
  // for the same structure and load.
  if (IPMAR < 1) {
    if (entry < 1) {
      entry = ++safe.NMARS();
      Int ip = nm * (entry - 1) + 4;
      CDAC01(ra::MPMARS, ip, nm - 3, 0);
    }
    IPMAR = IACD03(ra::MARS, NROW);
    Int ip = nm * (entry - 1) + 1;
    SCDW00(ra::MPMARS, ip, ITNS);
    SCDW00(ra::MPMARS, ip, IPL);
    SCDW00(ra::MPMARS, ip, IPMAR);
    // The column is cleared in pieces of at most NIWORK words: 250 rows with NIWORK 100 take 100,
    // 100 and 50. The lower bound of 1 keeps the loop advancing.
    const Int piece = std::max<Int>(safe.NIWORK(), 1);
    for (Int w = 0; w < NROW; w += piece) {
      Int p = IPMAR + w;
      CDAC01(ra::MARS, p, std::min(piece, NROW - w), 0);
    }
    if (safe.IERR() < 0) return fail(-5);
  }
  // Row 1 is marked whatever the selection, because every other row depends on the structure's own
  // record.
  Int f = 0;
  MRKM70(IPMAR, ICDR00(ra::MARS, IPMAR), false, f);
  if (f != 0) return fail(-3);
  auto markRows = [&](Int from, Int to) {
    for (Int r = from; r <= to && r <= NROW; ++r) {
      MRKM70(IPMAR + r - 1, ICDR00(ra::MARS, IPMAR + r - 1), false, f);
      if (f != 0) return false;
    }
    return true;
  };
  bool seekFailed = false;
  if (IPMPAI < 0) {
    if (!markRows(2, NROW)) return fail(-3);
  } else if (IPMPAI == 0) {
    if (NAR >= 1 && NROW >= 2) {
      // The structure's child rows follow row 1 directly. SRUN70 may change c, and rows 2 to c + 1
      // are marked afterwards, so c = 3 marks rows 2 to 4.
      Int c = elementEntryWord(ITNS, mpcdWord::NSE), off = 1;
      SRUN70(r1, 2, c, off);
      if (!markRows(2, c + 1)) return fail(-3);
    }
  } else {
    // NAR below 1 still means one index, but SEEK70 is then called with its flag set to 1.
    const Int count = NAR < 1 ? 1 : NAR;
    for (Int i = IPMPAI; i < IPMPAI + count; ++i) {
      Int ipmacd = 0, ioff = 0, g = 0;
      SEEK70(i, IPMAR, r1, NAR < 1 ? 1 : 0, ipmacd, ioff, g);
      if (g == -3) return fail(-3);
      // A path that cannot be followed does not stop the loop; the remaining ones are still marked
      // before -2 is returned.
      if (g < 0) seekFailed = true;
    }
  }
  if (seekFailed) return fail(-2);
  if (safe.IERR() < 0) return fail(-5);
  if (trace)
    seTraceLeave(argumentLine("LEAVING  LOST71(", {ITNS, IPL, IPMPAI, NAR, IPMAR, NROW, IERR}),
                 clock);
}

// Rows are handled in table order, so a mother's record is stored before her children read it. A
// requested row whose mother has no record ends with -4, which is why marks must include the rows
// above a target.
void GORE71(Int IFR, Int ITNS, Int IPL, Int IPMAR, Int NROW, Int& IERR) {
  IERR = 0;
  SeTraceClock clock;
  const std::string entering =
      argumentLine("ENTERING GORE71(", {IFR, ITNS, IPL, IPMAR, NROW, IERR});
  const bool trace = safe.IPSW07() >= 2;
  if (trace) seTraceEnter(entering, clock);
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessageBlanks(3);
    writeMessage(" *** ERROR RETURN FROM GORE71 ***");
    writeMessage("     ERROR FLAG =" + seField(IERR, 3));
    writeMessage(entering);
  };
  if (safe.IERR() < 0) return fail(-1);
  const Int nmacd = safe.NMACD();
  const Int r1 = elementSlot(ITNS, kSlotTableStart);
  // The buffers hold at least kMacdWords words, since fixed words are addressed below even if
  // NMACD is smaller.
  std::vector<Int> macd(static_cast<std::size_t>(std::max(nmacd, kMacdWords)), 0), macdm(macd);
  Int previousMother = -1, motherPos = 0, skipRoot = 0;
  for (Int r = 1; r <= NROW; ++r) {
    const Int v = ICDR00(ra::MARS, IPMAR + r - 1);
    if (safe.IERR() < 0) return fail(-2);
    if (v == 0) continue;
    // A row that already has records is passed over unless words 3 and 4 are each 0 or -2 and word
    // 5 is -2.
    if (v > 0) {
      readMacdRecord(v, macd.data());
      const bool open3 = macd[2] == 0 || macd[2] == -2, open4 = macd[3] == 0 || macd[3] == -2;
      if (!(open3 && open4 && macd[4] == -2)) continue;
    }
    Int isub = 0, nsub = 1;
    if (r == 1) {
      // Rows of the structure's own subelements still to be retracked in this pass: their
      // retracking through the solver solves the structure too, so its own record must not run
      // the solver's backward substitution a second time.
      bool childRows = false;
      for (Int q = 2; q <= NROW && !childRows; ++q)
        childRows = ICDR00(ra::MARS, IPMAR + q - 1) < 0 && tableWord(ra::MPM, r1, q) == 1;
      if (safe.IERR() < 0) return fail(-2);
      solverInterface.subelementRowsFollow = childRows;
      // The structure has no mother, so a blank record carrying only the load in word 2 takes her
      // place. Resetting previousMother makes the first child row read the real record of its
      // mother into this buffer.
      std::fill(macdm.begin(), macdm.end(), Int(0));
      macdm[1] = IPL;
      macd[0] = ITNS;
      previousMother = 0;
    } else {
      const Int m = tableWord(ra::MPM, r1, r);
      if (m < 1 || m >= r) return fail(-2);
      const Int maet = tableWord(ra::MAET, r1, r);
      const Int mnsa = tableWord(ra::MNSA, r1, r);
      // A pooled row has MAET 0 and is judged by its mother's element.
      const Int element = maet != 0 ? maet : tableWord(ra::MAET, r1, m);
      if (element > 0) {
        const Int ip36 = mparStart(element);
        // A nonzero word 36 of the element's block excludes the row, which gets no record.
        // skipRoot keeps the latest such row, and the ANCR71 test below passes over rows that
        // descend from it.
        if (ip36 > 0 && ICDR00(kMparArray, ip36 + 35) != 0) {
          skipRoot = r;
          continue;
        }
      }
      if (skipRoot > 0 && ANCR71(ITNS, skipRoot, r)) continue;
      // Positions covered by the earlier child rows of the mother.
      isub = 1;
      const Int first = tableWord(ra::MPC, r1, m);
      if (first < 2 || first > r) return fail(-2);
      // Pooled rows count with all their subelements, other rows as one. After earlier rows with
      // MNSA -3 and 5, isub is 1 + 3 + 1 = 5, since the 5 counts children of a single subelement.
      for (Int q = first; q < r; ++q) {
        const Int n = tableWord(ra::MNSA, r1, q);
        isub += n < -1 ? -n : 1;
      }
      if (m != previousMother) {
        motherPos = ICDR00(ra::MARS, IPMAR + m - 1);
        if (motherPos < 1) return fail(-4);
        readMacdRecord(motherPos, macdm.data());
        previousMother = m;
      }
      // A pooled row needs one record per subelement, stored one behind the other.
      nsub = mnsa > 0 ? 1 : -mnsa;
    }
    if (safe.IERR() < 0) return fail(-2);
    // Storage of the row's records.
    const bool fresh = retrackRepeatSwitch() == 0 || v == -2;
    Int base = 0;
    {
      Int ip = IPMAR + r - 1;
      if (fresh) {
        // This is only the expected start, as nothing is reserved yet; it is corrected below if
        // the first reservation lands elsewhere.
        base = IACD03(ra::MACD, 0);
        SCDW00(ra::MARS, ip, base);
      } else {
        base = -v;
        SCDW00(ra::MARS, ip, base);
      }
    }
    for (Int k = 1; k <= nsub; ++k) {
      // With base 33 and 16 words per record, the third subelement's record is at 33 + 2 * 16 =
      // 65.
      Int pos = base + (k - 1) * nmacd;
      if (fresh) {
        const Int got = IACD03(ra::MACD, nmacd);
        if (safe.IERR() < 0) return fail(-2);
        pos = got;
        if (k == 1 && got != base) {
          base = got;
          Int ip = IPMAR + r - 1;
          SCDW00(ra::MARS, ip, base);
        }
        // Word 1 is spared because for row 1 it already holds ITNS, which DELE71 takes as the
        // element when isub is 0.
        std::fill(macd.begin() + 1, macd.end(), Int(-1));
      } else {
        if (pos < 1) return fail(-4);
        readMacdRecord(pos, macd.data());
      }
      // The value 2 means not handled, so DELE71 runs if no multifrontal hook is installed or the
      // hook leaves f unchanged.
      Int f = 2;
      if (multifrontRetracking) multifrontRetracking(IFR, isub, nsub, base, macdm.data(), macd.data(), f);
      // With 1 the hook ends the whole row, and this loop writes no further record for it. The
      // mother's record goes back to storage because the hook can change it; row 1 has no stored
      // mother.
      if (f == 1) {
        if (r > 1) writeMacdRecord(motherPos, macdm.data());
        break;
      }
      bool stop = false;
      if (f == 2) {
        DELE71(IFR, isub, macdm.data(), macd.data(), f);
        if (f == 1) stop = true;
      }
      if (stop) break;
      ++isub;
      if (f < 0) return fail(-3);
      if (safe.IERR() < 0) return fail(-2);
      writeMacdRecord(pos, macd.data());
      // Setting word 16 to -1 makes this happen once per mother. Buffer and stored record are
      // changed together, because following rows of the same mother use the buffer without reading
      // again.
      if (r > 1 && macdm[15] >= 0 && (macdm[5] > 0 || macdm[6] > 0)) {
        macdm[7] = -1;
        macdm[15] = -1;
        writeMacdRecord(motherPos, macdm.data());
      }
    }
    if (safe.IERR() < 0) return fail(-2);
  }
  if (trace) seTraceLeave("LEAVING GORE71", clock);
}

// The order is fixed: INST71 supplies the rows, LOST71 marks them in the load's column, and GORE71
// works through the marks. A failed print gives -4 or -7 but does not stop the work, and a later
// error replaces -4.
void RETR71(Int IFR, Int ITNS, Int IPL, Int IPMPAI, Int NAR, Int& IERR) {
  IERR = 0;
  SeTraceClock clock;
  const bool trace = safe.IPSW07() >= 1;
  if (trace) {
    writeMessage("1");
    seTraceEnter(argumentLine("ENTERING RETR71(", {IFR, ITNS, IPL, IPMPAI, NAR, IERR}), clock);
  }
  auto finish = [&] {
    if (IERR < 0 && IERR != -4) {
      writeMessageBlanks(3);
      writeMessage(" *** ERROR RETURN FROM RETR71 ***");
      writeMessage("     ERROR FLAG =" + seField(IERR, 3));
      writeMessage(argumentLine("     VALUES(", {IFR, ITNS, IPL, IPMPAI, NAR}));
      // The listing needs data handling calls, so a pending error flag is cleared while WRAL70
      // prints and then put back for the caller.
      const Int saved = safe.IERR();
      if (saved < 0) safe.IERR() = 0;
      Int f = 0;
      WRAL70(ITNS, IPL, 1, f);
      if (saved < 0) safe.IERR() = saved;
    }
    if (trace) seTraceLeave("LEAVING RETR71", clock);
  };
  if (safe.IERR() < 0) {
    IERR = -1;
    return finish();
  }
  Int f = 0;
  INST71(ITNS, f);
  if (f != 0) {
    IERR = -2;
    return finish();
  }
  Int ipmar = 0, nrow = 0;
  LOST71(ITNS, IPL, IPMPAI, NAR, ipmar, nrow, f);
  if (f != 0) {
    IERR = -3;
    return finish();
  }
  if (safe.IPSW07() >= 3) {
    WRAL70(ITNS, IPL, 2, f);
    if (f != 0) IERR = -4;
  }
  GORE71(IFR, ITNS, IPL, ipmar, nrow, f);
  if (f != 0) {
    IERR = -5;
    return finish();
  }
  // GORE71 can leave its loop right after reading the record of a finished last row, so the global
  // flag is tested once more here.
  if (safe.IERR() < 0) {
    IERR = -6;
    return finish();
  }
  if (safe.IPSW07() >= 2) {
    WRAL70(ITNS, IPL, 2, f);
    if (f != 0) IERR = -7;
  }
  finish();
}

}  // namespace pelmox
