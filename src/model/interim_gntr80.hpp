// Interim stand-in for GNTR80, until the subsystem that owns it is built: the 3x3 transformation
// of a transformed node. It would produce data, so it refuses with a clear line and IERR -1.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// ITRANS above 0 and T (3x3 by columns) when internal node INOD of IELT is transformed; IWA
// integer work of NWARR words. Interim: IERR -1, ITRANS 0.
void GNTR80(Int IELT, Int INOD, Int* IWA, Int NWARR, Int& ITRANS, Real* T, Int& IERR);

}  // namespace pelmox
