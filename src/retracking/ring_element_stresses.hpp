// Stresses of the axisymmetric ring elements in the retracking: SXCS78 (AXCS, type 41), SXLQ78
// (AXLQ, 42), SXLS78 (AXLS, 43) and SXQQ78 (AXQQ, 44) on the stress routine frame. Each call
// computes the current harmonic's stresses (NFH of /AXMA/) on NSTPA cross-section points times
// NSTPC stations round the circumference for every result case. A run of one pass prints them
// and, with one station (AXLQ, AXLS, AXQQ: at most four points), stores RDPOINTS and RVSTRESS.
// A run of several passes keeps the sums in a harmonic sum area on a matrix-data file (word 33
// of array 58): the first pass allocates it and its 7-word descriptor (array 41, position in
// word 8 of the element control block), later passes add into it, the last prints the sums;
// the closing NFH 0 pass of an IZERO run finds it through the first pass's address list.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// The ring stress routines with the ten arguments of the stress frame. IERR 0; -1 data
// handling; -2 GELM(2) not ISE or a node beyond the node table; -3 POMB74, DPOI74 or VSTR74;
// -5 NSTPC outside 1..8; -6 the kernel; -7 an initial-strain matrix not of V's columns and 6
// rows a node, or a displacement column not of the element's freedoms; -8 more result cases
// than the first pass summed, or a later pass without the first pass's sum area; -9 DMAT86;
// -25 IWORK too small. A failure prints the error block on IW.
void SXCS78(Int IELT, Int ISE, Int IPRINT, Int ISTOR, Int IPMPAC, const Real* GELM, Int NGELM,
            Int IPMRES, Int ILOOP, Int& IERR);
void SXLQ78(Int IELT, Int ISE, Int IPRINT, Int ISTOR, Int IPMPAC, const Real* GELM, Int NGELM,
            Int IPMRES, Int ILOOP, Int& IERR);
void SXLS78(Int IELT, Int ISE, Int IPRINT, Int ISTOR, Int IPMPAC, const Real* GELM, Int NGELM,
            Int IPMRES, Int ILOOP, Int& IERR);
void SXQQ78(Int IELT, Int ISE, Int IPRINT, Int ISTOR, Int IPMPAC, const Real* GELM, Int NGELM,
            Int IPMRES, Int ILOOP, Int& IERR);

}  // namespace pelmox
