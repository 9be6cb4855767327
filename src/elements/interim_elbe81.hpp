// Interim stand-in for ELBE81, until the element-load vectors of the 2-node beam are built:
// element loads of a BEAS beam.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Element loads of beam ISE of superelement IELT (1 would mean a line moment was given).
// Interim: it would produce data, so it refuses with a clear line and IERR -1.
void ELBE81(Int IELT, Int ISE, Int IFILE, Int NNOD, const Int* NODES, const Real* COORD, Int NEC,
            const Real* EC, const Real* TRAN, Int NTRAN, Int IFIX, Int& IERR);

}  // namespace pelmox
