// Section and local axes of the 2-node beam: USYM80 turns an unsymmetric section (product of
// inertia Iyz) to its principal axes and moves the beam's guiding point so that the element
// axes become them; BLAX80 forms a beam's local axes from its ends and a reference point.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Principal axes of the section of the beam record EC (NEC >= 35 words): words 18, 19 the
// principal moments, 21, 22 the turned shear factors, the guiding point (5, 8, 11) moved, the
// pairs (23, 24), (26, 27), (29, 30) turned, 34 and 35 cleared. IERR 0; 1 a principal moment
// below 1.0E-12 (warning printed); -2 product failed, -3 Iyz equal to Iy or Iz, -4 Iy or Iz
// zero with Iyz not (warning 5).
void USYM80(Real* EC, Int NEC, Int& IERR);
// Local axes R (3x3, rows x, y, z) from X, Y, Z (end 1, end 2, reference point). IERR 0, or -1
// when the reference point lies on the beam axis (|v| < 1.0E-4) or the ends coincide.
void BLAX80(Real* R, const Real* X, const Real* Y, const Real* Z, Int& IERR);

}  // namespace pelmox
