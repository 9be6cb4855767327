// The MARS store: look-ups of MPMARS entries, MARS words and MACD records through MAI paths,
// marking, release of an entry and the print of a retrack table.
#include "superelement/retrack_store.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "control/element_control_data.hpp"
#include "control/line_helpers.hpp"
#include "control/stored_commands.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "superelement/kept_control_words.hpp"
#include "superelement/superelement_messages.hpp"

namespace pelmox {

namespace ra = retrackArray;

// MRKM70 reads this word. A positive value negates the positive MARS words it is called for, a
// negative value does so at the end of a path alone, and zero leaves them as they are.
Int& retrackRepeatSwitch() { return safe.word(39); }

namespace {
// Slot SLOT of element IELT's MPLCD block, its entry words read by ENTRY.
// Slot SLOT of element IELT's MPLCD block, its entry words read by ENTRY and the slot by WORD.
template <typename EntryWord, typename ArrayWord>
Int slotOfBlock(Int IELT, Int SLOT, EntryWord entry, ArrayWord word) {
  // The two readers are passed in so that elementSlot and keptElementSlot share one set of bounds
  // checks. A block position below 1 means that the element has no block, and the slot then reads
  // as 0.
  const Int b = entry(IELT, mpcdWord::IPMPLC);
  if (b < 1 || safe.IERR() < 0) return 0;
  // A basic element's block is short: a slot past its end is absent, not the next block's word.
  const Int n = entry(IELT, mpcdWord::NMPLCD);
  if (SLOT < 1 || SLOT > n || safe.IERR() < 0) return 0;
  // Slots count from 1, so with b = 501 slot 33 is word 533.
  return word(kMplcdArray, b + SLOT - 1);
}
}  // namespace

Int elementSlot(Int IELT, Int SLOT) { return slotOfBlock(IELT, SLOT, elementEntryWord, ICDR00); }

Int keptElementEntryWord(Int IELT, Int W) {
  // The kept words are used when the switch is on and a fetch sequence is running, so a caller may
  // also use this function outside a sequence.
  if (!elementEntriesKept || !keepingControlWords()) return elementEntryWord(IELT, W);
  // The position is computed from IELT and W, so numbers below 1 are turned away before it is
  // formed.
  if (IELT < 1 || W < 1) return 0;
  return keptControlWord(kMpcdArray, elementEntryStart(IELT) + W - 1);
}

Int keptElementSlot(Int IELT, Int SLOT) {
  if (!elementEntriesKept || !keepingControlWords()) return elementSlot(IELT, SLOT);
  return slotOfBlock(IELT, SLOT, keptElementEntryWord, keptControlWord);
}

// R counts from 1 and is not checked here: with R1 = 201, row 3 is word 203. Callers must keep R
// within 1..NROW, since a later word no longer belongs to this table.
Int tableWord(Int ARRAY, Int R1, Int R) { return ICDR00(ARRAY, R1 + R - 1); }

Int tableRows(Int R1) {
  if (R1 < 1) return 0;
  // Row 1 is the structure itself, so its MAET word names the element whose slot 34 holds the row
  // count. A count of 0 makes pathStep refuse the first step of a walk.
  return elementSlot(tableWord(ra::MAET, R1, 1), kSlotTableRows);
}

Int runFileNumber(Int K, Int FALLBACK) {
  // The status on entry is kept so that a failed read of this optional word can be undone. A
  // status that is already negative stays as it is and yields the fallback.
  const Int saved = safe.IERR();
  if (saved < 0) return FALLBACK;
  const Int value = ICDR00(58, K);
  if (safe.IERR() < 0) {
    safe.IERR() = saved;  // the table is shorter: the word is not set
    return FALLBACK;
  }
  return value > 0 ? value : FALLBACK;
}

Int findMarsEntry(Int ITNS, Int IPL) {
  const Int n = safe.NMPMAR();
  // A linear search in which the first match wins. With NMPMAR = 5 the third entry begins at word
  // 11. A failed read returns the same 0 as an absent entry; safe.IERR() tells the two apart.
  for (Int i = 1; i <= safe.NMARS(); ++i) {
    const Int p = n * (i - 1) + 1;
    if (ICDR00(ra::MPMARS, p) == ITNS && ICDR00(ra::MPMARS, p + 1) == IPL) return i;
    if (safe.IERR() < 0) return 0;
  }
  return 0;
}

void MARP70(Int ITNS, Int IPL, Int& IPMAR, Int& R1, Int& IFLAG) {
  IFLAG = 0;
  const Int i = findMarsEntry(ITNS, IPL);
  // R1 is set before the search result is tested, so it is valid with the warning too. IPMAR keeps
  // the caller's value when the entry is absent.
  R1 = elementSlot(ITNS, kSlotTableStart);
  if (i > 0) {
    IPMAR = ICDR00(ra::MPMARS, safe.NMPMAR() * (i - 1) + 3);
    return;
  }
  IFLAG = 1;
  seWarningBox(" *** WARNING FROM MARP70 ***", "     ERROR FLAG =", IFLAG);
}

// A row whose MNSA is below -1 is a run of -MNSA equal positions; another row covers one. Example:
// rows with MNSA 4, -3, 0 and K = 3. The first row covers position 1, the second 2 to 4, so K
// returns 2 and IOFF = 3 - 2 + 1 = 2.
void SRUN70(Int R1, Int IROW, Int& K, Int& IOFF) {
  // Every row covers at least one position, so at most K rows are looked at.
  Int c = 1;
  IOFF = 1;
  // K is both the position asked for and the returned row count, so the position is saved before
  // the walk.
  const Int target = K;
  for (Int row = IROW, count = 1; count <= std::max<Int>(target, 1); ++row, ++count) {
    const Int m = tableWord(ra::MNSA, R1, row);
    const Int next = m < -1 ? c - m : c + 1;
    // A data handling failure ends the walk as if the row had been found. The caller has to test
    // safe.IERR() before it uses K.
    if (next > target || safe.IERR() < 0) {
      if (m < -1) IOFF = target - c + 1;
      K = count;
      return;
    }
    c = next;
  }
  K = std::max<Int>(target, 1);
}

namespace {

// One step of a path from row R by position K: the covering child row in R (relative) and the
// place within it. False when K lies outside the row or the child row outside 2..NROW.
bool pathStep(Int R1, Int nrow, Int& r, Int k, Int& ioff) {
  // MPC is the row of the first child and MNSA the number of child positions of row R. A leaf or a
  // run row has no positive MNSA, so the test of K below refuses to go further down from it.
  const Int mpc = tableWord(ra::MPC, R1, r), mnsa = tableWord(ra::MNSA, R1, r);
  if (safe.IERR() < 0 || k < 1 || k > mnsa || mpc < 2 || mpc > nrow) return false;
  // SRUN70 overwrites its position argument, hence the copy of K.
  Int c = k;
  SRUN70(R1, mpc, c, ioff);
  // With the first child in row 5 and a returned count of 2 the path goes on in row 6. R is
  // replaced after the checks, so a refused step leaves it on the last good row.
  const Int next = mpc + c - 1;
  if (safe.IERR() < 0 || next < 2 || next > nrow) return false;
  r = next;
  return true;
}

// The path of MAI index IEL into PATH. False when empty, longer than NIWORK or unreadable.
bool readPath(Int IEL, std::vector<Int>& path) {
  // MPAI holds the start of each path, and the next index's start marks its end: starts 12 and 15
  // give a path of three positions.
  const Int s = ICDR00(ra::MPAI, IEL), e = ICDR00(ra::MPAI, IEL + 1);
  const Int n = e - s;
  if (safe.IERR() < 0 || n < 1 || n > safe.NIWORK()) return false;
  path.assign(static_cast<std::size_t>(n), 0);
  Int ip = s;
  NCDR01(ra::MAI, ip, n, path.data());
  if (safe.IPSW07() >= 4) {
    writeMessage("MPAI:" + seField(s, 8) + seField(e, 8));
    seIntegerRows("MAI:", path.data(), n);
  }
  return safe.IERR() >= 0;
}

}  // namespace

// Finds the entry, walks PATH down from row 1 and turns the relative row into a position of array
// 39. With N = 0 the result is the structure's own word, IPMAR. A failure returns 0 together with
// IERR.
Int IMAR70(Int ITNS, Int IPL, Int N, const Int* PATH, Int& IERR) {
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    seErrorBox("IMAR70", IERR);
    return Int(0);
  };
  const Int i = findMarsEntry(ITNS, IPL);
  if (i < 1) return fail(-1);
  const Int ipmar = ICDR00(ra::MPMARS, safe.NMPMAR() * (i - 1) + 3);
  const Int r1 = elementSlot(ITNS, kSlotTableStart), nrow = elementSlot(ITNS, kSlotTableRows);
  // A path with more positions than the table has rows is refused before the walk starts.
  if (r1 < 1 || N > nrow) return fail(-2);
  Int r = 1, ioff = 1;
  for (Int j = 0; j < N; ++j)
    if (!pathStep(r1, nrow, r, PATH[j], ioff)) return fail(-2);
  // Row 1 sits at IPMAR itself: with IPMAR = 301, row 6 is word 306.
  return ipmar + r - 1;
}

