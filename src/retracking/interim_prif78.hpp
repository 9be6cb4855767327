// Interim stand-in for PRIF78, until the retracking step that owns it is built.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Sectional forces of shells, beams and springs of superelement IELT (PAC list IPMPAC, NLR load
// vectors). Interim: prints and stores nothing, records the call, IERR 0.
void PRIF78(Int IELT, Int IPMPAC, Int IPRINT, Int JSTOR, Int ILOOP, Int NLR, Int IPMRES, Int& IERR);

}  // namespace pelmox
