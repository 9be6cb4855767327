// Stresses of the hexahedra in the retracking: SVLH78 for the 8-node LHEX (type 21, with its
// condensed incompatible modes) and SVHI78 for the 20-node IHEX (type 20). For every result
// column of the element's displacement matrix each routine gives SIGX, SIGY, SIGZ, TAUXY,
// TAUXZ, TAUYZ in superelement axes at the element's stress points (a Gauss grid, 2 by 2 by 2
// unless a GELSTRP record chooses another), prints them and writes one RDPOINTS record and an
// RVSTRESS record per result case.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Stresses of LHEX ISE of superelement IELT (arguments as every stress routine: IPRINT > 1
// prints, ISTOR > 0 stores, IPMPAC the element list in array 66, GELM(NGELM), IPMRES the result
// cases in array 80, ILOOP up to 4 "DDVECTOR" else "LOADCASE"). IERR 0, positive the default
// points used; -1 data handling, -2 GELM of another element or a node outside the node table,
// -3 IBLO80, DMAT86, LHEX31, LHEX32, DPOI74 or VSTR74, -6 matrices that do not agree, -7 the
// values of a column do not fit the element's freedoms, -25 control data beyond NIWORK, -65
// freedoms outside 24..48.
// SVLH78 forms only the condensation matrices of the element (lhexCondensation), not its whole
// stiffness, unless LHEX31 traces (IPSW03 2 or more) or fails; tests turn this off to compare.
inline bool lhexStressesCondenseOnly = true;
void SVLH78(Int IELT, Int ISE, Int IPRINT, Int ISTOR, Int IPMPAC, const Real* GELM, Int NGELM,
            Int IPMRES, Int ILOOP, Int& IERR);
// The same for IHEX (freedoms 60..120; -3 also GETP80; -5 more than 4 points a direction).
void SVHI78(Int IELT, Int ISE, Int IPRINT, Int ISTOR, Int IPMPAC, const Real* GELM, Int NGELM,
            Int IPMRES, Int ILOOP, Int& IERR);

}  // namespace pelmox
