// Checks of one superelement during data generation: LNCH80 finds the nodes that no element or
// subelement connects (a warning, or an input error when other nodes carry boundary conditions
// and these do not), TYCH80 checks the superelement against the analysis commands (supernodes
// below the top, the axisymmetric restrictions, the damping switch of DYMA).
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Unconnected nodes of IELT. IERR 0 none; 1 some (warning); -3 some without boundary
// conditions while BNBCD records exist; -6 no element-node connections; -7 no GNODE records;
// -1 a read failed.
void LNCH80(Int IELT, Int& IERR);
// Type checks of IELT against the commands; NLEV the highest level of the run. IERR 0 (warnings
// may be printed), -8 an error finding, -3 a first-level superelement without element counts,
// -2 a command lookup failed, -1 a read failed.
void TYCH80(Int IELT, Int NLEV, Int& IERR);

}  // namespace pelmox
