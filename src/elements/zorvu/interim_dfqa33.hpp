// Interim stand-in for DFQA33, until the quadrilateral membrane with drilling freedoms is built.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// The membrane load F (12: u, v, rz per corner) of an area load (IOP 0, -2) or of an edge load
// from corner INOD to JNOD (IOP 1) on the drilling quadrilateral. The routine has no error
// flag. Interim: it writes the refusal line, records the call and leaves F zero; the stiffness
// interim DFQA31 refuses first, so no run reaches it with a drilling element.
void DFQA33(Real* F, const Real* X, const Real* Y, const Real* PX, const Real* PY, Real TH,
            const Real* ADQ, Int INOD, Int JNOD, Int IOP, Int IELVRS, Int ID, Int IWR, Int IPSW);

}  // namespace pelmox
