// Front kernels of the sweeps (see the header). The loops work on four-wide vectors of doubles
// written out in the code, so the order of every sum is the same whether the machine runs them
// as AVX2 or as two SSE2 halves (the two builds of each sweep, chosen at load time). A product
// tile keeps its partial sums in registers while it runs down the factor block's columns: the
// block is read once per tile of right-hand sides, straight from its stored place.
#include "solver/substitution/front_substitution_kernels.hpp"

#include <type_traits>

// The vector helpers are inlined into both builds of a sweep; their AVX register returns in
// the SSE build never cross a call.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace pelmox {

namespace {

#define PELMOX_INLINE [[gnu::always_inline]] inline
#define PELMOX_LAMBDA __attribute__((always_inline))
#define PELMOX_UNROLL _Pragma("GCC unroll 8")
#define PELMOX_CLONES __attribute__((target_clones("avx2", "default")))

using V4 = Real __attribute__((vector_size(32)));

PELMOX_INLINE V4 load4(const Real* p) {
  V4 v;
  __builtin_memcpy(&v, p, sizeof v);
  return v;
}
PELMOX_INLINE void store4(Real* p, V4 v) { __builtin_memcpy(p, &v, sizeof v); }
PELMOX_INLINE V4 splat(Real x) { return V4{x, x, x, x}; }
PELMOX_INLINE Real sum4(V4 v) { return (v[0] + v[1]) + (v[2] + v[3]); }

template <int R, int KB>
PELMOX_INLINE void clear(V4 (&acc)[R][KB]) {
  PELMOX_UNROLL
  for (int r = 0; r < R; ++r)
    PELMOX_UNROLL
    for (int k = 0; k < KB; ++k) acc[r][k] = splat(0.0);
}

// F(k, width) for the columns k of 1..K in groups of five, then the rest as one group; the
// width is a compile-time constant, so every tile keeps its sums in registers.
template <class F>
PELMOX_INLINE void byFives(Int K, F f) {
  Int k = 0;
  for (; k + 5 <= K; k += 5) f(k, std::integral_constant<int, 5>{});
  switch (K - k) {
    case 4: f(k, std::integral_constant<int, 4>{}); break;
    case 3: f(k, std::integral_constant<int, 3>{}); break;
    case 2: f(k, std::integral_constant<int, 2>{}); break;
    case 1: f(k, std::integral_constant<int, 1>{}); break;
    default: break;
  }
}

// C(I:I+4R-1, 1:KB) -= A(I:I+4R-1, 1:W) B(1:W, 1:KB): R four-row vectors of partial sums per
// column of C in registers while the tile runs along A's rows; the cache lines of the next
// tile are asked for on the way.
template <int R, int KB>
PELMOX_INLINE void subtractProductTile(Int W, const Real* A, Int LDA, const Real* B, Int LDB, Real* C,
                                       Int LDC) {
  V4 acc[R][KB];
  clear(acc);
  const Real* a = A;
  for (Int j = 0; j < W; ++j, a += LDA) {
    __builtin_prefetch(a + 16);
    V4 v[R];
    PELMOX_UNROLL
    for (int r = 0; r < R; ++r) v[r] = load4(a + 4 * r);
    PELMOX_UNROLL
    for (int k = 0; k < KB; ++k) {
      const V4 b = splat(B[k * LDB + j]);
      PELMOX_UNROLL
      for (int r = 0; r < R; ++r) acc[r][k] += v[r] * b;
    }
  }
  PELMOX_UNROLL
  for (int k = 0; k < KB; ++k)
    PELMOX_UNROLL
    for (int r = 0; r < R; ++r) {
      Real* c = C + k * LDC + 4 * r;
      store4(c, load4(c) - acc[r][k]);
    }
}

// One row of C(I, 1:KB) -= A(I, 1:W) B(1:W, 1:KB).
template <int KB>
PELMOX_INLINE void subtractProductRow(Int W, const Real* A, Int LDA, const Real* B, Int LDB, Real* C, Int LDC) {
  Real s[KB];
  PELMOX_UNROLL
  for (int k = 0; k < KB; ++k) s[k] = 0.0;
  const Real* a = A;
  for (Int j = 0; j < W; ++j, a += LDA)
    PELMOX_UNROLL
    for (int k = 0; k < KB; ++k) s[k] += a[0] * B[k * LDB + j];
  PELMOX_UNROLL
  for (int k = 0; k < KB; ++k) C[k * LDC] -= s[k];
}

// Rows of C(1:M, 1:K) -= A(1:M, 1:W) B(1:W, 1:K) from I, four at a time (R = 1) or eight (R = 2),
// the columns of C five at a time, so that A's tile is read once from memory for all of them.
template <int R>
PELMOX_INLINE void subtractProductRows(Int I, Int K, Int W, const Real* A, Int LDA, const Real* B, Int LDB,
                                       Real* C, Int LDC) {
  byFives(K, [&](Int k, auto kb) PELMOX_LAMBDA {
    subtractProductTile<R, decltype(kb)::value>(W, A + I, LDA, B + k * LDB, LDB, C + k * LDC + I, LDC);
  });
}

// C(1:M, 1:K) -= A(1:M, 1:W) B(1:W, 1:K).
PELMOX_INLINE void subtractProduct(Int M, Int K, Int W, const Real* A, Int LDA, const Real* B, Int LDB,
                                   Real* C, Int LDC) {
  if (M < 1 || W < 1) return;
  Int i = 0;
  for (; i + 8 <= M; i += 8) subtractProductRows<2>(i, K, W, A, LDA, B, LDB, C, LDC);
  if (i + 4 <= M) subtractProductRows<1>(i, K, W, A, LDA, B, LDB, C, LDC), i += 4;
  for (; i < M; ++i)
    byFives(K, [&](Int k, auto kb) PELMOX_LAMBDA {
      subtractProductRow<decltype(kb)::value>(W, A + i, LDA, B + k * LDB, LDB, C + k * LDC + i, LDC);
    });
}

// C(1:JB, 1:KB) -= A(1:M, 1:JB)ᵀ B(1:M, 1:KB): each entry a dot product over the M rows, four
// partial sums per entry, then the rows left over.
template <int JB, int KB>
PELMOX_INLINE void subtractTransposedTile(Int M, const Real* A, Int LDA, const Real* B, Int LDB, Real* C,
                                          Int LDC) {
  V4 acc[JB][KB];
  clear(acc);
  Int i = 0;
  for (; i + 4 <= M; i += 4) {
    V4 a[JB];
    PELMOX_UNROLL
    for (int j = 0; j < JB; ++j) {
      __builtin_prefetch(A + j * LDA + i + 32);
      a[j] = load4(A + j * LDA + i);
    }
    PELMOX_UNROLL
    for (int k = 0; k < KB; ++k) {
      const V4 b = load4(B + k * LDB + i);
      PELMOX_UNROLL
      for (int j = 0; j < JB; ++j) acc[j][k] += a[j] * b;
    }
  }
  PELMOX_UNROLL
  for (int j = 0; j < JB; ++j)
    PELMOX_UNROLL
    for (int k = 0; k < KB; ++k) {
      Real s = sum4(acc[j][k]);
      for (Int r = i; r < M; ++r) s += A[j * LDA + r] * B[k * LDB + r];
      C[k * LDC + j] -= s;
    }
}

// Columns J..J+JB-1 of C(1:W, 1:K) -= A(1:M, 1:W)ᵀ B(1:M, 1:K), the columns of B five at a time.
template <int JB>
PELMOX_INLINE void subtractTransposedColumns(Int M, Int K, const Real* A, Int LDA, const Real* B, Int LDB,
                                             Real* C, Int LDC) {
  byFives(K, [&](Int k, auto kb) PELMOX_LAMBDA {
    subtractTransposedTile<JB, decltype(kb)::value>(M, A, LDA, B + k * LDB, LDB, C + k * LDC, LDC);
  });
}

// C(1:W, 1:K) -= A(1:M, 1:W)ᵀ B(1:M, 1:K), the columns of A two at a time.
PELMOX_INLINE void subtractTransposedProduct(Int W, Int K, Int M, const Real* A, Int LDA, const Real* B,
                                             Int LDB, Real* C, Int LDC) {
  if (M < 1 || K < 1) return;
  Int j = 0;
  for (; j + 2 <= W; j += 2) subtractTransposedColumns<2>(M, K, A + j * LDA, LDA, B, LDB, C + j, LDC);
  if (j < W) subtractTransposedColumns<1>(M, K, A + j * LDA, LDA, B, LDB, C + j, LDC);
}

// Solves the lower triangle A(1:W, 1:W) (unit diagonal when UNIT) into X(1:W, 1:K), column
// by column.
PELMOX_INLINE void solveLower(Int W, Int K, const Real* A, Int LDA, bool UNIT, Real* X, Int LDX) {
  for (Int k = 0; k < K; ++k) {
    Real* x = X + k * LDX;
    for (Int j = 0; j < W; ++j) {
      const Real* a = A + j * LDA;
      const Real xj = UNIT ? x[j] : x[j] / a[j];
      x[j] = xj;
      const V4 v = splat(xj);
      Int i = j + 1;
      for (; i + 4 <= W; i += 4) store4(x + i, load4(x + i) - load4(a + i) * v);
      for (; i < W; ++i) x[i] -= a[i] * xj;
    }
  }
}

// Solves with the transposed lower triangle A(1:W, 1:W)ᵀ (unit diagonal when UNIT) into
// X(1:W, 1:K), from the last row up.
PELMOX_INLINE void solveLowerTransposed(Int W, Int K, const Real* A, Int LDA, bool UNIT, Real* X, Int LDX) {
  for (Int k = 0; k < K; ++k) {
    Real* x = X + k * LDX;
    for (Int j = W - 1; j >= 0; --j) {
      const Real* a = A + j * LDA;
      V4 acc = splat(0.0);
      Int i = j + 1;
      for (; i + 4 <= W; i += 4) acc += load4(a + i) * load4(x + i);
      Real s = sum4(acc);
      for (; i < W; ++i) s += a[i] * x[i];
      const Real r = x[j] - s;
      x[j] = UNIT ? r : r / a[j];
    }
  }
}

PELMOX_CLONES void forwardSweep(bool ldlt, Int4 N, Int4 NCOL, Int4 NPB, const Int4* BLK, const Int* DPOS,
                                const Real* L, Int4 K, Real* X, Int4 LDX, Real* Y, Int4 LDY) {
  const Int base = DPOS[BLK[0] - 1];
  for (Int4 b = 1; b <= NPB; ++b) {
    const Int4 s = BLK[b - 1], e = BLK[b], w = e - s;
    const Int ld = N - s + 1;
    const Real* p = L + (DPOS[s - 1] - base);
    Real* xs = X + (s - 1);
    solveLower(w, K, p, ld, ldlt, xs, LDX);
    subtractProduct(NCOL - e + 1, K, w, p + w, ld, xs, LDX, X + (e - 1), LDX);
    if (NCOL < N) subtractProduct(N - NCOL, K, w, p + (NCOL - s + 1), ld, xs, LDX, Y, LDY);
  }
}

PELMOX_CLONES void backwardSweep(bool ldlt, Int4 N, Int4 NCOL, Int4 NPB, const Int4* BLK, const Int* DPOS,
                                 const Real* L, Int4 K, Real* X, Int4 LDX, const Real* XF, Int4 LDXF) {
  const Int base = DPOS[BLK[0] - 1];
  for (Int4 b = NPB; b >= 1; --b) {
    const Int4 s = BLK[b - 1], e = BLK[b], w = e - s;
    const Int ld = N - s + 1;
    const Real* p = L + (DPOS[s - 1] - base);
    Real* xs = X + (s - 1);
    if (NCOL < N) subtractTransposedProduct(w, K, N - NCOL, p + (NCOL - s + 1), ld, XF + NCOL, LDXF, xs, LDX);
    subtractTransposedProduct(w, K, NCOL - e + 1, p + w, ld, X + (e - 1), LDX, xs, LDX);
    solveLowerTransposed(w, K, p, ld, ldlt, xs, LDX);
  }
}

}  // namespace

