// Entries of the nonlinear sibling program that this program does not contain. Each says on the
// message unit that it was entered and fails; they are reached only when program parameter 1 is
// 2, which this program never sets.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Nonlinear check of the retracking: writes its dummy line and sets IERR -1.
void NONCHK(Int I1, Int I2, Int I3, Int I4, Int& IERR);
// Nonlinear stand-in of the stress steps: writes its dummy line and sets IERR -1.
void NONPAC(Int I1, Int I2, Int I3, Int I4, Int& IERR);

}  // namespace pelmox