// The outputs start as row 1 and place 1, which is the answer for the structure itself. On a bad
// path IROW stays 1, but IOFF may already hold the place found by an earlier step.
void MARI70(Int IEL, Int R1, Int& IROW, Int& IOFF, Int& IERR) {
  IERR = 0;
  IROW = 1;
  IOFF = 1;
  const bool trace = safe.IPSW07() >= 4;
  if (trace) writeMessage("ENTERING MARI70" + seField(IEL, 8) + seField(R1, 8));
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessageBlanks(3);
    writeMessage(" *** ERROR RETURN FROM MARI70 ***");
    writeMessage("     ERROR FLAG=" + seField(IERR, 3));
  };
  if (safe.IERR() != 0) return fail(-1);
  if (IEL < 1) return;
  std::vector<Int> path;
  if (!readPath(IEL, path)) return fail(-2);
  const Int nrow = tableRows(R1);
  Int r = 1;
  // IOFF is overwritten at each step, so what returns is the place within the last row of the
  // path.
  for (Int k : path)
    if (!pathStep(R1, nrow, r, k, IOFF)) return fail(-2);
  IROW = r;
  if (trace) writeMessage("LEAVING MARI70" + seField(IROW, 8) + seField(IOFF, 8));
}

void MRKM70(Int IPOS, Int V, bool LAST, Int& IERR) {
  IERR = 0;
  Int value = V;
  // Example with V = 57: a positive switch stores -57; a negative switch stores -57 at the end of
  // a path and leaves 57 on the rows before it. Zero becomes -2 whatever the switch, and words
  // already negative stay.
  const Int rep = retrackRepeatSwitch();
  if (V == 0)
    value = -2;
  else if (V > 0 && (rep > 0 || (rep < 0 && LAST)))
    value = -V;
  if (value != V) {
    Int ip = IPOS;
    SCDW00(ra::MARS, ip, value);
  }
  if (safe.IERR() < 0) IERR = -1;
}

