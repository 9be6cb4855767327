// Interim stand-in for CTCQ31, the stiffness kernel of the 16-node contact element, until the
// 8-node shape functions of the curved shells (SH8Q30) it is built on land. It would produce a
// matrix, so it refuses. It keeps the calling convention of the routine it stands for, so
// callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// EK (48 x 48) of element NEL from NGP x NGP points, ISTICK, ST1, ST2, the thicknesses TH (16;
// words 1-8 become the pair means) and the coordinates XG, YG, ZG (16 each); IWR the print unit,
// IPSW the print switch. Interim: writes its refusal line on IW and gives IERR -1 (EK untouched).
void CTCQ31(Real* EK, Int NEL, Int NGP, Int ISTICK, Real ST1, Real ST2, Real* TH, const Real* XG,
            const Real* YG, const Real* ZG, Int IWR, Int IPSW, Int& IERR);

}  // namespace pelmox
