// Point and stress kernels of the flat quadrilateral's plate bending, on the 12-term polynomial of
// quad_plate_bending.hpp: the terms at a natural point, the area Jacobian or side length
// derivative there, and the bending stresses at the four nodes and the centre.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// ANP (12): the twelve deflection terms at the natural point (XSI, ETA). ID is only printed.
// IERR 0.
void QSFS30(Real* ANP, Real A1, Real A2, Real B1, Real B2, Real C1, Real C2, const Real* AXY,
            Real XSI, Real ETA, Int ID, Int IWR, Int IPSW, Int& IERR);
// DETJ >= 0 on entry: DETJ := the Jacobian determinant of AXY at (XSI, ETA) (IERR -1 when not
// positive). DETJ < 0: DDS := the length derivative along the side through the point (IERR -2
// when not positive); a point on no side leaves DDS. IERR unchanged on success.
void QJAC30(Real& DETJ, Real& DDS, Real XSI, Real ETA, const Real* AXY, Int IWR, Int IPSW,
            Int& IERR);
// SIGMA (3 x 5): the surface bending stresses at nodes 1..4 and the centre of the element with
// local nodes X, Y (node 1 at the origin, node 2 on the x axis) from the bending freedoms DELTA,
// E the bending rigidity; IPO 1, 2 subtract the initial strains EPSOI, IPO 2, 3 add the initial
// stresses SIGOI. IERR 0, -1 after a failing kernel, -2 for a non-positive area or Jacobian (a
// failing point keeps its values; error printed).
void QUSS30(Int ISHEAR, Real* SIGMA, const Real* DELTA, Int IPO, const Real* EPSOI,
            const Real* SIGOI, Real TH, const Real* E, const Real* X, const Real* Y, Int ID,
            Int IWR, Int IPSW, Int& IERR);

}  // namespace pelmox
