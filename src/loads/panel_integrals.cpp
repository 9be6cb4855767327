// Panel influence integrals of the added mass: semi-analytic sweeps of triangles (exact line
// integrals, a trapezoidal or Gauss rule across the lines, a polar rule at a vertex) and Gauss
// rules on bilinear quadrilaterals (a polar rule about a coinciding vertex). The line test for
// a point on the line through a sweep segment is relative to the segment's length, so small
// panels keep their dipoles; its logarithms take absolute values.
#include "loads/panel_integrals.hpp"

#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "control/line_helpers.hpp"

namespace pelmox {

namespace {

using Vec = std::array<Real, 3>;

// Abscissa of the two-point Gauss rule on [-1, 1], whose weights are both 1. On another interval
// the points are the centre plus or minus half the width times this value, and the weight is half
// the width.
constexpr Real kGauss = 0.5773502691896257;  // 1/sqrt(3)
constexpr Real kPi = std::numbers::pi;
constexpr Int kNearLines = 50;

Vec sub(const Real* a, const Real* b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Real dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Real norm(const Vec& a) { return std::sqrt(dot(a, a)); }

// A failing direction is reported at each level it passes: by the radial integral with -3, then by
// the vertex rule and DIPSO3 with -2.
void errorLines(Int IW, std::string_view name, Int flag) {
  writeUnitLine(IW, std::string(" *** ERROR RETURN FROM ") + std::string(name));
  writeUnitLine(IW, "     ERROR FLAG =" + intField(flag, 5));
}

// Sweeps of triangle V1 V2 V3 at the lines T(i) with weights W(i), results summed.
template <std::size_t N>
void sweep(const Real* P, const Real* V1, const Real* V2, const Real* V3,
           const std::array<Real, N>& t, const std::array<Real, N>& w, Real* DIP, Real* SOUR) {
  // Left unnormalised: its length is twice the triangle's area, the factor between the surface and
  // the (T, u) parameter area over which the lines are summed.
  const Vec rn = cross(sub(V2, V1), sub(V3, V1));
  const Real rnabs = norm(rn);
  for (int k = 0; k < 3; ++k) DIP[k] = SOUR[k] = 0.0;
  for (std::size_t i = 0; i < N; ++i) {
    Real s[3], d[3];
    DSLINE(t[i], s, d, P, V1, V2, V3, rn.data(), rnabs);
    for (int k = 0; k < 3; ++k) {
      SOUR[k] += w[i] * s[k];
      DIP[k] += w[i] * d[k];
    }
  }
}

// Polar source rule about one vertex: four directions (two halves of the angle range, two
// Gauss points each) of weight WEIGHT, the directions' radial integrals from RINT.
using RadialRule = void (*)(Real, Real*, const Real*, const Real*, const Real*, Real, Int,
                            Int&);
void vertexRule(std::string_view name, RadialRule rint, Real centre1, Real centre2,
                Real weight, const Real* V1, const Real* V2, const Real* V3, Real* DIP,
                Real* SOUR, Int IW, Int& IERR) {
  IERR = 0;
  const Real rnabs = norm(cross(sub(V2, V1), sub(V3, V1)));
  // DIP stays zero: with P at a vertex, P - X lies in the triangle's plane and has no component
  // along the normal.
  for (int k = 0; k < 3; ++k) DIP[k] = SOUR[k] = 0.0;
  // WEIGHT is also the half-width of each half of the angle range, so it scales both the Gauss
  // offset and the sum.
  const Real offset = weight * kGauss;
  for (Real angle : {centre1 - offset, centre1 + offset, centre2 - offset, centre2 + offset}) {
    Real val[3];
    Int ierr = 0;
    rint(angle, val, V1, V2, V3, rnabs, IW, ierr);
    if (ierr < 0) {
      // SOUR then holds only the directions summed before the failure and must not be used.
      IERR = -2;
      errorLines(IW, name, IERR);
      return;
    }
    for (int k = 0; k < 3; ++k) SOUR[k] += weight * val[k];
  }
}

// Radial integrals from vertex VERTEX (1..3) along ANGLE to the far edge.
void radialIntegrals(std::string_view name, int vertex, Real ANGLE, Real* VAL, const Real* V1,
                     const Real* V2, const Real* V3, Real RNABS, Int IW, Int& IERR) {
  IERR = 0;
  const Real c = std::cos(ANGLE), s = std::sin(ANGLE);
  const Vec e21 = sub(V2, V1), e31 = sub(V3, V1);
  // In the parameter plane V1 is (0,0), V2 (1,0) and V3 (0,1); e is the spatial vector of a unit
  // step along ANGLE, so the distance from the vertex is rho times |e|.
  const Vec e{c * e21[0] + s * e31[0], c * e21[1] + s * e31[1], c * e21[2] + s * e31[2]};
  const Real a = norm(e);
  if (a < 1.0E-6) {
    IERR = -3;
    writeUnitLine(IW, "     ZERO DIVISOR !!");
    errorLines(IW, name, IERR);
    return;
  }
  Real rho = 0.0;
  // Equals 1/(c + s), where the ray from (0,0) meets the edge V2 V3; angle 0 gives 1, angle pi/4
  // gives 0.7071. The other two cases solve 1 + rho*c = 0 and 1 + rho*s = 0 for the edge opposite
  // their vertex.
  if (vertex == 1) rho = std::sin(kPi / 4) / std::sin(kPi / 4 + ANGLE);
  if (vertex == 2) rho = -1.0 / c;
  if (vertex == 3) rho = -1.0 / s;
  const Real half = rho * rho / 2, f = RNABS / a;
  // Each shape function is linear along the ray, so its slope integrates to slope*rho^2/2. The
  // function of the starting vertex also has the value 1 there, which adds rho. From vertex 1 at
  // angle 0 the three values are 1/2, 1/2 and 0 before scaling.
  VAL[0] = -(c + s) * half;
  VAL[1] = c * half;
  VAL[2] = s * half;
  VAL[vertex - 1] += rho;
  // The polar area element RNABS*rho cancels the rho in r = rho*a, which removes the singularity
  // and leaves the constant RNABS/a.
  for (int k = 0; k < 3; ++k) VAL[k] *= f;
}

}  // namespace

// Points of the line are X = V1 + T*(V3 - V1) + u*(V2 - V1) with u from 0 to 1 - T, and the shape
// functions are 1 - T - u, u and T. Then P - X = A + u*e, so r^2 = D*u^2 + 2*g*u + E, and every
// integral over u has a closed primitive, taken at both ends and subtracted.
void DSLINE(Real T, Real* SOUR, Real* DIP, const Real* P, const Real* V1, const Real* V2,
            const Real* V3, const Real* RN, Real RNABS) {
  const Vec e = sub(V1, V2), e31 = sub(V3, V1);
  const Vec A{P[0] - V1[0] - T * e31[0], P[1] - V1[1] - T * e31[1], P[2] - V1[2] - T * e31[2]};
  const Vec n{RN[0], RN[1], RN[2]};
  const Real D = dot(e, e), g = dot(e, A), E = dot(A, A), F = D * E - g * g;
  const Real a = dot(A, n), b = dot(e, n), sqd = std::sqrt(D);
  for (int k = 0; k < 3; ++k) SOUR[k] = DIP[k] = 0.0;
  // Upper end first, as the closing loop subtracts entry 1 from entry 0. At T = 1 the ends
  // coincide and the line contributes nothing.
  const Real uEnd[2] = {1.0 - T, 0.0};
  Real s[2][3], d[2][3];
  // F = D*E - g^2 grows as length^4: the point lies on the line through the segment when F is
  // small against D^2.
  if (std::abs(F) >= 1.0E-6 * D * D) {
    // F/D is the squared distance of P from the line, so this branch holds from a thousandth of
    // the length of V1 V2 upwards; closer in, the divisions by F would lose accuracy.
    for (int end = 0; end < 2; ++end) {
      const Real u = uEnd[end];
      const Real K = D * u + g, r = std::sqrt(D * u * u + 2 * g * u + E);
      const Real lambda = K / sqd + r;
      // Returning here leaves SOUR and DIP at zero, so the sweep simply gets nothing from this
      // line.
      if (lambda < 1.0E-10 * 1.0E-20) return;
      // L is the primitive of 1/r.
      const Real L = std::log(lambda) / sqd;
      // Primitives of 1/r^3 and u/r^3.
      const Real Q = K / (F * r), R = -(g * u + E) / (F * r);
      // Primitive of u^2/r^3, found by writing u^2 as (r^2 - 2*g*u - E)/D and reusing L, R and Q.
      const Real I2 = L / D - (2 * g / D) * R - (E / D) * Q;
      s[end][2] = T * L;
      s[end][1] = (r - g * L) / D;
      // The shape functions add up to 1, so the first follows from (1 - T)*L less the integral of
      // u/r.
      s[end][0] = (1 - T) * L - s[end][1];
      // The dipole numerator is (P - X).n = a + u*b, multiplied here by each shape function. As e
      // lies in the triangle's plane, b is zero apart from rounding.
      d[end][0] = (1 - T) * a * Q + ((1 - T) * b - a) * R - b * I2;
      d[end][1] = a * R + b * I2;
      d[end][2] = T * a * Q + T * b * R;
    }
  } else {
    const Real K1 = g + D * (1 - T);
    const Real args[2] = {K1 * K1, K1 * g};
    for (int end = 0; end < 2; ++end) {
      const Real u = uEnd[end];
      // Near the line r^2 can round to just below zero at an end close to P; the absolute value
      // keeps the root real.
      const Real r = std::sqrt(std::abs(D * u * u + 2 * g * u + E));
      if (std::abs(args[end]) < 1.0E-10 * 1.0E-20) return;
      const Real L = std::log(std::abs(args[end])) / sqd;
      s[end][2] = T * L;
      s[end][1] = (r - g * L) / D;
      s[end][0] = (1 - T) * L - s[end][1];
      // A point on the line lies in the triangle's plane, where (P - X).n vanishes.
      for (int k = 0; k < 3; ++k) d[end][k] = 0.0;
    }
  }
  for (int k = 0; k < 3; ++k) {
    // Only the source needs RNABS; the dipole already carries it through the unnormalised normal
    // in a and b.
    SOUR[k] = (s[0][k] - s[1][k]) * RNABS;
    DIP[k] = d[0][k] - d[1][k];
  }
}

void DSNEAR(const Real* P, const Real* V1, const Real* V2, const Real* V3, Real* DIP,
            Real* SOUR) {
  std::array<Real, kNearLines> t{}, w{};
  // Fifty lines bound 49 strips. With half weights on the two outer lines the weights add up to
  // 48/49 + 1/49 = 1.
  const Real step = 1.0 / static_cast<Real>(kNearLines - 1);
  for (Int i = 0; i < kNearLines; ++i) {
    t[i] = static_cast<Real>(i) * step;
    w[i] = (i == 0 || i == kNearLines - 1) ? 0.5 * step : step;
  }
  sweep(P, V1, V2, V3, t, w, DIP, SOUR);
}

void DSFAR(const Real* P, const Real* V1, const Real* V2, const Real* V3, Real* DIP,
           Real* SOUR) {
  // Gauss points of the halves [0, 0.5] and [0.5, 1], about 0.106, 0.394, 0.606 and 0.894; the
  // weight 0.25 is the half-width of each half.
  const std::array<Real, 4> t{(1 - kGauss) / 4, (1 + kGauss) / 4, (3 - kGauss) / 4,
                              (3 + kGauss) / 4};
  const std::array<Real, 4> w{0.25, 0.25, 0.25, 0.25};
  sweep(P, V1, V2, V3, t, w, DIP, SOUR);
}

void RINT11(Real ANGLE, Real* VAL, const Real* V1, const Real* V2, const Real* V3, Real RNABS,
            Int IW, Int& IERR) {
  radialIntegrals("RINT11", 1, ANGLE, VAL, V1, V2, V3, RNABS, IW, IERR);
}
void RINT12(Real ANGLE, Real* VAL, const Real* V1, const Real* V2, const Real* V3, Real RNABS,
            Int IW, Int& IERR) {
  radialIntegrals("RINT12", 2, ANGLE, VAL, V1, V2, V3, RNABS, IW, IERR);
}
void RINT13(Real ANGLE, Real* VAL, const Real* V1, const Real* V2, const Real* V3, Real RNABS,
            Int IW, Int& IERR) {
  radialIntegrals("RINT13", 3, ANGLE, VAL, V1, V2, V3, RNABS, IW, IERR);
}

void DSVER1(const Real*, const Real* V1, const Real* V2, const Real* V3, Real* DIP, Real* SOUR,
            Int IW, Int& IERR) {
  // The angles at V1 run from 0 to pi/2, split at pi/4. P is taken to be at the vertex; DIPSO3
  // tests that before calling.
  vertexRule("DSVER1", RINT11, kPi / 8, 3 * kPi / 8, kPi / 8, V1, V2, V3, DIP, SOUR, IW, IERR);
}
void DSVER2(const Real*, const Real* V1, const Real* V2, const Real* V3, Real* DIP, Real* SOUR,
            Int IW, Int& IERR) {
  // Seen from (1,0) the triangle spans 3*pi/4 to pi, where the cosine is negative and rho = -1/c
  // is positive.
  vertexRule("DSVER2", RINT12, 13 * kPi / 16, 15 * kPi / 16, kPi / 16, V1, V2, V3, DIP, SOUR,
             IW, IERR);
}
void DSVER3(const Real*, const Real* V1, const Real* V2, const Real* V3, Real* DIP, Real* SOUR,
            Int IW, Int& IERR) {
  // Seen from (0,1) the triangle spans -pi/2 to -pi/4, where the sine is negative and rho = -1/s
  // is positive.
  vertexRule("DSVER3", RINT13, -7 * kPi / 16, -5 * kPi / 16, kPi / 16, V1, V2, V3, DIP, SOUR,
             IW, IERR);
}

void DIPSO3(const Real* P, const Real* TRI, Real* DIP, Real* SOUR, Real WLEV, Int IW,
            Int& IERR) {
  IERR = 0;
  for (int k = 0; k < 3; ++k) DIP[k] = SOUR[k] = 0.0;
  Real v[3][3];
  for (int k = 0; k < 3; ++k) v[k][0] = TRI[k], v[k][1] = TRI[3 + k], v[k][2] = TRI[6 + k];
  // Mean edge length, the scale of both distance tests. Mirroring keeps lengths, so one value
  // serves both passes.
  const Real h = (norm(sub(v[0], v[1])) + norm(sub(v[0], v[2])) + norm(sub(v[1], v[2]))) / 3;
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) {
      // The second pass mirrors the triangle instead of P: with WLEV 10, a vertex at z = 4 moves
      // to 16. The rule is chosen anew, since P may be near the panel and far from its image.
      for (auto& vk : v) vk[2] = 2 * WLEV - vk[2];
    }
    Real d[3], s[3];
    Int ierr = 0;
    const Real tol = 1.0E-6 * h;
    if (norm(sub(P, v[0])) < tol) {
      DSVER1(P, v[0], v[1], v[2], d, s, IW, ierr);
    } else if (norm(sub(P, v[1])) < tol) {
      DSVER2(P, v[0], v[1], v[2], d, s, IW, ierr);
    } else if (norm(sub(P, v[2])) < tol) {
      DSVER3(P, v[0], v[1], v[2], d, s, IW, ierr);
    } else {
      Real c[3];
      for (int i = 0; i < 3; ++i) c[i] = (v[0][i] + v[1][i] + v[2][i]) / 3;
      // With h = 2, a centroid distance of 7 gives 3.5 and the four-line rule; a distance of 5
      // gives 2.5 and the fifty-line rule.
      if (norm(sub(c, P)) / h > 3) {
        DSFAR(P, v[0], v[1], v[2], d, s);
      } else {
        DSNEAR(P, v[0], v[1], v[2], d, s);
      }
    }
    if (ierr < 0) {
      IERR = -2;
      errorLines(IW, "DIPSO3", IERR);
      return;
    }
    // Only the source needs the minus sign. Mirroring with the vertex order kept reverses the
    // normal's orientation, so the image's dipole values already come out negative; a sign there
    // would undo that.
    const Real sign = pass == 0 ? 1.0 : -1.0;
    for (int k = 0; k < 3; ++k) {
      DIP[k] += d[k];
      SOUR[k] += sign * s[k];
    }
  }
}

