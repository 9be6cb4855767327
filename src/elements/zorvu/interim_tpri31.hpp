// Interim stand-in for TPRI31, until the 6-node prism kernels are built: stiffness of a 6-node TPRI prism (full 18 x 18).
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// The stiffness of a 6-node TPRI prism (full 18 x 18). Interim: it would produce data, so it refuses with a clear line and IERR -1.
void TPRI31(Real* EK, const Real* D, const Real* X, const Real* Y, const Real* Z, Int INTL, Int INTZ, Int ID, Int IWR, Int IPSW, Int& IERR);

}  // namespace pelmox
