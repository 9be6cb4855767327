// Stresses of the transition solids TRS1, TRS2, TRS3 (types 36-38) in the retracking. For every
// result column the element's displacements (its own freedoms, no gather) and the loads on its
// condensed freedoms rebuild the 20-node brick through the stored condensation arrays, and the
// brick's stresses SIGX .. TAUYZ at a 2 by 2 by 2 Gauss grid are printed and stored (one
// RDPOINTS record, an RVSTRESS record per result case).
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Stresses of transition ISE (IELTYP 36-38) of superelement IELT; the other arguments as every
// stress routine (hexahedron_stresses.hpp). IERR 0, positive the default points used after a
// GELSTRP warning; -1 data handling; -2 GELM of another element, a node outside the node table
// or a type outside 36..38; -3 FREF80, DMAT86, TRSI31, TRSI32, DPOI74 or VSTR74; -4 geometry
// reference 0, not a GELTH record, or a thickness <= 0; -5 more than 3 points a direction; -6
// the displacement rows of a column are not the element's freedoms, or initial values whose
// columns differ; -7 a stored condensation array of the wrong shape, or loads on the condensed
// freedoms of another shape; -8 result cases handled differ; -25 control data beyond NIWORK;
// -26 NWORK below 16062.
void SVTR78(Int IELTYP, Int IELT, Int ISE, Int IPRINT, Int ISTOR, Int IPMPAC, const Real* GELM,
            Int NGELM, Int IPMRES, Int ILOOP, Int& IERR);

}  // namespace pelmox
