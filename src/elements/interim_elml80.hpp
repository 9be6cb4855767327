// Interim stand-in for ELML80, until the element-load drivers of the membranes are built: element loads of a ILST 6-node triangle membrane.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// The element loads of a ILST 6-node triangle membrane: X, Y the node coordinates in element axes, COOR the NNOD x 3 coordinates in superelement axes, TH the thicknesses, DELTA the material angle. Interim: it would produce data, so it refuses with a clear line and IERR -1.
void ELML80(Int IELT, Int ISE, Int IEX, Int IFILE, Int& NNOD, const Int* NODES, const Real* X, const Real* Y, const Real* COOR, const Real* TH, Real DELTA, Int& IERR);

}  // namespace pelmox