void SEEK70(Int IEL, Int IPMAR, Int R1, Int IOP, Int& IPMACD, Int& IOFF, Int& IERR) {
  IERR = 0;
  IOFF = 1;
  const bool trace = safe.IPSW07() >= 4;
  if (trace)
    writeMessage("ENTERING SEEK70" + seField(IEL, 8) + seField(IPMAR, 8) + seField(R1, 8) +
                 seField(IOP, 8));
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessageBlanks(3);
    writeMessage(" *** ERROR RETURN FROM SEEK70 ***");
    writeMessage("     ERROR FLAG=" + seField(IERR, 3));
  };
  if (safe.IERR() != 0) return fail(-1);
  std::vector<Int> path;
  if (!readPath(IEL, path)) return fail(-2);
  const Int nrow = tableRows(R1);
  Int r = 1;
  const Int n = static_cast<Int>(path.size());
  for (Int j = 1; j <= n; ++j) {
    if (!pathStep(R1, nrow, r, path[j - 1], IOFF)) return fail(-2);
    // The column runs parallel to the table, so the relative row found by the path also gives the
    // MARS word.
    const Int pos = IPMAR + r - 1;
    IPMACD = ICDR00(ra::MARS, pos);
    // With IOP above 0 the rows of the path are marked as well, before the child rows are handled
    // below.
    if (IOP >= 0) {
      Int f = 0;
      MRKM70(pos, IPMACD, j == n, f);
      if (f != 0) return fail(-3);
      // The mark may have changed the word, for instance from 0 to -2, so it is read again and the
      // caller gets the stored value.
      IPMACD = ICDR00(ra::MARS, pos);
    }
  }
  if (IOP > 0) {
    const Int mnsa = tableWord(ra::MNSA, R1, r), mpc = tableWord(ra::MPC, R1, r);
    if (mnsa < 1 || mpc < 2 || mpc > nrow) {
      IERR = 1;
      writeMessageBlanks(3);
      writeMessage(" *** WARNING      FROM SEEK70 ***");
      return;
    }
    // MNSA counts positions while the marks go by rows. Asking SRUN70 for the last position
    // converts one into the other: five positions held by rows covering 1, 3 and 1 give c = 3.
    Int c = mnsa, off = 1;
    SRUN70(R1, mpc, c, off);
    // The last child row is checked before the first one is marked, so a bad table leaves the
    // child rows unmarked.
    if (mpc + c - 1 > nrow) return fail(-2);
    for (Int q = mpc; q < mpc + c; ++q) {
      Int f = 0;
      // LAST is false here: under a negative repeat switch positive child words stay, while zero
      // words still become -2.
      MRKM70(IPMAR + q - 1, ICDR00(ra::MARS, IPMAR + q - 1), false, f);
      if (f != 0) return fail(-3);
    }
  }
  if (safe.IERR() < 0) return fail(-1);
  if (trace) writeMessage("LEAVING SEEK70" + seField(IPMACD, 8) + seField(IOFF, 8));
}

