// Checks of the top level: TOCH80 confronts the analysis commands with the data of the top
// superelement (loads, supernodes, internal freedoms, mass and damping, BLDEP constraints) and
// the sizes of the work areas, and writes one message block per finding.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Top superelement IELT of level NLEV. IERUS 0, or -1 when an input error was found (warnings
// change nothing). IERR 0, -1 data handling, -2 a failed command lookup, GDOF80 or FEMA80.
void TOCH80(Int IELT, Int NLEV, Int& IERUS, Int& IERR);

}  // namespace pelmox
