// Complex block kernels: see the header. CMUL16 computes through dgemm on the split parts,
// C_R = A_R·B_R - A_I·B_I and C_I = A_R·B_I + A_I·B_R, transposes by the dgemm flags; the
// in-place variants form the product in one fixed scratch of 2·150² reals and copy it over
// the operand. CTRI16 works element by element (the scaled pivoting and the cancellation test
// have no LAPACK equivalent); CSUB16 hands its two triangular solves to the BLAS on interleaved
// copies of the factors and right-hand sides.
#include "solution/dynamic/complex_block_kernels.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "deps/blas_lapack.hpp"

namespace pelmox {

namespace {

// The scratch of the in-place products, made once with the program.
std::array<Real, 2 * kComplexBlockBound * kComplexBlockBound> inPlaceScratch;
// The interleaved copies of the substitutions, grown to the largest block met and kept, so that a
// factorisation's many substitutions do not map fresh pages each time.
std::vector<std::complex<Real>> substitutionScratch;

}  // namespace

void complexSplitProduct(char TA, char TB, int M, int N, int L, const Real* AR, const Real* AI,
                         int LDA, const Real* BR, const Real* BI, int LDB, Real* CR, Real* CI,
                         bool SUBTRACT) {
  const Real one = 1.0, minus = -1.0, zero = 0.0;
  const char sa[2] = {TA, 0}, sb[2] = {TB, 0};
  const Real& first = SUBTRACT ? minus : one;   // A_R·B_R into C_R, A_R·B_I into C_I
  const Real& onto = SUBTRACT ? one : zero;     // what C holds counts (an update) or not
  const Real& real2 = SUBTRACT ? one : minus;   // A_I·B_I into C_R
  const Real& imag2 = SUBTRACT ? minus : one;   // A_I·B_R into C_I
  dgemm_(sa, sb, &M, &N, &L, &first, AR, &LDA, BR, &LDB, &onto, CR, &M, 1, 1);
  dgemm_(sa, sb, &M, &N, &L, &real2, AI, &LDA, BI, &LDB, &one, CR, &M, 1, 1);
  dgemm_(sa, sb, &M, &N, &L, &first, AR, &LDA, BI, &LDB, &onto, CI, &M, 1, 1);
  dgemm_(sa, sb, &M, &N, &L, &imag2, AI, &LDA, BR, &LDB, &one, CI, &M, 1, 1);
}

void CMUL16(Real* AR, Real* AI, Real* BR, Real* BI, Real* CR, Real* CI, Int INLOOP, Int NROWC,
            Int NCOLC, Int IOP, Int& IERR) {
  const Int L = INLOOP, M = NROWC, N = NCOLC;
  auto inputs = [&] {
    writeMessage("     WITH INPUT PARAMETERS: ");
    writeMessage("     INLOOP =" + intField(L, 6) + "   NROWC =" + intField(M, 6) +
                 "   NCOLC =" + intField(N, 6) + "   IOP =" + intField(IOP, 3));
  };
  const bool trace = safe.IPSW01() > 0;
  if (trace) {
    writeMessage(" ENTERING SUBROUTINE CMUL16");
    inputs();
  }
  IERR = 0;
  const bool inPlace = IOP >= 5 && IOP <= 8;
  if (IOP < 1 || IOP > 8 || L < 0 || M < 0 || N < 0 ||
      (inPlace && (L > kComplexBlockBound || M * N > kComplexBlockBound * kComplexBlockBound))) {
    IERR = -1;
    writeMessage(" *** ERROR RETURN FROM CMUL16 ***");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    inputs();
    return;
  }
  // Where the product goes, and the operation on the stored operands.
  Real* outR = CR;
  Real* outI = CI;
  if (inPlace) {
    outR = inPlaceScratch.data();
    outI = outR + M * N;
  }
  const bool transA = IOP == 2 || IOP == 4 || IOP == 8;
  const bool transB = IOP == 3 || IOP == 4 || IOP == 6;
  if (M > 0 && N > 0) {
    if (L == 0) {
      std::fill(outR, outR + M * N, 0.0);
      std::fill(outI, outI + M * N, 0.0);
    } else {
      const int lda = static_cast<int>(transA ? L : M), ldb = static_cast<int>(transB ? N : L);
      complexSplitProduct(transA ? 'T' : 'N', transB ? 'T' : 'N', static_cast<int>(M),
                          static_cast<int>(N), static_cast<int>(L), AR, AI, lda, BR, BI, ldb, outR,
                          outI, false);
    }
    if (inPlace) {
      Real* toR = IOP <= 6 ? AR : BR;
      Real* toI = IOP <= 6 ? AI : BI;
      std::copy(outR, outR + M * N, toR);
      std::copy(outI, outI + M * N, toI);
    }
  }
  if (trace) writeMessage(" LEAVING  SUBROUTINE CMUL16");
}

void CTRI16(const Real* AR, const Real* AI, Int N, Real EPS, Real* LUR, Real* LUI, Int* IPIV,
            Int& IERR, const Real* REFR, const Real* REFI) {
  auto inputs = [&] {
    writeMessage("     WITH INPUT PARAMETERS: ");
    writeMessage("     N =" + intField(N, 6) + "   EPS =" + realField("(1P,E14.6)", EPS));
  };
  const bool trace = safe.IPSW01() > 0;
  if (trace) {
    writeMessage(" ENTERING SUBROUTINE CTRI16");
    inputs();
  }
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM CTRI16 ***");
    writeMessage("     ERROR FLAG =" + intField(flag, 5));
    inputs();
  };
  IERR = 0;
  if (N < 1 || N > kComplexTriangularBound || !(EPS > 0.0 && EPS < 1.0)) return fail(-1);
  if (REFR == nullptr || REFI == nullptr) {
    REFR = AR;
    REFI = AI;
  }
  auto at = [N](Int r, Int c) { return (r - 1) + (c - 1) * N; };
  auto mod2 = [](Real re, Real im) { return re * re + im * im; };
  const Real tiny = 10.0 * DMCH00(1), eps2 = EPS * EPS;
  // Row scales: the reciprocal of the row's largest squared modulus in A.
  std::array<Real, kComplexTriangularBound> scale{};
  for (Int r = 1; r <= N; ++r) {
    Real big = 0.0;
    for (Int c = 1; c <= N; ++c) big = std::max(big, mod2(AR[at(r, c)], AI[at(r, c)]));
    scale[static_cast<std::size_t>(r - 1)] = big > 0.0 ? 1.0 / big : 0.0;
    IPIV[r - 1] = r;
  }
  std::copy(AR, AR + N * N, LUR);
  std::copy(AI, AI + N * N, LUI);
  Int warning = 0;
  for (Int n = 1; n <= N; ++n) {
    Int g = n;
    Real best = -1.0;
    for (Int r = n; r <= N; ++r) {
      const Real v = mod2(LUR[at(r, n)], LUI[at(r, n)]) *
                     scale[static_cast<std::size_t>(IPIV[r - 1] - 1)];
      if (v > best) {
        best = v;
        g = r;
      }
    }
    const Real p = mod2(LUR[at(g, n)], LUI[at(g, n)]);
    if (!(best > 0.0) || p < tiny) return fail(-2);
    const Int row = IPIV[g - 1];
    const Real a = mod2(REFR[at(row, n)], REFI[at(row, n)]);
    if (a >= tiny && p <= a) {
      if (p / a <= eps2) return fail(-2);
      if (p / a <= EPS) warning = 1;
    }
    if (g != n) {
      for (Int c = 1; c <= N; ++c) {
        std::swap(LUR[at(n, c)], LUR[at(g, c)]);
        std::swap(LUI[at(n, c)], LUI[at(g, c)]);
      }
      std::swap(IPIV[n - 1], IPIV[g - 1]);
    }
    const Real pr = LUR[at(n, n)], pi = LUI[at(n, n)], pp = pr * pr + pi * pi;
    for (Int r = n + 1; r <= N; ++r) {
      const Real br = LUR[at(r, n)], bi = LUI[at(r, n)];
      const Real lr = (br * pr + bi * pi) / pp, li = (bi * pr - br * pi) / pp;
      LUR[at(r, n)] = lr;
      LUI[at(r, n)] = li;
    }
    // The update of the trailing block, column by column.
    for (Int c = n + 1; c <= N; ++c) {
      const Real ur = LUR[at(n, c)], ui = LUI[at(n, c)];
      if (ur == 0.0 && ui == 0.0) continue;
      for (Int r = n + 1; r <= N; ++r) {
        const Real lr = LUR[at(r, n)], li = LUI[at(r, n)];
        LUR[at(r, c)] -= lr * ur - li * ui;
        LUI[at(r, c)] -= lr * ui + li * ur;
      }
    }
  }
  if (warning != 0) {
    IERR = 1;
    writeMessage(" *** WARNING FROM CTRI16 ***");
    writeMessage("     ERROR FLAG =" + intField(1, 5));
    writeMessage("     MATRIX MIGHT BE ILL-CONDITIONED ");
  }
  if (trace) writeMessage(" LEAVING  SUBROUTINE CTRI16");
}

