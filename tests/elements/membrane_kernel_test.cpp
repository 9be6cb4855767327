// Tests of the membrane kernels CSTA, LQUA, ILST, IQQE and of the flat elements' axes COPL80.
// Truth: rigid-body null spaces (dsyev), the nodal forces of a constant stress taken from its
// edge tractions (L/2 per end of a straight side, L/6, 2L/3, L/6 on a quadratic side), hand
// values of a unit triangle, an independent 12 x 12 integration of the 4-node quadrilateral
// condensed with dsysv, and the NAFEMS LE1 elliptic membrane solved densely with dposv.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "common/datahandling_test_support.hpp"
#include "deps/blas_lapack.hpp"
#include "element_test_support.hpp"
#include "elements/flat_element_axes.hpp"
#include "elements/numeric_constants.hpp"
#include "elements/quadrilateral_checks.hpp"
#include "elements/zorvu/membrane_quadrilateral.hpp"
#include "elements/zorvu/membrane_quadrilateral8.hpp"
#include "elements/zorvu/membrane_triangle.hpp"
#include "elements/zorvu/membrane_triangle6.hpp"
#include "solid_test_support.hpp"

namespace pelmox {
namespace {

using testing::Matrix;

// The suite's fixture: IW and the print file on files of a fresh folder.
class MembraneKernel : public testing::DhsFixture {};

// Plane-stress elasticity of E, nu (3x3, column-major).
std::array<double, 9> planeStress(double E, double nu) {
  const double c = E / (1.0 - nu * nu);
  return {c, c * nu, 0, c * nu, c, 0, 0, 0, c * (1.0 - nu) / 2.0};
}
// A fully populated symmetric positive definite elasticity (anisotropic), to catch a kernel
// that reads the wrong triangle or drops a coupling.
const std::array<double, 9> kAniso = {3.0, 0.8, 0.3, 0.8, 2.0, -0.2, 0.3, -0.2, 1.1};

struct Shape {
  std::vector<double> x, y;
  int nodes() const { return static_cast<int>(x.size()); }
};

// Shapes: node order of each element, anticlockwise.
const Shape kTriangle = {{0.1, 2.3, 0.7}, {0.2, 0.5, 1.9}};
const Shape kQuad = {{0.0, 2.0, 2.4, 0.3}, {0.0, 0.3, 1.7, 1.2}};
// Six-node triangle, midside nodes slightly off the chords (curved sides).
Shape triangle6() {
  Shape s = kTriangle;
  const int sides[3][2] = {{0, 1}, {1, 2}, {2, 0}};
  const double bulge[3][2] = {{0.02, -0.05}, {0.04, 0.03}, {-0.03, 0.01}};
  for (int k = 0; k < 3; ++k) {
    s.x.push_back(0.5 * (s.x[sides[k][0]] + s.x[sides[k][1]]) + bulge[k][0]);
    s.y.push_back(0.5 * (s.y[sides[k][0]] + s.y[sides[k][1]]) + bulge[k][1]);
  }
  return s;
}
// Eight-node quadrilateral in the IQQE order (corners 1 (+,+), 2 (-,+), 3 (-,-), 4 (+,-)), from
// kQuad's corners, midside nodes off the chords.
Shape quad8() {
  const int order[4] = {2, 3, 0, 1};
  Shape s;
  for (int k : order) s.x.push_back(kQuad.x[k]), s.y.push_back(kQuad.y[k]);
  const double bulge[4][2] = {{0.02, 0.04}, {-0.03, 0.02}, {0.01, -0.04}, {0.03, 0.0}};
  for (int k = 0; k < 4; ++k) {
    const int a = k, b = (k + 1) % 4;
    s.x.push_back(0.5 * (s.x[a] + s.x[b]) + bulge[k][0]);
    s.y.push_back(0.5 * (s.y[a] + s.y[b]) + bulge[k][1]);
  }
  return s;
}

// The element's boundary as its sides: node lists (2 or 3 nodes) running anticlockwise.
std::vector<std::vector<int>> sides(const Shape& s) {
  switch (s.nodes()) {
    case 3: return {{0, 1}, {1, 2}, {2, 0}};
    case 4: return {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
    case 6: return {{0, 3, 1}, {1, 4, 2}, {2, 5, 0}};
    default: return {{0, 4, 1}, {1, 5, 2}, {2, 6, 3}, {3, 7, 0}};
  }
}

// Nodal forces of the constant stress SIG (sx, sy, txy) times thickness T from the tractions on
// the element's sides; the sides of the shapes used here are straight or nearly so, so only
// the straight ones are used by callers (midside nodes on the chords).
std::vector<double> tractionForces(const Shape& s, const double* sig, double t) {
  std::vector<double> f(2 * s.nodes(), 0.0);
  for (const auto& side : sides(s)) {
    const int a = side.front(), b = side.back();
    const double dx = s.x[b] - s.x[a], dy = s.y[b] - s.y[a];  // outward normal times L: (dy, -dx)
    const double tx = (sig[0] * dy - sig[2] * dx) * t, ty = (sig[2] * dy - sig[1] * dx) * t;
    const std::vector<double> w = side.size() == 2 ? std::vector<double>{0.5, 0.5}
                                                   : std::vector<double>{1.0 / 6, 2.0 / 3, 1.0 / 6};
    for (std::size_t k = 0; k < side.size(); ++k) {
      f[2 * side[k]] += w[k] * tx;
      f[2 * side[k] + 1] += w[k] * ty;
    }
  }
  return f;
}

// Midside nodes of S moved onto the chords of their sides (straight-sided element).
Shape straightened(Shape s) {
  if (s.nodes() == 6) {
    const int sides6[3][3] = {{0, 3, 1}, {1, 4, 2}, {2, 5, 0}};
    for (const auto& q : sides6) {
      s.x[q[1]] = 0.5 * (s.x[q[0]] + s.x[q[2]]);
      s.y[q[1]] = 0.5 * (s.y[q[0]] + s.y[q[2]]);
    }
  }
  if (s.nodes() == 8)
    for (int k = 0; k < 4; ++k) {
      s.x[4 + k] = 0.5 * (s.x[k] + s.x[(k + 1) % 4]);
      s.y[4 + k] = 0.5 * (s.y[k] + s.y[(k + 1) % 4]);
    }
  return s;
}

// The stiffness of each element kind, with the given Gauss or triangle rule.
enum class Kind { CSTA, LQUA, ILST, IQQE };
const char* name(Kind k) {
  static const char* names[] = {"CSTA", "LQUA", "ILST", "IQQE"};
  return names[static_cast<int>(k)];
}
Matrix stiffness(Kind k, const Shape& s, const double* E, int rule, Int& ierr, double t = 0.7) {
  const int n = 2 * s.nodes();
  Matrix K(static_cast<std::size_t>(n * n), 0.0);
  const double th[4] = {t, t, t, t};
  std::vector<double> a1(32);
  switch (k) {
    case Kind::CSTA: CSTA31(K.data(), E, s.x.data(), s.y.data(), t, 1, 0, 0, ierr); break;
    case Kind::LQUA: LQUA31(K.data(), a1.data(), E, s.x.data(), s.y.data(), th, 1, rule, rule, 0, 0, ierr); break;
    case Kind::ILST: ILST31(K.data(), E, s.x.data(), s.y.data(), th, 6, 1, rule, 0, 0, ierr); break;
    case Kind::IQQE: IQQE31(K.data(), E, s.x.data(), s.y.data(), th, 8, rule, 1, 0, 0, ierr); break;
  }
  return K;
}
Shape shapeOf(Kind k) {
  switch (k) {
    case Kind::CSTA: return kTriangle;
    case Kind::LQUA: return kQuad;
    case Kind::ILST: return triangle6();
    default: return quad8();
  }
}

std::vector<double> times(const Matrix& K, const std::vector<double>& u) {
  const std::size_t n = u.size();
  std::vector<double> r(n, 0.0);
  for (std::size_t j = 0; j < n; ++j)
    for (std::size_t i = 0; i < n; ++i) r[i] += K[j * n + i] * u[j];
  return r;
}
// Nodal values of the field u = a x + b y, v = c x + d y.
std::vector<double> linearField(const Shape& s, double a, double b, double c, double d) {
  std::vector<double> u;
  for (int i = 0; i < s.nodes(); ++i) {
    u.push_back(a * s.x[i] + b * s.y[i]);
    u.push_back(c * s.x[i] + d * s.y[i]);
  }
  return u;
}

TEST_F(MembraneKernel, NullSpacesRigidModesAndConstantStrainForces) {
  struct Case {
    Kind kind;
    int rule, nullity;
  } cases[] = {{Kind::CSTA, 0, 3}, {Kind::LQUA, 2, 3}, {Kind::LQUA, 3, 3}, {Kind::ILST, 3, 3},
               {Kind::ILST, 4, 3}, {Kind::IQQE, 3, 3}, {Kind::IQQE, 2, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(name(c.kind)) + " rule " + std::to_string(c.rule));
    const Shape s = shapeOf(c.kind);
    const int n = 2 * s.nodes();
    Int ierr = 9;
    const Matrix K = stiffness(c.kind, s, kAniso.data(), c.rule, ierr);
    ASSERT_EQ(ierr, 0);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) ASSERT_EQ(K[i * n + j], K[j * n + i]) << i << "," << j;
    EXPECT_EQ(testing::nullity(K, n, 1e-10), c.nullity);
    const double scale = testing::maxAbs(K);
    for (const auto& r : {linearField(s, 0, 0, 0, 0), linearField(s, 0, -1, 1, 0)}) {
      std::vector<double> u = r;
      for (int i = 0; i < s.nodes(); ++i) u[2 * i] += 1.0, u[2 * i + 1] -= 2.0;
      EXPECT_LT(testing::maxAbs(times(K, u)), 1e-12 * scale);
    }
    // Constant strain states on the straight-sided element: K u = the traction forces of E eps.
    const Shape straight = straightened(s);
    const Matrix Ks = stiffness(c.kind, straight, kAniso.data(), c.rule, ierr);
    for (const auto& g : {std::array<double, 4>{1e-3, 0, 0, 0}, std::array<double, 4>{0, 0, 0, 1e-3},
                          std::array<double, 4>{0, 2e-3, 0, 0}, std::array<double, 4>{1e-3, -2e-3, 3e-3, 0.5e-3}}) {
      const auto u = linearField(straight, g[0], g[1], g[2], g[3]);
      const double eps[3] = {g[0], g[3], g[1] + g[2]};
      double sig[3];
      for (int r = 0; r < 3; ++r) sig[r] = kAniso[r] * eps[0] + kAniso[r + 3] * eps[1] + kAniso[r + 6] * eps[2];
      const auto f = tractionForces(straight, sig, 0.7);
      const auto ku = times(Ks, u);
      for (int i = 0; i < n; ++i) EXPECT_NEAR(ku[i], f[i], 1e-13) << "freedom " << i;
    }
  }
}

TEST_F(MembraneKernel, ConstantStrainTriangleByHand) {
  // Unit right triangle, t 1, E = diag(1, 1, 0.5): b1 = c1 = -1, b2 = 1, c2 = 0, A = 1/2, so
  // EK(1,1) = (1 + 0.5)/2, EK(2,2) = (1 + 0.5)/2, EK(3,3) = 1/2.
  const double E[9] = {1, 0, 0, 0, 1, 0, 0, 0, 0.5};
  const double x[3] = {0, 1, 0}, y[3] = {0, 0, 1};
  double EK[36];
  Int ierr = 9;
  CSTA31(EK, E, x, y, 1.0, 1, 0, 0, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_DOUBLE_EQ(EK[0], 0.75);
  EXPECT_DOUBLE_EQ(EK[7], 0.75);
  EXPECT_DOUBLE_EQ(EK[14], 0.5);

  // Mass: m/12 (1 + delta_ij) per direction, m = rho t A; the diagonal keeps the totals.
  const double rho = 3.0, th = 2.0, m = rho * th * 0.5;
  double EM[36];
  CSTA35(EM, x, y, th, rho, 0, 0, 0, ierr);
  ASSERT_EQ(ierr, 0);
  double sx = 0, sy = 0;
  for (int c = 0; c < 6; ++c)
    for (int r = 0; r < 6; ++r) {
      const double expect = r % 2 != c % 2 ? 0.0 : m / 12.0 * (r == c ? 2.0 : 1.0);
      EXPECT_NEAR(EM[r + 6 * c], expect, 1e-15) << r << "," << c;
      (r % 2 == 0 ? sx : sy) += EM[r + 6 * c];
    }
  EXPECT_NEAR(sx, m, 1e-14);
  EXPECT_NEAR(sy, m, 1e-14);
  for (Int lump : {1, 2, 3}) {
    CSTA35(EM, x, y, th, rho, lump, 0, 0, ierr);
    double d = 0.0;
    for (int i = 0; i < 6; i += 2) d += EM[i + 6 * i];
    EXPECT_NEAR(d, m, 1e-14) << "LUMP " << lump;
  }
}

TEST_F(MembraneKernel, TriangleShapeVerdictsAndClockwiseCorners) {
  const auto E = planeStress(1e6, 0.25);
  testing::UnitCapture out;
  struct Case {
    double y3;
    Int ipsw, flag;
    bool warned, errored;
  } cases[] = {{0.5, 0, 1, true, false}, {0.5, -1, 1, false, false}, {0.1, -1, -1, false, true}, {3.0, 0, 0, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE("y3 " + std::to_string(c.y3) + " IPSW " + std::to_string(c.ipsw));
    testing::UnitCapture u;
    const double x[3] = {0, 10, 5}, y[3] = {0, 0, c.y3};
    std::vector<double> EK(36, -7.0);
    Int ierr = 9;
    CSTA31(EK.data(), E.data(), x, y, 0.1, 17, testing::UnitCapture::kUnit, c.ipsw, ierr);
    EXPECT_EQ(ierr, c.flag);
    EXPECT_EQ(u.contains(" *** WARNING from CSTA31 ***"), c.warned);
    EXPECT_EQ(u.contains(" *** ERROR Return from CSTA31 ***"), c.errored);
    if (c.errored) {
      EXPECT_EQ(EK[0], -7.0) << "EK untouched";
    } else {
      EXPECT_GT(EK[0], 0.0);
    }
  }

  // Clockwise numbering: the same stiffness, stresses and loads; the mass refuses.
  const double xa[3] = {0.1, 2.3, 0.7}, ya[3] = {0.2, 0.5, 1.9};
  const double xc[3] = {0.1, 0.7, 2.3}, yc[3] = {0.2, 1.9, 0.5};  // corners 2 and 3 swapped
  auto swap23 = [](std::vector<double> v) {
    std::swap(v[2], v[4]);
    std::swap(v[3], v[5]);
    return v;
  };
  Int e1 = 0, e2 = 0;
  std::vector<double> Ka(36), Kc(36);
  CSTA31(Ka.data(), kAniso.data(), xa, ya, 0.3, 1, 0, 0, e1);
  CSTA31(Kc.data(), kAniso.data(), xc, yc, 0.3, 1, 0, 0, e2);
  const int p[6] = {0, 1, 4, 5, 2, 3};
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) EXPECT_NEAR(Ka[i + 6 * j], Kc[p[i] + 6 * p[j]], 1e-12);
  const std::vector<double> v = {1e-3, 2e-3, -1e-3, 0.5e-3, 3e-3, 1e-3};
  const double zero9[9] = {};
  double sa[3], sc[3];
  CSTA32(sa, v.data(), 0, zero9, zero9, kAniso.data(), xa, ya, 1, 0, 0, e1);
  CSTA32(sc, swap23(v).data(), 0, zero9, zero9, kAniso.data(), xc, yc, 1, 0, 0, e2);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(sa[k], sc[k], 1e-12);
  const double eps0[3] = {1e-3, -2e-3, 0.5e-3};
  std::vector<double> fa(6), fc(6);
  CSTA34(fa.data(), kAniso.data(), xa, ya, eps0, 0.3);
  CSTA34(fc.data(), kAniso.data(), xc, yc, eps0, 0.3);
  fc = swap23(fc);
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(fa[k], fc[k], 1e-15);
  CSTA33(fa.data(), xa, ya, 2.0, 3.0, 0, 0, 1, 1, 0, 0);
  CSTA33(fc.data(), xc, yc, 2.0, 3.0, 0, 0, 1, 1, 0, 0);
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(fa[k], fc[k], 1e-15);
  std::vector<double> EM(36, -7.0);
  CSTA35(EM.data(), xc, yc, 0.3, 1.0, 0, 0, 0, e2);
  EXPECT_EQ(e2, -1);
  EXPECT_EQ(EM[0], -7.0);
  // An edge whose corners are not corners of the triangle loads nothing.
  std::vector<double> f(6, 5.0);
  CSTA33(f.data(), xa, ya, 2.0, 3.0, 4, 1, -1, 1, 0, 0);
  EXPECT_EQ(testing::maxAbs(f), 0.0);
}

// An independent 12 x 12 integration of the 4-node quadrilateral with incompatible modes,
// condensed by dsysv: EK = Kcc - Kci Kii^-1 Kic, A1 = Kci Kii^-1.
void referenceLqua(const Shape& s, const double* E, const double* th, int ng, Matrix& EK, Matrix& A1) {
  const double xn[4] = {-1, 1, 1, -1}, en[4] = {-1, -1, 1, 1};
  std::vector<double> g, w;
  if (ng == 2) g = {-1 / std::sqrt(3.0), 1 / std::sqrt(3.0)}, w = {1, 1};
  else g = {-std::sqrt(0.6), 0, std::sqrt(0.6)}, w = {5.0 / 9, 8.0 / 9, 5.0 / 9};
  auto jac = [&](double xi, double eta, double J[4]) {  // J = [x_xi y_xi; x_eta y_eta]
    for (int k = 0; k < 4; ++k) J[k] = 0;
    for (int i = 0; i < 4; ++i) {
      const double nxi = xn[i] * (1 + eta * en[i]) / 4, neta = en[i] * (1 + xi * xn[i]) / 4;
      J[0] += nxi * s.x[i], J[1] += nxi * s.y[i], J[2] += neta * s.x[i], J[3] += neta * s.y[i];
    }
  };
  double J0[4];
  jac(0, 0, J0);
  const double d0 = J0[0] * J0[3] - J0[1] * J0[2];
  Matrix K(144, 0.0);
  for (std::size_t p = 0; p < g.size(); ++p)
    for (std::size_t q = 0; q < g.size(); ++q) {
      const double xi = g[p], eta = g[q], ww = w[p] * w[q];
      double J[4];
      jac(xi, eta, J);
      const double d = J[0] * J[3] - J[1] * J[2];
      double t = 0;
      std::vector<double> dx(6), dy(6);
      for (int i = 0; i < 4; ++i) {
        const double nxi = xn[i] * (1 + eta * en[i]) / 4, neta = en[i] * (1 + xi * xn[i]) / 4;
        dx[i] = (J[3] * nxi - J[1] * neta) / d;
        dy[i] = (-J[2] * nxi + J[0] * neta) / d;
        t += (1 + xi * xn[i]) * (1 + eta * en[i]) / 4 * th[i];
      }
      // Modes 1 - xi^2 and 1 - eta^2 with the centre Jacobian.
      dx[4] = J0[3] * (-2 * xi) / d0, dy[4] = -J0[2] * (-2 * xi) / d0;
      dx[5] = -J0[1] * (-2 * eta) / d0, dy[5] = J0[0] * (-2 * eta) / d0;
      Matrix B(36, 0.0);
      for (int f = 0; f < 6; ++f) {
        const int cu = f < 4 ? 2 * f : 8 + 2 * (f - 4);
        B[3 * cu] = dx[f], B[3 * cu + 2] = dy[f];
        B[3 * (cu + 1) + 1] = dy[f], B[3 * (cu + 1) + 2] = dx[f];
      }
      for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 12; ++j) {
          // The mode columns (and, by symmetry, rows) carry the centre determinant.
          const double det = (i >= 8 || j >= 8) ? d0 : d;
          double v = 0;
          for (int r = 0; r < 3; ++r)
            for (int q = 0; q < 3; ++q) v += B[3 * i + r] * E[r + 3 * q] * B[3 * j + q];
          K[i + 12 * j] += ww * t * det * v;
        }
    }
  // Solve Kii X = Kic.
  Matrix kii(16), x(32);
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) kii[i + 4 * j] = K[(8 + i) + 12 * (8 + j)];
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < 4; ++i) x[i + 4 * j] = K[(8 + i) + 12 * j];
  int n = 4, nrhs = 8, lwork = 64, info = 0;
  std::vector<int> ipiv(4);
  std::vector<double> work(64);
  dsysv_("U", &n, &nrhs, kii.data(), &n, ipiv.data(), x.data(), &n, work.data(), &lwork, &info, 1);
  ASSERT_EQ(info, 0);
  EK.assign(64, 0.0);
  A1.assign(32, 0.0);
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < 8; ++i) {
      double v = K[i + 12 * j];
      for (int k = 0; k < 4; ++k) v -= K[i + 12 * (8 + k)] * x[k + 4 * j];
      EK[i + 8 * j] = v;
    }
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 8; ++i) A1[i + 8 * k] = x[k + 4 * i];
}

