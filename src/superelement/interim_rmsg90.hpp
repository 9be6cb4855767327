// Interim stand-in for RMSG90, the diagnosis of a failed factorisation of a superelement on the
// print file, until the static solution's diagnosis prints are built. It records the call,
// writes the flag and the code of the failing matrix on the message unit and returns.
#pragma once
#include "platform/types.hpp"
namespace pelmox {
// Prints words 1 and 2 (flag, code of the failing matrix) of the 21-word record IERR.
void RMSG90(Int IELT, const Int* IERR);
}  // namespace pelmox
