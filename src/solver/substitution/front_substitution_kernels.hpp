// Front kernels of the forward and backward sweeps: the factor block of one supernode (blocked
// layout, block table BLK of the NPB pivot blocks passed, diagonal positions DPOS, storage L
// from the first block's first entry) applied to NRHS right-hand sides, with the contract of
// the factorisation's front substitution kernels. A solve has few right-hand sides, so the
// products stream each factor block once through register tiles instead of handing it to
// dgemm, which copies the whole block into its packed panel first (as much work as the product
// itself at ten vectors). Every result entry is summed in one fixed order on every machine.
// INFO 0; -1 N < NCOL; -2 (LDLt forward) a zero diagonal entry.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Forward: solves X (rows 1..NCOL of the front, NRHS columns, leading dimension LDX) with the
// blocks' L (unit L and then D for LDLt) and subtracts their update from Y (rows NCOL+1..N).
void frontForwardSolve(bool LDLT, Int4 N, Int4 NCOL, Int4 NPB, const Int4* BLK, const Int* DPOS,
                       const Real* L, Int4 NRHS, Real* X, Int4 LDX, Real* Y, Int4 LDY, Int4& INFO);

// Backward: takes the solved rows NCOL+1..N of XF and the solved rows behind the blocks in X,
// solves the blocks' rows of X with Lᵀ (unit for LDLt) and copies X's rows from the first
// block to NCOL into XF when the front has update rows.
void frontBackwardSolve(bool LDLT, Int4 N, Int4 NCOL, Int4 NPB, const Int4* BLK, const Int* DPOS,
                        const Real* L, Int4 NRHS, Real* X, Int4 LDX, Real* XF, Int4 LDXF, Int4& INFO);

}  // namespace pelmox
