// Interpretation block of the LOCS command: the reference vector whose projection on each
// membrane or shell element gives the x-axis of its stresses, for all superelements (LEVEL 0)
// or for this one.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Prints the LOCS block from the command directory MADI (NMADI words) for LEVEL 0 (global) or
// a superelement's level. IERR 0, or -2 when the card cannot be read.
void ALCS80(const Int* MADI, Int NMADI, Int LEVEL, Int& IERR);

}  // namespace pelmox
