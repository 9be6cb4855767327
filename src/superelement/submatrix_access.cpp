// REWS50 and MOVE50: one submatrix at a time between a supermatrix on its file and a work area,
// and the transfer of a supermatrix's data between two partitionings.
#include "superelement/submatrix_access.hpp"

#include <algorithm>
#include <string>

#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "matrix/incore_block_operations.hpp"
#include "matrix/supermatrix_control.hpp"
#include "control/line_helpers.hpp"
#include "superelement/superelement_messages.hpp"

namespace pelmox {

// Gives the 1-based place of a partition pair in the matrix's address table: column by column for
// a rectangular matrix, the packed upper triangle for a symmetric one. With 3 row partitions, pair
// (2,3) is 3*2+2=8 when rectangular and 3+2=5 when symmetric. The result is 0 for a pair out of
// range, below the diagonal of a symmetric matrix, off the diagonal of a diagonal one, or of an
// unknown type.
Int submatrixEntryIndex(const Int* MDI, Int IROW, Int ICOL) {
  const Int type = MDI[2], nrp = MDI[5], ncp = MDI[6];
  // A column count of -1 means the columns are partitioned like the rows.
  const Int nc = ncp == -1 ? nrp : ncp;
  if (IROW < 1 || IROW > nrp || ICOL < 1 || ICOL > nc) return 0;
  switch (type) {
    case kRectangular: return nrp * (ICOL - 1) + IROW;
    case kSymmetric: return IROW <= ICOL ? ICOL * (ICOL - 1) / 2 + IROW : 0;
    case kDiagonalVector: return IROW == ICOL ? IROW : 0;
    default: return 0;
  }
}

namespace {

std::string partitionPair(Int IROW, Int ICOL) {
  return seField(IROW, 8) + "," + seField(ICOL, 8);
}

void forPartitionLine(Int IROW, Int ICOL, Int maWord, Int entry) {
  writeMessage("     FOR PARTITION" + partitionPair(IROW, ICOL) + ", MA(" + seField(maWord, 8) +
               ")=" + seField(entry, 12));
}

void leavingLine(Int IOP, Int IROW, Int ICOL, Int IAOLD, Int NROW, Int NCOL) {
  writeMessage("     LEAVING REWS50" + seField(IOP, 8) + seField(IROW, 8) + seField(ICOL, 8) +
               seField(IAOLD, 12) + seField(NROW, 8) + seField(NCOL, 8));
}

}  // namespace

namespace {

// REWS50; without READ a stored submatrix is not read into A (the caller overwrites all of it).
void bringSubmatrix(Int IOP, Int IROW, Int ICOL, const Int* MDI, Int& IAOLD, Int& NROW,
                    Int& NCOL, Int IPRINT, Real* A, Int& IERR, bool read) {
  IERR = 0;
  const Int type = MDI[2], nrp = MDI[5], ncp = MDI[6];
  const Int nc = ncp == -1 ? nrp : ncp;
  if (type != kRectangular && type != kSymmetric && type != kDiagonalVector) {
    IERR = -2;
    seErrorBox("REWS50", IERR);
    writeMessage("     SUPERMATRIX TYPE" + seField(type, 8) + " CAN NOT BE TREATED");
    return;
  }
  const Int index = submatrixEntryIndex(MDI, IROW, ICOL);
  // Partition starts begin at MDI[7], with one extra entry that closes the last partition, so a
  // size is the difference of neighbours: starts 1, 4, 9 give 3 and 5 rows. Column starts follow
  // the row starts only in a rectangular matrix.
  const Int* rowStart = MDI + 7;
  const Int* colStart = type == kRectangular ? MDI + 7 + nrp + 1 : rowStart;
  const Int rows = index > 0 ? rowStart[IROW] - rowStart[IROW - 1] : 0;
  const Int cols = index > 0 ? (type == kDiagonalVector ? 1 : colStart[ICOL] - colStart[ICOL - 1])
                             : 0;
  const Int maxsub = safe.MAXSUB();
  // A partition larger than the work area the caller was asked to provide is refused too.
  if (index == 0 || rows < 1 || cols < 1 || rows * cols > maxsub * maxsub) {
    IERR = -1;
    seErrorBox("REWS50", IERR);
    writeMessage("     PARTITION" + partitionPair(IROW, ICOL) + " IS OUT OF RANGE" +
                 partitionPair(nrp, nc));
    return;
  }
  const Int iama = MDI[3], ipma = MDI[4];
  // Word 1 of MA holds the file number and the addresses start at word 3, hence 2 + index. A
  // positive entry is a stored submatrix, a negative one is space reserved but not yet written,
  // and 0 means no space.
  const Int maWord = 2 + index;
  const Int entry = ICDR00(iama, ipma + maWord - 1);
  Int file = ICDR00(iama, ipma);
  auto dataHandlingFailure = [&] {
    IERR = -4;
    seErrorBox("REWS50", IERR);
    forPartitionLine(IROW, ICOL, maWord, entry);
    leavingLine(IOP, IROW, ICOL, IAOLD, NROW, NCOL);
  };
  // Tested before the entry is used, since a failed control-data read leaves nothing to compare
  // with IAOLD.
  if (safe.IERR() < 0) return dataHandlingFailure();
  // The wanted submatrix is already in A: it is neither written nor read again, so changes the
  // caller made in A survive.
  if (entry > 0 && entry == IAOLD) {
    if (IPRINT >= 4) leavingLine(IOP, IROW, ICOL, IAOLD, NROW, NCOL);
    return;
  }
  // With nonzero IOP the submatrix in A goes back to its address first. This must come before NROW
  // and NCOL are replaced, because they still give the old submatrix's size. IOP 0 drops the
  // contents of A unwritten.
  if (IOP != 0) {
    if (IAOLD > 0) {
      Int ipt = IAOLD;
      MAWT02(file, ipt, NROW * NCOL, A);
    } else if (IAOLD < 0) {
      // A negative old address only warns: nothing is written back and the new submatrix is still
      // brought in, so IERR 4 can accompany a usable result.
      IERR = 4;
      seWarningBox(" *** WARNING      FROM REWS50 ***", "     ERROR FLAG =", IERR);
      writeMessage("     POINTER TO OLD SUBMATRIX, IAOLD:" + seField(IAOLD, 10));
    }
  }
  NROW = rows;
  NCOL = cols;
  if (entry > 0) {
    IAOLD = entry;
    Int ipt = entry;
    if (safe.IERR() >= 0 && read) MARD02(file, ipt, NROW * NCOL, A);
  } else if (IOP > 0) {
    IAOLD = entry;
    IERR = -3;
    seErrorBox("REWS50", IERR);
    forPartitionLine(IROW, ICOL, maWord, entry);
    return;
  } else if (IOP == 0) {
    IAOLD = entry;
    IERR = 1;
    if (safe.IPSW05() > 0) {
      seWarningBox(" *** WARNING      FROM REWS50 ***", "     ERROR FLAG =", IERR);
      forPartitionLine(IROW, ICOL, maWord, entry);
    }
  } else {
    // Negative IOP creates what is missing. An entry of -5000 is space reserved at 5000, which is
    // taken as it is; only an entry of 0 needs new space.
    Int address = -entry;
    if (entry == 0) {
      const Int wanted = file;
      address = IAMD03(file, NROW * NCOL);
      // Space on another file than the matrix's own cannot be recorded in its MA.
      if (safe.IERR() >= 0 && file != wanted) safe.IERR() = -2;
      if (IPRINT > 0 && safe.IERR() >= 0)
        writeMessage("     NEW PARTITION" + partitionPair(IROW, ICOL) + seField(maWord, 8) +
                     seField(address, 12));
    }
    std::fill(A, A + NROW * NCOL, 0.0);
    IAOLD = address;
    Int ip = ipma + maWord - 1;
    // The entry becomes positive here while the zeros exist only in A. The file gets its values
    // when A is written, for instance by the next call with nonzero IOP that passes this IAOLD
    // back.
    if (safe.IERR() >= 0) SCDW00(iama, ip, IAOLD);
  }
  // A data handling failure in any of the transfers above replaces a warning flag set earlier with
  // -4.
  if (safe.IERR() < 0) return dataHandlingFailure();
  if (IPRINT >= 4) leavingLine(IOP, IROW, ICOL, IAOLD, NROW, NCOL);
}

}  // namespace

void REWS50(Int IOP, Int IROW, Int ICOL, const Int* MDI, Int& IAOLD, Int& NROW, Int& NCOL,
            Int IPRINT, Real* A, Int& IERR) {
  bringSubmatrix(IOP, IROW, ICOL, MDI, IAOLD, NROW, NCOL, IPRINT, A, IERR, true);
}

// Works as REWS50 with IOP -1, including the write-back of the old submatrix, but a stored
// submatrix leaves A's previous contents in place. The caller must therefore set every value; only
// newly created submatrices arrive zeroed.
void takeSubmatrixForOverwrite(Int IROW, Int ICOL, const Int* MDI, Int& IAOLD, Int& NROW,
                               Int& NCOL, Real* A, Int& IERR) {
  bringSubmatrix(-1, IROW, ICOL, MDI, IAOLD, NROW, NCOL, 0, A, IERR, false);
}

namespace {

// One submatrix of a supermatrix held in a work area during MOVE50.
struct HeldBlock {
  // Both pointers are borrowed: in MOVE50 they point into IWORK and WORK, which have to keep their
  // contents while the block is in use.
  const Int* mdi = nullptr;
  Real* data = nullptr;
  Int row = 0, col = 0;  // partition pair held (0: none)
  Int address = 0;       // file address (positive), 0 none
  Int rows = 0, cols = 0;
  bool negativeEntry = false;  // reserved space not yet recorded as stored