TEST_F(MembraneKernel, QuadrilateralAgainstIndependentCondensation) {
  const double th[4] = {0.7, 0.9, 1.1, 0.8};
  for (int ng : {2, 3}) {
    SCOPED_TRACE("Gauss points " + std::to_string(ng));
    Matrix EK(64), A1(32), ref, refA1;
    Int ierr = 9;
    LQUA31(EK.data(), A1.data(), kAniso.data(), kQuad.x.data(), kQuad.y.data(), th, 1, ng, ng, 0, 0, ierr);
    ASSERT_EQ(ierr, 0);
    referenceLqua(kQuad, kAniso.data(), th, ng, ref, refA1);
    const double s = testing::maxAbs(ref), sa = testing::maxAbs(refA1);
    for (int k = 0; k < 64; ++k) EXPECT_NEAR(EK[k], ref[k], 1e-12 * s) << k;
    for (int k = 0; k < 32; ++k) EXPECT_NEAR(A1[k], refA1[k], 1e-12 * sa) << k;
  }
  // Rule counts outside 2..4 and bad shapes are refused before anything is integrated.
  testing::UnitCapture u;
  struct Bad {
    Int nxi, neta, flag;
    Shape shape;
    const char* line;
  } bad[] = {{5, 2, -1, kQuad, "ILLEGAL NUMBER OF GAUSS POINTS"},
             {2, 1, -1, kQuad, "ILLEGAL NUMBER OF GAUSS POINTS"},
             {2, 2, -1, {{0, 1, 2, 1}, {0, -0.03, 0, 0.03}}, "THE LONGEST DIAGONAL > 25 TIMES THE SHORTEST ONE"},
             {2, 2, -2, {{0, 2, 0.5, 0}, {0, 0, 0.4, 2}}, "DETJ =< 0 AT A NODE"},
             {2, 2, -2, {{0, 0, 2, 2}, {0, 2, 2, 0}}, "DETJ =< 0 AT A NODE"}};
  for (const auto& b : bad) {
    std::vector<double> EK(64, -7.0), A1(32);
    Int ierr = 0;
    LQUA31(EK.data(), A1.data(), kAniso.data(), b.shape.x.data(), b.shape.y.data(), th, 33, b.nxi, b.neta,
           testing::UnitCapture::kUnit, 0, ierr);
    EXPECT_EQ(ierr, b.flag) << b.line;
    EXPECT_EQ(EK[0], -7.0) << b.line;
    EXPECT_TRUE(u.contains(b.line)) << b.line;
    Int alone = 0;
    lquaCondensation(A1.data(), kAniso.data(), b.shape.x.data(), b.shape.y.data(), th, b.nxi, b.neta, alone);
    EXPECT_EQ(alone, b.flag) << b.line;
  }
  EXPECT_TRUE(u.contains(" *** ERROR RETURN FROM LQUA31 ***"));
  // The stress recovery's A1 without the stiffness: LQUA31's own words, bit for bit.
  const Shape square{{0, 1, 1, 0}, {0, 0, 1, 1}};
  for (const Shape* shape : {&kQuad, &square})
    for (Int nxi : {2, 3, 4})
      for (Int neta : {2, 4}) {
        Matrix EK(64), A1(32), alone(32);
        Int ierr = 9, f = 9;
        LQUA31(EK.data(), A1.data(), kAniso.data(), shape->x.data(), shape->y.data(), th, 1, nxi, neta, 0, 0, ierr);
        lquaCondensation(alone.data(), kAniso.data(), shape->x.data(), shape->y.data(), th, nxi, neta, f);
        ASSERT_EQ(ierr, 0);
        ASSERT_EQ(f, 0);
        EXPECT_EQ(std::memcmp(alone.data(), A1.data(), 32 * sizeof(double)), 0) << nxi << " by " << neta;
      }
}

