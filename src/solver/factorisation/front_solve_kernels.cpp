// Front substitution kernels (see the header). X and Y are addressed by front row: X(j, k) is
// pivot column j (from 1), Y(i, k) front row NCOL + i, XF(i, k) front row i.
#include "solver/factorisation/front_solve_kernels.hpp"

#include "deps/blas_lapack.hpp"

namespace pelmox {

namespace {

// INFO 0 and true when there are pivot columns to solve; -1 when N < NCOL.
bool solvable(Int4 N, Int4 NCOL, Int4& INFO) {
  INFO = NCOL > 0 && N < NCOL ? -1 : 0;
  return NCOL > 0 && INFO == 0;
}

void forward(bool ldlt, Int4 N, Int4 NCOL, Int4 NPB, const Int4* BLK, const Int* DPOS,
             const Real* L, Int4 NRHS, Real* X, Int4 LDX, Real* Y, Int4 LDY, Int4& INFO) {
  if (!solvable(N, NCOL, INFO)) return;
  const double one = 1.0, minusOne = -1.0;
  const Int base = DPOS[BLK[0] - 1];
  auto x = [&](Int4 row) { return X + (row - 1); };
  for (Int4 b = 1; b <= NPB; ++b) {
    const Int4 s = BLK[b - 1], e = BLK[b], w = e - s, ld = N - s + 1;
    const Real* p = L + (DPOS[s - 1] - base);
    dtrsm_("L", "L", "N", ldlt ? "U" : "N", &w, &NRHS, &one, p, &ld, x(s), &LDX, 1, 1, 1, 1);
    const Int4 below = NCOL - e + 1;
    if (below > 0)
      dgemm_("N", "N", &below, &NRHS, &w, &minusOne, p + w, &ld, x(s), &LDX, &one, x(e), &LDX, 1, 1);
    if (NCOL < N) {
      const Int4 m = N - NCOL;
      dgemm_("N", "N", &m, &NRHS, &w, &minusOne, p + (NCOL - s + 1), &ld, x(s), &LDX, &one, Y,
             &LDY, 1, 1);
    }
  }
  if (!ldlt) return;
  for (Int4 j = BLK[0]; j < BLK[NPB]; ++j) {
    const Real d = L[DPOS[j - 1] - base];
    if (d == 0.0) {
      INFO = -2;
      return;
    }
    const Real r = 1.0 / d;
    for (Int4 k = 0; k < NRHS; ++k) X[Int(k) * LDX + (j - 1)] *= r;
  }
}

void backward(bool ldlt, Int4 N, Int4 NCOL, Int4 NPB, const Int4* BLK, const Int* DPOS,
              const Real* L, Int4 NRHS, Real* X, Int4 LDX, Real* XF, Int4 LDXF, Int4& INFO) {
  if (!solvable(N, NCOL, INFO)) return;
  const double one = 1.0, minusOne = -1.0;
  const Int base = DPOS[BLK[0] - 1];
  auto x = [&](Int4 row) { return X + (row - 1); };
  for (Int4 b = NPB; b >= 1; --b) {
    const Int4 s = BLK[b - 1], e = BLK[b], w = e - s, ld = N - s + 1;
    const Real* p = L + (DPOS[s - 1] - base);
    if (NCOL < N) {
      const Int4 k = N - NCOL;
      dgemm_("T", "N", &w, &NRHS, &k, &minusOne, p + (NCOL - s + 1), &ld, XF + NCOL, &LDXF, &one,
             x(s), &LDX, 1, 1);
    }
    const Int4 below = NCOL - e + 1;
    if (below > 0)
      dgemm_("T", "N", &w, &NRHS, &below, &minusOne, p + w, &ld, x(e), &LDX, &one, x(s), &LDX, 1, 1);
    dtrsm_("L", "L", "T", ldlt ? "U" : "N", &w, &NRHS, &one, p, &ld, x(s), &LDX, 1, 1, 1, 1);
  }
  if (NCOL < N)
    for (Int4 k = 0; k < NRHS; ++k)
      for (Int4 i = BLK[0]; i <= NCOL; ++i) XF[Int(k) * LDXF + (i - 1)] = X[Int(k) * LDX + (i - 1)];
}

}  // namespace

void QFX_FRONT_SOLVE_CHOL_F(Int4 N, Int4 NCOL, Int4 NPB, const Int4* BLK, const Int* DPOS,
                            const Real* L, Int4 NRHS, Real* X, Int4 LDX, Real* Y, Int4 LDY,
                            Int4& INFO) {
  forward(false, N, NCOL, NPB, BLK, DPOS, L, NRHS, X, LDX, Y, LDY, INFO);
}
void QFX_FRONT_SOLVE_LDLT_F(Int4 N, Int4 NCOL, Int4 NPB, const Int4* BLK, const Int* DPOS,
                            const Real* L, Int4 NRHS, Real* X, Int4 LDX, Real* Y, Int4 LDY,
                            Int4& INFO) {
  forward(true, N, NCOL, NPB, BLK, DPOS, L, NRHS, X, LDX, Y, LDY, INFO);
}
void QFX_FRONT_SOLVE_CHOL_B(Int4 N, Int4 NCOL, Int4 NPB, const Int4* BLK, const Int* DPOS,
                            const Real* L, Int4 NRHS, Real* X, Int4 LDX, Real* XF, Int4 LDXF,
                            Int4& INFO) {
  backward(false, N, NCOL, NPB, BLK, DPOS, L, NRHS, X, LDX, XF, LDXF, INFO);
}
void QFX_FRONT_SOLVE_LDLT_B(Int4 N, Int4 NCOL, Int4 NPB, const Int4* BLK, const Int* DPOS,
                            const Real* L, Int4 NRHS, Real* X, Int4 LDX, Real* XF, Int4 LDXF,
                            Int4& INFO) {
  backward(true, N, NCOL, NPB, BLK, DPOS, L, NRHS, X, LDX, XF, LDXF, INFO);
}

}  // namespace pelmox
