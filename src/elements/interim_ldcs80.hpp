// Interim stand-in for LDCS80, until the subsystem that owns it is built: the load driver of a ring
// element for one harmonic pass.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Loads of ring element ISE of superelement IELT for the current harmonic. Interim: it would
// produce data, so it refuses with a clear line and IERR -1.
void LDCS80(Int IELT, Int ISE, Int IFILE, const Int* NODES, const Real* R, const Real* Z,
            const Real* D, const Real* T, Int& IERR);

}  // namespace pelmox
