// Harmonic response drivers of the top superelement: for every frequency of the solution table
// the direct method (FRSP91) factorises H(ω) = K − ω²M + i(ωC + G) once and solves all load
// cases of that frequency; the responses go into the result array IPXTOT (MPLCD word 141) for
// the retracking. The damping matrices the driver completes (FDAM80) are released when it ends
// and the words it found are written back, so a later step sees the physical damping.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Direct frequency response of IELT. IERR 0; -1 data handling; -2 a called service failed (a
// negative frequency included); -3 singular H-matrix (the message names the frequency).
void FRSP91(Int IELT, Int& IERR);

}  // namespace pelmox
