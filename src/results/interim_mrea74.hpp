// Interim of the writer of nodal reaction records until the record routines land.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Would write "RVNODREA" of every listed node and result case from the reaction matrix IPMDI;
// this interim writes nothing, says so on IW and sets IERR -1.
void MREA74(Int IPMDI, Int IANBOC, Int IPNBOC, Int IPMRES, Int IPMSFI, Int IPMIGT, Int NIGT,
            Int& IERR);

}  // namespace pelmox
