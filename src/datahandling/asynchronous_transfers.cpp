// Asynchronous transfers of the matrix-data files: starting reads and writes of direct files
// in whole sectors with a pending count per transfer record, checking them later, and
// releasing the spare transfer records. The caller's array is moved for exactly its items;
// the file layer pads a write's last sector with zeros on the file.
#include "datahandling/asynchronous_transfers.hpp"

#include <algorithm>
#include <string>

#include "datahandling/buffer_pool.hpp"
#include "datahandling/low_level_files.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"

namespace pelmox {

namespace {

// The reference goes straight into the pool, so an assignment through it changes the control block
// or transfer record itself.
inline Int& P(Int k) { return cdPagePool.word(k); }

// The second test keeps the file's control block, up to its word INDX + 1, inside the pool, so
// that a bad file number is refused before its words are read.
bool validFile(Int IFILE) {
  return IFILE >= 1 && IFILE <= storageControl.NMDF() &&
         kBlockSpacing * IFILE + 1 <= cdPagePool.length();
}

// Fills the asynchronous trace columns and counts a transfer of CODE.
void asyncTrace(Int kind, Int code, Int indx, Int rec, Int n, Int ip, Int ist) {
  // REC is the record that counts the transfer: the control block itself (REC = INDX) or a spare
  // record.
  setTraceColumns(kind, indx, n, ip, ist);
  TransferState& t = transferState;
  t.INDI = rec - 18;
  t.INDE = rec;
  t.IPF = P(rec);
  t.IPB = P(rec - 1);
  t.NWTR = P(rec - 7);
  IOTR00(code);
}

std::string argumentTail(Int IFILE, Int IPT, Int NW) {
  return " IFILE=" + dhsInt(IFILE, 4) + " IPT=" + dhsInt(IPT, 12) + " NW=" + dhsInt(NW, 10);
}

// The error block of the starting routines, followed by the lines of status CODE.
void startError(bool write, Int code, Int IFILE, Int IPT, Int NW, const std::string& detail) {
  // The code reaches the caller as the return value of the starting routine; IERR is not assigned
  // here, unlike in ICHK02.
  if (write) {
    dhsBlankLines(3);
    dhsPrint(" *** ERROR RETURN FROM IAWT02 ***");
    dhsPrint("     ERROR FLAG =" + dhsInt(code, 5) + " DHS FLAG:" + dhsInt(safe.IERR(), 5));
  } else {
    dhsBlankLines(2);
    dhsPrint(" *** ERROR RETURN FROM IARD02 ***   ERROR FLAG =" + dhsInt(code, 5));
  }
  switch (code) {
    case -1:
      dhsPrint(std::string(write ? "     Input arguments." : "     Input arguments :") +
               argumentTail(IFILE, IPT, NW));
      break;
    case -2:
      dhsPrint("     Input argument in error. " + argumentTail(IFILE, IPT, NW));
      break;
    case -3:
      dhsPrint("     Attempt to read outside the written part of the file." +
               argumentTail(IFILE, IPT, NW));
      break;
    case -7:
      dhsPrint("     Maximum file size limit exceeded. ");
      dhsPrint("     KMAX:" + detail + argumentTail(IFILE, IPT, NW));
      break;
    default:
      dhsPrint(detail);
      break;
  }
  if (code == -2 || code == -3 || code == -4) ERTR00();
}

// IPT counts items from 1, while the transfer works with word addresses from 0. A result of 0
// means that there is nothing to check later, which also covers a call skipped because IERR was
// already negative. IPT moves on only at the end, so a direct transfer that fails leaves it as it
// was.
Int startTransfer(bool write, Int IFILE, Int& IPT, Int NW, char* arr) {
  if (safe.IERR() < 0) return 0;
  if (safe.IPSWMD() > 0)
    dhsPrint(std::string(write ? "     ENTERING IAWT02 : IFILE=" : "     Entering IARD02 : IFILE=") +
             dhsInt(IFILE, 4) + " IPT=" + dhsInt(IPT, 12) + " NW=" + dhsInt(NW, 10));
  auto leave = [&](Int result) {
    if (safe.IPSWMD() > 0)
      dhsPrint(std::string(write ? "     LEAVING IAWT02 : IPT=" : "     Leaving IARD02 : IPT=") +
               dhsInt(IPT, 12));
    return result;
  };
  if (!validFile(IFILE) || NW < 0) {
    startError(write, -2, IFILE, IPT, NW, "");
    return -2;
  }
  if (NW == 0) return leave(0);
  // The change is noted before the address and size checks, so a write refused below has been
  // noted too.
  if (write) noteMatrixDataChange(IFILE, 1, 0);
  const Int indx = kBlockSpacing * IFILE;
  const Int mode = P(indx + kFcbBlockMode);
  if (mode >= 0) {
    // Not a direct file: the buffered transfers serve the call.
    if (write) MAWT02(IFILE, IPT, NW, arr);
    else MARD02(IFILE, IPT, NW, arr);
    if (safe.IERR() < 0) {
      startError(write, -1, IFILE, IPT, NW, "");
      return -1;
    }
    return leave(0);
  }
  // A direct file keeps its sector size in words as a negative block mode.
  const Int b = -mode;
  // Item addresses and counts are multiplied by the real precision (the precision code
  // modulo 1000; its thousands are the integer type of the file).
  const Int v = P(indx + kFcbPrecision) % 1000;
  // With v = 2, item 513 starts at word 1024, a sector start for b = 512; item 514 gives 1026 and
  // is refused.
  const Int ip0 = v >= 1 ? (IPT - 1) * v : -1;
  if (v < 1 || IPT < 1 || ip0 % b != 0) {
    startError(write, -2, IFILE, IPT, NW, "");
    return -2;
  }
  const Int words = NW * v;
  // Rounded up to whole sectors: 700 words with b = 512 give 1024.
  const Int sectors = ((words + b - 1) / b) * b;
  const Int unit = P(indx + kFcbUnit);
  // A read is held to its own words, not to whole sectors, so that a last sector filled only in
  // part can still be read.
  if (!write && ip0 + words > P(indx + kFcbMRC)) {
    startError(write, -3, IFILE, IPT, NW, "");
    return -3;
  }
  // A write is held to whole sectors, because the zeros behind its last item take file space too:
  // 700 words from word 1024 need a limit of at least 2048.
  if (write && ip0 + sectors > P(indx + kFcbKMAX)) {
    startError(write, -7, IFILE, IPT, NW, dhsInt(P(indx + kFcbKMAX), 14));
    return -7;
  }
  const Int counted = write ? sectors : words;  // words the file layer will count
  Int rec = indx;
  if (dhsParameters.LASY) {
    // The unit counts the words moved, so that the check can collect them.
    if (unit >= 1 && P(unit + kUnitCounter) < 0) IRST00(unit);
    const Int p = P(rec + kFcbPending);
    Int x = 0;
    // A spare record is asked for when the control block has nothing pending, or, with LMASY, also
    // when it has. Where IXTR02 gives none, the control block counts the transfer.
    if (p == 0 || (p > 0 && dhsParameters.LMASY)) x = IXTR02(indx);
    if (x > 0) {
      rec = x;
      P(x - 12) = 0;  // the record counts only its own transfer
    } else if (p > 0) {
      const Int st = ICHK00(unit, rec - 18);
      if (st < 0) {
        startError(write, -6, IFILE, IPT, NW,
                   "     Error status from chek of asynchronous transfer.");
        dhsPrint("     IST=" + dhsInt(st, 8) + " INDT=" + dhsInt(rec - 18, 8) + " NWTR=" +
                 dhsInt(p, 10));
        return -6;
      }
      if (!write && st != p) {
        dhsBlankLines(3);
        dhsPrint(" *** WARNING FROM IARD02 ***");
        dhsPrint("      Incomplete asynchronous transfer from MD-file" + dhsInt(IFILE, 4) +
                 " FILE IDENTIFIER" + dhsInt(rec - 18, 8) + " STATUS=" + dhsInt(st, 10) +
                 " NWTR=" + dhsInt(p, 10));
      }
    }
    P(rec + kFcbPending) = counted;
    P(rec - 8) = ip0;
  }
  const Int indt = rec - 18;
  asyncTrace(write ? 7 : 8, 6, indx, rec, words, ip0, 0);
  Int done = 0;
  // The file layer may move fewer words than asked, so the rest is started again from where it
  // stopped; words are 8 bytes in the caller's array.
  while (done < words) {
    const Int k = write ? IOUT00(unit, words - done, arr + done * 8, ip0 + done, indt)
                        : IINP00(unit, words - done, arr + done * 8, ip0 + done, indt);
    if (k < 1) {
      const Int pending = P(rec + kFcbPending);
      startError(write, -4, IFILE, IPT, NW,
                 std::string(write ? "     WRONG STATUS FROM START OF ASYNCHRONOUS WRITE. "
                                   : "      Wrong status from start of asynchronous read. ") +
                     " IST:" + dhsInt(k, 8) + " INDX:" + dhsInt(indx, 8) +
                     (write ? " INDE:" : " INDI:") + dhsInt(indt, 8) + " NWTR:" +
                     dhsInt(pending, 10) + argumentTail(IFILE, IPT, NW));
      transferStatistics.traceLines = 0;
      asyncTrace(3, 6, indx, rec, words - done, ip0 + done, k);
      return -4;
    }
    // The count returned may include the filling of the last sector, so it is cut to the caller's
    // words.
    done += std::min(k, words - done);
    P(rec - 6) = words - done;
  }
  if (write) {
    Int& mrc = P(indx + kFcbMRC);
    // MRC takes the words written without the filling, and rewriting an earlier part never lowers
    // it.
    mrc = std::max(mrc, ip0 + words);
  }
  const Int end = ip0 + words;
  // With v = 2 and b = 512, 700 words from word 1024 end at 1724, rounded up to 2048, so IPT
  // becomes 1025, which a following call accepts as a sector start. The division is exact only
  // where v divides the rounded address.
  IPT = ((end + b - 1) / b) * b / v + 1;
  return leave(indt);
}

}  // namespace

Int IARD02(Int IFILE, Int& IPT, Int NW, void* ARR) {
  return startTransfer(false, IFILE, IPT, NW, static_cast<char*>(ARR));
}

Int IAWT02(Int IFILE, Int& IPT, Int NW, const void* ARR) {
  // The const is cast away only so that reads and writes can share one body.
  return startTransfer(true, IFILE, IPT, NW, static_cast<char*>(const_cast<void*>(ARR)));
}

// Starts at the control block and follows the backward links. IXTR02 links new records at the
// front, so the spare records come oldest first. The first bad count ends the walk and leaves the
// records after it pending.
void ICHK02(Int IFILE) {
  if (safe.IERR() < 0) return;
  if (safe.IPSWMD() > 0) dhsPrint("     ENTERING ICHK02 : IFILE=" + dhsInt(IFILE, 4));
  auto fail = [&](Int st, Int indt, Int pending) {
    safe.IERR() = -1;
    dhsBlankLines(3);
    dhsPrint(" *** ERROR RETURN FROM ICHK02 ***");
    dhsPrint("     ERROR FLAG =" + dhsInt(-1, 5));
    dhsPrint("     Error status from chek of asynchronous transfer.");
    dhsPrint("     IFILE=" + dhsInt(IFILE, 4) + "ISTAT=" + dhsInt(st, 10) + " INDI=" +
             dhsInt(indt, 8) + " NWTR=" + dhsInt(pending, 10));
  };
  if (!validFile(IFILE)) {
    fail(0, 0, 0);
  } else {
    const Int indx = kBlockSpacing * IFILE;
    if (P(indx + kFcbBlockMode) < 0) {
      const Int unit = P(indx + kFcbUnit);
      Int x = indx;
      // A chain holds the control block and at most as many spare records as the pool has
      // room for; a longer walk is a broken chain.
      const Int limit = cdPagePool.length() / kBlockSpacing + 2;
      for (Int visited = 0; visited <= limit; ++visited) {
        const Int pending = P(x + kFcbPending);
        // Read before the release, which sets the links of a spare record to zero.
        const Int back = P(x - 1);
        if (pending > 0) {
          const Int st = ICHK00(unit, x - 18);
          // A short count is an error here, whereas a read that reuses the control block only
          // warns of it.
          if (st < 0 || st != pending) {
            fail(st, x - 18, pending);
            break;
          }
          P(x + kFcbPending) = 0;
          IARL02(x);
        }
        if (back == indx || back <= 0 || back > cdPagePool.length()) break;
        x = back;
      }
    }
  }
  if (safe.IPSWMD() > 0) dhsPrint("     LEAVING ICHK02");
}

Int IARL02(Int INDX) {
  if (INDX < kBlockSpacing || INDX + 1 > cdPagePool.length()) return -1;
  const Int pending = P(INDX + kFcbPending);
  P(INDX + kFcbPending) = 0;
  // Control blocks of matrix-data and save files lie up to this index; they head their chains and
  // must not be unlinked.
  if (INDX <= kBlockSpacing * (storageControl.NMDF() + storageControl.NSF())) return pending;
  const Int fwd = P(INDX), back = P(INDX - 1);
  // Zero links mark a record that is already free, so releasing one twice ends here with -1.
  if (back == INDX || fwd <= 0 || back <= 0 || fwd + 1 > cdPagePool.length() ||
      back > cdPagePool.length()) {
    dhsPrint(" *** ERROR RETURN FROM IARL02 *** ERROR FLAG:" + dhsInt(-1, 4));
    dhsPrint("     Pointer error in chain of I/O packets. INDX=" + dhsInt(INDX, 10) + " IPF=" +
             dhsInt(fwd, 10) + " IPB=" + dhsInt(back, 10));
    return -1;
  }
  // The record's MRC is handed to its forward neighbour, so that a larger value is not lost with
  // the record.
  P(fwd + kFcbMRC) = std::max(P(fwd + kFcbMRC), P(INDX + kFcbMRC));
  P(back) = fwd;
  P(fwd - 1) = back;
  // IXTR02 takes a record as free only when both link words are zero, so clearing them makes this
  // one available again.
  P(INDX) = 0;
  P(INDX - 1) = 0;
  P(INDX + kFcbMRC) = 0;
  return pending;
}

}  // namespace pelmox
