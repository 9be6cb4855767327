// Geometric (initial-stress) stiffness of a single-layer curved thick shell from the stresses
// at its integration points: SCQS36 (8-node quadrilateral, 2 x 2 in-plane points) and SCTS36
// (6-node triangle, rule INT). SIG(9, NPTS) holds the stress tensor of each point in its local
// axes, in-plane points outermost and the NZE thickness points innermost. EKG(5 NNOD)^2 gets
// the node blocks on and above the block diagonal. IERR 0; -1 degenerate normal, -2 a rule
// code or NZE outside the tables, -3 singular Jacobian; +3 an axis fallback (EKG complete).
#pragma once
#include "platform/types.hpp"

namespace pelmox {

void SCQS36(Real* EKG, const Real* SIG, const Real* XG, const Real* YG, const Real* ZG,
            const Real* TH, Int IEL, Int ICODIR, Int NZE, Int IWR, Int IPSW, Int& IERR);
void SCTS36(Real* EKG, const Real* SIG, const Real* XG, const Real* YG, const Real* ZG,
            const Real* TH, Int IEL, Int ICODIR, Int& INT, Int NZE, Int LIN, Int IWR, Int IPSW,
            Int& IERR);

}  // namespace pelmox
