// Principal section axes of unsymmetric beams and beam local axes (see the header).
#include "elements/beam_section_axes.hpp"

#include <cmath>
#include <vector>

#include "datahandling/safe_parameters.hpp"
#include "elements/element_warnings.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/zorvu/beam_axes.hpp"
#include "elements/zorvu/element_trace.hpp"
#include "matrix/incore_products.hpp"

namespace pelmox {

// Turns the section data in EC to principal axes, in place and with 1-based word numbers. Every
// error return comes before the first write to EC, so a negative IERR leaves EC as it was, while
// IERR 1 is a warning with EC already changed. Word 33 keeps its value, so a second call would
// turn the data again.
void USYM80(Real* EC, Int NEC, Int& IERR) {
  IERR = 0;
  const Int iw = safe.IW();
  if (NEC < 35) {
    IERR = -2;
    zorvu::traceLine(iw, "*** ERROR RETURN FROM USYM80");
    zorvu::traceInt(iw, "ERROR FLAG =", IERR);
    return;
  }
  const std::vector<Real> input(EC, EC + NEC);
  auto ec = [EC](int k) -> Real& { return EC[k - 1]; };
  auto fail = [&](Int code) {
    IERR = code;
    zorvu::traceLine(iw, "*** ERROR RETURN FROM USYM80");
    zorvu::traceInt(iw, "ERROR FLAG =", IERR);
    PRRM30(input.data(), 1, NEC, " EC ", static_cast<Int>(std::llround(input[0])));
  };
  if (safe.IPSW08() > 2) zorvu::traceLine(iw, " ENTERING USYM80");
  const Real t = 1.0e-10;
  const Real A = ec(17), Iz = ec(18), Iy = ec(19), Iyz = ec(33);
  const Int ids[3] = {std::isfinite(ec(1)) ? static_cast<Int>(std::llround(ec(1))) : 0, 0, 0};
  const bool hasY = std::fabs(ec(21)) > t, hasZ = std::fabs(ec(22)) > t;
  // A missing shear word becomes a very large finite value, so the turning below still works when
  // just one of the two is given.
  const Real say = hasY ? A / ec(21) : 1.0e5 * A, saz = hasZ ? A / ec(22) : 1.0e5 * A;
  Int e = 0;
  if (hasY != hasZ) {
    CWAR80(4, ids, iw, e);
    if (e < 0) return fail(-2);
  }
  const bool turnShear = hasY || hasZ;
  const Real s = t * std::fabs(Iyz);
  if (Iy < s || Iz < s) {
    CWAR80(5, ids, iw, e);
    return fail(-4);
  }
  if (std::fabs(Iy - Iyz) < s || std::fabs(Iz - Iyz) < s) return fail(-3);
  // The half arctangent stays within 45 degrees, so axis 1 remains the one nearer the old axis. Iz
  // = 4, Iy = 2, Iyz = 1 gives 22.5 degrees, I1 = 4.414 and I2 = 1.586, whose sum is still 6.
  const Real theta = std::fabs(Iz - Iy) < s ? std::atan(1.0) : 0.5 * std::atan(2.0 * Iyz / (Iz - Iy));
  const Real s2 = std::sin(2.0 * theta), c2 = std::cos(2.0 * theta);
  const Real I1 = (Iz + Iy) / 2.0 + Iyz * s2 + (Iz - Iy) / 2.0 * c2;
  const Real I2 = (Iz + Iy) / 2.0 - Iyz * s2 - (Iz - Iy) / 2.0 * c2;
  if (I1 < 1.0e-12 || I2 < 1.0e-12) IERR = 1;
  Real r1 = say, r2 = saz;
  if (turnShear) {
    const Real a = std::max(say, saz), b = std::min(say, saz);
    // The two values are half-axes of an ellipse and phi is measured from the longer, hence the
    // added quarter turn when saz is longer. With say = 2, saz = 1 and theta = 0, e2 is 0.75, r1 =
    // 2 and r2 = 1.
    const Real phi = say >= saz ? theta : theta + 90.0 * std::atan(1.0) / 45.0;
    const Real e2 = (a * a - b * b) / (a * a);
    r1 = b / std::sqrt(1.0 - e2 * std::cos(phi) * std::cos(phi));
    r2 = b / std::sqrt(1.0 - e2 * std::sin(phi) * std::sin(phi));
  }
  const Real X[3] = {ec(3), ec(4), ec(5)}, Y[3] = {ec(6), ec(7), ec(8)}, Z[3] = {ec(9), ec(10), ec(11)};
  Real R[9], C[9];
  BAXS30(R, X, Y, Z);
  const Real c = std::cos(theta), sn = std::sin(theta);
  const Real Q[9] = {1.0, 0.0, 0.0, 0.0, c, -sn, 0.0, sn, c};  // rows (1,0,0), (0,c,s), (0,-s,c)
  MULT10(Q, R, C, 3, 3, 3, 1, e);
  if (e != 0) return fail(-2);
  // Local axes are the rows of R stored by columns, so R[2], R[5], R[8] is local z. Node 3 keeps
  // its offset d along z but loses its part along the beam.
  const Real d = (X[2] - X[0]) * R[2] + (Y[2] - Y[0]) * R[5] + (Z[2] - Z[0]) * R[8];
  ec(5) = X[0] + d * C[2];
  ec(8) = Y[0] + d * C[5];
  ec(11) = Z[0] + d * C[8];
  ec(18) = I1;
  ec(19) = I2;
  if (turnShear) {
    ec(21) = A / r1;
    ec(22) = A / r2;
  }
  for (int w : {23, 26, 29}) {
    // Both old components are needed for each new one.
    const Real vy = ec(w), vz = ec(w + 1);
    ec(w) = c * vy + sn * vz;
    ec(w + 1) = c * vz - sn * vy;
  }
  ec(34) = ec(35) = 0.0;
  if (IERR == 1) {
    zorvu::traceLine(iw, "*** WARNING FROM USYM80");
    zorvu::traceInt(iw, "ERROR FLAG =", IERR);
    zorvu::traceLine(iw, "NEGATIVE INERTIA MOMENTS COMPUTED");
  }
  if (safe.IPSW08() > 2) zorvu::traceLine(iw, " LEAVING USYM80");
}

void BLAX80(Real* R, const Real* X, const Real* Y, const Real* Z, Int& IERR) {
  IERR = 0;
  const Real d[3] = {X[1] - X[0], Y[1] - Y[0], Z[1] - Z[0]};
  const Real L = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  // The negated test also catches NaN coordinates.
  if (!(L > 0.0)) {
    IERR = -1;
    return;
  }
  const Real x[3] = {d[0] / L, d[1] / L, d[2] / L};
  for (int j = 0; j < 3; ++j) R[3 * j] = x[j];
  const Real r[3] = {X[2] - X[0], Y[2] - Y[0], Z[2] - Z[0]};
  Real v[3], vl, vu[3];
  CROS30(r, x, v, vl, vu);
  // As x has unit length, vl is node 3's distance from the beam line, an absolute limit in model
  // units. R's x row is already written on this return.
  if (!(vl >= 1.0e-4)) {
    IERR = -1;
    return;
  }
  for (int j = 0; j < 3; ++j) R[3 * j + 1] = vu[j];
  Real w[3], wl, wu[3];
  CROS30(x, vu, w, wl, wu);
  for (int j = 0; j < 3; ++j) R[3 * j + 2] = wu[j];
}

}  // namespace pelmox
