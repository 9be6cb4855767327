// Interim stand-in for PLOC78, the list of elements whose stress axes could use neither the
// superelement's axis nor the user's vector, until the stress routines that mark such elements
// are built. It only prints, so it answers 0.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Would list the elements marked in array 83 from IPLOCE for superelement IELT. Interim: records
// the call and returns 0 (no element of this program marks one yet).
void PLOC78(Int IELT, Int IPLOCE, Int& IERR);

}  // namespace pelmox
