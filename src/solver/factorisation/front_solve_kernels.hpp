// Front substitution kernels: the factor block of one supernode (blocked layout, block table
// BLK of the NPB pivot blocks passed, diagonal positions DPOS, storage L from block 1's first
// entry) applied to NRHS right-hand sides. Forward: solve with L (and D for LDLt) the
// supernode's rows X and push the update into the rows below, Y. Backward: take the solved
// ancestor rows of the front vector XF (rows NCOL+1..N) and solve with Lᵀ, copying the solution
// into XF's own rows when the front has update rows. One dtrsm and at most two dgemm per block.
// INFO 0; -1 N < NCOL; -2 (LDLt forward) a zero diagonal entry.
#pragma once
#include "platform/types.hpp"
#include "solver/factorisation/front_team.hpp"

namespace pelmox {

void QFX_FRONT_SOLVE_CHOL_F(Int4 N, Int4 NCOL, Int4 NPB, const Int4* BLK, const Int* DPOS,
                            const Real* L, Int4 NRHS, Real* X, Int4 LDX, Real* Y, Int4 LDY,
                            Int4& INFO);
void QFX_FRONT_SOLVE_LDLT_F(Int4 N, Int4 NCOL, Int4 NPB, const Int4* BLK, const Int* DPOS,
                            const Real* L, Int4 NRHS, Real* X, Int4 LDX, Real* Y, Int4 LDY,
                            Int4& INFO);
void QFX_FRONT_SOLVE_CHOL_B(Int4 N, Int4 NCOL, Int4 NPB, const Int4* BLK, const Int* DPOS,
                            const Real* L, Int4 NRHS, Real* X, Int4 LDX, Real* XF, Int4 LDXF,
                            Int4& INFO);
void QFX_FRONT_SOLVE_LDLT_B(Int4 N, Int4 NCOL, Int4 NPB, const Int4* BLK, const Int* DPOS,
                            const Real* L, Int4 NRHS, Real* X, Int4 LDX, Real* XF, Int4 LDXF,
                            Int4& INFO);

// While it lives, BLAS runs on one thread when NRHS is 1, and its thread count comes back at
// the end. A sweep with one vector calls only level-2 kernels (dtrsv, dgemv), which read each
// factor word once: the hand-over to BLAS's threads at every call of a front's block costs more
// than they gain, and a sweep at four threads took three times as long as at one. The results
// are those of one thread.
class OneVectorBlasThreads {
 public:
  explicit OneVectorBlasThreads(Int NRHS) : one_(NRHS == 1) {}

 private:
  OneBlasThread one_;
};

}  // namespace pelmox
