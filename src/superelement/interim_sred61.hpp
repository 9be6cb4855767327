// Interim stand-in for SRED61, the column-block condensation that completes the stiffness and
// loads of the multifront reduction path, until it is built. It refuses, so that the multifront
// path fails instead of leaving the retained stiffness unreduced.
#pragma once
#include "platform/types.hpp"
namespace pelmox {
// Records the call; unless a test scripts a flag, writes its refusal line and sets IERR -1.
void SRED61(Int IELT, Int IFK, Int& IERR);
}  // namespace pelmox