Real triangleSolidAngle(const Real* P, const Real* V1, const Real* V2, const Real* V3) {
  const Vec r1 = sub(V1, P), r2 = sub(V2, P), r3 = sub(V3, P);
  const Real l1 = norm(r1), l2 = norm(r2), l3 = norm(r3);
  const Real den = l1 * l2 * l3 + dot(r1, r2) * l3 + dot(r1, r3) * l2 + dot(r2, r3) * l1;
  // atan2 gives half the angle and stays right when den is negative, that is for half angles above
  // pi/2. Vertices at unit distance on three perpendicular axes through P give atan2(1, 1) and so
  // pi/2, an eighth of the sphere.
  return 2 * std::atan2(dot(r1, cross(r2, r3)), den);
}

void QUSHAP(Int K, Real XI, Real ETA, Real& SHAPE) {
  // Vertices 1 to 4 lie at (1,1), (-1,1), (-1,-1) and (1,-1). K is not checked and must be within
  // 1 to 4. DSQVER relies on this order for its rotation by quarter turns.
  static constexpr Real xiK[4] = {1, -1, -1, 1}, etaK[4] = {1, 1, -1, -1};
  SHAPE = 0.25 * (1 + xiK[K - 1] * XI) * (1 + etaK[K - 1] * ETA);
}

