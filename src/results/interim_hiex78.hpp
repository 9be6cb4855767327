// Interim of the walk down a path of stored "HIERARCH" records until the record routines land.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Would follow PATH(1..NWPATH) from the top record to its INDSEL and ISETYP; this interim says
// so on IW and sets IERR -1.
void HIEX78(Int NWPATH, const Int* PATH, Int NHELP, const Int* HIEP, Int IFH, Int& INDSEL,
            Int& ISETYP, Int& IERR);

}  // namespace pelmox
