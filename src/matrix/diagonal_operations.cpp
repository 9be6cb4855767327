// Diagonal supermatrix operations SQRT28, DINV28 and SUBD25. Each partition of D is read once,
// changed in WORK and written back to its own address; SUBD25 holds D (inverted) and one block
// of A in WORK and reads and writes every stored block of A once, skipping zero blocks.
#include "matrix/diagonal_operations.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "matrix/matrix_messages.hpp"
#include "matrix/supermatrix_block_entries.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_prints.hpp"
#include "datahandling/work_arrays.hpp"

namespace pelmox {

namespace {

// Applies CHANGE to the values of every partition of the diagonal vector D in place. CHANGE
// returns false to refuse a partition, which is then not written back and ends the walk with
// -1. Returns 0, -1 (type, a block without data, a read or a refused partition) or -2 (copy of
// the control data, a write, or WORK too small for a partition).
template <class Change>
Int changeDiagonal(Int IARD, Int IPD, bool& wrongType, Change change) {
  // Lets the callers tell a wrong type from the other causes of -1, so that they can print the
  // matching line.
  wrongType = false;
  if (!validArray(IARD) || IPD < 1) return -2;
  Int pos = 1, next = 0;
  if (!copyMdi(IARD, IPD, pos, next)) return -2;
  const MdiCopy d{&iwork(pos)};
  if (d.type() != kDiagonalVector || !mdiConsistent(d)) {
    wrongType = true;
    return -1;
  }
  const Int file = maFile(d);
  if (safe.IERR() < 0) return -1;
  Real* work = WORK();
  for (Int j = 1; j <= d.NRP(); ++j) {
    const Int n = d.rows(j);
    // The walk changes D as it goes: when it stops at partition 3, for this or a later reason,
    // partitions 1 and 2 already hold their new values.
    if (n > safe.NWORK()) return -2;
    const Int address = maEntry(d, j);
    if (safe.IERR() < 0 || address <= 0) return -1;
    // The transfers take the position by reference, so the block's address is kept apart and ipt
    // is set again before the write, which must go back to the place of the read.
    Int ipt = address;
    MARD02(file, ipt, n, work);
    if (safe.IERR() < 0) return -1;
    if (!change(work, n)) return -1;
    ipt = address;
    MAWT02(file, ipt, n, work);
    if (safe.IERR() < 0) return -2;
  }
  return 0;
}

// The line of a refused type: only a diagonal vector is defined for these operations.
void writeNotDiagonal() { writeIW("(/,5X,'D IS NOT A DIAGONAL MATRIX OF TYPE 2')"); }

}  // namespace

// Takes the root of each magnitude and keeps the sign, so negative elements are no error: 9
// becomes 3, -9 becomes -3 and 0 stays 0.
void SQRT28(Int IARD, Int IPD, Int& IERR) {
  bool wrongType = false;
  IERR = changeDiagonal(IARD, IPD, wrongType, [](Real* v, Int n) {
    for (Int i = 0; i < n; ++i)
      v[i] = v[i] > 0 ? std::sqrt(v[i]) : (v[i] < 0 ? -std::sqrt(-v[i]) : 0.0);
    return true;
  });
  if (IERR != 0) {
    // The walk's -2 is folded into -1, so callers see a single failure flag.
    IERR = -1;
    writeIW("(/,/,/,' *** ERROR RETURN FROM SQRT28 ***',/,/,5X,'ERROR FLAG =',I3)", {IERR});
    if (wrongType) writeNotDiagonal();
  }
}

void DINV28(Int IARD, Int IPD, Int& IERR) {
  bool wrongType = false;
  IERR = changeDiagonal(IARD, IPD, wrongType, [](Real* v, Int n) {
    // The whole partition is searched for a zero before any element changes. For (2, 0, 4) nothing
    // is inverted or written back, while partitions before it are already inverted on the file.
    if (std::any_of(v, v + n, [](Real x) { return x == 0.0; })) return false;
    for (Int i = 0; i < n; ++i) v[i] = 1.0 / v[i];
    return true;
  });
  if (IERR != 0) {
    writeIW("(/,/,/,' *** ERROR RETURN FROM DINV28 ***',/,/,5X,'ERROR FLAG =',I3)", {IERR});
    if (wrongType)
      writeNotDiagonal();
    else if (IERR == -1)
      writeIW("(/,5X,'D CONTAINS ZERO ELEMENTS')");
  }
}

// Scales A in place: D^-1 A D^-1 for IOP 0 with a symmetric A, D^-1 A for IOP 1 with a rectangular
// one. The checks and the inversion of D come before the first write to A, and D on its file is
// left as it was because the inverse exists in WORK alone.
void SUBD25(Int IARD, Int IPD, Int IARA, Int IPA, Int IOP, Real EPS, Int& IERR) {
  IERR = 0;
  static Real timer[3] = {0, 0, 0};
  const bool trace = safe.IPSW02() >= 1;
  auto fail = [&](Int flag, std::string_view cause) {
    IERR = flag;
    writeIW("(/,/,/,' *** ERROR RETURN FROM SUBD25 ***',/,/,'     ERROR FLAG =',I3)", {IERR});
    writeIW("(A)", {std::string(cause)});
  };
  if (trace) {
    writeIW("(/,' ENTERING SUBD25')");
    TIMR00(timer[0], timer[1], timer[2], 2);
  }
  if (safe.IPSW02() >= 2) {
    writeIW("('     INPUT IOP =',I6)", {IOP});
    writeIW("('     INPUT EPS =',1PE14.6)", {EPS});
    const Int option = safe.IPSW02() == 2 ? 1 : 3;
    writeIW("('     ',A,' D :')", {std::string(option == 1 ? "MDI OF MATRIX" : "MATRIX")});
    PRSM05(IARD, IPD, option);
    writeIW("('     ',A,' A :')", {std::string(option == 1 ? "MDI OF MATRIX" : "MATRIX")});
    PRSM05(IARA, IPA, option);
  }
  Int posA = 1, posD = 0, next = 0;
  if (!validArray(IARA) || !validArray(IARD) || IPA < 1 || IPD < 1 ||
      !copyMdi(IARA, IPA, posA, next))
    return fail(-1, "     INPUT MDI IN  D H S -ERROR");
  // D's copy goes directly behind A's, so posD is known only after A has been copied.
  posD = next;
  if (!copyMdi(IARD, IPD, posD, next)) return fail(-1, "     INPUT MDI IN  D H S -ERROR");
  if (next > safe.NIWORK() + 1) return fail(-2, "     LIMITS OF COMMON /IWORK/ EXCEEDED");
  const MdiCopy a{&iwork(posA)}, d{&iwork(posD)};
  if (d.type() != kDiagonalVector ||
      !((IOP == 0 && a.type() == kSymmetric) || (IOP == 1 && a.type() == kRectangular))) {
    fail(-2, "     ERROR IN OPERATION CODE OR MATRIX TYPE");
    writeIW("('     TYPE OF D =',I4,'  TYPE OF A =',I4,'  IOP =',I4)", {d.type(), a.type(), IOP});
    return;
  }
  bool fits = mdiConsistent(d) && mdiConsistent(a) && d.NRP() >= 1 && d.NRP() == a.NRP();
  // Equal partition counts are not enough; every boundary must match, including the one past the
  // last row. Starts 1, 4, 9 mean partitions of 3 and 5 rows and a dimension of 8.
  for (Int p = 1; fits && p <= d.NRP() + 1; ++p) fits = d.rowStart(p) == a.rowStart(p);
  const Int dim = d.rowStart(d.NRP() + 1) - 1;
  if (!fits) {
    fail(-2, "     INCOMPATIBLE MATRIX DIMENSIONS OR SIZES");
    const Int ncpA = a.NCP();
    writeIW(
        "('     DIMENSION OF MATRIX D',I8,/,'     NO. OF PARTITIONS OF D',I8,/,"
        "'     NO. OF ROW PARTITIONS OF A',I8,/,'     NO. OF COLUMN PARTITIONS OF A',I8)",
        {dim, d.NRP(), a.NRP(), ncpA});
    return;
  }
  // h is the longest side of any block, so h * h words hold every block whatever its shape. With
  // sides up to 5 and a dimension of 8, WORK needs 25 + 8 = 33 words.
  Int h = 0;
  for (Int p = 1; p <= a.NRP(); ++p) h = std::max(h, a.rows(p));
  for (Int p = 1; a.type() == kRectangular && p <= a.NCP(); ++p) h = std::max(h, a.cols(p));
  if (dim + h * h > safe.NWORK()) {
    fail(-2, "     LIMITS OF COMMON /WORK/ EXCEEDED");
    const Int nwork = safe.NWORK(), block = h * h;
    writeIW("('     NWORK =',I12,'  BLOCK SIZE =',I10,'  DIMENSION OF D =',I10)",
            {nwork, block, dim});
    return;
  }
  Real* blk = WORK();
  // The block buffer lies at the front of WORK and all of D behind it, so reading blocks of A
  // cannot overwrite the inverse.
  Real* inv = WORK() + h * h;
  const Int fileD = maFile(d), fileA = maFile(a);
  if (safe.IERR() < 0) return fail(-4, "     D H S -ERROR");
  for (Int j = 1; j <= d.NRP(); ++j) {
    const Int address = maEntry(d, j);
    if (safe.IERR() < 0 || address <= 0) return fail(-4, "     D H S -ERROR");
    Int ipt = address;
    // The partitions are joined into one vector indexed by global row: a partition starting at row
    // 4 goes to inv[3] onwards.
    MARD02(fileD, ipt, d.rows(j), inv + d.rowStart(j) - 1);
    if (safe.IERR() < 0) return fail(-4, "     D H S -ERROR");
  }
  for (Int i = 0; i < dim; ++i) {
    // The negated comparison also refuses a NaN, which v < EPS would let through. With a positive
    // EPS, zero and negative elements are refused too. A is still unchanged at this point.
    if (!(inv[i] >= EPS)) {
      fail(-3, "     ELEMENT OF DIAGONAL MATRIX SMALLER THAN EPS DETECTED");
      const Int number = i + 1;
      writeIW(
          "('        ELEMENT NO.=',I10,/,'        ELEMENT    =',1PE14.6,/,"
          "'        EPS        =',1PE14.6)",
          {number, inv[i], EPS});
      return;
    }
    inv[i] = 1.0 / inv[i];
  }
  Int flag = 0, position = 0;
  forEachStoredBlock(a.type(), a.NRP(), a.NCP(), [&](Int m, Int l) {
    // The counter must advance for zero blocks as well, since it numbers A's block entries in the
    // order of the walk; skipping one would pair later blocks with the wrong addresses.
    const Int address = maEntry(a, ++position);
    if (safe.IERR() < 0) {
      flag = -4;
      return false;
    }
    // A zero block stays zero under scaling, so it needs neither a read nor a write.
    if (address <= 0) return true;
    const Int rows = a.rows(m), cols = a.cols(l), r0 = a.rowStart(m) - 1, c0 = a.colStart(l) - 1;
    Int ipt = address;
    MARD02(fileA, ipt, rows * cols, blk);
    if (safe.IERR() < 0) {
      flag = -4;
      return false;
    }
    for (Int c = 0; c < cols; ++c) {
      // Column scaling applies to the symmetric case alone. With d = 2 for the row and d = 4 for
      // the column, an element 24 becomes 24 * 0.5 * 0.25 = 3 for IOP 0 and 12 for IOP 1.
      const Real right = IOP == 0 ? inv[c0 + c] : 1.0;
      for (Int r = 0; r < rows; ++r) blk[r + c * rows] *= inv[r0 + r] * right;
    }
    // The scaled block replaces the one just read. After a failure the blocks before it stay
    // scaled, so repeating the call on the same A would scale them twice.
    ipt = address;
    MAWT02(fileA, ipt, rows * cols, blk);
    if (safe.IERR() < 0) {
      flag = -4;
      return false;
    }
    return true;
  });
  if (flag != 0) return fail(-4, "     D H S -ERROR");
  if (safe.IPSW02() >= 3) PRSM05(IARA, IPA, 3);
  if (trace) {
    writeIW("(/,' LEAVING SUBD25')");
    TIMR00(timer[0], timer[1], timer[2], 3);
  }
}

}  // namespace pelmox