void QUGEOM(const Real* XQ, Real XI, Real ETA, Real* RN, Real& AJAC, Int IFLAG) {
  static constexpr Real xiK[4] = {1, -1, -1, 1}, etaK[4] = {1, 1, -1, -1};
  Vec tx{}, te{};
  for (int k = 0; k < 4; ++k) {
    const Real dxi = 0.25 * xiK[k] * (1 + etaK[k] * ETA);
    const Real deta = 0.25 * etaK[k] * (1 + xiK[k] * XI);
    for (int i = 0; i < 3; ++i) {
      tx[i] += dxi * XQ[4 * i + k];
      te[i] += deta * XQ[4 * i + k];
    }
  }
  const Real xx = dot(tx, tx), ee = dot(te, te), xe = dot(tx, te);
  // Length of tx x te by Lagrange's identity; the absolute value guards against a difference
  // rounded below zero. A flat square of side 2 gives 1, and the four unit Gauss weights then add
  // up to its area 4.
  AJAC = std::sqrt(std::abs(xx * ee - xe * xe));
  if (IFLAG == 1) {
    const Vec n = cross(tx, te);
    for (int i = 0; i < 3; ++i) RN[i] = n[i];
  }
}

void DSQREG(const Real* XQ, const Real* P, Real WLEV, Real* SOUR, Real* DIP, Int IFLAG) {
  for (int k = 0; k < 4; ++k) SOUR[k] = DIP[k] = 0.0;
  // Here P is mirrored and the panel stays, which gives the same distances as mirroring the panel.
  const Real pm[3] = {P[0], P[1], 2 * WLEV - P[2]};
  for (Real xi : {-kGauss, kGauss}) {
    for (Real eta : {-kGauss, kGauss}) {
      Real shape[4], rn[3], jac = 0.0;
      for (int k = 0; k < 4; ++k) QUSHAP(k + 1, xi, eta, shape[k]);
      QUGEOM(XQ, xi, eta, rn, jac, 1);
      Real x[3] = {0, 0, 0};
      for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 4; ++k) x[i] += shape[k] * XQ[4 * i + k];
      }
      const Vec n{rn[0], rn[1], rn[2]};
      const Vec R = sub(P, x), Rm = sub(pm, x);
      const Real r = norm(R), rm = norm(Rm);
      // rn has length jac, so the dipole takes no further factor while the source needs jac.
      const Real imageSource = jac / rm, imageDipole = dot(Rm, n) / (rm * rm * rm);
      Real src = -imageSource, dip = -imageDipole;
      // Otherwise nothing is divided by r, the distance to the panel itself.
      if (IFLAG == 0) {
        src += jac / r;
        dip += dot(R, n) / (r * r * r);
      }
      for (int k = 0; k < 4; ++k) {
        SOUR[k] += shape[k] * src;
        DIP[k] += shape[k] * dip;
      }
    }
  }
}

