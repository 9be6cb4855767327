// Interims of the readers of stored "HIERARCH" records until the record routines land: the
// table of stored records (HIEP78) and the walk down a path (HIEX78).
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Would build the table (IHREF, address) of the stored "HIERARCH" records of IELTS; this
// interim reads nothing, says so on IW and sets IERR -1.
void HIEP78(Int IELTS, Int NARR, Int* HIEP, Int& NHIER, Int& IFH, Int& IERR);
// Would follow PATH(1..NWPATH) from the top record to its INDSEL and ISETYP; this interim says
// so on IW and sets IERR -1.
void HIEX78(Int NWPATH, const Int* PATH, Int NHELP, const Int* HIEP, Int IFH, Int& INDSEL,
            Int& ISETYP, Int& IERR);

}  // namespace pelmox
