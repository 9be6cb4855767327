// Stresses of the prisms in the retracking: SVTP78 for the 6-node TPRI (type 32, NSTRP 1, 3 or
// 4 triangle points on two levels; 1 by 2 by default) and SVPI78 for the 15-node IPRI (type 30,
// NSTRP 1, 3, 4 or 7 on 1 to 3 levels; 4 by 2 by default), the choice from the element's
// GELSTRP record. For every result column of the element's displacement matrix each gives
// SIGX, SIGY, SIGZ, TAUXY, TAUXZ, TAUYZ in superelement axes at its points, prints them in the
// kernel's order and writes one RDPOINTS record (the layout of POVP74) and an RVSTRESS record
// per result case.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Stresses of TPRI ISE of IELT; arguments and flags as SVHI78 (hexahedron_stresses.hpp):
// freedoms 18..36; -3 also TPRI32 or POVP74; -5 a point choice outside the accepted values;
// -6 a count of result cases that does not add up; -55 more than 8 points.
void SVTP78(Int IELT, Int ISE, Int IPRINT, Int ISTOR, Int IPMPAC, const Real* GELM, Int NGELM,
            Int IPMRES, Int ILOOP, Int& IERR);
// The same for IPRI: freedoms 45..90; -3 also IPRI32; -7 rows of a column other than NDOFT;
// -8 a count of result cases that does not add up; -55 more than 21 points.
void SVPI78(Int IELT, Int ISE, Int IPRINT, Int ISTOR, Int IPMPAC, const Real* GELM, Int NGELM,
            Int IPMRES, Int ILOOP, Int& IERR);

}  // namespace pelmox