TEST_F(MembraneKernel, MassTotalsAndLumping) {
  // Element mass rho * integral of t dA: for the constant thickness of each case, rho t A.
  const double rho = 2.5, t = 0.4;
  auto area = [](const Shape& s) {  // of the corner polygon (straight sides)
    double a = 0;
    const int nc = s.nodes() == 6 ? 3 : (s.nodes() == 8 ? 4 : s.nodes());
    for (int i = 0; i < nc; ++i) a += s.x[i] * s.y[(i + 1) % nc] - s.x[(i + 1) % nc] * s.y[i];
    return 0.5 * a;
  };
  const double th[4] = {t, t, t, t};
  struct Case {
    Kind kind;
    Int lump;
  } cases[] = {{Kind::LQUA, 0}, {Kind::LQUA, 1}, {Kind::ILST, 0}, {Kind::ILST, 1}, {Kind::ILST, 2},
               {Kind::IQQE, 0}, {Kind::IQQE, 1}, {Kind::IQQE, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(name(c.kind)) + " LUMP " + std::to_string(c.lump));
    const Shape s = straightened(shapeOf(c.kind));
    const int n = 2 * s.nodes();
    Matrix EM(static_cast<std::size_t>(n * n), 0.0);
    Int ierr = 9;
    if (c.kind == Kind::LQUA) {
      Matrix K(64), A1(32), oopm(16);
      LQUA31(K.data(), A1.data(), kAniso.data(), s.x.data(), s.y.data(), th, 1, 2, 2, 0, 0, ierr);
      LQUA35(EM.data(), oopm.data(), A1.data(), s.x.data(), s.y.data(), th, rho, 3, c.lump, 0, 0, ierr);
      double so = 0;
      for (double v : oopm) so += v;
      EXPECT_NEAR(so, rho * t * area(s), 1e-13);
    } else if (c.kind == Kind::ILST) {
      ILST35(EM.data(), s.x.data(), s.y.data(), th, 6, rho, 7, c.lump, 0, 0, ierr);
    } else {
      IQQE35(EM.data(), s.x.data(), s.y.data(), 8, th, rho, 3, c.lump, 0, 0, ierr);
    }
    ASSERT_EQ(ierr, 0);
    double sx = 0, sy = 0, offDiagonal = 0;
    for (int col = 0; col < n; ++col)
      for (int r = 0; r < n; ++r) {
        const double v = EM[r + n * col];
        // The condensed modes of LQUA couple x and y under an anisotropic material.
        if (r % 2 != col % 2) {
          if (c.kind != Kind::LQUA || c.lump > 0) { EXPECT_EQ(v, 0.0); }
          continue;
        }
        (r % 2 == 0 ? sx : sy) += v;
        if (r != col) offDiagonal = std::max(offDiagonal, std::fabs(v));
        EXPECT_NEAR(v, EM[col + n * r], 1e-15) << r << "," << col;
      }
    EXPECT_NEAR(sx, rho * t * area(s), 1e-13);
    EXPECT_NEAR(sy, rho * t * area(s), 1e-13);
    if (c.lump > 0) { EXPECT_EQ(offDiagonal, 0.0); }
    if (c.lump == 1 && c.kind != Kind::LQUA) {
      const int corners = c.kind == Kind::ILST ? 3 : 4;
      for (int i = 0; i < corners; ++i) EXPECT_NEAR(EM[2 * i + n * 2 * i], 1e-4 * rho * t * area(s), 1e-16);
    }
  }
  // A mass rule the tables do not hold is refused before integrating.
  testing::UnitCapture u;
  Matrix EM(256, -7.0), oopm(16), A1(32, 0.0);
  Int ierr = 0;
  LQUA35(EM.data(), oopm.data(), A1.data(), kQuad.x.data(), kQuad.y.data(), th, rho, 4, 0,
         testing::UnitCapture::kUnit, 0, ierr);
  EXPECT_EQ(ierr, -1);
  const Shape q8 = quad8();
  for (Int bad : {1, 5}) {
    IQQE35(EM.data(), q8.x.data(), q8.y.data(), 8, th, rho, bad, 0, testing::UnitCapture::kUnit, 0, ierr);
    EXPECT_EQ(ierr, -1) << "INT " << bad;
  }
  EXPECT_TRUE(u.contains(" *** ERROR RETURN FROM LQUA35"));
  EXPECT_TRUE(u.contains(" *** ERROR RETURN FROM IQQE35"));
}

