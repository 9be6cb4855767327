// Whether a result type is stored on the results file for a superelement (RSEL78), from the
// global RSEL command and the superelement's own.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// KSTORE 0 when result type IRESTY (1 displacements, 2 velocities, 3 accelerations, 4 stresses,
// 5 forces, 7 input loads, 8 lateral-capacity loads, 9 element nodal forces) is not stored for
// IELT, else the RSEL value (1, 2 or 11) or the default 1. Types 1 to 5 are stored by default,
// 7 to 9 not. IERR 0, -1 data handling, -2 another IRESTY, -3 more than one RSEL card.
void RSEL78(Int IELT, Int IRESTY, Int& KSTORE, Int& IERR);

}  // namespace pelmox
