// Interpretation block of the MATR command: what the matrix interface file will receive, or
// that displacements are read back from it, for all superelements (LEVEL 0) or for this one.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Prints the MATR block from the command directory MADI (NMADI words) for LEVEL 0 (global) or
// a superelement's level. IERR 0, or -2 when the card cannot be read.
void AMTR80(const Int* MADI, Int NMADI, Int LEVEL, Int& IERR);

}  // namespace pelmox
