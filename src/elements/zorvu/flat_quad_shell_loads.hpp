// Stresses and load vectors of the flat quadrilateral shell FQUS/FQAS in its local plane (node 1
// at the origin, node 2 on the x axis, anticlockwise; six freedoms per node u, v, w, rx, ry, rz):
// the membrane part from LQUA (IELVRS 0) or the drilling membrane DFQA, the bending part from
// the quadrilateral plate kernels. Two-surface arrays hold per node (x, y, xy) of surface 1
// (bottom, z = -TH/2) and then of surface 2 (top).
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// SIGMA (30): (sx, sy, txy) of surface 1 then surface 2 at nodes 1..4 and the centre from the
// local displacements DELTA (24); EPSOI and SIGOI (24, two-surface) enter by IPO (0 none,
// 1 strains, 3 stresses, any other both). E is the plane elasticity per unit thickness and A1
// LQUA31's mode matrix. IERR 0, or -1 when the membrane or the bending kernel fails (SIGMA zero,
// fatal-error lines printed).
void FQUS32(Int ISHEAR, Real* SIGMA, const Real* DELTA, Int IPO, const Real* EPSOI,
            const Real* SIGOI, Real TH, const Real* E, const Real* X, const Real* Y, Int IELVRS,
            Int ID, const Real* A1, Int IWR, Int IPSW, Int& IERR);
// F (24) := the load of a line load on side ISIDE with intensities P(1..3) at its first and
// P(4..6) at its second node (IOP 1; P(1..4) overwritten), of nodal pressures P(1..4) (IOP -1)
// or of nodal tractions P(1..12) on surface ISIDE (IOP -2: 1 bottom, 2 middle, 3 top), local
// components. RNY the shear Poisson ratio of the plate, ADQ the drilling membrane's matrix.
// IERR 0; -1 a kernel failed; -3 ISIDE outside 1..4 for a line load; -4 a loaded side of zero
// length. Errors print their lines; F keeps what was stored.
void FQUS33(Real* F, const Real* X, const Real* Y, Int ISHEAR, Real RNY, Real TH, Real* P,
            Int ISIDE, Int IOP, Int IELVRS, const Real* ADQ, Int ID, Int IWR, Int IPSW,
            Int& IERR);
// F (24) := the load of the two-surface initial strains E0 (24): the membrane's initial-strain
// load of the node means and the bending stiffness times the free deformation of the curvatures
// 2 (surface 1 - mean) / TH. IERR 0; 1 a twist part neglected (warning per node); -1 a kernel
// failed; -2 an area not above 0 with curvatures present.
void FQUS34(Real* F, const Real* E, const Real* X, const Real* Y, const Real* E0, Int ISHEAR,
            Real TH, const Real* ADQ, Int IELVRS, Int ID, Int IWR, Int IPSW, Int& IERR);

}  // namespace pelmox
