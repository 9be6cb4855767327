// Interim stand-in for HYDM91, until the subsystem that owns it is built: hydrodynamic added mass
// of a superelement.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Hydrodynamic added mass of a superelement. Interim: it would produce data, so it refuses with a
// clear line and IERR -1.
void HYDM91(Int IELT, const Int* HYDM, const Int* SAVE, Int& IERR);

}  // namespace pelmox