void frontForwardSolve(bool LDLT, Int4 N, Int4 NCOL, Int4 NPB, const Int4* BLK, const Int* DPOS,
                       const Real* L, Int4 NRHS, Real* X, Int4 LDX, Real* Y, Int4 LDY, Int4& INFO) {
  INFO = NCOL > 0 && N < NCOL ? -1 : 0;
  if (NCOL < 1 || INFO != 0) return;
  if (NRHS > 0) forwardSweep(LDLT, N, NCOL, NPB, BLK, DPOS, L, NRHS, X, LDX, Y, LDY);
  if (!LDLT) return;
  const Int base = DPOS[BLK[0] - 1];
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

void frontBackwardSolve(bool LDLT, Int4 N, Int4 NCOL, Int4 NPB, const Int4* BLK, const Int* DPOS,
                        const Real* L, Int4 NRHS, Real* X, Int4 LDX, Real* XF, Int4 LDXF, Int4& INFO) {
  INFO = NCOL > 0 && N < NCOL ? -1 : 0;
  if (NCOL < 1 || INFO != 0) return;
  if (NRHS > 0) backwardSweep(LDLT, N, NCOL, NPB, BLK, DPOS, L, NRHS, X, LDX, XF, LDXF);
  if (NCOL < N)
    for (Int4 k = 0; k < NRHS; ++k)
      for (Int4 i = BLK[0]; i <= NCOL; ++i) XF[Int(k) * LDXF + (i - 1)] = X[Int(k) * LDX + (i - 1)];
}

}  // namespace pelmox