void CSUB16(const Real* LUR, const Real* LUI, Int NROWLU, Int NCOLB, Real* BR, Real* BI, Int IOP,
            Int& IERR) {
  const Int n = NROWLU;
  auto inputs = [&] {
    writeMessage("     WITH INPUT PARAMETERS: ");
    writeMessage("     NROWLU =" + intField(n, 6) + "   NCOLB =" + intField(NCOLB, 6) +
                 "   IOP =" + intField(IOP, 3));
  };
  const bool trace = safe.IPSW02() > 0;
  if (trace) {
    writeMessage(" ENTERING SUBROUTINE CSUB16");
    inputs();
  }
  IERR = 0;
  if (IOP < 1 || IOP > 3 || n < 0 || NCOLB < 0) {
    IERR = -1;
    writeMessage(" *** ERROR RETURN FROM CSUB16 ***");
    writeMessage("     ERROR FLAG =" + intField(IERR, 5));
    inputs();
    return;
  }
  // The factors and the right-hand sides as interleaved complex arrays for the triangular solves
  // of the BLAS (unit lower L, then U with the pivots on its diagonal).
  if (n > 0 && NCOLB > 0) {
    const int m = static_cast<int>(n), nc = static_cast<int>(NCOLB);
    const std::size_t need = static_cast<std::size_t>(n * n + n * NCOLB);
    if (substitutionScratch.size() < need) substitutionScratch.resize(need);
    std::complex<Real>* lu = substitutionScratch.data();
    std::complex<Real>* x = lu + n * n;
    for (Int k = 0; k < n * n; ++k) lu[k] = {LUR[k], LUI[k]};
    for (Int k = 0; k < n * NCOLB; ++k) x[k] = {BR[k], BI[k]};
    const Real one[2] = {1.0, 0.0};
    auto* a = reinterpret_cast<const Real*>(lu);
    auto* bx = reinterpret_cast<Real*>(x);
    if (IOP != 3) ztrsm_("L", "L", "N", "U", &m, &nc, one, a, &m, bx, &m, 1, 1, 1, 1);
    if (IOP != 2) ztrsm_("L", "U", "N", "N", &m, &nc, one, a, &m, bx, &m, 1, 1, 1, 1);
    for (Int k = 0; k < n * NCOLB; ++k) {
      BR[k] = x[k].real();
      BI[k] = x[k].imag();
    }
  }
  if (trace) writeMessage(" LEAVING  SUBROUTINE CSUB16");
}

}  // namespace pelmox