void MARV70(Int IEL, Int IPMAR, Int R1, Int& IPMACD, Int& IERR) {
  IERR = 0;
  if (IEL < 1) {
    IPMACD = ICDR00(ra::MARS, IPMAR);
  } else {
    Int ioff = 1, f = 0;
    SEEK70(IEL, IPMAR, R1, -1, IPMACD, ioff, f);
    if (f < 0) {
      IERR = -1;
      seErrorBox("MARV70", IERR);
      return;
    }
    // The records of a run row stand one behind the other. With MARS word 101, NMACD = 16 and
    // place 3 the record begins at 133. Zero and negative words are no positions and are left
    // alone.
    if (IPMACD > 0) IPMACD += (ioff - 1) * safe.NMACD();
  }
  if (IPMACD < 1) {
    IERR = 1;
    if (safe.IPSW07() >= 1) seWarningBox(" *** WARNING FROM MARV70 ***", "     ERROR FLAG =", IERR);
  }
}

void GACD70(Int IEL, Int ITNS, Int IPL, Int* MACD, Int& IERR) {
  IERR = 0;
  const Int nmacd = safe.NMACD();
  // The caller's buffer must hold NMACD words. The returns before the record is read leave it
  // zero, so an element without results shows no pointers.
  std::fill(MACD, MACD + nmacd, Int(0));
  if (safe.IPSW07() >= 3)
    writeMessage("ENTERING GACD70" + seField(IEL, 8) + seField(ITNS, 8) + seField(IPL, 8));
  const Int i = findMarsEntry(ITNS, IPL);
  if (i < 1) {
    IERR = 2;
    seWarningBox(" *** WARNING FROM GACD70 ***", "     ERROR FLAG =", IERR);
    return;
  }
  const Int ipmar = ICDR00(ra::MPMARS, safe.NMPMAR() * (i - 1) + 3);
  const Int r1 = elementSlot(ITNS, kSlotTableStart);
  Int ipmacd = 0, f = 0;
  const Int savedSwitch = safe.IPSW07();
  // MARV70 and SEEK70 test this switch for warnings and traces but not for their error reports, so
  // a bad path is still reported by them.
  safe.IPSW07() = -1;  // the look-up's own warning is replaced by this routine's
  MARV70(IEL, ipmar, r1, ipmacd, f);
  safe.IPSW07() = savedSwitch;
  if (f < 0) {
    IERR = -1;
    seErrorBox("GACD70", IERR);
    return;
  }
  if (f > 0) {
    IERR = 1;
    seWarningBox(" *** WARNING FROM GACD70 ***", "     ERROR FLAG =", IERR);
    return;
  }
  Int ip = ipmacd;
  NCDR01(ra::MACD, ip, nmacd, MACD);
  if (safe.IERR() < 0) {
    IERR = -1;
    seErrorBox("GACD70", IERR);
    return;
  }
  if (safe.IPSW07() >= 3) {
    seIntegerRows("MACD :", MACD, nmacd);
    writeMessage("LEAVING GACD70");
  }
}