void DSQVER(const Real* XQ, Int IV, Real* SOUR, Real* DIP) {
  static constexpr Real xiK[4] = {1, -1, -1, 1}, etaK[4] = {1, 1, -1, -1};
  for (int k = 0; k < 4; ++k) SOUR[k] = DIP[k] = 0.0;
  auto vertex = [&](Int k) {
    // Wraps the vertex number round the panel: 0 becomes vertex 4, 5 becomes 1 and 6 becomes 2.
    const Int j = ((k - 1) % 4 + 4) % 4;
    return Vec{XQ[j], XQ[4 + j], XQ[8 + j]};
  };
  const Vec vv = vertex(IV), vn = vertex(IV + 1), vp = vertex(IV - 1), vo = vertex(IV + 2);
  Vec a{}, b{}, w{}, c{};
  for (int i = 0; i < 3; ++i) {
    a[i] = (vv[i] - vn[i]) / 2;
    b[i] = (vv[i] - vp[i]) / 2;
    w[i] = (vn[i] + vp[i] - vv[i] - vo[i]) / 4;
    c[i] = (vn[i] - vo[i]) / 2;
  }
  // On the ray at angle theta, (P - X).n = -rho^2 cos(theta) sin(theta) T exactly, T the warp
  // measure: the dipole ray integrand is -N_k T cos sin / |d|^3, zero for a plane panel.
  const Real T = dot(c, cross(a, b)) / 2;
  // A quarter turn per vertex makes theta = 0 point to the next vertex and theta = pi/2 to the
  // previous one, so the same angles serve all four.
  const Real base = static_cast<Real>(IV - 1) * kPi / 2;
  for (int half = 0; half < 2; ++half) {
    const Real centre = half == 0 ? kPi / 8 : 3 * kPi / 8;
    for (Real gt : {-kGauss, kGauss}) {
      const Real theta = centre + gt * kPi / 8;
      const Real ct = std::cos(theta), st = std::sin(theta);
      // The ray ends on the side of the square opposite the vertex, 2 away along either axis; the
      // halves meet at theta = pi/4, where both forms give 2.828.
      const Real rhoMax = half == 0 ? 2 / ct : 2 / st;
      const Real phi = base + theta;
      for (Real gr : {-kGauss, kGauss}) {
        const Real rho = rhoMax / 2 * (1 + gr);
        const Real xi = xiK[IV - 1] - rho * std::cos(phi);
        const Real eta = etaK[IV - 1] - rho * std::sin(phi);
        Vec d{};
        // d is (P - X)/rho, with w the bilinear twist term. Dividing by rho beforehand keeps it
        // finite towards the vertex.
        for (int i = 0; i < 3; ++i) d[i] = ct * (a[i] + rho * st * w[i]) + st * b[i];
        const Real dn = norm(d);
        Real jac = 0.0, rn[3];
        QUGEOM(XQ, xi, eta, rn, jac, 0);
        // Product of the half-widths in angle and radius. The rho of the area element is absent
        // because it has cancelled against the kernels.
        const Real weight = (kPi / 8) * (rhoMax / 2);
        for (int k = 0; k < 4; ++k) {
          Real shape = 0.0;
          QUSHAP(k + 1, xi, eta, shape);
          SOUR[k] += weight * shape * jac / dn;
          DIP[k] -= weight * shape * T * ct * st / (dn * dn * dn);
        }
      }
    }
  }
}

}  // namespace pelmox