TEST_F(MembraneKernel, EdgeLoadsShapeChecksAndRuleLimits) {
  // A constant load p per length on a straight side of length L: L p/6, 2 L p/3, L p/6.
  const Shape t6 = straightened(triangle6()), q8 = straightened(quad8());
  const double th[4] = {1, 1, 1, 1};
  const double px = 2.0, py = -3.0, P[6] = {px, py, px, py, px, py};
  struct Case {
    bool quad;
    Int line;
    int nodes[3];
  } cases[] = {{false, 1, {1, 4, 2}}, {false, 2, {0, 5, 2}}, {false, 3, {0, 3, 1}},
               {true, 1, {1, 5, 2}}, {true, 3, {0, 7, 3}}, {true, 4, {0, 4, 1}}, {true, 6, {3, 6, 2}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.quad ? "IQQE33" : "ILST33") + " LINE " + std::to_string(c.line));
    const Shape& s = c.quad ? q8 : t6;
    std::vector<double> F(16, 9.0);
    Int ierr = 9;
    if (c.quad) IQQE33(F.data(), s.x.data(), s.y.data(), th, P, c.line, 3, 1, 0, 0, ierr);
    else ILST33(F.data(), s.x.data(), s.y.data(), th, P, c.line, 3, 1, 0, 0, ierr);
    ASSERT_EQ(ierr, 0);
    const double L = std::hypot(s.x[c.nodes[2]] - s.x[c.nodes[0]], s.y[c.nodes[2]] - s.y[c.nodes[0]]);
    const double w[3] = {L / 6, 2 * L / 3, L / 6};
    std::vector<double> expect(2 * s.nodes(), 0.0);
    for (int k = 0; k < 3; ++k) expect[2 * c.nodes[k]] = w[k] * px, expect[2 * c.nodes[k] + 1] = w[k] * py;
    for (int k = 0; k < 2 * s.nodes(); ++k) EXPECT_NEAR(F[k], expect[k], 1e-14) << k;
  }
  Int ierr = 0;
  std::vector<double> F(16);
  ILST33(F.data(), t6.x.data(), t6.y.data(), th, P, 4, 3, 1, 0, 0, ierr);
  EXPECT_EQ(ierr, -4);
  IQQE33(F.data(), q8.x.data(), q8.y.data(), th, P, 2, 3, 1, 0, 0, ierr);
  EXPECT_EQ(ierr, -2);
  // Body loads outside the Gauss tables, initial-strain and stiffness rules likewise.
  IQQE33(F.data(), q8.x.data(), q8.y.data(), th, P, 0, 5, 0, 0, 0, ierr);
  EXPECT_EQ(ierr, -1);
  const double eps[12] = {};
  IQQE34(F.data(), kAniso.data(), q8.x.data(), q8.y.data(), eps, th, 8, 1, ierr);
  EXPECT_EQ(ierr, -1);
  std::vector<double> EK(256, -7.0);
  IQQE31(EK.data(), kAniso.data(), q8.x.data(), q8.y.data(), th, 8, 5, 1, 0, 0, ierr);
  EXPECT_LT(ierr, 0);
  EXPECT_EQ(EK[0], -7.0);
  ILST31(EK.data(), kAniso.data(), t6.x.data(), t6.y.data(), th, 6, 1, 7, 0, 0, ierr);
  EXPECT_EQ(ierr, -3);

  // ILST: a triangle 3 % high over its longest side warns and computes; the same triangle in
  // millimetres measured in metres is as good (the determinant test is relative).
  for (double scale : {1.0, 1e-3}) {
    testing::UnitCapture u;
    Shape flat{{0, 10, 5, 5, 7.5, 2.5}, {0, 0, 0.3, 0, 0.15, 0.15}};
    for (auto& v : flat.x) v *= scale;
    for (auto& v : flat.y) v *= scale;
    std::vector<double> K(144, 0.0);
    ILST31(K.data(), kAniso.data(), flat.x.data(), flat.y.data(), th, 6, 12, 3, testing::UnitCapture::kUnit, 0, ierr);
    EXPECT_EQ(ierr, 0) << "scale " << scale;
    EXPECT_TRUE(u.contains(" *** WARNING FROM CHTR30")) << "scale " << scale;
    EXPECT_EQ(testing::nullity(K, 12, 1e-10), 3) << "scale " << scale;
    Int verdict = 9;
    CHTR30(flat.x.data(), flat.y.data(), 6, 12, 0, 0, verdict);
    EXPECT_EQ(verdict, 1) << "scale " << scale;
  }
  // IQQE: a rectangle 25 times as long as wide is refused, 24.9 times accepted.
  for (double ratio : {25.0, 24.9}) {
    const Shape r{{ratio, 0, 0, ratio, ratio / 2, 0, ratio / 2, ratio}, {1, 1, 0, 0, 1, 0.5, 0, 0.5}};
    IQQE31(EK.data(), kAniso.data(), r.x.data(), r.y.data(), th, 8, 2, 1, 0, 0, ierr);
    EXPECT_EQ(ierr, ratio == 25.0 ? -2 : 0) << "ratio " << ratio;
  }
}

