// Time-domain response drivers of the top superelement, one load history after the other from
// the time table of the forced-response input: FREA91 integrates the coupled equations of
// motion step by step (FRSP CALTYP 4), MSUA91 superposes the selected modes, each modal
// equation integrated exactly between the output times (CALTYP 3). Both store displacement,
// velocity and acceleration of every output time and hand them to the retracking (XRET67).
// The damping matrices they make are released when they end and the words they found are put
// back, so that a later step sees the physical damping.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Direct time integration of IELT. IERR 0; -1 data handling; -2 a called service failed; -8 a
// zero on the diagonal of a diagonal mass; -9 a factorisation or the step integration failed.
void FREA91(Int IELT, Int& IERR);

// Modal superposition in time of IELT. IERR 0; -1 data handling; -2 a called service or the
// modal integration failed (a load time outside the load table included); -3 to -7 a modal
// transformation or transfer; -8 the work area cannot hold one mode's history.
void MSUA91(Int IELT, Int& IERR);

}  // namespace pelmox
