// Block LU factorisation and solution: GAUS25, SUBS25 and SUBS15. Every operand block is read
// from the file for each use, so that four buffers of one block suffice whatever the order of
// the matrix; the products are MULT10 (dgemm) on the buffers, the diagonal blocks dgetrf and
// dgetrs. The pivots go to words the caller reserved in a control-data array, never to
// absolute words of it (the array may hold other data).
#include "matrix/block_lu.hpp"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "deps/blas_lapack.hpp"
#include "matrix/dense_matrix_print.hpp"
#include "matrix/incore_block_operations.hpp"
#include "matrix/incore_products.hpp"
#include "matrix/matrix_messages.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_transfers.hpp"

namespace pelmox {

namespace {

// With mdi null the second line is dropped and name is not used; otherwise mdi must point to at
// least six words.
void writeLabel(std::string_view routine, Int label, const Int* mdi, std::string_view name) {
  writeIW("(1X,'*** ERROR RETURN FROM LABEL ',I4,' IN ',A)", {label, std::string(routine)});
  if (mdi != nullptr)
    writeIW("(A,'(1-6): ',6I5)",
            {std::string(name), mdi[0], mdi[1], mdi[2], mdi[3], mdi[4], mdi[5]});
}

// C (R x S, leading dimension R) := A' (A stored S x R).
void transposeInto(const Real* a, Int r, Int s, Real* c) {
  // Both arrays are stored by columns. With r = 2 and s = 3, the element in row 1, column 0 of A
  // (index 1) goes to row 0, column 1 of C (index 0 + 1 * 2 = 2). The two arrays must not overlap.
  for (Int j = 0; j < s; ++j)
    for (Int i = 0; i < r; ++i) c[i + j * r] = a[j + i * s];
}

// Pivots of an order-N block: IPVT (8-byte) as dgetrs wants them.
std::vector<int> pivots32(const Int* IPVT, Int n) {
  // The cast to the 4-byte integers of LAPACK can lose high bits without notice, so a range test
  // has to look at IPVT itself, as SUBS15 does, and not at this copy.
  std::vector<int> p(static_cast<std::size_t>(n));
  for (Int i = 0; i < n; ++i) p[i] = static_cast<int>(IPVT[i]);
  return p;
}

// Reads block (I, J) of the MDI copy into BUF; the GETS20 status (0 read, 1 zero block, negative
// a failure).
Int readBlock(Int i, Int j, const Int* mdi, Real* buf, Int lw) {
  // The dimensions that GETS20 returns are dropped: the callers take them from the partition
  // tables, which they have checked against LW beforehand.
  Int rows = 0, cols = 0, idiag = 0, status = 0, id = 0;
  GETS20(i, j, mdi, rows, cols, std::span<Real>(buf, static_cast<std::size_t>(lw)), idiag, status,
         id);
  return status;
}

Int writeBlock(Int i, Int j, const Int* mdi, Int rows, Int cols, const Real* buf, Int lw) {
  Int status = 0, id = 0;
  PUTS20(i, j, mdi, rows, cols, std::span<const Real>(buf, static_cast<std::size_t>(lw)), 0, status,
         id);
  return status;
}

}  // namespace

void SUBS15(const Real* A, Real* B, Int LDA, Int MA, Int NB, const Int* IPVT, Int IOP, Int& IERR) {
  const bool trace = safe.IPSW01() > 0;
  auto entryLines = [&]() {
    for (Int v : {MA, NB, IOP})
      writeIW("(/,1X,'ENTERING KELDAT ROUTINE SUBS15',' WITH MA,NB,IOP=',I5)", {v});
  };
  if (trace) entryLines();
  // MA needs no 32-bit test of its own, because LDA >= MA already bounds it; the casts below rely
  // on that.
  if (MA < 1 || NB < 1 || LDA < MA || !fitsInt32(LDA) || !fitsInt32(NB)) {
    IERR = -1;
    writeIW(
        "(/,1X,'*** ERROR RETURN FROM KELDAT ROUTINE SUBS15 ***',/,5X,'ERROR FLAG IERR = ',"
        "I4,/)",
        {IERR});
    entryLines();
    writeIW("(/,1X,'LEAVING KELDAT ROUTINE SUBS15',/)");
    return;
  }
  const int n = static_cast<int>(MA), nrhs = static_cast<int>(NB), lda = static_cast<int>(LDA);
  const std::vector<int> piv = pivots32(IPVT, MA);
  // Pivots outside the block (read back from damaged control data) would let dgetrs swap rows
  // outside B.
  for (Int i = 0; i < MA; ++i)
    if (IPVT[i] < 1 || IPVT[i] > MA) {
      IERR = -2;
      writeIW("(/,1X,'ENTERING KELDAT ROUTINE SUBS15',' WITH MA,NB,IOP=')");
      writeIW(
          "(1X,'*** ERROR RETURN FROM LABEL 9120 IN SUBS15',/,'    PIVOT',I6,' IS',I12,"
          "' OUTSIDE THE BLOCK')",
          {i + 1, IPVT[i]});
      return;
    }
  int info = 0;
  // The solution replaces B, and the one leading dimension serves both the factors and the
  // right-hand sides. The last argument is the hidden length of the character argument.
  dgetrs_(IOP == 0 ? "N" : "T", &n, &nrhs, A, &lda, piv.data(), B, &lda, &info, 1);
  if (info < 0) {
    IERR = -2;
    writeIW("(/,1X,'ENTERING KELDAT ROUTINE SUBS15',' WITH MA,NB,IOP=')");
    const Int k = -info;
    writeIW(
        "(1X,'*** ERROR RETURN FROM LABEL 9120 IN SUBS15',/,'    INPUT PARAMETER',I2,"
        "'TO GETRS IS WRONG')",
        {k});
    return;
  }
  IERR = 0;
  if (trace) writeIW("(/,1X,'LEAVING KELDAT ROUTINE SUBS15',/)");
}

void GAUS25(const Int* MDIA, Int* IPVT, Real* WORK, Int LW, Int IAPIV, Int IPPIV, Int* IERR) {
  const MdiCopy a{MDIA};
  Real* w1 = WORK;
  Real* w2 = WORK + LW;
  Real* w3 = WORK + 2 * LW;
  Real* w4 = WORK + 3 * LW;
  auto fail = [&](Int flag, Int label, bool withMdi) {
    IERR[0] = flag;
    writeIW("(1X,'*** ERROR RETURN FROM GAUS25')");
    writeLabel("GAUS25", label, withMdi ? MDIA : nullptr, "MDI");
  };
  const Int n = a.NRP();
  // Equal row and column starts make every diagonal block square. Each loop stops at the first
  // mismatch, so the partition tables are read only while the earlier checks hold.
  bool square = a.type() == kRectangular && mdiConsistent(a) && a.NCP() == n;
  for (Int p = 1; square && p <= n + 1; ++p) square = a.rowStart(p) == a.colStart(p);
  Int largest = 0;
  for (Int p = 1; square && p <= n; ++p) largest = std::max(largest, a.rows(p));
  // The square of the largest order bounds every block, since both dimensions come from the same
  // partition.
  if (!square || largest * largest > LW) return fail(-2, 9020, true);
  std::vector<int> piv(static_cast<std::size_t>(largest));
  for (Int j = 1; j <= n; ++j) {
    const Int rj = a.rows(j);
    for (Int i = j; i <= n; ++i) {
      const Int ri = a.rows(i);
      // w1 is kept for the factors of D_J during the whole step, as each block below the diagonal
      // is solved with them. Blocks right of the diagonal use w4, which is free again once they
      // are written.
      Real* target = i == j ? w1 : w4;
      // Status 1, a block without data, is refused here as well as a read failure, whereas SUBS25
      // replaces such blocks by zeros.
      if (readBlock(j, i, MDIA, target, LW) != 0) return fail(-2, 9020, true);
      // Subtracts L~(J,K) U~(K,I) for the finished steps K < J. For J = 3 these are the products
      // with K = 1 and K = 2; for J = 1 there are none.
      for (Int k = 1; k < j; ++k) {
        if (readBlock(j, k, MDIA, w2, LW) != 0) return fail(-2, 9030, true);
        if (readBlock(k, i, MDIA, w3, LW) != 0) return fail(-2, 9040, true);
        Int flag = 0;
        MULT10(w2, w3, target, a.rows(k), rj, ri, -11, flag);
        if (flag != 0) return fail(-1, 9010, true);
      }
      if (i == j) {
        const int order = static_cast<int>(rj);
        int info = 0;
        dgetrf_(&order, &order, w1, &order, piv.data(), &info);
        if (info < 0) {
          IERR[0] = -2;
          writeIW("(1X,'*** ERROR RETURN FROM GAUS25')");
          const Int k = -info;
          writeIW(
              "(1X,'*** ERROR RETURN FROM LABEL 9110 IN GAUS25',/,'    INPUT PARAMETER',"
              "I2,'TO GETRF IS WRONG')",
              {k});
          return;
        }
        // A positive INFO means an exactly zero pivot in that column of the factor. The step stops
        // before the pivots or the block are stored, since a solve would divide by zero.
        if (info > 0) {
          const Int inf = info;
          writeIW("(1X,'*** SUBMATRIX ON DIAGONAL IS SINGULAR',' INFO:',I4)", {inf});
          writeIW("(/,5X,'DIAGONAL BLOCK',I6,2X,'AFTER ATTEMPTED',' FACTORIZATION:',/,/)", {j});
          PRMA05(w1, rj, rj, j);
          IERR[0] = -1002;
          IERR[2] = j;
          IERR[3] = inf;
          writeIW("(1X,'*** ERROR RETURN FROM GAUS25')");
          return;
        }
        // dgetrf counts pivot rows from 1 within the block, and they are stored that way, without
        // the block's row offset.
        for (Int r = 0; r < rj; ++r) IPVT[r] = piv[r];
        // The row start gives each block its own stretch of pivot words: with IPPIV = 101 and row
        // starts 1 and 5, block 1 begins at word 101 and block 2 at word 105. SUBS25 computes the
        // same position.
        Int ip = IPPIV + a.rowStart(j) - 1;
        NCDW01(IAPIV, ip, rj, IPVT);
        if (safe.IERR() < 0) return fail(-1, 9010, true);
      }
      if (writeBlock(j, i, MDIA, rj, ri, target, LW) < 0) return fail(-1, 9050, true);
      if (i == j) continue;
      // L~(I, J) = (A(I, J) - sum L~(I, K) U~(K, J)) D_J^-1.
      if (readBlock(i, j, MDIA, w2, LW) != 0) return fail(-2, 9060, true);
      // w4 can be reused here because U~(J,I) has already been written; w1 must stay untouched.
      for (Int k = 1; k < j; ++k) {
        if (readBlock(i, k, MDIA, w3, LW) != 0) return fail(-2, 9070, true);
        if (readBlock(k, j, MDIA, w4, LW) != 0) return fail(-2, 9080, true);
        Int flag = 0;
        MULT10(w3, w4, w2, a.rows(k), ri, rj, -11, flag);
        if (flag != 0) return fail(-1, 9010, true);
      }
      // X D_J = W is solved as D_J' X' = W', because dgetrs only solves from the left. Hence the
      // transposed copy, the option "T" and the second transposition after the solve.
      transposeInto(w2, rj, ri, w3);
      const int order = static_cast<int>(rj), nrhs = static_cast<int>(ri);
      int info = 0;
      dgetrs_("T", &order, &nrhs, w1, &order, piv.data(), w3, &order, &info, 1);
      if (info < 0) {
        IERR[0] = -2;
        writeIW("(1X,'*** ERROR RETURN FROM GAUS25')");
        const Int k = -info;
        writeIW(
            "(1X,'*** ERROR RETURN FROM LABEL 9120 IN GAUS25',/,'    INPUT PARAMETER',I2,"
            "'TO GETRS IS WRONG')",
            {k});
        return;
      }
      transposeInto(w3, ri, rj, w4);
      if (writeBlock(i, j, MDIA, ri, rj, w4, LW) < 0) return fail(-1, 9090, false);
    }
  }
}

// Each block column of B is carried through both sweeps before the next begins, with B on the file
// holding first Y and then X. GAUS25 must have finished on the same A, partition and pivot words.
void SUBS25(const Int* MDIA, const Int* MDIB, Int* IPVT, Real* WORK, Int LW, Int IAPIV, Int IPPIV,
            Int* IERR) {
  const MdiCopy a{MDIA}, b{MDIB};
  Real* w1 = WORK;
  Real* w2 = WORK + LW;
  Real* w3 = WORK + 2 * LW;
  Real* w4 = WORK + 3 * LW;
  auto fail = [&](Int flag, Int label, const Int* mdi, std::string_view name) {
    IERR[0] = flag;
    writeIW("(1X,'*** ERROR RETURN FROM SUBS25')");
    writeLabel("SUBS25", label, mdi, name);
  };
  const Int n = a.NRP();
  bool fits = a.type() == kRectangular && b.type() == kRectangular && mdiConsistent(a) &&
              mdiConsistent(b) && a.NCP() == n && b.NRP() == n;
  for (Int p = 1; fits && p <= n + 1; ++p) fits = a.rowStart(p) == b.rowStart(p);
  Int largest = 0;
  for (Int p = 1; fits && p <= n; ++p) largest = std::max(largest, a.rows(p));
  // The widest block column of B counts too, as its blocks share the buffers. With A blocks of
  // order 40 and a B column of width 60, LW must be at least 3600, although that block has only
  // 2400 words.
  for (Int p = 1; fits && p <= b.NCP(); ++p) largest = std::max(largest, b.cols(p));
  if (!fits || largest * largest > LW) return fail(-2, 9010, MDIB, "MDIB");
  // Reads block (I, J) of MDI into BUF; a zero block becomes zeros. False on a failure.
  auto read = [&](Int i, Int j, const Int* mdi, Real* buf) {
    const Int status = readBlock(i, j, mdi, buf, LW);
    // The buffer still holds an earlier block, so it has to be cleared before it can stand for a
    // zero block.
    if (status == 1) {
      const MdiCopy m{mdi};
      ZERO10(buf, m.rows(i), m.cols(j));
    }
    return status >= 0;
  };
  for (Int j = 1; j <= b.NCP(); ++j) {
    const Int cj = b.cols(j);
    // Forward: L~ Y = B; block row 1 stays.
    for (Int i = 2; i <= n; ++i) {
      if (!read(i, j, MDIB, w3)) return fail(-1, 9010, MDIB, "MDIB");
      for (Int k = 1; k < i; ++k) {
        if (!read(i, k, MDIA, w2)) return fail(-1, 9020, MDIA, "MDIA");
        if (!read(k, j, MDIB, w4)) return fail(-1, 9030, MDIB, "MDIB");
        Int flag = 0;
        MULT10(w2, w4, w3, a.rows(k), a.rows(i), cj, -11, flag);
        if (flag != 0) return fail(-2, 9040, nullptr, "");
      }
      // Writing even a block that began as zero is needed, since the products may have filled it
      // and later rows read it back.
      if (writeBlock(i, j, MDIB, a.rows(i), cj, w3, LW) < 0) return fail(-1, 9050, MDIB, "MDIB");
    }
    // Backward: U~ X = Y, each block row solved with its D_i.
    for (Int i = n; i >= 1; --i) {
      const Int ri = a.rows(i);
      if (!read(i, i, MDIA, w1)) return fail(-1, 9060, MDIA, "MDIA");
      if (!read(i, j, MDIB, w3)) return fail(-1, 9070, MDIB, "MDIB");
      for (Int k = i + 1; k <= n; ++k) {
        if (!read(i, k, MDIA, w2)) return fail(-1, 9080, MDIA, "MDIA");
        if (!read(k, j, MDIB, w4)) return fail(-1, 9090, MDIB, "MDIB");
        Int flag = 0;
        MULT10(w2, w4, w3, a.rows(k), ri, cj, -11, flag);
        if (flag != 0) return fail(-2, 9100, nullptr, "");
      }
      Int ip = IPPIV + a.rowStart(i) - 1;
      NCDR01(IAPIV, ip, ri, IPVT);
      if (safe.IERR() < 0) return fail(-2, 9110, nullptr, "");
      Int flag = 0;
      // w3 now holds the right-hand side less the known part, and w1 has kept the factors of D_I,
      // as the products use only the other three buffers.
      SUBS15(w1, w3, ri, ri, cj, IPVT, 0, flag);
      if (flag != 0) return fail(-3, 9120, nullptr, "");
      if (writeBlock(i, j, MDIB, ri, cj, w3, LW) < 0) return fail(-1, 9130, MDIB, "MDIB");
    }
  }
}

}  // namespace pelmox
