// Inertia loads of the point masses (BNMASS) of a first-level superelement: each point mass
// becomes a one-node element whose diagonal mass (turned into global axes at a transformed node)
// is multiplied by the acceleration field of every load case through LACC80, giving M·(g − a);
// the products are added to the superelement's load matrix (MPLCD slot 103) and load sums.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Point-mass inertia loads of superelement IELT on level LEVEL (nothing from level 2 up). IPMAC
// 1 acceleration load cases, 2 the inertia-relief accelerations. IERR 0; -1 data handling; -2 a
// called routine failed; -3 a node's GCOORD record missing; -4 work array too small; -5 a
// transformed node of other than 3 or 6 freedoms, a node outside 1..NIG or of more than 6
// freedoms; -6 IPMAC not 1 or 2.
void PMAC80(Int IELT, Int LEVEL, Int IPMAC, Int& IERR);

}  // namespace pelmox
