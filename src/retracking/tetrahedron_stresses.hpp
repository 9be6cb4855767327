// Stresses of the tetrahedra in the retracking: SVTE78 for the 4-node TETR (type 33) at its
// centroid, SVTI78 for the 10-node ITET (type 31) at 1, 4 or 5 points (its GELSTRP choice, 4
// by default). For every result column of the element's displacement matrix each gives SIGX,
// SIGY, SIGZ, TAUXY, TAUXZ, TAUYZ in superelement axes, prints them and writes one RDPOINTS
// record and an RVSTRESS record per result case.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Arguments and flags as SVHI78 (hexahedron_stresses.hpp); freedoms 12..24; -6 also a count of
// result cases that does not add up; -3 also TETR32 (a flat or inverted element).
void SVTE78(Int IELT, Int ISE, Int IPRINT, Int ISTOR, Int IPMPAC, const Real* GELM, Int NGELM,
            Int IPMRES, Int ILOOP, Int& IERR);
// The same for ITET: freedoms 30..60; -3 also ITET32; -5 more than 5 points chosen; -7 rows of
// a column other than NDOFT; -8 a count of result cases that does not add up.
void SVTI78(Int IELT, Int ISE, Int IPRINT, Int ISTOR, Int IPMPAC, const Real* GELM, Int NGELM,
            Int IPMRES, Int ILOOP, Int& IERR);

}  // namespace pelmox
