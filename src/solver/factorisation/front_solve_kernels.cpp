// Front substitution kernels (see the header). X and Y are addressed by front row: X(j, k) is
// pivot column j (from 1), Y(i, k) front row NCOL + i, XF(i, k) front row i.
#include "solver/factorisation/front_solve_kernels.hpp"

#include <algorithm>
#include <cstring>

#include "deps/blas_lapack.hpp"

namespace pelmox {

namespace {

// One right-hand side (an eigenvalue iteration's vector) goes through the matrix-vector forms:
// the matrix forms would pack every block of the factor for a single column.
constexpr int kUnit = 1;

// X(1..W) := L^-1 X or L^-T X (TRANS "N" or "T") with the unit or stored diagonal of the W x W
// lower triangle P (leading dimension LD), for NRHS columns LDX apart.
void triangularSolve(const char* trans, bool ldlt, Int4 w, Int4 NRHS, const Real* p, Int4 ld, Real* x,
                     Int4 LDX) {
  const double one = 1.0;
  if (NRHS == 1) oneVectorTriangularSolve(trans[0] == 'T', ldlt, w, p, ld, x);
  else dtrsm_("L", "L", trans, ldlt ? "U" : "N", &w, &NRHS, &one, p, &ld, x, &LDX, 1, 1, 1, 1);
}

// Two reals as one vector (the compiler's vector extension: one SSE2 operation on x86-64).
using RealPair = Real __attribute__((vector_size(2 * sizeof(Real))));

inline RealPair loadPair(const Real* a) {
  RealPair v;
  std::memcpy(&v, a, sizeof v);
  return v;
}

// X(I0..N-1) -= C0(i) X0 + C1(i) X1 + C2(i) X2 + C3(i) X3, two rows at a time.
void subtractFourColumns(Int4 i0, Int4 n, const Real* __restrict__ c0, const Real* __restrict__ c1,
                         const Real* __restrict__ c2, const Real* __restrict__ c3, Real x0, Real x1, Real x2,
                         Real x3, Real* __restrict__ x) {
  const RealPair v0 = {x0, x0}, v1 = {x1, x1}, v2 = {x2, x2}, v3 = {x3, x3};
  Int4 i = i0;
  for (; i + 2 <= n; i += 2) {
    RealPair y = loadPair(x + i);
    y -= (loadPair(c0 + i) * v0 + loadPair(c1 + i) * v1) + (loadPair(c2 + i) * v2 + loadPair(c3 + i) * v3);
    std::memcpy(x + i, &y, sizeof y);
  }
  if (i < n) x[i] -= (c0[i] * x0 + c1[i] * x1) + (c2[i] * x2 + c3[i] * x3);
}

// The sum of C(i) X(i) over I0..N-1, two rows at a time (two partial sums, added last).
Real columnDot(Int4 i0, Int4 n, const Real* __restrict__ c, const Real* __restrict__ x) {
  RealPair s = {0.0, 0.0};
  Int4 i = i0;
  for (; i + 2 <= n; i += 2) s += loadPair(c + i) * loadPair(x + i);
  Real t = s[0] + s[1];
  if (i < n) t += c[i] * x[i];
  return t;
}

// columnDot of the four columns C0..C3 in one pass over X (each sum as columnDot forms it).
void fourColumnDots(Int4 i0, Int4 n, const Real* __restrict__ c0, const Real* __restrict__ c1,
                    const Real* __restrict__ c2, const Real* __restrict__ c3, const Real* __restrict__ x,
                    Real dot[4]) {
  RealPair s0 = {0.0, 0.0}, s1 = s0, s2 = s0, s3 = s0;
  Int4 i = i0;
  for (; i + 2 <= n; i += 2) {
    const RealPair v = loadPair(x + i);
    s0 += loadPair(c0 + i) * v, s1 += loadPair(c1 + i) * v;
    s2 += loadPair(c2 + i) * v, s3 += loadPair(c3 + i) * v;
  }
  dot[0] = s0[0] + s0[1], dot[1] = s1[0] + s1[1], dot[2] = s2[0] + s2[1], dot[3] = s3[0] + s3[1];
  if (i < n) dot[0] += c0[i] * x[i], dot[1] += c1[i] * x[i], dot[2] += c2[i] * x[i], dot[3] += c3[i] * x[i];
}

// Y := Y - op(A) X for the M x K matrix A (leading dimension LDA; op A^T when TRANS is "T"), X
// and Y of NRHS columns; the products of large blocks shared on TEAM.
void subtractProduct(const char* trans, Int4 m, Int4 k, Int4 NRHS, const Real* a, Int4 lda, const Real* x,
                     Int4 ldx, Real* y, Int4 ldy, QfxFrontTeam* team) {
  if (NRHS == 1) sharedMatrixVector(trans, m, k, a, lda, x, y, team);
  else sharedMatrixProduct(trans, m, k, NRHS, a, lda, x, ldx, y, ldy, team);
}

// INFO 0 and true when there are pivot columns to solve; -1 when N < NCOL.
bool solvable(Int4 N, Int4 NCOL, Int4& INFO) {
  INFO = NCOL > 0 && N < NCOL ? -1 : 0;
  return NCOL > 0 && INFO == 0;
}

void forward(bool ldlt, Int4 N, Int4 NCOL, Int4 NPB, const Int4* BLK, const Int* DPOS,
             const Real* L, Int4 NRHS, Real* X, Int4 LDX, Real* Y, Int4 LDY, Int4& INFO, QfxFrontTeam* team) {
  if (!solvable(N, NCOL, INFO)) return;
  const Int base = DPOS[BLK[0] - 1];
  auto x = [&](Int4 row) { return X + (row - 1); };
  for (Int4 b = 1; b <= NPB; ++b) {
    const Int4 s = BLK[b - 1], e = BLK[b], w = e - s, ld = N - s + 1;
    const Real* p = L + (DPOS[s - 1] - base);
    triangularSolve("N", ldlt, w, NRHS, p, ld, x(s), LDX);
    const Int4 below = NCOL - e + 1;
    if (below > 0) subtractProduct("N", below, w, NRHS, p + w, ld, x(s), LDX, x(e), LDX, team);
    if (NCOL < N) subtractProduct("N", N - NCOL, w, NRHS, p + (NCOL - s + 1), ld, x(s), LDX, Y, LDY, team);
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
              const Real* L, Int4 NRHS, Real* X, Int4 LDX, Real* XF, Int4 LDXF, Int4& INFO, QfxFrontTeam* team) {
  if (!solvable(N, NCOL, INFO)) return;
  const Int base = DPOS[BLK[0] - 1];
  auto x = [&](Int4 row) { return X + (row - 1); };
  for (Int4 b = NPB; b >= 1; --b) {
    const Int4 s = BLK[b - 1], e = BLK[b], w = e - s, ld = N - s + 1;
    const Real* p = L + (DPOS[s - 1] - base);
    if (NCOL < N) subtractProduct("T", N - NCOL, w, NRHS, p + (NCOL - s + 1), ld, XF + NCOL, LDXF, x(s), LDX, team);
    const Int4 below = NCOL - e + 1;
    if (below > 0) subtractProduct("T", below, w, NRHS, p + w, ld, x(e), LDX, x(s), LDX, team);
    triangularSolve("T", ldlt, w, NRHS, p, ld, x(s), LDX);
  }
  if (NCOL < N)
    for (Int4 k = 0; k < NRHS; ++k)
      for (Int4 i = BLK[0]; i <= NCOL; ++i) XF[Int(k) * LDXF + (i - 1)] = X[Int(k) * LDX + (i - 1)];
}

}  // namespace

void oneVectorTriangularSolve(bool TRANSPOSED, bool UNIT, Int4 W, const Real* P, Int4 LD, Real* X) {
  if (W < 1) return;
  auto col = [&](Int4 j) { return P + Int(j) * LD; };
  auto pivot = [&](Real v, Int4 j) { return UNIT ? v : v / col(j)[j]; };
  if (!TRANSPOSED) {
    // Four columns at a time: their 4 x 4 triangle solved in place, then their part of every
    // row below subtracted in one pass over the four columns.
    Int4 j = 0;
    for (; j + 4 <= W; j += 4) {
      const Real *c0 = col(j), *c1 = col(j + 1), *c2 = col(j + 2), *c3 = col(j + 3);
      const Real x0 = pivot(X[j], j);
      const Real x1 = pivot(X[j + 1] - c0[j + 1] * x0, j + 1);
      const Real x2 = pivot(X[j + 2] - (c0[j + 2] * x0 + c1[j + 2] * x1), j + 2);
      const Real x3 = pivot(X[j + 3] - ((c0[j + 3] * x0 + c1[j + 3] * x1) + c2[j + 3] * x2), j + 3);
      X[j] = x0, X[j + 1] = x1, X[j + 2] = x2, X[j + 3] = x3;
      subtractFourColumns(j + 4, W, c0, c1, c2, c3, x0, x1, x2, x3, X);
    }
    for (; j < W; ++j) {
      const Real xj = pivot(X[j], j);
      X[j] = xj;
      for (Int4 i = j + 1; i < W; ++i) X[i] -= col(j)[i] * xj;
    }
    return;
  }
  // Transposed, from the last column: the columns left over by fours first, then four columns
  // at a time, each group's dot products over the rows already solved below it, then its
  // 4 x 4 triangle from its last row up.
  Int4 j = W;
  for (const Int4 stop = W - W % 4; j > stop; --j) X[j - 1] = pivot(X[j - 1] - columnDot(j, W, col(j - 1), X), j - 1);
  for (; j >= 4; j -= 4) {
    const Int4 a = j - 4;
    const Real *c0 = col(a), *c1 = col(a + 1), *c2 = col(a + 2), *c3 = col(a + 3);
    Real dot[4];
    fourColumnDots(j, W, c0, c1, c2, c3, X, dot);
    const Real x3 = pivot(X[a + 3] - dot[3], a + 3);
    const Real x2 = pivot(X[a + 2] - (dot[2] + c2[a + 3] * x3), a + 2);
    const Real x1 = pivot(X[a + 1] - (dot[1] + (c1[a + 2] * x2 + c1[a + 3] * x3)), a + 1);
    const Real x0 = pivot(X[a] - (dot[0] + ((c0[a + 1] * x1 + c0[a + 2] * x2) + c0[a + 3] * x3)), a);
    X[a] = x0, X[a + 1] = x1, X[a + 2] = x2, X[a + 3] = x3;
  }
}

void sharedMatrixVector(const char* TRANS, Int4 M, Int4 K, const Real* A, Int4 LDA, const Real* X, Real* Y,
                        QfxFrontTeam* TEAM) {
  const double one = 1.0, minusOne = -1.0;
  const bool t = TRANS[0] == 'T';
  // The dimension cut into pieces: the rows of Y ("N": M) or its columns ("T": K).
  const Int4 total = t ? K : M;
  if (!TEAM || TEAM->size() < 2 || Int(M) * K < kQfxSharedProductWords || total < 2 * kQfxProductPiece) {
    if (M > 0 && K > 0) dgemv_(TRANS, &M, &K, &minusOne, A, &LDA, X, &kUnit, &one, Y, &kUnit, 1);
    return;
  }
  // About two pieces a thread, each a whole number of kQfxProductPiece.
  const Int4 pieces = Int4(2 * TEAM->size());
  const Int4 size = std::max<Int4>(1, total / pieces / kQfxProductPiece) * kQfxProductPiece;
  const Int count = (total + size - 1) / size;
  auto piece = [&](Int k) {
    const Int4 first = Int4(k) * size, n = std::min<Int4>(size, total - first);
    if (t) dgemv_("T", &M, &n, &minusOne, A + Int(first) * LDA, &LDA, X, &kUnit, &one, Y + first, &kUnit, 1);
    else dgemv_("N", &n, &K, &minusOne, A + first, &LDA, X, &kUnit, &one, Y + first, &kUnit, 1);
  };
  TEAM->run(count, piece);
}

void sharedMatrixProduct(const char* TRANS, Int4 M, Int4 K, Int4 NRHS, const Real* A, Int4 LDA, const Real* X,
                         Int4 LDX, Real* Y, Int4 LDY, QfxFrontTeam* TEAM) {
  if (M < 1 || K < 1 || NRHS < 1) return;
  const double one = 1.0, minusOne = -1.0;
  const bool t = TRANS[0] == 'T';
  // The rows of Y: those of A ("N", M) or its columns ("T", K); the sum runs over the other.
  const Int4 total = t ? K : M, inner = t ? M : K;
  if (!TEAM || TEAM->size() < 2 || Int(M) * K < kQfxSharedProductWords || total < 2 * kQfxProductPiece) {
    dgemm_(TRANS, "N", &total, &NRHS, &inner, &minusOne, A, &LDA, X, &LDX, &one, Y, &LDY, 1, 1);
    return;
  }
  // About two pieces a thread, each a whole number of kQfxProductPiece rows of Y.
  const Int4 size = std::max<Int4>(1, total / Int4(2 * TEAM->size()) / kQfxProductPiece) * kQfxProductPiece;
  const Int count = (total + size - 1) / size;
  auto piece = [&](Int k) {
    const Int4 first = Int4(k) * size, n = std::min<Int4>(size, total - first);
    dgemm_(TRANS, "N", &n, &NRHS, &inner, &minusOne, A + (t ? Int(first) * LDA : Int(first)), &LDA, X, &LDX, &one,
           Y + first, &LDY, 1, 1);
  };
  TEAM->run(count, piece);
}

OneVectorBlasThreads::OneVectorBlasThreads(Int NRHS)
    : team_(NRHS == 1 && openblas_get_num_threads() > 1 ? std::make_unique<QfxFrontTeam>(openblas_get_num_threads())
                                                        : nullptr),
      one_(NRHS == 1) {}

OneVectorBlasThreads::~OneVectorBlasThreads() = default;

void QFX_FRONT_SOLVE_CHOL_F(Int4 N, Int4 NCOL, Int4 NPB, const Int4* BLK, const Int* DPOS,
                            const Real* L, Int4 NRHS, Real* X, Int4 LDX, Real* Y, Int4 LDY,
                            Int4& INFO, QfxFrontTeam* TEAM) {
  forward(false, N, NCOL, NPB, BLK, DPOS, L, NRHS, X, LDX, Y, LDY, INFO, TEAM);
}
void QFX_FRONT_SOLVE_LDLT_F(Int4 N, Int4 NCOL, Int4 NPB, const Int4* BLK, const Int* DPOS,
                            const Real* L, Int4 NRHS, Real* X, Int4 LDX, Real* Y, Int4 LDY,
                            Int4& INFO, QfxFrontTeam* TEAM) {
  forward(true, N, NCOL, NPB, BLK, DPOS, L, NRHS, X, LDX, Y, LDY, INFO, TEAM);
}
void QFX_FRONT_SOLVE_CHOL_B(Int4 N, Int4 NCOL, Int4 NPB, const Int4* BLK, const Int* DPOS,
                            const Real* L, Int4 NRHS, Real* X, Int4 LDX, Real* XF, Int4 LDXF,
                            Int4& INFO, QfxFrontTeam* TEAM) {
  backward(false, N, NCOL, NPB, BLK, DPOS, L, NRHS, X, LDX, XF, LDXF, INFO, TEAM);
}
void QFX_FRONT_SOLVE_LDLT_B(Int4 N, Int4 NCOL, Int4 NPB, const Int4* BLK, const Int* DPOS,
                            const Real* L, Int4 NRHS, Real* X, Int4 LDX, Real* XF, Int4 LDXF,
                            Int4& INFO, QfxFrontTeam* TEAM) {
  backward(true, N, NCOL, NPB, BLK, DPOS, L, NRHS, X, LDX, XF, LDXF, INFO, TEAM);
}

}  // namespace pelmox
