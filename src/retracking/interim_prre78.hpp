// Interim stand-in for PRRE78, until the retracking step that owns it is built.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Prints the explanation pages of the retracking print. Interim: prints nothing.
void PRRE78();

}  // namespace pelmox