// Stresses of element kind K at its stress points from V (initial strains EPS0 at every node when
// IPO is 1); the number of points.
int stresses(Kind k, const Shape& s, const std::vector<double>& V, Int ipo, const double* eps0, double* sig, Int& ierr) {
  double epsoi[18], sigoi[18] = {};
  for (int n = 0; n < 6; ++n)
    for (int r = 0; r < 3; ++r) epsoi[3 * n + r] = eps0[r];
  const double th[4] = {0.7, 0.7, 0.7, 0.7};
  switch (k) {
    case Kind::CSTA: CSTA32(sig, V.data(), ipo, epsoi, sigoi, kAniso.data(), s.x.data(), s.y.data(), 1, 0, 0, ierr); return 1;
    case Kind::LQUA: {
      std::vector<double> K(64), A1(32);
      LQUA31(K.data(), A1.data(), kAniso.data(), s.x.data(), s.y.data(), th, 1, 2, 2, 0, 0, ierr);
      LQUA32(sig, V.data(), ipo, epsoi, sigoi, A1.data(), kAniso.data(), s.x.data(), s.y.data(), 0, 0, ierr);
      return 5;
    }
    case Kind::ILST: ILST32(sig, V.data(), ipo, epsoi, sigoi, kAniso.data(), s.x.data(), s.y.data(), 6, 0, 0, ierr); return 4;
    default: IQQE32(sig, V.data(), ipo, epsoi, sigoi, kAniso.data(), s.x.data(), s.y.data(), 8, 0, 0, ierr); return 4;
  }
}
std::vector<double> initialStrainLoad(Kind k, const Shape& s, const double* eps0) {
  double epsoi[12];
  for (int n = 0; n < 4; ++n)
    for (int r = 0; r < 3; ++r) epsoi[3 * n + r] = eps0[r];
  const double th[4] = {0.7, 0.7, 0.7, 0.7};
  std::vector<double> F(2 * s.nodes(), 0.0);
  Int ierr = 0;
  switch (k) {
    case Kind::CSTA: CSTA34(F.data(), kAniso.data(), s.x.data(), s.y.data(), eps0, 0.7); break;
    case Kind::LQUA: LQUA34(F.data(), kAniso.data(), s.x.data(), s.y.data(), epsoi, th, 0, 0, ierr); break;
    case Kind::ILST: ILST34(F.data(), kAniso.data(), s.x.data(), s.y.data(), epsoi, th, 6, 3, 0, 0, ierr); break;
    case Kind::IQQE: IQQE34(F.data(), kAniso.data(), s.x.data(), s.y.data(), epsoi, th, 8, 3, ierr); break;
  }
  EXPECT_EQ(ierr, 0);
  return F;
}

