// Load correction for prescribed motion (MERS80): the prescribed displacements, velocities and
// accelerations of a superelement's specified freedoms (set S) are reordered from the input
// order into S order and turned into corrections of the load blocks R_S, R_I and R_R, so that
// the S set can afterwards be treated as fixed.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Corrects the loads of IELT. IERR a 21-word record: word 1 0; -1 data handling or no column
// width in WORK; -2..-9 a failing matrix operation; below -1000 a failing factorisation of
// K_RR (word 2 then 110).
void MERS80(Int IELT, Int* IERR);

}  // namespace pelmox
