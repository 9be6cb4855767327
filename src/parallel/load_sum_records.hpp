// Load-sum records of a split run's task pool: the top-level solution reports the six load sums
// of each result case (LSUM00 with its body LSUM01 and the record writer LSUM72); the first
// report creates the load-sum and GRF sections behind the pool's last record and moves the
// (still empty) retracking section behind them. The change goes to the administration file at
// once, under its lock, so that the run's other processes keep it.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Stores the sums RLSUM(1..6) and the integers ID1, ICPLX, ID2 of result case IRES of NRES as
// load-sum record IRES (words 10-12; the top-level solution passes the case's index, complex
// part and number, the order of the reaction-sum records); with IRES 1 the sections are created first. IERR 0, or negative (the
// record could not be written, or the administration file's status). Run kind 5: IERR 0 only.
void LSUM00(Int NRES, Int IRES, Int ID1, Int ICPLX, Int ID2, const Real* RLSUM, Int& IERR);
// LSUM00's body on the pool in memory.
void LSUM01(Int N, Int K, Int I1, Int I2, Int I3, const Real* SUMS, Int& IERR);
// Writes load-sum record K: words 1-6 the sums, 10-12 the integers as reals, the rest 0.
void LSUM72(Int K, Int I1, Int I2, Int I3, const Real* SUMS, Int& IERR);

}  // namespace pelmox