TEST_F(MembraneKernel, HomogeneousStrainAndFreeInitialStrain) {
  const double eps0[3] = {1e-3, -0.5e-3, 2e-3};
  for (Kind k : {Kind::CSTA, Kind::LQUA, Kind::ILST, Kind::IQQE}) {
    SCOPED_TRACE(name(k));
    const Shape s = shapeOf(k);
    const int n = 2 * s.nodes();
    // u = 1e-3 x + 2e-3 y, v = -1e-3 x + 0.5e-3 y: eps = (1e-3, 0.5e-3, 1e-3) at every point.
    const auto V = linearField(s, 1e-3, 2e-3, -1e-3, 0.5e-3);
    const double eps[3] = {1e-3, 0.5e-3, 1e-3};
    double sig[15], zero[3] = {0, 0, 0};
    Int ierr = 9;
    const int points = stresses(k, s, V, 0, zero, sig, ierr);
    ASSERT_EQ(ierr, 0);
    for (int p = 0; p < points; ++p)
      for (int r = 0; r < 3; ++r)
        EXPECT_NEAR(sig[3 * p + r], kAniso[r] * eps[0] + kAniso[r + 3] * eps[1] + kAniso[r + 6] * eps[2], 1e-15)
            << "point " << p << " component " << r;

    // The initial-strain load of a free element, solved with three supports (ux, uy of the
    // first node, uy of the second after turning the element so that it runs along x): the
    // element takes the free strain and carries no stress.
    const auto F = initialStrainLoad(k, s, eps0);
    double sx = 0, sy = 0;
    for (int i = 0; i < s.nodes(); ++i) sx += F[2 * i], sy += F[2 * i + 1];
    EXPECT_NEAR(sx, 0.0, 1e-15);
    EXPECT_NEAR(sy, 0.0, 1e-15);
    Int e = 0;
    const Matrix K = stiffness(k, s, kAniso.data(), k == Kind::IQQE ? 3 : (k == Kind::ILST ? 3 : 2), e);
    const int other = (s.x[1] - s.x[0]) * (s.x[1] - s.x[0]) > (s.y[1] - s.y[0]) * (s.y[1] - s.y[0]) ? 3 : 2;
    std::vector<int> keep;
    for (int i = 0; i < n; ++i)
      if (i != 0 && i != 1 && i != other) keep.push_back(i);
    const Matrix Kr = testing::restrict(K, n, keep);
    std::vector<double> b;
    for (int i : keep) b.push_back(F[i]);
    testing::denseSolve(Kr, b, static_cast<int>(keep.size()));
    std::vector<double> u(n, 0.0);
    for (std::size_t i = 0; i < keep.size(); ++i) u[keep[i]] = b[i];
    const int pts = stresses(k, s, u, 1, eps0, sig, ierr);
    ASSERT_EQ(ierr, 0);
    for (int p = 0; p < 3 * pts; ++p) EXPECT_NEAR(sig[p], 0.0, 1e-12) << p;
  }
}

// LQUA34 and its two steps (the element's points once, then the load of each strain state) give
// the same forces and flag bit for bit, over a table of shapes and strain states, failing shapes
// included (a re-entrant corner stops the rule at a Gauss point, a clockwise element at the
// centre). Truth for a uniform strain on a uniformly thick element, exact under the 2x2 rule:
// F_i = t (a_i sx + b_i txy, b_i sy + a_i txy), s = E eps, with the integrals of the shape
// function's derivatives over the element from its boundary, a_i = (y_{i+1} - y_{i-1})/2,
// b_i = (x_{i-1} - x_{i+1})/2.
TEST_F(MembraneKernel, QuadrilateralStrainLoadInTwoSteps) {
  struct Case {
    const char* name;
    std::array<double, 4> x, y, th;
    Int flag;
  };
  const Case cases[] = {
      {"rectangle 2 x 1", {0, 2, 2, 0}, {0, 0, 1, 1}, {0.7, 0.7, 0.7, 0.7}, 0},
      {"general quadrilateral", {0.0, 2.0, 2.4, 0.3}, {0.0, 0.3, 1.7, 1.2}, {0.7, 0.7, 0.7, 0.7}, 0},
      {"trapezoid, tapered thickness", {0, 3, 2, 1}, {0, 0, 1.5, 1.5}, {0.2, 0.9, 0.4, 0.6}, 0},
      {"millimetres far from the origin", {1e5, 1e5 + 40, 1e5 + 45, 1e5 - 3}, {-2e4, -2e4 + 2, -2e4 + 31, -2e4 + 27},
       {5, 5, 5, 5}, 0},
      {"re-entrant corner", {0, 2, 0.3, 0}, {0, 0, 0.3, 2}, {0.7, 0.7, 0.7, 0.7}, -1},
      {"clockwise", {0, 0, 2, 2}, {0, 1, 1, 0}, {0.7, 0.7, 0.7, 0.7}, -1},
  };
  const double uniform[3] = {1e-3, -0.5e-3, 2e-3};
  std::array<double, 12> states[2];
  for (int n = 0; n < 4; ++n)
    for (int r = 0; r < 3; ++r) {
      states[0][3 * n + r] = uniform[r];
      states[1][3 * n + r] = 1e-4 * (1 + n) * (r == 1 ? -2.0 : 1.0 + r) + 3e-5 * n * n;
    }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Lqua34Points P;
    lqua34Points(P, c.x.data(), c.y.data(), c.th.data());
    EXPECT_EQ(P.failed, c.flag < 0);
    for (int k = 0; k < 2; ++k) {
      double whole[8], steps[8];
      Int e1 = 9, e2 = 9;
      LQUA34(whole, kAniso.data(), c.x.data(), c.y.data(), states[k].data(), c.th.data(), 0, 0, e1);
      lqua34Forces(steps, kAniso.data(), states[k].data(), P, 0, 0, e2);
      EXPECT_EQ(e1, c.flag) << "state " << k;
      EXPECT_EQ(e2, c.flag) << "state " << k;
      EXPECT_EQ(std::memcmp(whole, steps, sizeof whole), 0) << "state " << k;
    }
    if (c.flag < 0 || c.th[0] != c.th[1]) continue;
    double sig[3];
    for (int r = 0; r < 3; ++r) sig[r] = kAniso[r] * uniform[0] + kAniso[r + 3] * uniform[1] + kAniso[r + 6] * uniform[2];
    double F[8];
    Int e = 9;
    lqua34Forces(F, kAniso.data(), states[0].data(), P, 0, 0, e);
    for (int i = 0; i < 4; ++i) {
      const int next = (i + 1) % 4, prev = (i + 3) % 4;
      const double a = (c.y[next] - c.y[prev]) / 2, b = (c.x[prev] - c.x[next]) / 2;
      const double size = std::fabs(a) + std::fabs(b);
      EXPECT_NEAR(F[2 * i], c.th[0] * (a * sig[0] + b * sig[2]), 1e-13 * size * 3 * c.th[0]) << "corner " << i + 1;
      EXPECT_NEAR(F[2 * i + 1], c.th[0] * (b * sig[1] + a * sig[2]), 1e-13 * size * 3 * c.th[0]) << "corner " << i + 1;
    }
  }
}

