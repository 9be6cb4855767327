// Reaction records of a superelement's supports: the boundary-condition and nodal reaction
// records of a first-level superelement (SREA74), and the reactions of an axisymmetric
// superelement at points round the circumference, summed over the harmonic passes (AXRE78).
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Stores "RDNODBOC"/"RDNODREA" (CBOC74, list in array IANBOC) and "RVNODREA" (MREA74, from the
// reaction matrix IPREAC, result cases at IPMRES of array 80) of IELT when it is of the first
// level; prints its time line in every case. IERR 0, -1 data handling, -2 a writer failed.
void SREA74(Int IELT, Int IPREAC, Int IANBOC, Int IPMRES, Int& IERR);
// Adds the reactions of harmonic NFH of /AXMA/ (NDOF rows of IPREAC, 3 per node, NRH cases) at
// the NSTPC points round the circumference to the point reactions on IFW from IPN (reserved
// in the first pass, IHARM 1): the first two freedoms weighted by cos(NFH phi), the third by
// sin(NFH phi). IERX 0, -1 data handling, -2 a transfer failed, the work area is too small or
// a later pass finds no area.
void AXRE78(Int NRH, Int NDOF, Int IPREAC, Int IFW, Int& IERX);

}  // namespace pelmox
