// Interim stand-in for ELBT80, until the element-load vectors of the 3-node beam are built:
// element loads of a BTSS beam.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Element loads of 3-node beam ISE of superelement IELT. Interim: it would produce data, so it
// refuses with a clear line and IERR -1.
void ELBT80(Int IELT, Int ISE, Int IFILE, const Real* EPM, Int NEPM, const Real* EPC, Int NEPC,
            const Int* NODES, const Real* COORD, const Real* A1, const Real* A2, Int& IERR);

}  // namespace pelmox
