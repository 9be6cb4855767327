// Interim stand-in for TPRI35, until the 6-node prism kernels are built: mass of a 6-node TPRI prism (full 18 x 18, lumped for IOLUMP 1).
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// The mass of a 6-node TPRI prism (full 18 x 18, lumped for IOLUMP 1). Interim: it would produce data, so it refuses with a clear line and IERR -1.
void TPRI35(Real* EM, const Real* X, const Real* Y, const Real* Z, Int INTL, Int INTZ, Real RHO, Int IOLUMP, Int ID, Int IWR, Int IPSW, Int& IERR);

}  // namespace pelmox