// lqua34Points forms its points with the Jacobian in line: every word equals what JALQ30 and the
// corner shape functions give, formed here the plain way (JALQ30 at the centre and at each
// Gauss point, N_i = (1 + xi xi_i)(1 + eta eta_i)/4 and its derivatives, the thickness the
// corner sum, dx, dy the inverse Jacobian applied), over distorted shapes of every kind: convex,
// re-entrant, clockwise, collapsed, far from the origin; the flag and the point count alike.
TEST_F(MembraneKernel, QuadrilateralStrainLoadPointsAsJalq30GivesThem) {
  const double kx[4] = {-1, 1, 1, -1}, ke[4] = {-1, -1, 1, 1};
  auto plain = [&](const double* x, const double* y, const double* th) {
    Lqua34Points P;
    P.count = 0;
    P.failed = false;
    double aji[4], detj = 0.0, g[4], w[4];
    JALQ30(aji, x, y, 0.0, 0.0, detj, 1);
    if (!(detj >= 0.0)) {
      P.failed = true;
      return P;
    }
    GAUS30(std::span<double>(g, 4), std::span<double>(w, 4), 2);
    for (int p = 0; p < 2; ++p)
      for (int q = 0; q < 2; ++q) {
        JALQ30(aji, x, y, g[p], g[q], detj, 1);
        if (!(detj > 0.0)) {
          P.failed = true;
          return P;
        }
        const int k = P.count++;
        P.xi[k] = g[p];
        P.eta[k] = g[q];
        double t = 0.0;
        for (int i = 0; i < 4; ++i) {
          const double a = 1.0 + g[p] * kx[i], b = 1.0 + g[q] * ke[i];
          const double n = 0.25 * a * b, dxi = 0.25 * kx[i] * b, deta = 0.25 * ke[i] * a;
          P.N[k][i] = n;
          t = i == 0 ? n * th[0] : t + n * th[i];
          const double dx = aji[0] * dxi + aji[2] * deta, dy = aji[1] * dxi + aji[3] * deta;
          P.dxy[k][i] = Lqua34Points::Pair{dx, dy};
          P.dyx[k][i] = Lqua34Points::Pair{dy, dx};
        }
        P.thicknessDet[k] = t * detj;
      }
    return P;
  };
  std::mt19937_64 rng(20261219);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  int formed = 0, stopped = 0, refused = 0;
  for (int n = 0; n < 4000; ++n) {
    // A unit square moved corner by corner, by up to 0.2 (convex) or up to 1.6 (anything), far
    // from the origin in every fourth case; thicknesses tapered.
    const double reach = n % 2 == 0 ? 0.2 : 1.6, off = n % 4 == 3 ? 3.7e4 : 0.0;
    double x[4], y[4], th[4];
    for (int i = 0; i < 4; ++i) {
      x[i] = off + 0.5 * (kx[i] + 1) + reach * u(rng);
      y[i] = -off + 0.5 * (ke[i] + 1) + reach * u(rng);
      th[i] = 0.5 + 0.25 * u(rng);
    }
    if (n % 97 == 5) std::swap(x[1], x[3]), std::swap(y[1], y[3]);  // clockwise
    if (n % 89 == 7) x[2] = x[1], y[2] = y[1];                        // a side collapsed
    const Lqua34Points a = plain(x, y, th);
    Lqua34Points b;
    std::memset(static_cast<void*>(&b), 0x5a, sizeof b);  // no word left from the shape before
    lqua34Points(b, x, y, th);
    SCOPED_TRACE("shape " + std::to_string(n));
    ASSERT_EQ(b.failed, a.failed);
    ASSERT_EQ(b.count, a.count);
    const auto k = static_cast<std::size_t>(a.count);
    EXPECT_EQ(std::memcmp(b.xi, a.xi, k * sizeof(double)), 0);
    EXPECT_EQ(std::memcmp(b.eta, a.eta, k * sizeof(double)), 0);
    EXPECT_EQ(std::memcmp(b.N, a.N, k * sizeof a.N[0]), 0);
    EXPECT_EQ(std::memcmp(b.dxy, a.dxy, k * sizeof a.dxy[0]), 0);
    EXPECT_EQ(std::memcmp(b.dyx, a.dyx, k * sizeof a.dyx[0]), 0);
    EXPECT_EQ(std::memcmp(b.thicknessDet, a.thicknessDet, k * sizeof(double)), 0);
    (a.failed ? (a.count == 0 ? refused : stopped) : formed) += 1;
  }
  // The shapes reach every way out: all four points, a stop after some, a refused centre.
  EXPECT_GT(formed, 1000);
  EXPECT_GT(stopped, 10);
  EXPECT_GT(refused, 10);
}

