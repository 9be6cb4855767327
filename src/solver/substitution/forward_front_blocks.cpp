// Front pieces of the forward sweep (see the header). The scatter splits pivot and update rows
// once per block (the positions are ascending) and runs over the columns in the inner loop of
// one row set, so each position lookup serves every column.
#include "solver/substitution/forward_front_blocks.hpp"

#include <algorithm>
#include <cstring>

#include "deps/blas_lapack.hpp"

#include "solver/calls/psl_trace_lines.hpp"
#include "solver/calls/solver_state.hpp"
#include "solver/factorisation/front_solve_kernels.hpp"

namespace pelmox {

Int4 QFX_ROW_POSITIONS(Int4 LENR, Int4 N, const Int4* R, const Int4* V, Int4* P) {
  Int4 i = 0;
  for (Int4 j = 0; j < N; ++j) {
    while (i < LENR && R[i] < V[j]) ++i;
    if (i >= LENR || R[i] != V[j]) return -1;
    P[j] = i + 1;
  }
  return 0;
}

bool markRowPositions(Int4 JS, Int4 NROWS, const Int4* ROWS, Int* MAP, Int NEQ) {
  const Int tag = Int(JS) << 32;
  for (Int4 i = 0; i < NROWS; ++i) {
    const Int4 r = ROWS[i];
    if (r < 1 || r > NEQ) return false;
    MAP[r] = tag + i + 1;
  }
  return true;
}

Int4 markedRowPositions(Int4 JS, Int4 N, const Int4* V, const Int* MAP, Int NEQ, Int4* P) {
  const Int tag = Int(JS) << 32;
  Int4 last = 0;
  for (Int4 j = 0; j < N; ++j) {
    const Int4 r = V[j];
    if (r < 1 || r > NEQ) return -1;
    const Int m = MAP[r];
    // Positions must ascend, as a merge finds them: the scatter splits pivot and update rows
    // at the first position past the pivot rows.
    if ((m & ~Int(0xffffffff)) != tag || Int4(m - tag) <= last) return -1;
    P[j] = last = Int4(m - tag);
  }
  return 0;
}

namespace {

// F(j) += S(IDX(j)) for j < N, four rows a loop pass: the loop's own count and branch are paid
// once for four adds. The indices are distinct where a caller passes them to it (a row list, a
// child's positions), so each word still gets its one addition.
void addIndexed(Int4 N, const Int4* IDX, const Real* S, Real* F) {
  Int4 j = 0;
  for (; j + 4 <= N; j += 4) {
    const Real a = S[IDX[j]], b = S[IDX[j + 1]], c = S[IDX[j + 2]], d = S[IDX[j + 3]];
    F[j] += a, F[j + 1] += b, F[j + 2] += c, F[j + 3] += d;
  }
  for (; j < N; ++j) F[j] += S[IDX[j]];
}

// D(IDX(j)) += B(j) for j < N (IDX distinct), four rows a loop pass.
void scatterIndexed(Int4 N, const Int4* IDX, const Real* B, Real* D) {
  Int4 j = 0;
  for (; j + 4 <= N; j += 4) {
    const Int4 p = IDX[j], q = IDX[j + 1], r = IDX[j + 2], t = IDX[j + 3];
    const Real a = D[p] + B[j], b = D[q] + B[j + 1], c = D[r] + B[j + 2], d = D[t] + B[j + 3];
    D[p] = a, D[q] = b, D[r] = c, D[t] = d;
  }
  for (; j < N; ++j) D[IDX[j]] += B[j];
}

}  // namespace

void QFX_GATHER_LOADS(Int4 K, Int4 NCOLS, const Int4* EQ, Real* FRONT, Int LDF, const Real* LOAD,
                      Int LDB) {
  if (NCOLS < 1) return;
  // One vector: the indexed add is the same copy as the contiguous one and costs less than
  // proving the equations consecutive (most supernodes have a node's three columns).
  if (K == 1) return addIndexed(NCOLS, EQ, LOAD - 1, FRONT);
  // A supernode's pivot equations are consecutive: then each column is one contiguous add.
  if (EQ[NCOLS - 1] - EQ[0] == NCOLS - 1 && rowRunEnd(EQ, 0, NCOLS) == NCOLS) {
    for (Int4 k = 0; k < K; ++k) {
      Real* __restrict__ f = FRONT + Int(k) * LDF;
      const Real* __restrict__ b = LOAD + Int(k) * LDB + (EQ[0] - 1);
      for (Int4 i = 0; i < NCOLS; ++i) f[i] += b[i];
    }
    return;
  }
  for (Int4 k = 0; k < K; ++k) {
    Real* f = FRONT + Int(k) * LDF;
    const Real* b = LOAD + Int(k) * LDB - 1;
    for (Int4 i = 0; i < NCOLS; ++i) f[i] += b[EQ[i]];
  }
}

namespace {

// DST(POS(j) - SHIFT, k) += BLOCK(j, k) for j in [J0, J1), k < K, run by run of consecutive
// positions, so that each run is a contiguous add in every column.
void addRuns(Int4 J0, Int4 J1, Int4 K, const Int4* POS, const Real* BLOCK, Int LDBLK, Real* DST,
             Int LDD, Int4 SHIFT) {
  if (K == 1) {
    // One column: a plain indexed add costs less than finding the runs.
    return scatterIndexed(J1 - J0, POS + J0, BLOCK + J0, DST - 1 - SHIFT);
  }
  for (Int4 j = J0; j < J1;) {
    const Int4 e = rowRunEnd(POS, j, J1);
    const Int4 len = e - j;
    const Real* b = BLOCK + j;
    Real* d = DST + (POS[j] - 1 - SHIFT);
    if (len == 1) {
      for (Int4 k = 0; k < K; ++k) d[Int(k) * LDD] += b[Int(k) * LDBLK];
    } else if (len == 3) {
      // A node's three freedoms: the most common run in a solid model.
      for (Int4 k = 0; k < K; ++k) {
        Real* dk = d + Int(k) * LDD;
        const Real* bk = b + Int(k) * LDBLK;
        dk[0] += bk[0], dk[1] += bk[1], dk[2] += bk[2];
      }
    } else {
      // Longer runs two words at a time (one vector add each); every word still gets its one
      // addition.
      for (Int4 k = 0; k < K; ++k) {
        Real* __restrict__ dk = d + Int(k) * LDD;
        const Real* __restrict__ bk = b + Int(k) * LDBLK;
        Int4 i = 0;
        for (; i + 2 <= len; i += 2) {
          RealPair x, y;
          std::memcpy(&x, dk + i, sizeof x);
          std::memcpy(&y, bk + i, sizeof y);
          x += y;
          std::memcpy(dk + i, &x, sizeof x);
        }
        if (i < len) dk[i] += bk[i];
      }
    }
    j = e;
  }
}
}  // namespace

void QFX_SCATTER_ADD(Int4 NROWS, Int4 NCOLS, Int4 N, Int4 K, const Int4* POS, const Real* BLOCK,
                     Int LDBLK, Real* FRONT, Int LDF, Real* UPDATE, Int LDU) {
  // Update rows lying right under the pivot rows, with the same leading dimension (one work
  // front): every position addresses FRONT directly and the rows need no split. Each word still
  // gets the same additions in the same order.
  if (UPDATE == FRONT + NCOLS && LDU == LDF) return addRuns(0, N, K, POS, BLOCK, LDBLK, FRONT, LDF, 0);
  Int4 p = N;
  if (NROWS > NCOLS) {
    p = 0;
    while (p < N && POS[p] <= NCOLS) ++p;
  }
  addRuns(0, p, K, POS, BLOCK, LDBLK, FRONT, LDF, 0);
  if (p < N) addRuns(p, N, K, POS, BLOCK, LDBLK, UPDATE, LDU, NCOLS);
}

Int4 addElementLoadColumns(Int4 M, Int4 NRHS, Int4 C0, Int4 K, Int4 NROWS, Int4 NCOLS,
                           const Int4* ROWS, const Int* SEP, const Int4* ELEQ, Int4* REL,
                           Int& OFFSET, Real* FRONT, Int LDF, Real* UPDATE, Int LDU,
                           const Real* ELLOAD, Int LENEL) {
  if (NCOLS > NROWS) return -2;
  for (Int4 e = 0; e < M; ++e) {
    const Int4 n = Int4(SEP[e + 1] - SEP[e]);
    if (n < 0 || OFFSET + Int(n) * NRHS - 1 > LENEL) return -1;
    if (QFX_ROW_POSITIONS(NROWS, n, ROWS, ELEQ + (SEP[e] - 1), REL) != 0) return -3;
    QFX_SCATTER_ADD(NROWS, NCOLS, n, K, REL, ELLOAD + (OFFSET - 1) + Int(C0) * n, n, FRONT, LDF,
                    UPDATE, LDU);
    OFFSET += Int(n) * NRHS;
  }
  return 0;
}

void QFXFS3(Int4 M, Int4 NRHS, Int4 NROWS, Int4 NCOLS, const Int4* ROWS, const Int* SEP,
            const Int4* ELEQ, Int4* REL, Int& OFFSET, Real* FRONT, Int LDF, Real* UPDATE, Int LDU,
            const Real* ELLOAD, Int LENEL, QfxTraceback& TRACE) {
  const Int4 st = addElementLoadColumns(M, NRHS, 0, NRHS, NROWS, NCOLS, ROWS, SEP, ELEQ, REL, OFFSET,
                                        FRONT, LDF, UPDATE, LDU, ELLOAD, LENEL);
  if (st != 0) QFX_TRACEBACK_PUSH(TRACE, st == -3 ? -4 : st, "QFXFS3");
}

void QFXFS4(Int4 Q, Int4 C0, Int4 K, Int4 NROWS, Int4 NCOLS, const Int4* ROWS,
            const Int4* XSUPER, const Int4* XLINDX, const Int4* LINDX, Int4* REL, Real* FRONT,
            Int LDF, Real* UPDATE, Int LDU, const Real* CHILDUPD, QfxTraceback& TRACE) {
  if (NCOLS > NROWS) return QFX_TRACEBACK_PUSH(TRACE, -3, "QFXFS4");
  const Int4 f = XLINDX[Q - 1] + XSUPER[Q] - XSUPER[Q - 1];
  const Int4 n = XLINDX[Q] - f;
  if (QFX_ROW_POSITIONS(NROWS, n, ROWS, LINDX + (f - 1), REL) != 0)
    return QFX_TRACEBACK_PUSH(TRACE, -5, "QFXFS4");
  QFX_SCATTER_ADD(NROWS, NCOLS, n, K, REL, CHILDUPD + Int(C0) * n, n, FRONT, LDF, UPDATE, LDU);
}

namespace {

// A forward kernel's failure: three lines on INFO(50), INFO(34) := JS, INFO(33) := |ST|,
// STATUS := ST.
void forwardFailed(Int IBL, Int JS, QfxInfo& INFO, Int4 ST, Int4& STATUS) {
  const Int unit = INFO(50);
  if (unit > 0) {
    writeQfxLine(unit, "In assembly step IBL = " + rightAligned(IBL, 10));
    writeQfxLine(unit, "For supernode     JS = " + rightAligned(JS, 10));
    writeQfxLine(unit, "Problem in forward solve");
  }
  INFO(34) = JS;
  INFO(33) = -ST;
  STATUS = ST;
}

}  // namespace

void QFX_FRONT_FORWARD(Int IBL, Int JS, Int4 NROWS, Int4 NCOLS, Int4 NPB, QfxInfo& INFO,
                       const Int4* BLK, const Int* DPOS, const Real* L, Int4 K, Real* FRONT,
                       Int4 LDF, Real* UPDATE, Int4 LDU, Int4& STATUS, QfxFrontTeam* TEAM) {
  Int4 st = 0;
  Real scratch = 0.0;
  Real* upd = UPDATE != nullptr ? UPDATE : &scratch;
  const Int4 ldu = LDU > 0 ? LDU : 1;
  if (qfxState.ldltFactorisation)
    QFX_FRONT_SOLVE_LDLT_F(NROWS, NCOLS, NPB, BLK, DPOS, L, K, FRONT, LDF, upd, ldu, st, TEAM);
  else
    QFX_FRONT_SOLVE_CHOL_F(NROWS, NCOLS, NPB, BLK, DPOS, L, K, FRONT, LDF, upd, ldu, st, TEAM);
  if (st < 0) forwardFailed(IBL, JS, INFO, st, STATUS);
}

void frontForwardWhole(Int IBL, Int JS, Int4 NROWS, Int4 NCOLS, Int4 NPB, QfxInfo& INFO, const Int4* BLK,
                       const Int* DPOS, const Real* L, Int4 K, Real* FW, Int4 LDW, Int4& STATUS,
                       QfxFrontTeam* TEAM) {
  if (NCOLS < 1 || NPB < 1) return;
  if (NROWS < NCOLS) return forwardFailed(IBL, JS, INFO, -1, STATUS);
  if (K < 1) return;
  const bool ldlt = qfxState.ldltFactorisation;
  const char* diag = ldlt ? "U" : "N";
  const double one = 1.0;
  const Int base = DPOS[BLK[0] - 1];
  for (Int4 b = 1; b <= NPB; ++b) {
    const Int4 s = BLK[b - 1], e = BLK[b], w = e - s, ld = NROWS - s + 1, rest = NROWS - e + 1;
    const Real* p = L + (DPOS[s - 1] - base);
    Real* xs = FW + (s - 1);
    if (K == 1) oneVectorTriangularSolve(false, ldlt, w, p, ld, xs);
    else dtrsm_("L", "L", "N", diag, &w, &K, &one, p, &ld, xs, &LDW, 1, 1, 1, 1);
    // The rows behind the block lie in one piece of its columns, the later pivot rows and the
    // update rows alike: one product takes them all.
    if (rest < 1) continue;
    if (K == 1) sharedMatrixVector("N", rest, w, p + w, ld, xs, FW + (e - 1), TEAM);
    else sharedMatrixProduct("N", rest, w, K, p + w, ld, xs, LDW, FW + (e - 1), LDW, TEAM);
  }
  if (!ldlt) return;
  for (Int4 j = BLK[0]; j < BLK[NPB]; ++j) {
    const Real d = L[DPOS[j - 1] - base];
    if (d == 0.0) return forwardFailed(IBL, JS, INFO, -2, STATUS);
    const Real r = 1.0 / d;
    for (Int4 k = 0; k < K; ++k) FW[Int(k) * LDW + (j - 1)] *= r;
  }
}

}  // namespace pelmox