void RMAR03(Int IP38) {
  bool entered = false;
  auto enterLine = [&] {
    if (entered) return;
    entered = true;
    writeMessage("ENTERING RMAR03");
    seLine("IP38 =", IP38);
  };
  if (safe.IPSWAL() >= 1) enterLine();
  auto fail = [&](Int flag) {
    enterLine();
    safe.IERR() = flag;
    seErrorBox("RMAR03", flag);
  };
  if (safe.IERR() < 0) return;
  // Only the first word of an existing entry names one; any other word would shift the list
  // out of step with its entries.
  const Int nmpmar = safe.NMPMAR();
  // With five words per entry and three entries, the values 1, 6 and 11 pass.
  if (IP38 < 1 || nmpmar < 1 || (IP38 - 1) % nmpmar != 0 || (IP38 - 1) / nmpmar >= safe.NMARS())
    return fail(-2);
  const Int ielts = ICDR00(ra::MPMARS, IP38), ipl = ICDR00(ra::MPMARS, IP38 + 1);
  const Int ipmar = ICDR00(ra::MPMARS, IP38 + 2);
  const Int r1 = elementSlot(ielts, kSlotTableStart), nrow = elementSlot(ielts, kSlotTableRows);
  // The structure's own load combination is looked up so that it can be told from a load matrix
  // belonging to this entry; the former is not released below.
  const Int ownL = elementSlot(ielts, kSlotLoadCombination);
  if (safe.IERR() < 0) return fail(-1);
  const Int nmacd = safe.NMACD();
  bool releaseFailed = false;
  if (ipmar > 0) {
    std::vector<Int> rec(static_cast<std::size_t>(std::max<Int>(nmacd, 1)));
    for (Int r = nrow; r >= 1 && !releaseFailed; --r) {
      const Int p = ICDR00(ra::MARS, ipmar + r - 1);
      if (safe.IERR() < 0) return fail(-1);
      if (p < 1) continue;
      const Int mnsa = tableWord(ra::MNSA, r1, r);
      // A run row owns -MNSA records from position p on, another row one.
      const Int n = mnsa < 0 ? -mnsa : 1;
      for (Int k = n; k >= 1 && !releaseFailed; --k) {
        Int ip = p + (k - 1) * nmacd;
        NCDR01(ra::MACD, ip, nmacd, rec.data());
        if (safe.IERR() < 0) return fail(-1);
        // Words 3 and up are the supermatrix pointers to release. Words 1 and 2, the element
        // number and its load combination, are passed over.
        for (Int w = nmacd; w >= 3; --w) {
          if (rec[w - 1] < 1) continue;
          RESM03(ra::MDI, rec[w - 1]);
          if (safe.IERR() != 0) {
            releaseFailed = true;
            break;
          }
        }
      }
      // The records go after the supermatrices they point to, since the pointers are read from
      // them. The records of a row are adjacent, so one release covers a whole run.
      if (!releaseFailed) RECD03(ra::MACD, p, n * nmacd);
    }
    // The failure is remembered in releaseFailed and the status cleared, because the removal of
    // the entry below tests the status again.
    if (releaseFailed) safe.IERR() = 0;
    if (!releaseFailed) RECD03(ra::MARS, ipmar, nrow);
  }
  if (!releaseFailed && ipl > 0 && ipl != ownL) {
    RESM03(ra::MDI, ipl);
    if (safe.IERR() != 0) {
      releaseFailed = true;
      safe.IERR() = 0;
    }
  }
  // The entry leaves the list: every later word moves NMPMAR words down.
  const Int nm = safe.NMPMAR(), last = nm * (safe.NMARS() - 1);
  // The words are moved in ascending order so that each is read before it is overwritten. With
  // five words per entry, three entries and IP38 = 6, words 6 to 10 take 11 to 15, and 11 to 15
  // are then cleared.
  for (Int w = IP38; w <= last; ++w) {
    Int ip = w;
    SCDW00(ra::MPMARS, ip, ICDR00(ra::MPMARS, w + nm));
  }
  // The freed last entry is cleared, so that no stale words stay behind the list's end.
  for (Int w = last + 1; w <= last + nm; ++w) {
    Int ip = w;
    SCDW00(ra::MPMARS, ip, 0);
  }
  if (safe.IERR() < 0) return fail(-1);
  if (safe.NMARS() > 0) --safe.NMARS();
  if (releaseFailed) {
    enterLine();
    // Status 2 is set after the list has been closed up: the entry is gone although some of its
    // data stayed allocated.
    safe.IERR() = 2;
    seWarningBox(" *** WARNING FROM RMAR03 ***", "     ERROR FLAG =", 2);
    writeMessage(" Failure to release data.");
  }
  if (safe.IPSWAL() >= 1) {
    seLine("NMARS =", safe.NMARS());
    writeMessage("MPMARS :");
    std::vector<Int> e(static_cast<std::size_t>(nm));
    for (Int i = 1; i <= safe.NMARS(); ++i) {
      Int ip = nm * (i - 1) + 1;
      NCDR01(ra::MPMARS, ip, nm, e.data());
      seIntegerRows("IMARS =" + seField(i, 6), e.data(), nm);
    }
  }
}

