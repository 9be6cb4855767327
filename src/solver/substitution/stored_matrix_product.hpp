// Multiplication with the stored matrix (data code 950): Y = A·X for the symmetric matrix that
// the load-assembly run of the factorisation keeps under the matrix key, supernode by
// supernode in the 64-column blocked layout (lower trapezoid of each front: dsymm on the
// diagonal part of every block, two dgemm on the rows below). A supernode is read as it is
// stored: one partition, or the chain of partitions from XLINDX(JS); supernodes of retained
// freedoms take no part. The gathered and product blocks are sized once per call and hold a
// row's NRHS values together, as do the copies of X and Y that the sweep works on when there
// are several vectors: gathering a row list and adding back into Y then move short runs of
// memory, a run of consecutive equations at once. Each entry of Y is summed in the order of
// the direct sweep, supernode by supernode from the last.
#pragma once
#include "platform/types.hpp"
#include "solver/calls/qfx_phase_table.hpp"
#include "solver/calls/qfx_traceback.hpp"
#include "solver/calls/solver_state.hpp"

namespace pelmox {

// Y(1..LD, 1..NRHS) := A·X (X and Y LD x NRHS, row e = solver equation e). Failures push
// (code, "QFXMUL_BLAS") over the sweep's entries: -10 INFO(1) negative, -20 INFO(1) not 6, 7
// or 9 (both set INFO(1) = -7), -30 / -40 the mtree / msifa length, -50 LD below NEQ, -60 X
// and Y overlap, -70 IWORK, -130 the sweep failed (its codes under "QFXML1": -3, -4, -235,
// -240 a partition could not be fetched or handed back, -530, -535, -1340, -1360, -1450,
// -1490, -1550).
void QFXMUL_BLAS(QfxDataContext& DATA, QfxMatrixDescriptor& MATRIX, Int LMTREE, Int LMSIFA,
                 QfxInfo& INFO, Int4* MTREE, Int4* MSIFA, Int4 LD, Int4 NRHS, Real* X, Real* Y,
                 QfxTraceback& TRACE);

// Adds the symmetric product of the given blocks BLK(1..NB) (diagonal positions DPOS, storage
// S from the first block's first entry) of a front of R rows and C columns with G to P; G and
// P are row-interleaved, entry (j, i) at (j-1)·LDG + i, LDG >= NRHS (dsymm from the right and
// dgemm on the transposed blocks). STATUS 0; -1 (lines on unit 7) when R < C.
void QFX_MUL_KERNEL(Int4 JS, Int4 R, Int4 C, Int4 NB, const Int4* BLK, const Int* DPOS,
                    const Real* S, Int4 NRHS, const Real* G, Real* P, Int4 LDG, Int4& STATUS);

// Copies the kept product into OUT (ROWS x NRHS); -102 when none is kept, -101 when its extents
// differ; the kept product is released either way.
void QFXMUL_BACK(Int4 ROWS, Int4 NRHS, Real* OUT, QfxTraceback& TRACE);

// Prints the "MUL" time table (mode 2) when INFO(49) >= 2 and INFO(50) > 0.
void QFX_PRINT_MUL_TIMES(QfxDataContext& DATA, QfxInfo& INFO);

}  // namespace pelmox
