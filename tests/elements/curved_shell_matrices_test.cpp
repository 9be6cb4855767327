// Tests of the curved-shell stiffness and mass of one layer and of ESTR80. Truth: rigid-body
// motions (no forces), the strain energy of exactly represented constant-strain and
// constant-curvature fields (D times the volume, D11 t^3/12 for bending), an explicit dgemm of
// A^T X A, and the mass totals rho h A and rho h^3 A / 12 of a flat layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "common/datahandling_test_support.hpp"
#include "deps/blas_lapack.hpp"
#include "elements/zorvu/curved_shell_kernels.hpp"
#include "elements/zorvu/curved_shell_matrices.hpp"
#include "elements/curved_shell_layers.hpp"

namespace pelmox {
namespace {

using testing::kIwUnit;
using namespace curved_shell_layers;

using CurvedShellStiffness = testing::DhsFixture;
using CurvedShellMass = testing::DhsFixture;

constexpr double kE = 1000.0, kNu = 0.3;
const double kIsotropic[4] = {1, kE, kNu, 0};

// The stiffness of the layer in five freedoms a node, mirrored; IERR and the axes T.
struct Stiffness {
  std::vector<double> K, T;
  Int ierr = 0;
};
Stiffness stiffness(const Layer& l, Int icodir = 0, double anistr = -1.1, const double* el = kIsotropic,
                    const double* eli = nullptr) {
  const int nd = 5 * l.nnod;
  Stiffness s;
  s.K.assign(nd * nd, 0.0);
  s.T.assign(9 * l.nnod, 0.0);
  std::vector<double> dummy(21, 0.0);
  if (!eli) eli = dummy.data();
  if (l.nnod == 6) {
    double shfac = 1.0;
    Int code = 7;
    SCTS31(s.K.data(), l.x.data(), l.y.data(), l.z.data(), l.th.data(), 1, 1, el, eli, anistr, shfac,
           icodir, s.T.data(), code, kIwUnit, 0, s.ierr);
  } else {
    SCQS31(s.K.data(), l.x.data(), l.y.data(), l.z.data(), l.th.data(), 1, 1, el, eli, anistr, icodir,
           2, 2, s.T.data(), kIwUnit, 0, s.ierr);
  }
  for (int a = 0; a < nd; ++a)
    for (int b = 0; b < a; ++b) s.K[a + nd * b] = s.K[b + nd * a];
  return s;
}

// K widened to six freedoms a node (no drilling stiffness) and turned to global axes.
std::vector<double> globalStiffness(const Stiffness& s, int nnod) {
  const int nd = 5 * nnod, n6 = 6 * nnod;
  std::vector<double> K6(n6 * n6, 0.0), work(n6 * n6, 0.0);
  for (int a = 0; a < nd; ++a)
    for (int b = 0; b < nd; ++b) K6[(a / 5 * 6 + a % 5) + n6 * (b / 5 * 6 + b % 5)] = s.K[a + nd * b];
  Int ierr = 0;
  ESTR80(K6.data(), work.data(), s.T.data(), 1, nnod, n6, n6, 1, ierr);
  EXPECT_EQ(ierr, 0);
  return K6;
}

double frobenius(const std::vector<double>& a) {
  double s = 0;
  for (double v : a) s += v * v;
  return std::sqrt(s);
}
double difference(const std::vector<double>& a, const std::vector<double>& b) {
  double s = 0;
  for (std::size_t k = 0; k < a.size(); ++k) s += (a[k] - b[k]) * (a[k] - b[k]);
  return std::sqrt(s);
}

TEST_F(CurvedShellStiffness, RigidMotionsGiveNoForces) {
  struct Case {
    const char* name;
    Layer layer;
  };
  const Case cases[] = {{"flat tilted quadrilateral", tilted(square(0.1))},
                        {"cylindrical quadrilateral", cylinder(square(0.1), 3.0)},
                        {"flat tilted triangle", tilted(triangle(0.1))},
                        {"cylindrical triangle", cylinder(triangle(0.1), 3.0)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Layer& l = c.layer;
    const Stiffness s = stiffness(l);
    ASSERT_EQ(s.ierr, 0);
    const std::vector<double> K = globalStiffness(s, l.nnod);
    const int n6 = 6 * l.nnod;
    const double norm = frobenius(K);
    for (int mode = 0; mode < 6; ++mode) {
      std::vector<double> r(n6, 0.0);
      for (int i = 0; i < l.nnod; ++i) {
        if (mode < 3) {
          r[6 * i + mode] = 1.0;
        } else {
          double th[3] = {0, 0, 0};
          th[mode - 3] = 1.0;
          const double p[3] = {l.x[i], l.y[i], l.z[i]};
          r[6 * i + 0] = th[1] * p[2] - th[2] * p[1];
          r[6 * i + 1] = th[2] * p[0] - th[0] * p[2];
          r[6 * i + 2] = th[0] * p[1] - th[1] * p[0];
          for (int k = 0; k < 3; ++k) r[6 * i + 3 + k] = th[k];
        }
      }
      double f = 0;
      for (int a = 0; a < n6; ++a) {
        double row = 0;
        for (int b = 0; b < n6; ++b) row += K[a + n6 * b] * r[b];
        f += row * row;
      }
      EXPECT_LT(std::sqrt(f), 1e-10 * norm) << "mode " << mode;
    }
  }
}

// u^T K u = D * strain^2 * volume for fields the element represents exactly (V1 = X, V2 = Y).
TEST_F(CurvedShellStiffness, ConstantStrainAndCurvatureEnergies) {
  const double t = 0.1, f = kE / (1 - kNu * kNu);
  struct Mode {
    const char* name;
    double modulus;  // the D entry carrying the strain
    bool bending;
  };
  const Mode modes[] = {{"extension u = x", f, false},
                        {"in-plane shear u = y", kE / 2.6, false},
                        {"transverse shear w = x", kE / 3.12, false},
                        {"bending beta = x, w = -x^2/2", f, true}};
  for (const Layer& l : {square(t), triangle(t)}) {
    const double area = l.nnod == 8 ? 4.0 : 2.0;
    const Stiffness s = stiffness(l);
    ASSERT_EQ(s.ierr, 0);
    const int nd = 5 * l.nnod;
    for (int m = 0; m < 4; ++m) {
      std::vector<double> u(nd, 0.0);
      for (int i = 0; i < l.nnod; ++i) {
        const double x = l.x[i], y = l.y[i];
        if (m == 0) u[5 * i] = x;
        if (m == 1) u[5 * i] = y;
        if (m == 2) u[5 * i + 2] = x;
        if (m == 3) u[5 * i + 2] = -0.5 * x * x, u[5 * i + 4] = x;
      }
      double e = 0;
      for (int a = 0; a < nd; ++a)
        for (int b = 0; b < nd; ++b) e += u[a] * s.K[a + nd * b] * u[b];
      const double expected = modes[m].modulus * area * (modes[m].bending ? t * t * t / 12 : t);
      EXPECT_NEAR(e, expected, 1e-11 * expected) << modes[m].name << ", " << l.nnod << " nodes";
    }
  }
}

TEST_F(CurvedShellStiffness, GlobalMatrixIndependentOfAxisChoiceAndThicknessRule) {
  // ICODIR 0 and 1 give other nodal axes, the same global matrix (the patch is turned about
  // Z so that its first tangent is not the projection of X).
  for (Layer l : {cylinder(square(0.2), 4.0), cylinder(triangle(0.2), 4.0)}) {
    for (int i = 0; i < l.nnod; ++i) {
      const double x = l.x[i], y = l.y[i];
      l.x[i] = 0.8 * x - 0.6 * y, l.y[i] = 0.6 * x + 0.8 * y;
    }
    const Stiffness s0 = stiffness(l, 0), s1 = stiffness(l, 1);
    ASSERT_EQ(s0.ierr, 0);
    ASSERT_EQ(s1.ierr, 0);
    EXPECT_GT(difference(s0.T, s1.T), 0.1);
    const std::vector<double> k0 = globalStiffness(s0, l.nnod), k1 = globalStiffness(s1, l.nnod);
    EXPECT_LT(difference(k0, k1), 1e-12 * frobenius(k0)) << l.nnod << " nodes";
  }
  // A flat layer of constant thickness is integrated exactly at its mid-surface; 2e-6 more
  // thickness at one node takes the two thickness points and changes the matrix by that much.
  const Layer flat = tilted(square(0.1));
  Layer thicker = flat;
  thicker.th[2] *= 1.0 + 2e-6;
  const Stiffness a = stiffness(flat), b = stiffness(thicker);
  EXPECT_LT(difference(a.K, b.K), 1e-5 * frobenius(a.K));
  EXPECT_GT(difference(a.K, b.K), 1e-9 * frobenius(a.K));
}

TEST_F(CurvedShellStiffness, AnisotropicLayerEqualToIsotropic) {
  const Layer l = cylinder(triangle(0.1), 3.0);
  const Stiffness iso = stiffness(l);
  // The isotropic D as a layer matrix: upper triangle by columns, shear pair (yz, xz).
  const double f = kE / (1 - kNu * kNu), g = kE / 3.12;
  double eli[21] = {0.1, 30, f, kNu * f, f, 0, 0, kE / 2.6, 0, 0, 0, g, 0, 0, 0, 0, g};
  for (const auto& q : {std::array<double, 3>{1, 0, 0}, {0.3, 0.7, 0.2}, {0, -1, 0.4}}) {
    const double el[8] = {1, q[0], q[1], q[2], 7, 1, 0, 0};
    const Stiffness an = stiffness(l, 0, 1.0, el, eli);
    ASSERT_EQ(an.ierr, 0);
    EXPECT_LT(difference(iso.K, an.K), 1e-12 * frobenius(iso.K)) << q[0] << " " << q[1] << " " << q[2];
  }
  const double normal[8] = {1, 0, 0, 1, 7, 1, 0, 0};
  const Stiffness bad = stiffness(triangle(0.1), 0, 1.0, normal, eli);
  EXPECT_EQ(bad.ierr, -4);
  const auto lines = iwLines();
  EXPECT_TRUE(anyContains(lines, "THE COMPONENTS OF THE VECTOR ARE:  QX ="));
  EXPECT_TRUE(anyEquals(lines, " *** ERROR RETURN FROM SCTS31 ***"));
}

TEST_F(CurvedShellStiffness, RefusedLayers) {
  Layer quarter = square(0.1);
  quarter.x[1] = -0.5;  // node 2 at a quarter of side 1-3: A/B = 1/3
  Stiffness s = stiffness(quarter);
  EXPECT_EQ(s.ierr, -1);
  EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR *** BAD ELEMENT SHAPE"));
  EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR RETURN FROM SCQS31 ***"));
  s = stiffness(square(0.0));
  EXPECT_EQ(s.ierr, -3);
  s = stiffness(triangle(0.0));
  EXPECT_EQ(s.ierr, -3);

  // Integration choices outside the tables are refused before anything is integrated.
  const Layer l = square(0.1), t = triangle(0.1);
  std::vector<double> K(1600, 1.0), T(72, 0.0), eli(21, 0.0);
  for (const auto& order : {std::array<Int, 2>{4, 2}, {2, 0}, {-1, 2}}) {
    Int ierr = 0;
    SCQS31(K.data(), l.x.data(), l.y.data(), l.z.data(), l.th.data(), 1, 1, kIsotropic, eli.data(), -1.1, 0,
           order[0], order[1], T.data(), kIwUnit, 0, ierr);
    EXPECT_EQ(ierr, -2) << order[0] << " x " << order[1];
    EXPECT_TRUE(std::all_of(K.begin(), K.end(), [](double v) { return v == 0.0; }));
  }
  for (Int code : {Int{0}, Int{10}, Int{-2}}) {
    Int n = code, ierr = 0;
    double shfac = 1.0;
    SCTS31(K.data(), t.x.data(), t.y.data(), t.z.data(), t.th.data(), 1, 1, kIsotropic, eli.data(), -1.1,
           shfac, 0, T.data(), n, kIwUnit, 0, ierr);
    EXPECT_EQ(ierr, -2) << code;
    EXPECT_EQ(n, code);
  }
  EXPECT_TRUE(anyContains(iwLines(), "TRIANGLE INTEGRATION CODE"));
  // SHFAC 0 is taken as 1 and handed back; INT comes back as the number of points.
  Int n = 7, ierr = 0;
  double shfac = 0.0;
  SCTS31(K.data(), t.x.data(), t.y.data(), t.z.data(), t.th.data(), 1, 1, kIsotropic, eli.data(), -1.1, shfac,
         0, T.data(), n, kIwUnit, 0, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(shfac, 1.0);
  EXPECT_EQ(n, 6);
}

TEST_F(CurvedShellStiffness, NodalAxesTransformation) {
  // Random X and orthonormal nodal axes: ITRA 1 equals A^T X A formed with dgemm.
  const int nnod = 6, n6 = 36;
  std::vector<double> T(9 * nnod), X(n6 * n6), A(n6 * n6, 0.0);
  unsigned seed = 7;
  auto rnd = [&] { seed = seed * 1103515245u + 12345u; return ((seed >> 8) % 2001) / 1000.0 - 1.0; };
  for (double& v : X) v = rnd();
  for (int n = 0; n < nnod; ++n) {
    const double a = 0.3 + n, b = 0.7 * n - 0.2;  // axes turned by two angles
    const double R[3][3] = {{std::cos(a), -std::sin(a) * std::cos(b), std::sin(a) * std::sin(b)},
                            {std::sin(a), std::cos(a) * std::cos(b), -std::cos(a) * std::sin(b)},
                            {0, std::sin(b), std::cos(b)}};  // columns: V1, V2, V3
    for (int c = 0; c < 3; ++c)
      for (int v = 0; v < 3; ++v) T[n + nnod * (3 * c + v)] = R[c][v];
    for (int k = 0; k < 3; ++k) A[(6 * n + k) * (n6 + 1)] = 1.0;
    for (int r = 0; r < 3; ++r)  // row r of the rotation block is V(r)
      for (int c = 0; c < 3; ++c) A[(6 * n + 3 + r) + n6 * (6 * n + 3 + c)] = R[c][r];
  }
  std::vector<double> XA(n6 * n6), expected(n6 * n6), work(n6 * n6), Y = X;
  const double one = 1.0, zero = 0.0;
  dgemm_("N", "N", &n6, &n6, &n6, &one, X.data(), &n6, A.data(), &n6, &zero, XA.data(), &n6, 1, 1);
  dgemm_("T", "N", &n6, &n6, &n6, &one, A.data(), &n6, XA.data(), &n6, &zero, expected.data(), &n6, 1, 1);
  Int ierr = 0;
  ESTR80(Y.data(), work.data(), T.data(), 1, nnod, n6, n6, 1, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_LT(difference(Y, expected), 1e-13 * frobenius(expected));
  // ITRA 3: load vectors A^T x, up to N6 of them.
  std::vector<double> V(X.begin(), X.begin() + 2 * n6), TV(2 * n6), ex(2 * n6);
  const int two = 2;
  dgemm_("T", "N", &n6, &two, &n6, &one, A.data(), &n6, V.data(), &n6, &zero, ex.data(), &n6, 1, 1);
  ESTR80(V.data(), TV.data(), T.data(), 1, nnod, n6, 2, 3, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_LT(difference(TV, ex), 1e-14 * frobenius(ex));
  struct Bad {
    Int nrow, ncol, itra, flag;
  };
  const Bad bad[] = {{n6, n6 + 1, 3, -3}, {n6, n6, 0, -4}, {n6, n6, 4, -4}, {n6, 30, 1, -1}, {6, n6, 2, -2}};
  for (const Bad& b : bad) {
    std::vector<double> Z = X, W(n6 * (n6 + 1), 3.0);
    Int e = 0;
    ESTR80(Z.data(), W.data(), T.data(), 1, nnod, b.nrow, b.ncol, b.itra, e);
    EXPECT_EQ(e, b.flag) << "ITRA " << b.itra;
    EXPECT_EQ(Z, X);
    EXPECT_TRUE(std::all_of(W.begin(), W.end(), [](double v) { return v == 3.0; }));
  }
  EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR RETURN FROM ESTR80"));
}

// Mass of a layer: EM and EMD with IERR.
struct Mass {
  std::vector<double> M, D, T;
  Int ierr = 0;
};
Mass mass(const Layer& l, double ro, Int idiag, Int nxi = 4) {
  const int nd = 5 * l.nnod;
  Mass m;
  m.M.assign(nd * nd, 0.0);
  m.D.assign(nd, 0.0);
  m.T.assign(9 * l.nnod, 0.0);
  if (l.nnod == 6) {
    Int code = 7;
    SCTS35(m.M.data(), m.D.data(), l.x.data(), l.y.data(), l.z.data(), l.th.data(), 1, 1, ro, code, m.T.data(), 0,
           idiag, kIwUnit, 0, m.ierr);
  } else {
    SCQS35(m.M.data(), m.D.data(), l.x.data(), l.y.data(), l.z.data(), l.th.data(), 1, 1, ro, nxi, 4, m.T.data(),
           0, idiag, kIwUnit, 0, m.ierr);
  }
  return m;
}

TEST_F(CurvedShellMass, TotalsOfAFlatLayer) {
  const double ro = 7800, h = 0.05;
  for (const Layer& l : {triangle(h), square(h)}) {
    const double area = l.nnod == 6 ? 2.0 : 4.0;
    const int nd = 5 * l.nnod;
    const Mass m = mass(l, ro, 1);
    ASSERT_EQ(m.ierr, 0);
    for (int k = 0; k < 5; ++k) {
      double all = 0, diag = 0, coupling = 0;
      for (int i = 0; i < l.nnod; ++i) {
        diag += m.D[5 * i + k];
        for (int j = 0; j < l.nnod; ++j) {
          all += m.M[(5 * i + k) + nd * (5 * j + k)];
          if (k == 3) coupling += std::fabs(m.M[(5 * i + 3) + nd * (5 * j + 4)]);
        }
      }
      const double expected = k < 3 ? ro * h * area : ro * h * h * h * area / 12;
      EXPECT_NEAR(all, expected, 1e-12 * expected) << l.nnod << " nodes, freedom " << k + 1;
      EXPECT_NEAR(diag, expected, 1e-12 * expected) << l.nnod << " nodes, freedom " << k + 1;
      EXPECT_EQ(coupling, 0.0);
    }
    // Two thickness points for a thickness 2e-6 off constant: the same matrix to that order.
    Layer thicker = l;
    thicker.th[0] *= 1 + 2e-6;
    const Mass t = mass(thicker, ro, 0);
    EXPECT_LT(difference(m.M, t.M), 1e-5 * frobenius(m.M));
    EXPECT_GT(difference(m.M, t.M), 0.0);
    EXPECT_TRUE(std::all_of(t.D.begin(), t.D.end(), [](double v) { return v == 0.0; }));
  }
  // A cylindrical patch: the mass of its volume, t R phi L, less the 4e-4 by which the
  // quadratic edges shorten an arc of 0.67 rad.
  const double R = 3.0;
  const Mass c = mass(cylinder(square(h), R), ro, 1);
  ASSERT_EQ(c.ierr, 0);
  double all = 0;
  for (int i = 0; i < 8; ++i) all += c.D[5 * i + 2];
  const double exact = ro * h * R * (2.0 / R) * 2.0;
  EXPECT_NEAR(all, exact, 1e-3 * exact);
}

TEST_F(CurvedShellMass, MasslessAndRefusedLayers) {
  const Mass z = mass(triangle(0.1), 0.0, 1);
  EXPECT_EQ(z.ierr, 0);
  for (double v : z.D) EXPECT_EQ(v, 0.0);  // not 0/0
  EXPECT_EQ(mass(square(0.0), 1.0, 0).ierr, -3);
  EXPECT_EQ(mass(square(0.1), 1.0, 0, 5).ierr, -2);
  EXPECT_EQ(mass(square(0.1), 1.0, 0, 0).ierr, -2);
  EXPECT_EQ(mass(square(0.1), 1.0, 0, 4).ierr, 0);
  Layer twice = square(0.1);
  twice.x[1] = twice.x[0], twice.y[1] = twice.y[0];
  EXPECT_EQ(mass(twice, 1.0, 0).ierr, -1);
  EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR *** BAD ELEMENT SHAPE"));
  EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR RETURN FROM SCQS35 ***"));
}

}  // namespace
}  // namespace pelmox