// LQUA33's edge loads and its in-line edge step agree bit for bit; truth: a load varying linearly
// from PX at corner I to PY at corner J over a straight side of length L gives L (2 PX + PY)/6
// at I and L (PX + 2 PY)/6 at J, along the side's direction (IOP -1) or its +90 degree turn
// (IOP 1); a corner outside 1..4 gives no load and the flag -1.
TEST_F(MembraneKernel, QuadrilateralEdgeLoads) {
  const Shape& s = kQuad;
  const double th[4] = {0.7, 0.7, 0.7, 0.7};
  struct Case {
    Int I, J, IOP;
    double PX, PY;
  } cases[] = {{1, 2, 1, 3.0, -1.5}, {2, 3, -1, 2.0, 5.0}, {3, 4, 1, -4.0, 0.0}, {4, 1, -1, 0.5, 0.5},
               {0, 1, 1, 1.0, 1.0}, {4, 5, -1, 1.0, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("side " + std::to_string(c.I) + "-" + std::to_string(c.J) + " IOP " + std::to_string(c.IOP));
    double whole[8], step[8];
    Int ierr = 9;
    LQUA33(whole, s.x.data(), s.y.data(), th, c.PX, c.PY, c.I, c.J, c.IOP, 0, 0, ierr);
    const bool ok = lqua33Edge(step, s.x.data(), s.y.data(), c.PX, c.PY, c.I, c.J, c.IOP);
    EXPECT_EQ(std::memcmp(whole, step, sizeof whole), 0);
    const bool inside = c.I >= 1 && c.I <= 4 && c.J >= 1 && c.J <= 4;
    EXPECT_EQ(ok, inside);
    EXPECT_EQ(ierr, inside ? 0 : -1);
    double want[8] = {};
    if (inside) {
      const double dx = s.x[c.J - 1] - s.x[c.I - 1], dy = s.y[c.J - 1] - s.y[c.I - 1];
      const double d[2] = {c.IOP > 0 ? -dy : dx, c.IOP > 0 ? dx : dy};
      for (int q = 0; q < 2; ++q) {
        want[2 * (c.I - 1) + q] = d[q] * (2 * c.PX + c.PY) / 6;
        want[2 * (c.J - 1) + q] = d[q] * (c.PX + 2 * c.PY) / 6;
      }
    }
    for (int k = 0; k < 8; ++k) EXPECT_NEAR(whole[k], want[k], 1e-14) << "word " << k + 1;
  }
}

TEST_F(MembraneKernel, EllipticMembraneBenchmark) {
  // NAFEMS LE1: the quarter of an elliptic membrane between x^2/4 + y^2 = 1 and
  // x^2/3.25^2 + y^2/2.75^2 = 1, t 0.1, E 210e3 MPa, nu 0.3, outward pressure 10 MPa on the
  // outer edge, symmetry on both axes; target sigma_yy at D (2, 0) = 92.7 MPa. A fine mesh of
  // 8-node quadrilaterals, NR radial by NT around, graded towards D (grid positions s of 0..1
  // at r = s^2 and theta = pi/2 s^2), nodes at ((2 + 1.25 r) cos theta, (1 + 1.75 r) sin theta),
  // pressure loads from IQQE33, dense dposv. (The value at D converges from below as the mesh
  // is refined: 90.6 for 4 x 8, 92.2 for 6 x 12, 92.7 for 8 x 16.)
  const int NR = 6, NT = 12;
  const int nr = 2 * NR + 1, nt = 2 * NT + 1;  // grid of all node positions (the centres unused)
  const double t = 0.1;
  const auto E = planeStress(210e3, 0.3);
  auto point = [](double r, double th) {
    return std::array<double, 2>{(2 + 1.25 * r) * std::cos(th), (1 + 1.75 * r) * std::sin(th)};
  };
  auto id = [&](int i, int j) { return i + nr * j; };
  const int n = 2 * nr * nt;
  Matrix K(static_cast<std::size_t>(n) * n, 0.0);
  std::vector<double> f(n, 0.0);
  std::vector<int> used(nr * nt, 0);
  const double pi2 = std::numbers::pi / 2;
  auto elementNodes = [&](int a, int b) {  // IQQE order for radial cell a, angular cell b
    const int i0 = 2 * a, j0 = 2 * b;
    return std::array<int, 8>{id(i0 + 2, j0 + 2), id(i0, j0 + 2), id(i0, j0), id(i0 + 2, j0),
                              id(i0 + 1, j0 + 2), id(i0, j0 + 1), id(i0 + 1, j0), id(i0 + 2, j0 + 1)};
  };
  auto coords = [&](const std::array<int, 8>& nodes, Shape& s) {
    s.x.clear(), s.y.clear();
    for (int g : nodes) {
      const double sr = double(g % nr) / (nr - 1), st = double(g / nr) / (nt - 1);
      const auto p = point(sr * sr, pi2 * st * st);
      s.x.push_back(p[0]), s.y.push_back(p[1]);
    }
  };
  const double th[4] = {t, t, t, t};
  for (int a = 0; a < NR; ++a)
    for (int b = 0; b < NT; ++b) {
      const auto nodes = elementNodes(a, b);
      Shape s;
      coords(nodes, s);
      std::vector<double> EK(256);
      Int ierr = 9;
      IQQE31(EK.data(), E.data(), s.x.data(), s.y.data(), th, 8, 3, 1, 0, 0, ierr);
      ASSERT_EQ(ierr, 0);
      for (int p = 0; p < 8; ++p) {
        used[nodes[p]] = 1;
        for (int q = 0; q < 8; ++q)
          for (int u = 0; u < 2; ++u)
            for (int v = 0; v < 2; ++v)
              K[static_cast<std::size_t>(2 * nodes[q] + v) * n + 2 * nodes[p] + u] += EK[(2 * p + u) + 16 * (2 * q + v)];
      }
      if (a == NR - 1) {  // outer side 1-8-4: traction p t n per length, n the outer normal
        double P[6];
        const int side[3] = {0, 7, 3};
        for (int k = 0; k < 3; ++k) {
          const double x = s.x[side[k]], y = s.y[side[k]];
          const double nx = x / (3.25 * 3.25), ny = y / (2.75 * 2.75), l = std::hypot(nx, ny);
          P[2 * k] = 10.0 * t * nx / l, P[2 * k + 1] = 10.0 * t * ny / l;
        }
        std::vector<double> F(16);
        IQQE33(F.data(), s.x.data(), s.y.data(), th, P, 3, 3, 1, 0, 0, ierr);
        ASSERT_EQ(ierr, 0);
        for (int p = 0; p < 8; ++p) f[2 * nodes[p]] += F[2 * p], f[2 * nodes[p] + 1] += F[2 * p + 1];
      }
    }
  // Supports: v on theta = 0, u on theta = pi/2; unused grid positions dropped.
  std::vector<int> keep;
  for (int g = 0; g < nr * nt; ++g) {
    if (!used[g]) continue;
    if (g / nr != nt - 1) keep.push_back(2 * g);
    if (g / nr != 0) keep.push_back(2 * g + 1);
  }
  Matrix Kr = testing::restrict(K, n, keep);
  std::vector<double> b;
  for (int i : keep) b.push_back(f[i]);
  int m = static_cast<int>(keep.size()), one = 1, info = 0;
  dposv_("U", &m, &one, Kr.data(), &m, b.data(), &m, &info, 1);
  ASSERT_EQ(info, 0);
  std::vector<double> u(n, 0.0);
  for (std::size_t i = 0; i < keep.size(); ++i) u[keep[i]] = b[i];
  // Element at D: radial cell 0, angular cell 0, D its node 3 at (-1, -1); the four Gauss-point
  // stresses extrapolated bilinearly to it.
  const auto nodes = elementNodes(0, 0);
  Shape s;
  coords(nodes, s);
  ASSERT_NEAR(s.x[2], 2.0, 1e-15);
  std::vector<double> V(16);
  for (int p = 0; p < 8; ++p) V[2 * p] = u[2 * nodes[p]], V[2 * p + 1] = u[2 * nodes[p] + 1];
  double sig[12];
  const double zero[18] = {};
  Int ierr = 9;
  IQQE32(sig, V.data(), 0, zero, zero, E.data(), s.x.data(), s.y.data(), 8, 0, 0, ierr);
  ASSERT_EQ(ierr, 0);
  const double c = -std::sqrt(3.0);  // D in the coordinates of the Gauss points
  const double gs[4] = {1, -1, -1, 1}, gt[4] = {1, 1, -1, -1};
  double syy = 0;
  for (int p = 0; p < 4; ++p) syy += (1 + c * gs[p]) * (1 + c * gt[p]) / 4 * sig[3 * p + 1];
  EXPECT_NEAR(syy, 92.7, 0.02 * 92.7);
}

TEST_F(MembraneKernel, DegenerateCornersHaveNoAxes) {
  struct Case {
    std::array<double, 3> x, y, z;
    const char* line;
  } cases[] = {{{1, 1 + 5e-7, 3}, {2, 2, 4}, {0, 0, 1}, "               Local X-axis cannot be defined "},
               {{0, 1, 2}, {0, 1, 2}, {0, 1, 2}, "               Local Z-axis cannot be defined "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::array<double, 3> x = c.x, y = c.y, z = c.z;
    std::vector<double> T(81, -7.0);
    Int ierr = 9;
    COPL80(3, x.data(), y.data(), z.data(), 9, T.data(), ierr);
    EXPECT_EQ(ierr, -2);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(testing::maxAbs(T), 0.0);
    const auto print = printLines();
    EXPECT_TRUE(anyContains(print, " *** ERROR *** Bad element shape"));
    EXPECT_TRUE(anyContains(print, c.line));
    EXPECT_TRUE(anyContains(iwLines(), " *** ERROR RETURN FROM COPL80 ***"));
  }
  // A triangle turned in space: node 1 the origin, node 2 on x, all z zero, T orthogonal blocks.
  std::array<double, 4> x = {1, 3, 1.5, 2.25}, y = {1, 2, 3, 2.5}, z = {0.5, 1.0, 2.0, 1.5};
  const std::array<double, 4> x0 = x, y0 = y, z0 = z;
  std::vector<double> T(144);
  Int ierr = 9;
  COPL80(4, x.data(), y.data(), z.data(), 12, T.data(), ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(x[0], 0.0);
  EXPECT_NEAR(y[1], 0.0, 1e-15);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(z[i], 0.0, 1e-12) << "node " << i + 1;
    // Distances from node 1 are kept.
    const double d0 = std::hypot(x0[i] - x0[0], y0[i] - y0[0], z0[i] - z0[0]);
    EXPECT_NEAR(std::hypot(x[i], y[i], z[i]), d0, 1e-12);
  }
  for (int b = 0; b < 4; ++b)
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) EXPECT_EQ(T[(3 * b + i) + 12 * (3 * b + j)], T[i + 12 * j]);
  EXPECT_EQ(T[3 + 12 * 0], 0.0);
}

}  // namespace
}  // namespace pelmox
