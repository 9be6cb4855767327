// Interim stand-in for LCIN80, the layer data of a layered curved shell (its GSLAYER layers and
// BNTRCOS reference direction), until the layered-shell kernels land. It would produce data, so
// it refuses with a clear line and IERR -1: layered shells end their run, never with a wrong
// matrix. It keeps the calling convention of the routine it stands for.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// The layers of element GELM (NGELM words) of superelement IELT into IARR (NIARR words, ten a
// layer) and ARR (NARR words); INEXT, NEXT the next free words, NLAY the layer count.
// Interim: IERR -1 with a line on IW.
void LCIN80(Int IELT, const Real* GELM, Int NGELM, Int* IARR, Int NIARR, Int& INEXT, Real* ARR,
            Int NARR, Int& NEXT, Int& NLAY, Int ISTRES, Int& IERR);

}  // namespace pelmox
