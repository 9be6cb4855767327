// Stresses of the 4-node tetrahedron TETR (type 33) in the retracking: SVTE78 gives, for every
// result column of the element's displacement matrix, SIGX, SIGY, SIGZ, TAUXY, TAUXZ, TAUYZ in
// superelement axes at the centroid, prints them and writes one RDPOINTS record and an RVSTRESS
// record per result case.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Arguments and flags as SVHI78 (hexahedron_stresses.hpp); freedoms 12..24; -6 also a count of
// result cases that does not add up; -3 also TETR32 (a flat or inverted element).
void SVTE78(Int IELT, Int ISE, Int IPRINT, Int ISTOR, Int IPMPAC, const Real* GELM, Int NGELM,
            Int IPMRES, Int ILOOP, Int& IERR);

}  // namespace pelmox
