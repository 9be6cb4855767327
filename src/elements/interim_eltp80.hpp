// Interim stand-in for ELTP80, until the element-load drivers of the solids are built: element loads of a 6-node TPRI prism.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// The element loads of a 6-node TPRI prism. Interim: it would produce data, so it refuses with a clear line and IERR -1.
void ELTP80(Int IELT, Int ISE, Int IFILE, Int NNOD, const Int* NODES, const Real* X, const Real* Y, const Real* Z, const Real* D, const Real* T, Int& IERR);

}  // namespace pelmox
