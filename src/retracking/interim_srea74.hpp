// Interim of the reaction records of a superelement's supports until displacement recovery
// brings the routines: SREA74 and AXRE78 store nothing and fail.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Would store the reaction records of IELT from IPREAC. Interim: a line on IW and IERR -1.
void SREA74(Int IELT, Int IPREAC, Int IANBOC, Int IPMRES, Int& IERR);
// Would add one harmonic's reactions at the points round the circumference. Interim: a line on
// IW and IERX -1.
void AXRE78(Int NRH, Int NDOF, Int IPREAC, Int IFW, Int& IERX);

}  // namespace pelmox
