// Interim stand-in for PRIS78, until the retracking step that owns it is built.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Stresses of the elements of superelement IELT (PAC list IPMPAC; JSTOR > 0 stores them).
// Interim: prints and stores nothing, records the call, IERR 0.
void PRIS78(Int IELT, Int IPMDIL, Int IPMPAC, Int IPRINT, Int JSTOR, Int ILOOP, Int IPMRES, Int& IERR);

}  // namespace pelmox
