// Harmonic response drivers of the top superelement: for every frequency of the solution table
// the direct method (FRSP91) factorises H(ω) = K − ω²M + i(ωC + G) once and solves all load
// cases of that frequency; the modal method (MSUH91) solves the uncoupled equations of the
// selected modes. The responses go into the result array IPXTOT (MPLCD word 141 direct, 142
// modal) for the retracking. The damping matrices the driver completes (FDAM80) are released when it ends
// and the words it found are written back, so a later step sees the physical damping.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Direct frequency response of IELT. IERR 0; -1 data handling; -2 a called service failed (a
// negative frequency included); -3 singular H-matrix (the message names the frequency).
void FRSP91(Int IELT, Int& IERR);

// Harmonic response of IELT by modal superposition (modes of EXEI80, modal damping of MDAM80;
// FRSP value 3: 1 static back substitution, 2 accelerations for the mode acceleration). A
// negative frequency -n is the n-th selected eigenfrequency. IERR 0; -1 data handling; -2 a
// called service failed (an undamped excitation at an eigenfrequency included); -3 the
// transformation back to the freedoms; -6 a mode number outside 1..NOMS.
void MSUH91(Int IELT, Int& IERR);

}  // namespace pelmox
