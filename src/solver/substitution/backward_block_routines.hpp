// Block routines of the backward sweep: the off-diagonal rows of a supernode's solution front
// gathered from its parent's front, a pivot block copied into a front, solution rows scattered
// into the caller's array, and the choice of the LDLt or Cholesky backward kernel for one
// front with its failure report. Blocks are column-major with a leading dimension; positions
// are 1-based. Nothing here allocates.
#pragma once
#include "platform/types.hpp"
#include "solver/calls/qfx_phase_table.hpp"
#include "solver/factorisation/front_team.hpp"

namespace pelmox {

// F(NCOLS + j, c) = PARENT(POS(j), c) for j = 1..NROWS - NCOLS, c = 1..K (nothing when K < 1
// or NROWS <= NCOLS).
void QFX_GATHER_PARENT(Int4 NCOLS, Int4 NROWS, Int4 K, const Int4* POS, Real* F, Int LDF,
                       const Real* PARENT, Int LDP);
// Rows 1..M of columns 1..K of DST = those of SRC (nothing when K < 1).
void QFX_COPY_PIVOT_ROWS(Int4 M, Int4 K, const Real* SRC, Real* DST, Int LDS, Int LDD);
// OUT(ROWS(j), c) = SRC(j, c) for j = 1..N, c = 1..K (nothing when K < 1).
void QFX_SCATTER_SOLUTION(Int4 K, Int4 N, const Int4* ROWS, const Real* SRC, Int LDS, Real* OUT,
                          Int LDO);
// XR((e-1)*NRHS + i) = X(e, i) for e = 1..NEQ, i < NRHS: the row-interleaved copy (a row's NRHS
// values one after the other) of X with leading dimension LD.
void interleaveRows(const Real* X, Int LD, Int NEQ, Int NRHS, Real* XR);
// Y(e, i) = YR((e-1)*NRHS + i) for e = 1..NEQ, i < NRHS: the interleaved YR back into Y with
// leading dimension LD.
void deinterleaveRows(const Real* YR, Int NEQ, Int NRHS, Real* Y, Int LD);
// F(NCOLS + j, c) = X(c, POS(j)) for j = 1..NROWS - NCOLS, c = 1..K, from X holding NRHS
// values per row one after the other (nothing when K < 1 or NROWS <= NCOLS).
void gatherInterleavedRows(Int4 NCOLS, Int4 NROWS, Int4 K, const Int4* POS, Real* F, Int LDF,
                           const Real* X, Int4 NRHS);
// X(c, ROWS(j)) = SRC(j, c) for j = 1..N, c = 1..K, into X holding NRHS values per row one
// after the other (nothing when K < 1).
void scatterInterleavedRows(Int4 K, Int4 N, const Int4* ROWS, const Real* SRC, Int LDS, Real* X,
                            Int4 NRHS);
// Whether every POS(j), j < N, lies in 1..LIMIT (none does when LIMIT < 1): one pass without
// early exit, eight rows a loop pass as two vectors of four.
bool rowsWithin(Int4 N, const Int4* POS, Int LIMIT);
// G((j-1)*NRHS + c) = X(c, POS(j)) for j = 1..N, c = 1..NRHS: whole rows of the row-interleaved
// X (rows 1..LIMIT) one after the other (G is the transposed block of those rows, leading
// dimension NRHS). False, G partly written, when some POS(j) lies outside 1..LIMIT.
bool copyInterleavedRows(Int4 N, const Int4* POS, const Real* X, Int LIMIT, Int4 NRHS, Real* G);
// G(j) = X(POS(j)) for j = 1..N, one vector: copyInterleavedRows for NRHS 1 without its check,
// for rows already known to lie in the rows of X (a plain indexed copy, four rows a loop pass).
void copyKnownOneWordRows(Int4 N, const Int4* POS, const Real* X, Real* G);
// X(c, POS(j)) = G((j-1)*NRHS + c): the inverse of copyInterleavedRows.
void placeInterleavedRows(Int4 N, const Int4* POS, const Real* G, Int4 NRHS, Real* X);
// As QFX_FRONT_BACKWARD on the transposed front FT (NRHS x NROWS, front row j's NRHS values at
// FT((j-1)*NRHS + 1)): its rows NCOLS+1..NROWS hold the ancestors' solution, its pivot rows the
// right-hand sides, which the solution replaces. Per block one product over every row behind
// it and one triangular solve; TEAM (or null) shares one vector's large products.
void frontBackwardTransposed(Int4 JS, Int4 NROWS, Int4 NCOLS, Int4 NBLK, QfxInfo& INFO, const Int4* BLK,
                             const Int* DPOS, const Real* L, Int4 NRHS, Real* FT, Int4& STATUS,
                             QfxFrontTeam* TEAM = nullptr);
// Solves the NRHS columns of pivot block B (NCOLS rows) of supernode JS with its transposed
// factor block (blocks BLK(1..NBLK), diagonal positions DPOS, storage L from the first block's
// first entry), using the ancestors' rows NCOLS+1..NROWS of F and copying the solved rows into
// F when NROWS > NCOLS. LDLt kernels when the solver's LDLt switch is on. A kernel failure
// prints three lines on unit 7 (unless INFO(49) is negative), sets INFO(34) = JS, INFO(33) =
// its absolute status and STATUS to it; otherwise STATUS is left as it was. TEAM (or null, BLAS
// on one thread with it) shares the large products.
void QFX_FRONT_BACKWARD(Int4 IBL, Int4 JS, Int4 NROWS, Int4 NCOLS, Int4 NBLK, QfxInfo& INFO,
                        const Int4* BLK, const Int* DPOS, const Real* L, Int4 NRHS, Real* B,
                        Int4 LDB, Real* F, Int4 LDF, Int4& STATUS, QfxFrontTeam* TEAM = nullptr);
// Prints the "SOL" time table of the two substitutions when INFO(49) >= 2 and INFO(50) > 0.
void QFX_PRINT_SOL_TIMES(QfxDataContext& DATA, QfxInfo& INFO);

}  // namespace pelmox
