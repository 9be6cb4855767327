// Interim stand-in for FHLO80, until the subsystem that owns it is built: highest load case,
// internal load cases of the imaginary parts and load control array of a superelement.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Highest load case, internal load cases of the imaginary parts and load control array of a
// superelement. Interim: it would produce data, so it refuses with a clear line and IERR -1.
void FHLO80(Int IELT, Int& IERR);

}  // namespace pelmox
