// Estimate of the reciprocal condition number of the factorised symmetric
// matrix A, in the 1-norm: the norm of A is the largest absolute row sum that
// the factorisation gathers element by element (QFX_ROW_SUM_MAX); the norm of
// A's inverse is estimated by the block estimator of Higham and Tisseur with
// two columns, which needs nothing but solves with the factor, asked for by
// reverse communication and carried out through the solver-neutral calls as
// ordinary right-hand sides (a forward and a backward substitution each). Since
// A is symmetric, one kind of solve serves products with the inverse and with
// its transpose alike. The estimator's arrays are allocated once, when its
// state is created.
#pragma once
#include <array>
#include <memory>
#include <vector>

#include "platform/types.hpp"
#include "solver/calls/psl_records.hpp"

namespace pelmox {

// The state of one estimate.
struct QfxNormState {
  Int4 T = 2;     // columns of the block
  Int4 KASE = 0;  // 0 none or finished; 1 or 2: the caller must solve with the block
  Real EST = 0.0;
  std::vector<Real> XOLD, WRK, H;
  std::vector<Int4> IND, INDH;
  std::array<int, 4> ISEED{0, 0, 0, 1};
};

// Counters of the estimator shared by every estimate of the process.
struct QfxNormCounters {
  Real ESTOLD = 0.0;
  Int4 ITER = 0, ITEMP = 0, IND_BEST = 0, JUMP = 1;
};
inline QfxNormCounters qfxNormCounters;

// Forgets the counters.
void resetQfxNormCounters();

// Estimates, prints and stores in STATS(6) the reciprocal condition number of
// the factorised matrix of N equations; STATS(1..4) receive the factorisation
// record (the norm is STATS(4)). A failed solver call sets IERR to -4, prints
// the failing flag and leaves STATS(6) alone.
void QFX_CONDITION_REPORT(Int4 N, Real* STATS, PslControl& INST, PslDescriptor& IDES, Int& IERR);
// One step of the estimator on the N x T block X (leading dimension N). An
// empty STATE is created and X filled with the starting block; afterwards X
// must hold the product asked for by KASE. KASE 0 on return ends the estimate
// with EST.
void QFX_NORM_STEP(std::unique_ptr<QfxNormState>& STATE, Int4 N, Real* X, Int4 T);
// Frees the state.
void QFX_NORM_RELEASE(std::unique_ptr<QfxNormState>& STATE);
// Redraws columns of the sign block X that are parallel to an earlier column
// (or, with CHECKOLD, to a column of XOLD).
void QFX_NORM_RESAMPLE(Int4 N, Int4 T, Real* X, const Real* XOLD, bool CHECKOLD,
                       std::array<int, 4>& ISEED);
// Index sort: INDX(1..N) so that D(INDX(1)) >= D(INDX(2)) >= ... (direction
// "D"), or increasing for "I".
void DLAPST(char ID, Int4 N, const Real* D, Int4* INDX, Int4& INFO);
// Adds one packed element matrix of N equations E into the diagonal DG and the
// row sums R and raises S(4) to the largest row sum seen.
void QFX_ROW_SUM_MAX(Int4 N, const Int4* E, const Real* A, Real* DG, Real* R,
                     std::array<Real, 4>& S);

}  // namespace pelmox
