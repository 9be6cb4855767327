// Stresses of the flat shells in the retracking: SSFT78 (FTRS 25, FTAS 59: the three nodes and
// the centroid) and SSFQ78 (FQUS 24, FQAS 60: the four nodes and the centre), each point on the
// lower (-TH/2) and the upper surface. For every result vector of the superelement each gives
// SIGX, SIGY and TAUXY in the element's stress axes (STRA79 on the LOCS vector or the
// superelement's x-axis), prints the element's table and stores RDPOINTS and RVSTRESS records.
// An element whose stress axes had to be substituted is marked for the warning list (PLOC78) in
// array 83 at IPLOCE. With ISTIF 1 SM receives the membrane forces per unit length at the
// centroid (Nx, Ny, Nxy in element axes) of the last result vector, zero when there is none.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Stresses of element ISE of superelement IELT (element record GELM of NGELM words): IPRINT
// above 1 prints the tables, above 2 also the definition of a substituted stress system; ISTOR
// above 0 stores the records (the quadrilateral's RDPOINTS only with IWRPNT 1); IPMPAC, IPMRES
// and IPLOCE the element-control list, the result cases and the warning marks; ILOOP below 5
// names the vectors DDVECTOR. An element without results is named with a warning and passed
// over (IERR 0). IERR 0; -1 data handling; -2 GELM of another element or a node beyond the
// node table; -3 a called routine failed; -4 thickness reference 0 or below -1, a thickness
// record of another kind, material number 0; -5 ELOP unreadable or control data beyond
// NIWORK; -7 a result vector not of 6 rows a node; -8 initial-value matrices without the
// displacement matrix's vectors, or a vector count that does not add up. A failure prints the
// error return, the input parameters and GELM on IW.
void SSFT78(Int IELT, Int ISE, Int IPRINT, Int ISTOR, Int IPMPAC, const Real* GELM, Int NGELM,
            Int IPMRES, Int IPLOCE, Int ISTIF, Int ILOOP, Real* SM, Int& IERR);
void SSFQ78(Int IELT, Int ISE, Int IPRINT, Int ISTOR, Int IWRPNT, Int IPMPAC, const Real* GELM,
            Int NGELM, Int IPMRES, Int IPLOCE, Int ISTIF, Int ILOOP, Real* SM, Int& IERR);

}  // namespace pelmox