  Int type() const { return mdi[2]; }
  Int nrp() const { return mdi[5]; }
  Int rowStart(Int p) const { return mdi[7 + p - 1]; }
  Int colStart(Int p) const {
    return type() == kRectangular ? mdi[7 + nrp() + 1 + p - 1] : rowStart(p);
  }
  Int colParts() const { return type() == kRectangular ? mdi[6] : nrp(); }
  // Valid only for a pair with a nonzero index; index 0 would address the word just before the
  // first entry.
  Int entryWord(Int r, Int c) const { return mdi[4] + 1 + submatrixEntryIndex(mdi, r, c); }
  Int entry(Int r, Int c) const { return ICDR00(mdi[3], entryWord(r, c)); }
  Int file() const { return ICDR00(mdi[3], mdi[4]); }

  // Writes the held submatrix back (completing a diagonal symmetric one from its upper
  // triangle) and records a reserved address as stored.
  void writeBack() {
    if (row == 0 || address == 0) return;
    // MOVE50 visits only the upper triangle of partition pairs, so the lower part of a coarser
    // diagonal block may not have been filled. With 3 rows, data[1] (row 2, column 1) takes
    // data[3] (row 1, column 2).
    if (type() == kSymmetric && row == col && rows > 1)
      for (Int j = 0; j < cols; ++j)
        for (Int i = j + 1; i < rows; ++i) data[i + rows * j] = data[j + rows * i];
    if (negativeEntry) {
      Int ip = entryWord(row, col);
      SCDW00(mdi[3], ip, address);
      negativeEntry = false;
    }
    Int ipt = address;
    MAWT02(file(), ipt, rows * cols, data);
  }

