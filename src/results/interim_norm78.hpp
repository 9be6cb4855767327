// Interim of the root mean square of a supermatrix column until the record routines land.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Would give RNORM, the root mean square of column ILC of (IAMDI, IPMDI); this interim says so
// on IW and sets IERR -1 (RNORM 0).
void NORM78(Int IAMDI, Int IPMDI, Int ILC, Real& RNORM, Int& IERR);

}  // namespace pelmox
