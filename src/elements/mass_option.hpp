// The mass option of a superelement (IMAS80): value 1 of its DYMA command.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// IDYMAS: value 1 (IMAS) of the DYMA command of the superelement whose MPLCD block starts at
// IPMPLC; 0 without one. IERR 0, or -1 on a data-handling error.
void IMAS80(Int IPMPLC, Int& IDYMAS, Int& IERR);

}  // namespace pelmox
