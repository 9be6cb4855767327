// Interim stand-in for PGLS78, until the subsystem that owns it is built: prints a line of the load-sum table.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include <span>
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

// Prints the line of result case IRES of the load-sum table (label LABEL, identifications ID1,
// ID2, complex flag ICPLX, the six sums RLSUM). Interim: prints nothing, returns 0.
void PGLS78(std::string_view LABEL, Int IRES, Int ID1, Int ID2, Int ICPLX, const Real* RLSUM, Int& IERR);

}  // namespace pelmox
