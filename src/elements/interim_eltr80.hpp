// Interim stand-in for ELTR80, until the element-load drivers of the solids are built: element loads of a transition solid (the arrays of TRSI31 after TH, D, T).
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// The element loads of a transition solid (the arrays of TRSI31 after TH, D, T). Interim: it would produce data, so it refuses with a clear line and IERR -1.
void ELTR80(Int IELTYP, Int IELT, Int ISE, Int IFILE, Int NNOD, const Int* NODES, const Real* X, const Real* Y, const Real* Z, const Real* TH, const Real* D, const Real* T, const Real* EKIR, const Real* EKIINV, const Real* EKTRSI, const Real* TT, Int& IERR);

}  // namespace pelmox