void WRAL70(Int ITNS, Int IPL, Int IOP, Int& IERR) {
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    seErrorBox("WRAL70", IERR);
  };
  if (safe.IERR() != 0) return fail(-1);
  const Int r1 = elementSlot(ITNS, kSlotTableStart), nrow = elementSlot(ITNS, kSlotTableRows);
  if (safe.IERR() < 0) return fail(-3);
  // The columns to print: (IPMAR, IPL) of the entries of ITNS, as many as a third of IWORK holds.
  const Int room = std::max<Int>((safe.NIWORK() - 9) / 3, 0);
  std::vector<Int> cols, ipls;
  if (IOP >= 1) {
    if (safe.NMARS() < 1) {
      fail(-2);
      writeMessage("NO MARS FOUND FOR ITNS=" + seField(ITNS, 8) + " IPL=" + seField(IPL, 8));
      return;
    }
    for (Int i = 1; i <= safe.NMARS() && static_cast<Int>(cols.size()) < room; ++i) {
      const Int p = safe.NMPMAR() * (i - 1) + 1;
      if (ICDR00(ra::MPMARS, p) != ITNS) continue;
      const Int ipl = ICDR00(ra::MPMARS, p + 1);
      if (IOP == 2 && ipl != IPL) continue;
      cols.push_back(ICDR00(ra::MPMARS, p + 2));
      ipls.push_back(ipl);
    }
    if (safe.IERR() < 0) return fail(-3);
    // An empty selection is an error for IOP 2 alone. With IOP 1 the table is then printed without
    // MARS columns.
    if (IOP == 2 && cols.empty()) {
      fail(-2);
      writeMessage("NO MARS FOUND FOR ITNS=" + seField(ITNS, 8) + " IPL=" + seField(IPL, 8));
      return;
    }
  }
  constexpr Int kColumnsPerBlock = 7, kRowsPerPage = 35;
  const Int ncol = static_cast<Int>(cols.size());
  // At least one block is printed, so that the table also appears without columns; nine columns
  // take two blocks.
  const Int blocks = std::max<Int>((ncol + kColumnsPerBlock - 1) / kColumnsPerBlock, 1);
  // 70 rows take two pages and 71 take three. A table without rows still gets its headings.
  const Int pages = nrow > 0 ? (nrow - 1) / kRowsPerPage + 1 : 1;
  for (Int b = 0; b < blocks; ++b) {
    const Int c0 = b * kColumnsPerBlock, c1 = std::min(ncol, c0 + kColumnsPerBlock);
    for (Int pg = 0; pg < pages; ++pg) {
      writeMessageBlanks(2);
      std::string head = " RETRACK CONTROL DATA FOR STRUCTURE TYPE NO." + seField(ITNS, 8);
      if (IOP == 1) head += "   ALL ASSOCIATED MARS MATRICES";
      writeMessage(head);
      std::string cline = "   INDEX     MPC     MPM    MAET    MNSA";
      for (Int c = c0; c < c1; ++c) cline += "  MARS, IPL=" + seField(ipls[c], 8);
      writeMessage(cline);
      const Int rEnd = std::min(nrow, (pg + 1) * kRowsPerPage);
      for (Int r = pg * kRowsPerPage + 1; r <= rEnd; ++r) {
        std::string line = seField(r, 8) + seField(tableWord(ra::MPC, r1, r), 8) +
                           seField(tableWord(ra::MPM, r1, r), 8) +
                           seField(tableWord(ra::MAET, r1, r), 8) +
                           seField(tableWord(ra::MNSA, r1, r), 8);
        // An entry without a column, its position below 1, prints as 0.
        for (Int c = c0; c < c1; ++c)
          line += seField(cols[c] > 0 ? ICDR00(ra::MARS, cols[c] + r - 1) : 0, 20);
        if (safe.IERR() < 0) return fail(-3);
        writeMessage(line);
      }
    }
  }
}

}  // namespace pelmox
