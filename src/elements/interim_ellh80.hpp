// Interim stand-in for ELLH80, until the element-load drivers of the solids are built: element loads of an 8-node LHEX hexahedron (A1 its mode condensation matrix).
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// The element loads of an 8-node LHEX hexahedron (A1 its mode condensation matrix). Interim: it would produce data, so it refuses with a clear line and IERR -1.
void ELLH80(Int IELT, Int ISE, Int IFILE, Int NNOD, const Int* NODES, const Real* X, const Real* Y, const Real* Z, const Real* A1, const Real* D, const Real* T, Int& IERR);

}  // namespace pelmox
