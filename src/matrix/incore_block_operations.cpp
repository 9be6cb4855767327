// In-core block operations: ADDM10, INSM11, EXTM11, MCMA11, MAMC11, ZERO10, SCAL10, DOTP10.
// Each inner loop is one BLAS call per column, row or band position; the small-matrix
// transformations of MCMA11/MAMC11 work in place through one scratch vector of at most 300
// values, kept on the stack so that the routines are reentrant.
#include "matrix/incore_block_operations.hpp"

#include <algorithm>
#include <array>

#include "datahandling/safe_parameters.hpp"
#include "deps/blas_lapack.hpp"
#include "matrix/matrix_messages.hpp"

namespace pelmox {

namespace {

// Column-major element (I, J) (1-based) of a matrix with LD rows.
inline std::size_t at(Int I, Int J, Int LD) {
  return static_cast<std::size_t>((I - 1) + (J - 1) * LD);
}

// BLAS vector calls take 32-bit counts and strides; every caller has checked the range.
inline int i32(Int v) { return static_cast<int>(v); }

// Whether the block of COUNT rows (or columns) from FIRST lies inside 1..SIZE; written so
// that no sum can overflow.
inline bool inside(Int first, Int count, Int size) {
  return first >= 1 && count >= 1 && size >= 1 && first <= size && count <= size - first + 1;
}

}  // namespace

void ADDM10(const Real* A, Real* B, Int MA, Int NA, Int MB, Int NB, Int IA, Int JA, Int IB,
            Int JB, Int M, Int N, Int IOP, Int& IERR) {
  static constexpr std::string_view kEnter = "ENTERING KELDAT ROUTINE ADDM10";
  static constexpr std::string_view kWith = " WITH MA,NA,MB,NB,IA,JA,IB,JB,M,N,IOP = ";
  IERR = 0;
  if (safe.IPSW01() > 0) writeKernelTrace(kEnter, kWith, {MA, NA, MB, NB, IA, JA, IB, JB, M, N, IOP});

  // Decode the code into a case and the shape (R, S) of the target area.
  enum Case { kCopy, kAdd, kTransCopy, kTransAdd, kPackedCopy, kPackedAdd, kReject };
  const Real s = IOP < 0 ? -1.0 : 1.0;
  const Int a = IOP < 0 ? -IOP : IOP;
  Case op = kReject;
  Int R = M, S = N;
  if (a == 0) {
    op = kCopy;
  } else if (a == 1) {
    op = kAdd;
  } else if (a >= 10) {
    // Codes from 10 up move the block transposed: B's area is N x M.
    R = N;
    S = M;
    if (IOP == -10 || a == 12 || a == 20) op = kPackedCopy;
    else if (a == 10) op = kTransCopy;
    else if (a == 11) op = kTransAdd;
    else if (a == 21) op = kPackedAdd;
  }
  const bool fits = inside(IA, M, MA) && inside(JA, N, NA) && inside(IB, R, MB) &&
                    inside(JB, S, NB) && fitsInt32(M) && fitsInt32(N) && fitsInt32(MA) &&
                    fitsInt32(MB);
  if (op == kReject || !fits) {
    IERR = -1;
    writeKernelError("*** ERROR RETURN FROM KELDAT ROUTINE ADDM10 ***",
                     "INPUT ERROR ,ERROR FLAG IERR = ", IERR);
    writeKernelTrace(kEnter, kWith, {MA, NA, MB, NB, IA, JA, IB, JB, M, N, IOP});
    writeKernelLeaving("LEAVING KELDAT ROUTINE ADDM10");
    return;
  }

  const int one = 1;
  const int m = i32(M), n = i32(N), lda = i32(MA);
  switch (op) {
    case kCopy:
      for (Int j = 0; j < N; ++j) dcopy_(&m, A + at(IA, JA + j, MA), &one, B + at(IB, JB + j, MB), &one);
      break;
    case kAdd:
      for (Int j = 0; j < N; ++j)
        daxpy_(&m, &s, A + at(IA, JA + j, MA), &one, B + at(IB, JB + j, MB), &one);
      break;
    case kTransCopy:
      for (Int i = 0; i < M; ++i) dcopy_(&n, A + at(IA + i, JA, MA), &lda, B + at(IB, JB + i, MB), &one);
      break;
    case kTransAdd:
      for (Int i = 0; i < M; ++i)
        daxpy_(&n, &s, A + at(IA + i, JA, MA), &lda, B + at(IB, JB + i, MB), &one);
      break;
    case kPackedCopy:
    case kPackedAdd:
      // Row i of the block goes into column j = JB + i - 1 of the symmetric matrix, from row
      // max(IB, j) down to IB + N - 1; values above B's diagonal are skipped.
      for (Int i = 1; i <= M; ++i) {
        const Int j = JB + i - 1;
        const Int r0 = std::max(IB, j);
        const Int rEnd = IB + N - 1;
        if (r0 > rEnd) continue;
        const int count = i32(rEnd - r0 + 1);
        const Real* src = A + at(IA + i - 1, JA + r0 - IB, MA);
        Real* dst = B + (packedPosition(r0, j, MB) - 1);
        if (op == kPackedCopy)
          dcopy_(&count, src, &lda, dst, &one);
        else
          daxpy_(&count, &s, src, &lda, dst, &one);
      }
      break;
    case kReject:
      break;
  }
  if (safe.IPSW01() > 0) writeKernelLeaving("LEAVING KELDAT ROUTINE ADDM10");
}

void INSM11(const Real* A, Real* B, Int MA, Int NA, Int MB, Int NB, Int IB, Int JB, Int IOP,
            Int& IERR) {
  static constexpr std::string_view kEnter = "ENTERING KELDAT ROUTINE INSM11";
  static constexpr std::string_view kWith = " WITH MA,NA,MB,NB,IB,JB=";
  if (safe.IPSW01() > 0) {
    writeKernelTrace(kEnter, kWith, {MA, NA, MB, NB, IB, JB});
    writeIW("(5X,'IOP=',I5)", {IOP});
  }
  // The arguments are evaluated as 32-bit values; values outside that range are refused.
  const bool ok = fitsInt32(MA) && fitsInt32(NA) && fitsInt32(MB) && fitsInt32(NB) &&
                  fitsInt32(IB) && fitsInt32(JB) && inside(IB, MA, MB) && inside(JB, NA, NB) &&
                  (IOP == 0 || IOP == 1 || IOP == -1);
  if (!ok) {
    IERR = -1;
    writeKernelError("*** ERROR RETURN FROM KELDAT ROUTINE INSM11 ***", "ERROR FLAG IERR = ", IERR);
    writeKernelTrace(kEnter, kWith, {MA, NA, MB, NB, IB, JB});
    writeKernelLeaving("LEAVING KELDAT ROUTINE INSM11");
    return;
  }
  const int one = 1, m = i32(MA);
  const Real s = IOP < 0 ? -1.0 : 1.0;
  for (Int j = 1; j <= NA; ++j) {
    const Real* src = A + at(1, j, MA);
    Real* dst = B + at(IB, JB + j - 1, MB);
    if (IOP == 0)
      dcopy_(&m, src, &one, dst, &one);
    else
      daxpy_(&m, &s, src, &one, dst, &one);
  }
  if (safe.IPSW01() > 0) writeKernelLeaving("LEAVING KELDAT ROUTINE INSM11");
}

void EXTM11(const Real* A, Real* B, Int MA, Int NA, Int MB, Int NB, Int IA, Int JA, Int& IERR) {
  static constexpr std::string_view kEnter = "ENTERING KELDAT ROUTINE EXTM11";
  static constexpr std::string_view kWith = " WITH MA,NA,MB,NB,IA,JA=";
  IERR = 0;
  if (safe.IPSW01() > 0) writeKernelTrace(kEnter, kWith, {MA, NA, MB, NB, IA, JA});
  if (!(inside(IA, MB, MA) && inside(JA, NB, NA) && fitsInt32(MB))) {
    IERR = -1;
    writeKernelError("*** ERROR RETURN FROM KELDAT ROUTINE EXTM11 ***", "ERROR FLAG IERR = ", IERR);
    writeKernelTrace(kEnter, kWith, {MA, NA, MB, NB, IA, JA});
    return;
  }
  const int one = 1, m = i32(MB);
  for (Int j = 1; j <= NB; ++j) dcopy_(&m, A + at(IA, JA + j - 1, MA), &one, B + at(1, j, MB), &one);
  if (safe.IPSW01() > 0) writeKernelLeaving("LEAVING KELDAT ROUTINE EXTM11");
}

namespace {

// Shared body of MCMA11 (rows, ROWS true) and MAMC11 (columns).
void transformBand(Real* A, const Real* B, Int MA, Int NA, Int MB, Int IC, Int IOP, Int& IERR,
                   bool rows) {
  const std::string_view name = rows ? "MCMA11" : "MAMC11";
  const std::string enter = "ENTERING KELDAT ROUTINE " + std::string(name);
  static constexpr std::string_view kWith = " WITH MA,NA,MB,IC,IOP=";
  IERR = 0;
  if (safe.IPSW01() > 0) writeKernelTrace(enter, kWith, {MA, NA, MB, IC, IOP});
  // The band must lie inside A; IC below 1 is refused as well.
  const Int extent = rows ? MA : NA;
  const bool ok = MA >= 1 && NA >= 1 && MB >= 1 && MB <= kScratchVectorLength &&
                  fitsInt32(MA) && inside(IC, MB, extent) && (IOP == 1 || IOP == -1);
  if (!ok) {
    IERR = -1;
    writeKernelError("*** ERROR RETURN FROM KELDAT ROUTINE " + std::string(name) + " ***",
                     "ERROR FLAG IERR = ", IERR);
    writeKernelTrace(enter, kWith, {MA, NA, MB, IC, IOP});
    writeKernelLeaving("LEAVING KELDAT ROUTINE " + std::string(name));
    return;
  }
  std::array<Real, kScratchVectorLength> w;
  const int one = 1, mb = i32(MB), lda = i32(MA);
  const Real oneR = 1.0, zero = 0.0;
  if (rows) {
    // Column j: w := A(IC.., j); A(IC.., j) := op(B)·w.
    const char* trans = IOP == 1 ? "N" : "T";
    for (Int j = 1; j <= NA; ++j) {
      Real* band = A + at(IC, j, MA);
      dcopy_(&mb, band, &one, w.data(), &one);
      dgemv_(trans, &mb, &mb, &oneR, B, &mb, w.data(), &one, &zero, band, &one, 1);
    }
  } else {
    // Row i: w := A(i, IC..); A(i, IC..) := w·op(B), i.e. op(B)'·w.
    const char* trans = IOP == 1 ? "T" : "N";
    for (Int i = 1; i <= MA; ++i) {
      Real* band = A + at(i, IC, MA);
      dcopy_(&mb, band, &lda, w.data(), &one);
      dgemv_(trans, &mb, &mb, &oneR, B, &mb, w.data(), &one, &zero, band, &lda, 1);
    }
  }
  if (safe.IPSW01() > 0) writeKernelLeaving("LEAVING KELDAT ROUTINE " + std::string(name));
}

}  // namespace

void MCMA11(Real* A, const Real* B, Int MA, Int NA, Int MB, Int IC, Int IOP, Int& IERR) {
  transformBand(A, B, MA, NA, MB, IC, IOP, IERR, true);
}

void MAMC11(Real* A, const Real* B, Int MA, Int NA, Int MB, Int IC, Int IOP, Int& IERR) {
  transformBand(A, B, MA, NA, MB, IC, IOP, IERR, false);
}

void ZERO10(Real* A, Int M, Int N) {
  // Evaluated as 32-bit values, as the callers pass them.
  if (!fitsInt32(M) || !fitsInt32(N) || M <= 0 || N <= 0) return;
  std::fill(A, A + M * N, 0.0);
}

void SCAL10(Real* A, Int M, Int N, Real ALPHA) {
  if (M <= 0 || N <= 0) return;
  // One dscal over the M*N values, in pieces that fit BLAS's 32-bit count.
  const int one = 1;
  Int total = M * N;
  constexpr Int kPiece = 1 << 30;
  while (total > 0) {
    const int n = i32(std::min(total, kPiece));
    dscal_(&n, &ALPHA, A, &one);
    A += n;
    total -= n;
  }
}

Real DOTP10(const Real* X, const Real* Y, Real D, Int INCX, Int INCY, Int N, Int ISW) {
  Real s = 0.0;
  if (N > 0 && fitsInt32(N) && fitsInt32(INCX) && fitsInt32(INCY)) {
    const int n = i32(N), incx = i32(INCX), incy = i32(INCY);
    s = ddot_(&n, X, &incx, Y, &incy);
  }
  if (ISW == 0) return s;
  return ISW > 0 ? D + s : D - s;
}

}  // namespace pelmox
