// Interim stand-in for MERR53 of the superelement library until it is built: it records the call
// and, unless a test scripts a flag, refuses with its line and the flag -1.
#pragma once
#include "platform/types.hpp"
namespace pelmox {
// Merges the subelements' reduced loads into the superelement's load matrices through L; IERR 0 or negative.
void MERR53(Int IELT, Int& IERR);
}  // namespace pelmox
