// Interim of the table of stored "HIERARCH" records until the record routines land.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Would build the table (IHREF, address) of the stored "HIERARCH" records of IELTS; this
// interim reads nothing, says so on IW and sets IERR -1.
void HIEP78(Int IELTS, Int NARR, Int* HIEP, Int& NHIER, Int& IFH, Int& IERR);

}  // namespace pelmox
