// Block routines of the backward sweep (see the header).
#include "solver/substitution/backward_block_routines.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "deps/blas_lapack.hpp"
#include "solver/calls/psl_trace_lines.hpp"
#include "solver/calls/solver_state.hpp"
#include "solver/calls/time_tables.hpp"
#include "solver/factorisation/front_solve_kernels.hpp"
#include "solver/substitution/forward_front_blocks.hpp"

namespace pelmox {

void QFX_GATHER_PARENT(Int4 NCOLS, Int4 NROWS, Int4 K, const Int4* POS, Real* F, Int LDF,
                       const Real* PARENT, Int LDP) {
  const Int4 n = NROWS - NCOLS;
  if (K < 1 || n < 1) return;
  // A child's rows mostly lie in runs of consecutive parent rows: each run is found once and
  // copied as a block for every column.
  for (Int4 j = 0; j < n;) {
    const Int4 e = rowRunEnd(POS, j, n);
    const Int len = e - j, at = POS[j] - 1;
    if (len == 1) {
      for (Int4 c = 0; c < K; ++c) F[Int(c) * LDF + NCOLS + j] = PARENT[Int(c) * LDP + at];
    } else {
      for (Int4 c = 0; c < K; ++c) {
        const Real* p = PARENT + Int(c) * LDP + at;
        std::copy(p, p + len, F + Int(c) * LDF + NCOLS + j);
      }
    }
    j = e;
  }
}

void QFX_COPY_PIVOT_ROWS(Int4 M, Int4 K, const Real* SRC, Real* DST, Int LDS, Int LDD) {
  if (K < 1 || M < 1) return;
  if (LDS == M && LDD == M) {
    std::copy(SRC, SRC + Int(M) * K, DST);
    return;
  }
  for (Int4 c = 0; c < K; ++c) std::copy(SRC + Int(c) * LDS, SRC + Int(c) * LDS + M, DST + Int(c) * LDD);
}

void QFX_SCATTER_SOLUTION(Int4 K, Int4 N, const Int4* ROWS, const Real* SRC, Int LDS, Real* OUT,
                          Int LDO) {
  if (K < 1) return;
  for (Int4 c = 0; c < K; ++c) {
    const Real* s = SRC + Int(c) * LDS;
    Real* o = OUT + Int(c) * LDO - 1;
    for (Int4 j = 0; j < N; ++j) o[ROWS[j]] = s[j];
  }
}

namespace {
// Rows of an interleaved copy are moved this many at a time, so that the NRHS columns' pieces
// and the copy's rows they fill stay in the first-level cache together.
constexpr Int kInterleaveRows = 64;
}  // namespace

void interleaveRows(const Real* X, Int LD, Int NEQ, Int NRHS, Real* __restrict__ XR) {
  // One vector: the copy is the column itself.
  if (NRHS == 1) return void(std::copy(X, X + std::max<Int>(NEQ, 0), XR));
  for (Int e0 = 0; e0 < NEQ; e0 += kInterleaveRows) {
    const Int e1 = std::min(NEQ, e0 + kInterleaveRows);
    for (Int i = 0; i < NRHS; ++i) {
      const Real* __restrict__ x = X + i * LD;
      for (Int e = e0; e < e1; ++e) XR[e * NRHS + i] = x[e];
    }
  }
}

void deinterleaveRows(const Real* __restrict__ YR, Int NEQ, Int NRHS, Real* Y, Int LD) {
  if (NRHS == 1) return void(std::copy(YR, YR + std::max<Int>(NEQ, 0), Y));
  for (Int e0 = 0; e0 < NEQ; e0 += kInterleaveRows) {
    const Int e1 = std::min(NEQ, e0 + kInterleaveRows);
    for (Int i = 0; i < NRHS; ++i) {
      Real* __restrict__ y = Y + i * LD;
      for (Int e = e0; e < e1; ++e) y[e] = YR[e * NRHS + i];
    }
  }
}

void gatherInterleavedRows(Int4 NCOLS, Int4 NROWS, Int4 K, const Int4* POS, Real* F, Int LDF,
                           const Real* X, Int4 NRHS) {
  const Int4 n = NROWS - NCOLS;
  if (K < 1 || n < 1) return;
  Real* f = F + NCOLS;
  for (Int4 j = 0; j < n; ++j) {
    const Real* x = X + Int(POS[j] - 1) * NRHS;
    for (Int4 c = 0; c < K; ++c) f[Int(c) * LDF + j] = x[c];
  }
}

void scatterInterleavedRows(Int4 K, Int4 N, const Int4* ROWS, const Real* SRC, Int LDS, Real* X,
                            Int4 NRHS) {
  if (K < 1) return;
  for (Int4 j = 0; j < N; ++j) {
    Real* x = X + Int(ROWS[j] - 1) * NRHS;
    for (Int4 c = 0; c < K; ++c) x[c] = SRC[Int(c) * LDS + j];
  }
}

bool rowsWithin(Int4 N, const Int4* POS, Int LIMIT) {
  using Rows = std::uint32_t __attribute__((vector_size(4 * sizeof(std::uint32_t))));
  const std::uint32_t top = std::uint32_t(std::clamp<Int>(LIMIT, 0, Int(UINT32_MAX)));
  Rows outside = {0, 0, 0, 0};
  Int4 j = 0;
  for (; j + 8 <= N; j += 8) {
    Rows a, b;
    std::memcpy(&a, POS + j, sizeof a);
    std::memcpy(&b, POS + j + 4, sizeof b);
    outside |= Rows(a - 1u >= top) | Rows(b - 1u >= top);
  }
  for (; j + 4 <= N; j += 4) {
    Rows a;
    std::memcpy(&a, POS + j, sizeof a);
    outside |= Rows(a - 1u >= top);
  }
  std::uint32_t any = outside[0] | outside[1] | outside[2] | outside[3];
  for (; j < N; ++j) any |= std::uint32_t(std::uint32_t(POS[j] - 1) >= top);
  return any == 0;
}

// Not inlined: on its own the loop keeps every pointer in a register.
[[gnu::noinline]] void copyKnownOneWordRows(Int4 N, const Int4* POS, const Real* X, Real* __restrict__ G) {
  const Real* x = X - 1;
  Int4 j = 0;
  for (; j + 4 <= N; j += 4) {
    const Real a = x[POS[j]], b = x[POS[j + 1]], c = x[POS[j + 2]], d = x[POS[j + 3]];
    G[j] = a, G[j + 1] = b, G[j + 2] = c, G[j + 3] = d;
  }
  for (; j < N; ++j) G[j] = x[POS[j]];
}

namespace {

// copyInterleavedRows for one vector (one word a row): the rows checked first (rowsWithin), so
// that a row outside 1..LIMIT is never read and the gather itself is a plain indexed copy.
bool copyOneWordRows(Int4 N, const Int4* POS, const Real* X, Int LIMIT, Real* G) {
  if (N < 1) return true;
  if (LIMIT < 1 || !rowsWithin(N, POS, LIMIT)) return false;
  copyKnownOneWordRows(N, POS, X, G);
  return true;
}

}  // namespace

bool copyInterleavedRows(Int4 N, const Int4* POS, const Real* X, Int LIMIT, Int4 NRHS, Real* G) {
  if (NRHS == 1) return copyOneWordRows(N, POS, X, LIMIT, G);
  for (Int4 j = 0; j < N;) {
    const Int4 e = rowRunEnd(POS, j, N);
    // The run's rows are consecutive: its first and last bound all of them.
    if (POS[j] < 1 || POS[e - 1] > LIMIT) return false;
    const Real* x = X + Int(POS[j] - 1) * NRHS;
    std::copy(x, x + Int(e - j) * NRHS, G + Int(j) * NRHS);
    j = e;
  }
  return true;
}

void placeInterleavedRows(Int4 N, const Int4* POS, const Real* G, Int4 NRHS, Real* X) {
  if (NRHS == 1) {
    for (Int4 j = 0; j < N; ++j) X[POS[j] - 1] = G[j];
    return;
  }
  for (Int4 j = 0; j < N;) {
    const Int4 e = rowRunEnd(POS, j, N);
    const Real* g = G + Int(j) * NRHS;
    std::copy(g, g + Int(e - j) * NRHS, X + Int(POS[j] - 1) * NRHS);
    j = e;
  }
}

namespace {

// The failure of a backward kernel: three lines on unit 7 unless INFO(49) is negative, INFO(34)
// = JS, INFO(33) = |KINFO|, STATUS = KINFO.
void backwardFailed(Int4 IBL, Int4 JS, QfxInfo& INFO, Int4 KINFO, Int4& STATUS) {
  if (INFO(49) >= 0) {
    writeQfxLine(7, "In assembly step IBL = " + rightAligned(IBL, 10));
    writeQfxLine(7, "For supernode     JS = " + rightAligned(JS, 10));
    writeQfxLine(7, "Problem in forward solve");
  }
  INFO(34) = JS;
  INFO(33) = std::abs(KINFO);
  STATUS = KINFO;
}

}  // namespace

void frontBackwardTransposed(Int4 JS, Int4 NROWS, Int4 NCOLS, Int4 NBLK, QfxInfo& INFO, const Int4* BLK,
                             const Int* DPOS, const Real* L, Int4 NRHS, Real* FT, Int4& STATUS,
                             QfxFrontTeam* TEAM) {
  if (NCOLS < 1) return;
  if (NROWS < NCOLS) return backwardFailed(0, JS, INFO, -1, STATUS);
  // Block rows s..e-1 from the last block: x_sᵀ -= (rows e..NROWS)ᵀ L(e..NROWS, s..e-1), the
  // rows behind the block lying in one piece of the block's columns, then x_sᵀ L(s..e-1) = the
  // result (unit diagonal for LDLt).
  const double one = 1.0, minusOne = -1.0;
  const char* diag = qfxState.ldltFactorisation ? "U" : "N";
  const Int base = DPOS[BLK[0] - 1];
  for (Int4 b = NBLK; b >= 1; --b) {
    const Int4 s = BLK[b - 1], e = BLK[b], w = e - s, ld = NROWS - s + 1, rest = NROWS - e + 1;
    const Real* p = L + (DPOS[s - 1] - base);
    Real* xs = FT + Int(s - 1) * NRHS;
    if (NRHS == 1) {
      // One vector: the matrix-vector forms (x_s := x_s - L(e.., s..)^T x_e, then L^T x_s = x_s).
      if (rest > 0) sharedMatrixVector("T", rest, w, p + w, ld, FT + Int(e - 1), xs, TEAM);
      oneVectorTriangularSolve(true, qfxState.ldltFactorisation, w, p, ld, xs);
      continue;
    }
    if (rest > 0) {
      // x_sᵀ -= x_eᵀ L(e.., s..e-1): with a TEAM, pieces of kQfxProductPiece columns of the
      // block (each element of x_s then takes one call's path) when the block is large.
      const Real* xe = FT + Int(e - 1) * NRHS;
      const bool share = TEAM && TEAM->size() > 1 && Int(rest) * w >= kQfxSharedProductWords && w > kQfxProductPiece;
      if (!share) {
        dgemm_("N", "N", &NRHS, &w, &rest, &minusOne, xe, &NRHS, p + w, &ld, &one, xs, &NRHS, 1, 1);
      } else {
        auto piece = [&](Int k) {
          const Int4 first = Int4(k) * kQfxProductPiece, n = std::min<Int4>(kQfxProductPiece, w - first);
          dgemm_("N", "N", &NRHS, &n, &rest, &minusOne, xe, &NRHS, p + w + Int(first) * ld, &ld, &one,
                 xs + Int(first) * NRHS, &NRHS, 1, 1);
        };
        TEAM->run((w + kQfxProductPiece - 1) / kQfxProductPiece, piece);
      }
    }
    dtrsm_("R", "L", "N", diag, &NRHS, &w, &one, p, &ld, xs, &NRHS, 1, 1, 1, 1);
  }
}

void QFX_FRONT_BACKWARD(Int4 IBL, Int4 JS, Int4 NROWS, Int4 NCOLS, Int4 NBLK, QfxInfo& INFO,
                        const Int4* BLK, const Int* DPOS, const Real* L, Int4 NRHS, Real* B,
                        Int4 LDB, Real* F, Int4 LDF, Int4& STATUS, QfxFrontTeam* TEAM) {
  Int4 kinfo = 0;
  if (qfxState.ldltFactorisation)
    QFX_FRONT_SOLVE_LDLT_B(NROWS, NCOLS, NBLK, BLK, DPOS, L, NRHS, B, LDB, F, LDF, kinfo, TEAM);
  else
    QFX_FRONT_SOLVE_CHOL_B(NROWS, NCOLS, NBLK, BLK, DPOS, L, NRHS, B, LDB, F, LDF, kinfo, TEAM);
  if (kinfo < 0) backwardFailed(IBL, JS, INFO, kinfo, STATUS);
}

void QFX_PRINT_SOL_TIMES(QfxDataContext&, QfxInfo& INFO) {
  const Int4 level = Int4(INFO(49)), unit = Int4(INFO(50));
  if (level < 2 || unit < 1) return;
  QFX_TIME_TABLE("SOL", 1, level, unit, qfxState.substitutionCpu.data(),
                 qfxState.substitutionClock.data());
}

}  // namespace pelmox
