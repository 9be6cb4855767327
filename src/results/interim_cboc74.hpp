// Interim of the writer of boundary-condition and reaction description records until the
// record routines land.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Would write "RDNODREA" and "RDNODBOC" for the nodes of IELT with specified freedoms and list
// them in array IANBOC from IPOUT; this interim writes nothing, says so on IW, IERR -1.
void CBOC74(Int IELT, Int IANBOC, Int& IPOUT, Int& IERR);

}  // namespace pelmox
