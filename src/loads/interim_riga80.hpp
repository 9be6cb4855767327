// Interim stand-in for RIGA80, until the subsystem that owns it is built: a rigid-body
// acceleration record evaluated at one point.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// The six reversed accelerations at XYZ of the BRIGAC fields CARD (ACCR; ACCI for a complex
// record). Interim: it would produce data, so it writes its refusal line and sets IERR of
// /SAFE/ to -1, which every data-handling caller sees as a failure.
void RIGA80(const Real* XYZ, const Real* CARD, Real* ACCR, Real* ACCI);

}  // namespace pelmox
