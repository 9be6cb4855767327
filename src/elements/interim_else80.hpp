// Interim stand-in for ELSE80, until the element-load vectors of the 3-node beam SECB are built.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Element loads of 3-node beam ISE of superelement IELT. Interim: it would produce data, so it
// refuses with a clear line and IERR -1.
void ELSE80(Int IELT, Int ISE, Int IFILE, Int NNOD, const Int* NODES, const Real* X, const Real* Y,
            const Real* Z, Int& IERR);

}  // namespace pelmox
