// Interim stand-in for AXMA80, until the subsystem that owns it is built: axisymmetric matrices of
// one harmonic.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Axisymmetric matrices of one harmonic. Interim: it would produce data, so it refuses with a clear
// line and IERR -1.
void AXMA80(Int IELT, const Int* AXSY, Int& IERR);

}  // namespace pelmox
