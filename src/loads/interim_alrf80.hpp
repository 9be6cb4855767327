// Interim stand-in for ALRF80, until the loads subsystem is built: reserves the result-case
// reference records of a superelement as the loads subsystem will.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Reserves NLRES records of 49 words on the matrix-data file of MDFI word 39 (array 58):
// IFMREF that file, IPMREF the first record; registers the descriptor (0, 0, 105, IFMREF,
// IPMREF, 49, NLRES) in array 41 and its position in MPLCD slot 162 (IOPT 1) or 163 (IOPT 2)
// of IELT; NWAREC 49. IERR 0, or -1 with " *** ERROR RETURN FROM ALRF80" on a data-handling
// error.
void ALRF80(Int IELT, Int IOPT, Int NLRES, Int& NWAREC, Int& IFMREF, Int& IPMREF, Int& IERR);

}  // namespace pelmox
