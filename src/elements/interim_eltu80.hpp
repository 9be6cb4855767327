// Interim stand-in for ELTU80, until the element-load vectors of the truss are built: element
// loads of a 2-node truss.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Element loads of truss ISE of superelement IELT. Interim: it would produce data, so it
// refuses with a clear line and IERR -1.
void ELTU80(Int IELT, Int ISE, Int IFILE, Int NNOD, const Int* NODES, const Real* X,
            const Real* Y, const Real* Z, Real AREA, Int& IERR);

}  // namespace pelmox
