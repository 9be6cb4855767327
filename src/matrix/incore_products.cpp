// In-core dense products: MULT10 with its operation code, the four symmetric-result product
// kernels and their eight column kernels, MDIA11, MULD11 and MCON11. The general product is
// one dgemm over the whole matrices; the column kernels keep their own loops because they
// skip groups of zero multipliers (sparse transformations, unit vectors), which BLAS does not.
#include "matrix/incore_products.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "datahandling/safe_parameters.hpp"
#include "deps/blas_lapack.hpp"
#include "matrix/incore_block_operations.hpp"
#include "matrix/matrix_messages.hpp"

namespace pelmox {

namespace {

inline int i32(Int v) { return static_cast<int>(v); }

// Y := F·X (ADD false) or Y += F·X over N values, X at stride INCX and Y at stride INCY.
void scaledInto(int n, Real f, const Real* x, int incx, Real* y, int incy, bool add) {
  if (add) {
    daxpy_(&n, &f, x, &incx, y, &incy);
  } else {
    dcopy_(&n, x, &incx, y, &incy);
    dscal_(&n, &f, y, &incy);
  }
}

// One column kernel: Y(1..M) +-= op(A)·X over the inner dimension L, X read at stride INCX.
// Without TRANS, A is M x L and a(i,k) = A[(i-1) + (k-1)·LDA]; with TRANS, A is stored L x M
// and the multiplier of x(k) for y(i) is A[(k-1) + (i-1)·LDA]. The inner dimension is taken
// as a lone first column when L is odd, then a pair when L mod 4 >= 2, then groups of four;
// a piece whose multipliers all compare equal to 0.0 is skipped.
template <bool kAdd, bool kTrans>
void columnKernel(Int M, Real* Y, Int L, Int INCX, const Real* X, Int LDA, const Real* A) {
  if (M <= 0 || L <= 0) return;
  auto x = [&](Int k) { return X[(k - 1) * INCX]; };
  // Pointer to the multipliers of x(k): column k of A (stride 1 over i), or row k of the stored
  // A (stride LDA over i).
  auto lane = [&](Int k) { return kTrans ? A + (k - 1) : A + (k - 1) * LDA; };
  const Int step = kTrans ? LDA : 1;

  if (L % 2 == 1) {
    const Real x1 = x(1);
    if (x1 != 0.0) {
      const Real* a1 = lane(1);
      for (Int i = 0; i < M; ++i) {
        const Real a = a1[i * step];
        Y[i] = kAdd ? a * x1 + Y[i] : Y[i] - a * x1;
      }
    }
  }
  const Int f = L % 4;
  if (f >= 2) {
    const Real x1 = x(f - 1), x2 = x(f);
    if (!(x1 == 0.0 && x2 == 0.0)) {
      const Real* a1 = lane(f - 1);
      const Real* a2 = lane(f);
      for (Int i = 0; i < M; ++i) {
        const Real p = a1[i * step], q = a2[i * step];
        Y[i] = kAdd ? p * x1 + Y[i] + q * x2 : Y[i] - p * x1 - q * x2;
      }
    }
  }
  for (Int k = f + 1; k <= L - 3; k += 4) {
    const Real x1 = x(k), x2 = x(k + 1), x3 = x(k + 2), x4 = x(k + 3);
    if (x1 == 0.0 && x2 == 0.0 && x3 == 0.0 && x4 == 0.0) continue;
    const Real* a1 = lane(k);
    const Real* a2 = lane(k + 1);
    const Real* a3 = lane(k + 2);
    const Real* a4 = lane(k + 3);
    for (Int i = 0; i < M; ++i) {
      const Int o = i * step;
      Y[i] = kAdd ? a1[o] * x1 + Y[i] + a2[o] * x2 + a3[o] * x3 + a4[o] * x4
                  : Y[i] - a1[o] * x1 - a2[o] * x2 - a3[o] * x3 - a4[o] * x4;
    }
  }
}

// The four product kernels differ in whether A is transposed (its lane for result rows r..M
// starts at its column r instead of its row r) and whether B is (x is row j of B at stride LDB
// instead of column j); each column goes through the column kernel of its kind (GAXP10 ..
// GSTM10).
template <bool kTransA, bool kTransB>
void productKernel(const Real* A, Int LDA, Int M, Int L, const Real* B, Int LDB, Int N, Real* C,
                   Int LDC, Int ISW) {
  const Int mag = std::llabs(ISW);
  if (!(mag == 1 || mag == 2 || mag == 10 || mag == 20)) return;
  const bool set = (mag == 1 || mag == 10);
  const bool lower = mag >= 10;
  const bool add = ISW > 0;
  for (Int j = 1; j <= N; ++j) {
    const Int r0 = lower ? j : 1;
    if (r0 > M) break;
    const Int rows = M - r0 + 1;
    Real* y = C + (r0 - 1) + (j - 1) * LDC;
    if (set) std::fill(y, y + rows, 0.0);
    const Real* a = kTransA ? A + (r0 - 1) * LDA : A + (r0 - 1);
    const Real* x = kTransB ? B + (j - 1) : B + (j - 1) * LDB;
    if constexpr (kTransB) {
      if constexpr (kTransA) add ? GSTP10(rows, y, L, LDB, x, LDA, a) : GSTM10(rows, y, L, LDB, x, LDA, a);
      else add ? GSXP10(rows, y, L, LDB, x, LDA, a) : GSXM10(rows, y, L, LDB, x, LDA, a);
    } else {
      if constexpr (kTransA) add ? GATP10(rows, y, L, LDA, x, a) : GATM10(rows, y, L, LDA, x, a);
      else add ? GAXP10(rows, y, L, LDA, x, a) : GAXM10(rows, y, L, LDA, x, a);
    }
  }
}

}  // namespace

void GAXP10(Int M, Real* Y, Int L, Int LDA, const Real* X, const Real* A) {
  columnKernel<true, false>(M, Y, L, 1, X, LDA, A);
}
void GAXM10(Int M, Real* Y, Int L, Int LDA, const Real* X, const Real* A) {
  columnKernel<false, false>(M, Y, L, 1, X, LDA, A);
}
void GATP10(Int M, Real* Y, Int L, Int LDA, const Real* X, const Real* A) {
  columnKernel<true, true>(M, Y, L, 1, X, LDA, A);
}
void GATM10(Int M, Real* Y, Int L, Int LDA, const Real* X, const Real* A) {
  columnKernel<false, true>(M, Y, L, 1, X, LDA, A);
}
void GSXP10(Int M, Real* Y, Int L, Int INCX, const Real* X, Int LDA, const Real* A) {
  columnKernel<true, false>(M, Y, L, INCX, X, LDA, A);
}
void GSXM10(Int M, Real* Y, Int L, Int INCX, const Real* X, Int LDA, const Real* A) {
  columnKernel<false, false>(M, Y, L, INCX, X, LDA, A);
}
void GSTP10(Int M, Real* Y, Int L, Int INCX, const Real* X, Int LDA, const Real* A) {
  columnKernel<true, true>(M, Y, L, INCX, X, LDA, A);
}
void GSTM10(Int M, Real* Y, Int L, Int INCX, const Real* X, Int LDA, const Real* A) {
  columnKernel<false, true>(M, Y, L, INCX, X, LDA, A);
}

void MUAB10(const Real* A, Int LDA, Int M, Int L, const Real* B, Int LDB, Int N, Real* C,
            Int LDC, Int ISW) {
  productKernel<false, false>(A, LDA, M, L, B, LDB, N, C, LDC, ISW);
}
void MUTB10(const Real* A, Int LDA, Int L, Int M, const Real* B, Int LDB, Int N, Real* C,
            Int LDC, Int ISW) {
  productKernel<true, false>(A, LDA, M, L, B, LDB, N, C, LDC, ISW);
}
void MUAT10(const Real* A, Int LDA, Int M, Int L, const Real* B, Int LDB, Int N, Real* C,
            Int LDC, Int ISW) {
  productKernel<false, true>(A, LDA, M, L, B, LDB, N, C, LDC, ISW);
}
void MUTT10(const Real* A, Int LDA, Int L, Int M, const Real* B, Int LDB, Int N, Real* C,
            Int LDC, Int ISW) {
  productKernel<true, true>(A, LDA, M, L, B, LDB, N, C, LDC, ISW);
}

void MULT10(const Real* A, const Real* B, Real* C, Int L, Int MC, Int NC, Int IOP, Int& IERR) {
  static constexpr std::string_view kEnter = "ENTERING KELDAT ROUTINE MULT10";
  static constexpr std::string_view kWith = " WITH L,MC,NC,IOP=";
  static constexpr std::string_view kLeave = "LEAVING  KELDAT ROUTINE MULT10";
  if (safe.IPSW01() > 0) writeKernelTrace(kEnter, kWith, {L, MC, NC, IOP});
  auto reject = [&]() {
    IERR = -1;
    writeKernelError("*** ERROR RETURN FROM  KELDAT ROUTINE MULT10 ***", "ERROR FLAG IERR = ",
                     IERR);
    writeKernelTrace(kEnter, kWith, {L, MC, NC, IOP});
    writeKernelLeaving(kLeave);
  };
  // Dimensions and code are 32-bit values (BLAS takes 32-bit integers): outside that range
  // they are refused rather than cut to their low half.
  if (!fitsInt32(L) || !fitsInt32(MC) || !fitsInt32(NC) || !fitsInt32(IOP) || L < 1 ||
      MC < 1 || NC < 1) {
    reject();
    return;
  }
  const Int mag = std::llabs(IOP);
  if (mag < 20) {
    const Int digit = mag % 10;
    const bool ta = (digit == 2 || digit == 4);
    const bool tb = (digit == 3 || digit == 4);
    const int l = i32(L), mc = i32(MC), nc = i32(NC);
    const int lda = ta ? l : mc;
    const int ldb = tb ? nc : l;
    const Real alpha = IOP < 0 ? -1.0 : 1.0;
    const Real beta = mag >= 10 ? 1.0 : 0.0;
    dgemm_(ta ? "T" : "N", tb ? "T" : "N", &mc, &nc, &l, &alpha, A, &lda, B, &ldb, &beta, C, &mc,
           1, 1);
    return;
  }
  // Symmetric results: codes 21..24 and 31..34 with a square C; the codes from 41 up have no
  // defined product and are refused with the others.
  const Int k = mag - 20;
  const Int d = k % 10;
  if (mag == 20 || MC != NC || d == 0 || d > 4 || k > 14) {
    reject();
    return;
  }
  Int isw = k < 10 ? 10 : 20;
  if (IOP < 0) isw = -isw;
  switch (d) {
    case 1: MUAB10(A, MC, MC, L, B, L, NC, C, MC, isw); break;
    case 2: MUTB10(A, L, L, MC, B, L, NC, C, MC, isw); break;
    case 3: MUAT10(A, MC, MC, L, B, NC, NC, C, MC, isw); break;
    default: MUTT10(A, L, L, MC, B, NC, NC, C, MC, isw); break;
  }
  // Mirror the lower triangle into the upper one, whatever C held there.
  for (Int j = 2; j <= MC; ++j)
    for (Int i = 1; i < j; ++i) C[(i - 1) + (j - 1) * MC] = C[(j - 1) + (i - 1) * MC];
  if (safe.IPSW01() > 0) writeKernelLeaving(kLeave);
}

void MDIA11(const Real* A, const Real* B, Real* D, Int L, Int MD, Int IOP, Int& IERR) {
  static constexpr std::string_view kEnter = "ENTERING KELDAT ROUTINE MDIA11";
  static constexpr std::string_view kWith = " WITH L,MD,IOP=";
  static constexpr std::string_view kLeave = "LEAVING  KELDAT ROUTINE MDIA11";
  IERR = 0;
  if (safe.IPSW01() > 0) writeKernelTrace(kEnter, kWith, {L, MD, IOP});
  const Int mag = IOP < 0 ? -IOP : IOP;
  const Int m = mag <= 10 ? mag : mag - 10;
  // ddot takes 32-bit counts and strides; larger dimensions are refused.
  if (L < 1 || MD < 1 || !fitsInt32(L) || !fitsInt32(MD) || m < 1 || m > 4 ||
      !fitsInt32(L * MD)) {
    IERR = -1;
    writeKernelError("*** ERROR RETURN FROM  KELDAT ROUTINE MDIA11 ***", "ERROR FLAG IERR = ",
                     IERR);
    writeKernelTrace(kEnter, kWith, {L, MD, IOP});
    writeKernelLeaving(kLeave);
    return;
  }
  const Real alpha = IOP < 0 ? -1.0 : 1.0;
  const bool add = mag > 10;
  const int l = i32(L), rowStride = i32(MD), one = 1;
  // Row i of an MD x L matrix starts at element i with stride MD; column i of an L x MD matrix
  // starts at element (i-1)·L + 1 with stride 1.
  const bool aRow = (m == 1 || m == 3);
  const bool bRow = (m == 3 || m == 4);
  for (Int i = 1; i <= MD; ++i) {
    const Real* u = aRow ? A + (i - 1) : A + (i - 1) * L;
    const Real* v = bRow ? B + (i - 1) : B + (i - 1) * L;
    const int incu = aRow ? rowStride : one;
    const int incv = bRow ? rowStride : one;
    const Real s = ddot_(&l, u, &incu, v, &incv);
    D[i - 1] = add ? alpha * s + D[i - 1] : alpha * s;
  }
  if (safe.IPSW01() > 0) writeKernelLeaving(kLeave);
}

namespace {

// Y := ALPHA·(X ∘ Y) over N values with BLAS strides; ALPHA 0 sets Y to zero without reading X.
void hadamardSet(Int N, Real alpha, const Real* X, Int incx, Real* Y, Int incy) {
  for (Int i = 0; i < N; ++i) {
    Real& y = Y[i * incy];
    y = alpha == 0.0 ? 0.0 : alpha * (X[i * incx] * y);
  }
}

// Z := Z + ALPHA·(X ∘ Y) over N values with BLAS strides; ALPHA 0 does nothing.
void hadamardAdd(Int N, Real alpha, const Real* X, Int incx, const Real* Y, Int incy, Real* Z,
                 Int incz) {
  if (alpha == 0.0) return;
  for (Int i = 0; i < N; ++i) Z[i * incz] += alpha * (X[i * incx] * Y[i * incy]);
}

}  // namespace

void MULD11(const Real* A, const Real* B, Real* C, Int MC, Int NC, Int I1, Int I2, Int IOP,
            Int& IERR) {
  static constexpr std::string_view kEnter = "ENTERING KELDAT ROUTINE MULD11";
  static constexpr std::string_view kWith = " WITH MC,NC,I1,I2,IOP=";
  static constexpr std::string_view kLeave = "LEAVING  KELDAT ROUTINE MULD11";
  IERR = 0;
  if (safe.IPSW01() > 0) writeKernelTrace(kEnter, kWith, {MC, NC, I1, I2, IOP});
  const Int mag = IOP < 0 ? -IOP : IOP;
  const Int m = mag <= 10 ? mag : mag - 10;
  bool ok = MC >= 1 && NC >= 1 && (I2 == 1 || I2 == 2) && (I1 >= 1 && I1 <= 3) && m >= 1 &&
            m <= 4 && fitsInt32(MC) && fitsInt32(NC) && fitsInt32(MC + 1);
  if (ok && (I2 == 2 || I1 == 3) && MC != NC) ok = false;
  if (!ok) {
    IERR = -1;
    writeKernelError("*** ERROR RETURN FROM  KELDAT ROUTINE MULD11 ***", "ERROR FLAG IERR = ",
                     IERR);
    writeKernelTrace(kEnter, kWith, {MC, NC, I1, I2, IOP});
    writeKernelLeaving(kLeave);
    return;
  }
  const Real alpha = IOP < 0 ? -1.0 : 1.0;
  const bool add = mag > 10;
  const int one = 1, mc = i32(MC), nc = i32(NC), diag = i32(MC + 1);
  if (I1 == 1 && I2 == 1) {
    // A full, B diagonal: column j of C from column j of A (or row j of A stored NC x MC).
    const bool transA = (m == 2 || m == 4);
    const int inc = transA ? nc : one;
    for (Int j = 1; j <= NC; ++j) {
      const Real* src = transA ? A + (j - 1) : A + (j - 1) * MC;
      Real* col = C + (j - 1) * MC;
      scaledInto(mc, alpha * B[j - 1], src, inc, col, one, add);
    }
  } else if (I1 == 2 && I2 == 1) {
    // A diagonal, B full: row i of C from row i of B (or column i of B stored NC x MC).
    const bool transB = (m == 3 || m == 4);
    for (Int i = 1; i <= MC; ++i) {
      const Real* src = transB ? B + (i - 1) * NC : B + (i - 1);
      const int inc = transB ? one : mc;
      Real* row = C + (i - 1);
      scaledInto(nc, alpha * A[i - 1], src, inc, row, mc, add);
    }
  } else if (I1 == 3 && I2 == 1) {
    if (add) {
      hadamardAdd(MC, alpha, A, 1, B, 1, C, MC + 1);
    } else {
      ZERO10(C, MC, MC);
      dcopy_(&mc, A, &one, C, &diag);
      hadamardSet(MC, alpha, B, 1, C, MC + 1);
    }
  } else {
    // Diagonal result: the diagonal of the full operand (or the vector a) times the vector.
    // First factor: A's diagonal (I1 1) or the vector a; second: B's diagonal (I1 2) or b.
    const Int aInc = I1 == 1 ? MC + 1 : 1;
    const Int bInc = I1 == 2 ? MC + 1 : 1;
    if (add) {
      hadamardAdd(MC, alpha, A, aInc, B, bInc, C, 1);
    } else {
      const int inc = i32(aInc);
      dcopy_(&mc, A, &inc, C, &one);
      hadamardSet(MC, alpha, B, bInc, C, 1);
    }
  }
  if (safe.IPSW01() > 0) writeKernelLeaving(kLeave);
}

void MCON11(const Real* A, const Real* B, Real* C, Int MA, Int NA, Int& IERR) {
  static constexpr std::string_view kEnter = "ENTERING KELDAT ROUTINE MCON11";
  static constexpr std::string_view kWith = " WITH MA,NA =";
  static constexpr std::string_view kLeave = "LEAVING KELDAT ROUTINE MCON11";
  if (safe.IPSW01() > 0) writeKernelTrace(kEnter, kWith, {MA, NA});
  if (!fitsInt32(MA) || !fitsInt32(NA) || MA < 1 || MA > kScratchVectorLength || NA < 1) {
    IERR = -1;
    writeKernelError("*** ERROR RETURN FROM KELDAT ROUTINE MCON11 ***", "ERROR FLAG IERR = ",
                     IERR);
    writeKernelTrace(kEnter, kWith, {MA, NA});
    writeKernelLeaving(kLeave);
    return;
  }
  std::array<Real, kScratchVectorLength> w;
  for (Int i = 1; i <= NA; ++i) {
    Real* ci = C + (i - 1) + (i - 1) * NA;  // C(i, i)
    const Int rows = NA - i + 1;
    std::fill(ci, ci + rows, 0.0);
    // w := B·A(:, i), skipping groups of zero multipliers of the transformation.
    std::fill(w.begin(), w.begin() + MA, 0.0);
    GAXP10(MA, w.data(), MA, MA, A + (i - 1) * MA, B);
    // C(i..NA, i) += A(:, i..NA)'·w.
    GATP10(rows, ci, MA, MA, w.data(), A + (i - 1) * MA);
    // Row i from column i.
    for (Int j = 1; j < rows; ++j) ci[j * NA] = ci[j];
  }
  if (safe.IPSW01() > 0) writeKernelLeaving(kLeave);
}

}  // namespace pelmox