  // Brings (R, C) in: zeros for a reserved entry, the stored values for a positive one. False
  // when the entry is 0 (nothing to hold).
  bool hold(Int r, Int c, bool isTarget) {
    // Keeps the block without rereading it, so parts gathered from earlier pairs are not lost.
    if (row == r && col == c) return true;
    // The target's changes exist only in the work area until this write; a source block is simply
    // replaced.
    if (isTarget) writeBack();
    const Int e = entry(r, c);
    row = r;
    col = c;
    rows = rowStart(r + 1) - rowStart(r);
    cols = colStart(c + 1) - colStart(c);
    address = e > 0 ? e : -e;
    negativeEntry = e < 0;
    if (e == 0) {
      // Marks the area as empty, so that a later writeBack does nothing.
      row = col = 0;
      return false;
    }
    if (e < 0) {
      std::fill(data, data + rows * cols, 0.0);
    } else {
      Int ipt = e;
      MARD02(file(), ipt, rows * cols, data);
    }
    return true;
  }
};

// The partitions P of starts S (NP partitions) that overlap the range [FIRST, END).
void overlapping(const HeldBlock& m, bool byColumn, Int first, Int end, Int& lo, Int& hi) {
  const Int np = byColumn ? m.colParts() : m.nrp();
  lo = 1;
  hi = 0;
  for (Int p = 1; p <= np; ++p) {
    const Int s = byColumn ? m.colStart(p) : m.rowStart(p);
    const Int e = byColumn ? m.colStart(p + 1) : m.rowStart(p + 1);
    if (e <= first) lo = p + 1;
    if (s < end) hi = p;
  }
}

}  // namespace

Int rowPartitionOf(const Int* MDI, Int F) {
  const MdiCopy m{MDI};
  Int lo = 1, hi = m.NRP();
  if (hi < 1 || F < m.rowStart(1)) return 0;
  while (lo < hi) {  // invariant: rowStart(lo) <= F, and the answer lies in lo..hi
    // Rounded up, so that lo = mid always advances when two candidates remain; rounding down would
    // loop forever. For starts 1, 4, 9, 12 and F = 5, mid is 2, then 3, and the search ends at 2.
    const Int mid = lo + (hi - lo + 1) / 2;
    if (m.rowStart(mid) <= F) lo = mid;
    else hi = mid - 1;
  }
  // The search never tests the end of the last partition, so a freedom beyond it is turned into 0
  // here.
  return F < m.rowStart(lo + 1) ? lo : 0;
}

// An upper bound: the largest row count times the largest column count, even if no single
// submatrix has both.
Int largestSubmatrix(const Int* MDI) {
  const Int nrp = MDI[5];
  const Int* rs = MDI + 7;
  const Int* cs = MDI[2] == kRectangular ? MDI + 7 + nrp + 1 : rs;
  const Int ncp = MDI[2] == kRectangular ? MDI[6] : nrp;
  Int rows = 0, cols = 0;
  for (Int p = 0; p < nrp; ++p) rows = std::max(rows, rs[p + 1] - rs[p]);
  for (Int p = 0; p < ncp; ++p) cols = std::max(cols, cs[p + 1] - cs[p]);
  return rows * cols;
}

// Moves from B to A when IOP is 2, otherwise from A to B. IERR is -1 for unsuitable types or a
// missing submatrix in A, -2 for too little work area, -3 for a data handling failure and -4 when
// ADDM10 reports an error.
void MOVE50(Int IAA, Int IPA, Int IAB, Int IPB, Int IOP, Int& IERR) {
  IERR = 0;
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessageBlanks(3);
    writeMessage(" *** ERROR RETURN FROM MOVE50 ***");
    writeMessageBlanks(1);
    writeMessage("     ERROR FLAG =" + seField(flag, 3));
  };
  Int posA = 1, nextA = 0, nextB = 0;
  if (!copyMdi(IAA, IPA, posA, nextA)) return fail(-3);
  Int posB = nextA;
  if (!copyMdi(IAB, IPB, posB, nextB)) return fail(-3);
  const Int* mdiA = IWORK() + (posA - 1);
  const Int* mdiB = IWORK() + (posB - 1);
  const Int type = mdiA[2];
  if (type != mdiB[2] || (type != kSymmetric && type != kRectangular)) return fail(-1);
  // Each area holds the largest submatrix of its matrix (a partition may exceed MAXSUB when
  // a caller cuts one of its own, as the transformation of grouped rows does).
  const Int area = std::max({safe.MAXSUB() * safe.MAXSUB(), largestSubmatrix(mdiA),
                             largestSubmatrix(mdiB)});
  if (safe.NWORK() < 2 * area + 1) return fail(-2);
  HeldBlock a{mdiA, WORK()}, b{mdiB, WORK() + area};
  HeldBlock& target = IOP == 2 ? a : b;
  HeldBlock& source = IOP == 2 ? b : a;
  const bool symmetric = type == kSymmetric;
  // The pairs of A form the outer loops, so each block of A stays in while the blocks of B it
  // overlaps pass through. A target block of B may return several times; hold writes it back and
  // rereads it, which preserves the parts already moved.
  for (Int c = 1; c <= a.colParts(); ++c) {
    for (Int r = 1; r <= (symmetric ? c : a.nrp()); ++r) {
      const Int ra0 = a.rowStart(r), ra1 = a.rowStart(r + 1);
      const Int ca0 = a.colStart(c), ca1 = a.colStart(c + 1);
      Int plo, phi, klo, khi;
      overlapping(b, false, ra0, ra1, plo, phi);
      overlapping(b, true, ca0, ca1, klo, khi);
      for (Int k = klo; k <= khi; ++k) {
        for (Int p = plo; p <= std::min(phi, symmetric ? k : phi); ++p) {
          // A pair without space in B is passed over silently, in either direction, whereas a
          // missing block of A ends the move.
          if (b.entry(p, k) == 0) continue;
          if (safe.IERR() < 0) return fail(-3);
          if (!a.hold(r, c, IOP == 2)) return fail(-1);
          b.hold(p, k, IOP != 2);
          if (safe.IERR() < 0) return fail(-3);
          // The common range in the matrix's own numbering, then turned into 1-based positions in
          // each block. If A's block covers rows 4 to 8 as part of [1,9) and B's partition is
          // [4,12), then i0=4 and i1=9: 5 rows, from row 4 in A and row 1 in B.
          const Int i0 = std::max(ra0, b.rowStart(p)), i1 = std::min(ra1, b.rowStart(p + 1));
          const Int j0 = std::max(ca0, b.colStart(k)), j1 = std::min(ca1, b.colStart(k + 1));
          if (i0 >= i1 || j0 >= j1) continue;
          const Int iaRow = i0 - ra0 + 1, iaCol = j0 - ca0 + 1;
          const Int ibRow = i0 - b.rowStart(p) + 1, ibCol = j0 - b.colStart(k) + 1;
          const bool toB = IOP != 2;
          const Int srcRow = toB ? iaRow : ibRow, srcCol = toB ? iaCol : ibCol;
          const Int dstRow = toB ? ibRow : iaRow, dstCol = toB ? ibCol : iaCol;
          Int e = 0;
          ADDM10(source.data, target.data, source.rows, source.cols, target.rows, target.cols,
                 srcRow, srcCol, dstRow, dstCol, i1 - i0, j1 - j0, 0, e);
          if (e != 0) return fail(-4);
        }
      }
    }
  }
  // The last target block has no following hold to write it out.
  target.writeBack();
  if (safe.IERR() < 0) return fail(-3);
}

}  // namespace pelmox
