// Interim stand-in for ADDD54 of the superelement library until it is built: it records the call
// and, unless a test scripts a flag, refuses with its line and the flag -1.
#pragma once
#include "platform/types.hpp"
namespace pelmox {
// Adds the point masses IPPM (slot 127) into the diagonal matrices of kind IM; IERR 0 or negative.
void ADDD54(Int IELT, Int IM, Int IPPM, Int& IERR);
}  // namespace pelmox
