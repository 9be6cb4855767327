// Section forces along the span of a 2-node beam (see the header). A zero loaded length never
// divides: the point then lies before or beyond the stretch.
#include "elements/zorvu/beam_section_forces.hpp"

namespace pelmox {

void BFAX78(const Real* SF1, const Real* P, const Real* D, Real BL, const Real* XS, const Real* XP,
            Real XREL, Real* SF) {
  const Real x = XREL * BL, a = D[0], c = BL - D[0] - D[1], s = x - a;
  for (int k = 0; k < 6; ++k) SF[k] = SF1[k];
  SF[4] = SF1[4] + SF1[2] * x;
  SF[5] = SF1[5] + SF1[1] * x;
  if (a >= x) return;
  const Real qx = P[0], rx = P[1], qy = P[2], ry = P[3], qz = P[4], rz = P[5];
  const Real ey = XP[1] - XS[1], ez = XP[0] - XS[0];
  if (x > a + c) {
    const Real Rx = (qx + rx) * c / 2.0, Ry = (qy + ry) * c / 2.0, Rz = (qz + rz) * c / 2.0;
    SF[0] -= Rx;
    SF[1] += Ry;
    SF[2] += Rz;
    SF[3] += ey * Ry - ez * Rz;
    SF[4] += qz * c * (s - c / 2.0) + (rz - qz) * (c / 2.0) * (s - 2.0 * c / 3.0);
    SF[5] += qy * c * (s - c / 2.0) + (ry - qy) * (c / 2.0) * (s - 2.0 * c / 3.0);
  } else if (c > 0.0) {
    const Real Rx = qx * s + (rx - qx) * s * s / (2.0 * c);
    const Real Ry = qy * s + (ry - qy) * s * s / (2.0 * c);
    const Real Rz = qz * s + (rz - qz) * s * s / (2.0 * c);
    SF[0] -= Rx;
    SF[1] += Ry;
    SF[2] += Rz;
    SF[3] += ey * Ry - ez * Rz;
    SF[4] += qz * s * s / 2.0 + (rz - qz) * s * s * s / (6.0 * c);
    SF[5] += qy * s * s / 2.0 + (ry - qy) * s * s * s / (6.0 * c);
  }
}

}  // namespace pelmox
