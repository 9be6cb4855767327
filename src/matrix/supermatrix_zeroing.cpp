// Zeroing, windows and cuts of a supermatrix: ZERO21, ZERO20, PART21 and TRSM20. ZERO21,
// PART21 and TRSM20 move no block data; ZERO20 writes one block of zeros per stored block.
#include "matrix/supermatrix_zeroing.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "matrix/matrix_messages.hpp"
#include "matrix/supermatrix_block_entries.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_prints.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "datahandling/work_arrays.hpp"

namespace pelmox {

// Flips the sign of each positive MA entry, so the address survives while the block counts as
// zero: 482 becomes -482, which TRAM82 reads as zeros and turns back into 482 on its next write to
// that block. Entries already zero or negative stay as they are, so a second call changes nothing.
void ZERO21(Int IARA, Int IPA, Int& IFLAG) {
  Real clock = 0, cpu = 0, channel = 0;
  const bool timing = safe.IPSW02() > 0;
  if (timing) {
    writeIW("(' ENTERING ZERO21')");
    TIMR00(clock, cpu, channel, 2);
  }
  auto fail = [&](Int flag) {
    IFLAG = flag;
    writeErrorReturn("ZERO21", flag);
    if (flag == -1) writeIW("('     IARA =',I4,'  IPA =',I10)", {IARA, IPA});
    if (flag == -2) writeIW("('     MATRIX OF WRONG TYPE')");
  };
  if (!validArray(IARA) || IPA < 1) return fail(-1);
  if (safe.IPSW02() > 1) PRSM05(IARA, IPA, 1);
  if (safe.IERR() < 0) return fail(-3);
  Int pos = 1, next = 0;
  if (!copyMdi(IARA, IPA, pos, next)) return fail(-3);
  const MdiCopy mdi{IWORK() + (pos - 1)};
  const Int it = mdi.type();
  if (it < 2 || it > 5) return fail(-2);
  if (!mdiConsistent(mdi)) return fail(-3);
  MaWalker walker(mdi.IAMA(), mdi.IPMA(), storedBlockCount(it, mdi.NRP(), mdi.NCP()));
  bool ok = true;
  forEachStoredBlock(it, mdi.NRP(), mdi.NCP(), [&](Int, Int) {
    Int entry = 0;
    if (!walker.next(entry)) return ok = false;
    if (entry > 0) walker.set(-entry);
    return true;
  });
  walker.flush();
  // Tested after the flush, so that an error flag it leaves also gives -3.
  if (!ok || safe.IERR() < 0) return fail(-3);
  IFLAG = 0;
  if (timing) {
    TIMR00(clock, cpu, channel, 3);
    writeIW("(' LEAVING ZERO21')");
  }
}

// Unlike ZERO21, this leaves the blocks with positive entries and real zeros on file: PUTS20
// reuses the space a block has and allocates it where there is none.
void ZERO20(Int IA, Int IP, Int& IFLAG) {
  IFLAG = 0;
  Int pos = 1, next = 0;
  if (!copyMdi(IA, IP, pos, next) || safe.IERR() < 0) {
    writeIW("(' ERROR RETURN FROM ZERO20 , LABEL 1000')");
    return;
  }
  Int* copy = IWORK() + (pos - 1);
  const MdiCopy mdi{copy};
  const Int it = mdi.type();
  auto unsupported = [&]() {
    IFLAG = -2050;
    writeIW("(' ERROR RETURN FROM ZERO20 , ERROR FLAG:',I6)", {IFLAG});
    writeIW("('     Supermatrix type',I6,' not supported.')", {it});
  };
  if (it < 2 || it > 5 || !mdiConsistent(mdi)) return unsupported();
  // PUTS20 takes the matrix-data file from word 2 of the MDI copy, so the word is filled from the
  // first word of the MA before the loop.
  copy[1] = ICDR00(mdi.IAMA(), mdi.IPMA());
  if (safe.IERR() < 0) {
    writeIW("(' ERROR RETURN FROM ZERO20 , LABEL 1000')");
    return;
  }
  // The block of zeros: as long as the largest block (MAXSUB² words for blocks of supermatrices
  // established with MAXSUB), and never longer than WORK.
  Int largest = 0;
  forEachStoredBlock(it, mdi.NRP(), mdi.NCP(), [&](Int m, Int l) {
    largest = std::max(largest, mdi.blockWords(m, l));
    return true;
  });
  const Int zeros = std::max(largest, std::min(safe.MAXSUB() * safe.MAXSUB(), safe.NWORK()));
  // This must come before the fill: once the largest block fits in WORK, both terms of the maximum
  // above do too. With a largest block of 600 words, MAXSUB 20 and NWORK 5000, 600 zeros are set.
  if (largest > safe.NWORK()) return unsupported();
  Real* work = WORK();
  std::fill_n(work, zeros, 0.0);
  const std::span<const Real> zeroBlock(work, static_cast<std::size_t>(zeros));
  // Block rows first, then block columns within them.
  const Int columns = mdi.blockColumns();
  for (Int i = 1; i <= mdi.NRP(); ++i) {
    // PUTS20 refuses a block below the diagonal of a symmetric matrix and one off the diagonal of
    // types 2 and 3, so the column range leaves these out.
    const Int jFirst = it == 5 ? 1 : i;
    const Int jLast = (it == 2 || it == 3) ? i : columns;
    for (Int j = jFirst; j <= jLast; ++j) {
      const Int rows = mdi.rows(i);
      const Int cols = it == 5 ? mdi.cols(j) : (it == 4 ? mdi.rows(j) : rows);
      Int flag = 0, id = 0;
      PUTS20(i, j, copy, rows, it == 2 ? 1 : cols, zeroBlock, 1, flag, id);
      // The first failure ends the loop; blocks written before it stay zeroed.
      if (flag < 0) {
        writeIW("(' ERROR RETURN FROM ZERO20 , LABEL 1010')");
        IFLAG = flag;
        return;
      }
    }
  }
}

// Builds a new MDI and MA for a band of L's block rows, across all its block columns. The MA
// repeats L's entries, so both matrices refer to the same blocks on file. A supplies only the
// number of block rows, through its count of block columns.
void PART21(Int IAMDA, Int IPA, Int IAMDL, Int IPL, Int IAMDB, Int& IPB, Int IAMAB, Int IPART,
            Int& IFLAG) {
  IFLAG = 0;
  auto fail = [&](Int flag) {
    IFLAG = flag;
    writeErrorReturn("PART21", flag);
    writeIW("(' IPA =',I10,' IPL =',I10,' IPART =',I10)", {IPA, IPL, IPART});
  };
  if (IPA < 1 || IPL < 1) return fail(-1);
  Int posA = 1, posL = 0, next = 0;
  if (!copyMdi(IAMDA, IPA, posA, next)) return fail(-2);
  // IWORK holds A's MDI, L's MDI and the new MDI one after another, each starting at the first
  // free word behind the one before.
  posL = next;
  if (!copyMdi(IAMDL, IPL, posL, next)) return fail(-2);
  const MdiCopy a{IWORK() + (posA - 1)};
  const MdiCopy l{IWORK() + (posL - 1)};
  // A gives the number of block rows of the window; both must be rectangular, and the band
  // must lie within L's block rows.
  if (a.type() != 5 || l.type() != 5 || !mdiConsistent(l) || a.NCP() < 1 || IPART < 1 ||
      a.NCP() > l.NRP() - IPART + 1)
    return fail(-1);
  // With 6 block rows in L and IPART 4, A may have at most 6 - 4 + 1 = 3 block columns.
  const Int nrp = a.NCP(), ncp = l.NCP();
  // Seven head words, nrp + 1 row starts and ncp + 1 column starts.
  const Int length = nrp + ncp + 9;
  if (next + length - 1 > safe.NIWORK()) return fail(-2);
  IPB = IACD03(IAMDB, length);
  Int ipma = 0;
  if (safe.IERR() >= 0) ipma = IACD03(IAMAB, nrp * ncp + 2);
  if (safe.IERR() < 0) return fail(-2);
  Int* b = IWORK() + (next - 1);
  // Subtracting the base makes the window's starts begin at 1: L's starts 4, 8, 11 have base 3 and
  // become 1, 5, 8.
  const Int rowBase = l.rowStart(IPART) - 1;
  const Int colBase = l.colStart(1) - 1;
  fillMdiHead(b, 5, IAMAB, ipma, nrp, ncp);
  for (Int p = 0; p <= nrp; ++p) b[7 + p] = l.rowStart(IPART + p) - rowBase;
  for (Int p = 0; p <= ncp; ++p) b[7 + nrp + 1 + p] = l.colStart(1 + p) - colBase;
  Int ip = IPB;
  NCDW01(IAMDB, ip, length, b);
  // MA: L's file, 0, then per block column the entries of L's block rows IPART.. in one run.
  std::vector<Int> run(static_cast<std::size_t>(std::max<Int>(nrp, 2)));
  if (safe.IERR() >= 0) {
    run[0] = ICDR00(l.IAMA(), l.IPMA());
    run[1] = 0;
    // NCDW01 moves q on past the words written, so each column's run follows the last; ipma itself
    // is already in the MDI.
    Int q = ipma;
    if (safe.IERR() >= 0) NCDW01(IAMAB, q, 2, run.data());
    for (Int k = 1; k <= ncp && safe.IERR() >= 0; ++k) {
      // Recomputed for each column, since the rows of L outside the band must be skipped: with NRP
      // 6, IPART 4 and k 2 the run starts at block entry 10.
      Int from = l.IPMA() + 1 + IPART + l.NRP() * (k - 1);
      NCDR01(l.IAMA(), from, nrp, run.data());
      if (safe.IERR() >= 0) NCDW01(IAMAB, q, nrp, run.data());
    }
  }
  if (safe.IERR() < 0) return fail(-2);
}

// Shortens a diagonal vector to LCUT rows, or a rectangular matrix to LCUT columns, by changing
// two words of its MDI in place. Errors go to IERR of /SAFE/, and a call made with that flag
// already negative returns at once, keeping the earlier error.
void TRSM20(Int IARA, Int IPA, Int LCUT, Int IOP) {
  if (safe.IERR() < 0) return;
  auto fail = [&](Int flag) {
    safe.IERR() = flag;
    writeErrorReturn("TRSM20", flag);
    if (flag == -1) writeIW("('     IARA =',I4,'  IPA =',I6,'  IOP =',I6)", {IARA, IPA, IOP});
  };
  if (IOP <= 0 || !validArray(IARA) || IPA <= 0) return fail(-1);
  Int pos = 1, next = 0;
  if (!copyMdi(IARA, IPA, pos, next)) return fail(-3);
  const MdiCopy mdi{IWORK() + (pos - 1)};
  const Int it = mdi.type();
  // For IOP 1 and 2 the call ends here, with only the arguments and the reading of the MDI
  // checked.
  if (it == 0 || it == 1 || IOP < 3) return;
  if (it < 0 || it > 5) return fail(-2);
  if (!mdiConsistent(mdi)) return fail(-3);
  MaWalker walker(mdi.IAMA(), mdi.IPMA(), storedBlockCount(it, mdi.NRP(), mdi.NCP()));
  Int flag = 0;
  forEachStoredBlock(it, mdi.NRP(), mdi.NCP(), [&](Int, Int t) {
    Int entry = 0;
    if (!walker.next(entry)) {
      flag = -3;
      return false;
    }
    if (entry <= 0) {
      writeIW("(1X,'    THE SUBMATRIX IS EQUAL TO ZERO ',A12)",
              {std::string(entry < 0 ? "(TEMPORARY)" : "")});
      return true;
    }
    if (it != 2 && it != 5) return true;  // block-diagonal and symmetric: no cut
    const Int u = it == 2 ? mdi.rowStart(t) : mdi.colStart(t);
    const Int v = it == 2 ? mdi.rowStart(t + 1) : mdi.colStart(t + 1);
    if (LCUT < u) return false;
    if (LCUT < v) {
      // Partition t ends at LCUT and becomes the last one.
      Int startWord = it == 2 ? IPA + 7 + t : IPA + 7 + mdi.NRP() + 1 + t;
      // This word is the start of partition t + 1. With starts 1, 5, 9, 13 and LCUT 6, t is 2 and
      // the 9 becomes 7, leaving partitions 1 to 4 and 5 to 6.
      SCDW00(IARA, startWord, LCUT + 1);
      Int countWord = it == 2 ? IPA + 5 : IPA + 6;
      // Lowering the count is enough to drop the later partitions: the MA runs by block columns,
      // so the entries kept hold their positions.
      SCDW00(IARA, countWord, t);
      if (safe.IERR() < 0) flag = -3;
      return false;
    }
    return true;
  });
  if (flag != 0) fail(flag);
}

}  // namespace pelmox
