// Interim stand-in for ADDQ54 of the superelement library until it is built: it records the call
// and, unless a test scripts a flag, refuses with its line and the flag -1.
#pragma once
#include "platform/types.hpp"
namespace pelmox {
// Adds the nodal loads Q (slot 103) into the load matrix; IERR 0 or negative.
void ADDQ54(Int IELT, Int MODE, Int& IERR);
}  // namespace pelmox
