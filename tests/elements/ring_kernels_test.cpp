// Tests of the ring element kernels: rules and shape functions (RingElementModel), stiffness
// (RingStiffness), mass (RingMass) and stresses (RingStresses) of AXCS, AXLQ, AXLS and AXQQ.
// Truth: exact monomial integrals over the reference cells, the completeness of isoparametric
// shape functions, the rigid motions of the harmonics with the null space counted by LAPACK
// dsyev, the strain energy of u_r = r in closed form, Pappus' ring mass, and the stresses of a
// homogeneous strain from Hooke's law.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "common/ring_element_meshes.hpp"
#include "deps/blas_lapack.hpp"
#include "element_test_support.hpp"
#include "elements/axisymmetric_control.hpp"
#include "elements/numeric_constants.hpp"
#include "elements/zorvu/ring_matrices.hpp"
#include "elements/zorvu/ring_model.hpp"
#include "elements/zorvu/ring_stresses.hpp"

namespace pelmox::testing {
namespace {

constexpr double kPi = 3.141592653589793;

// Default integration counts of the drivers: AXCS 1, AXLQ 4, AXLS 4, AXQQ 9.
int defaultPoints(const RingType& t) { return t.nnod == 3 ? 1 : (t.nnod == 8 ? 9 : 4); }

std::vector<double> stiffnessOf(const RingType& t, const RingElement& e, const double* D, Int& ierr,
                                int nipa = 0, Int iw = 0) {
  const int n = 3 * t.nnod;
  std::vector<double> EK(static_cast<std::size_t>(n * n), -7.0);
  const Int p = nipa > 0 ? nipa : defaultPoints(t);
  switch (t.nnod) {
    case 3: AXCS31(EK.data(), 5, D, e.R.data(), e.Z.data(), p, iw, 0, ierr); break;
    case 4: AXLQ31(EK.data(), 5, D, e.R.data(), e.Z.data(), p, iw, 0, ierr); break;
    case 6: AXLS31(EK.data(), 5, 6, D, e.R.data(), e.Z.data(), p, iw, 0, ierr); break;
    default: AXQQ31(EK.data(), 5, D, e.R.data(), e.Z.data(), p, iw, 0, ierr); break;
  }
  return EK;
}

std::vector<double> massOf(const RingType& t, const RingElement& e, double rho, Int lump, Int& ierr) {
  const int n = 3 * t.nnod;
  std::vector<double> EM(static_cast<std::size_t>(n * n), -7.0);
  switch (t.nnod) {
    case 3: AXCS35(EM.data(), e.R.data(), e.Z.data(), rho, lump, 0, 0, ierr); break;
    case 4: AXLQ35(EM.data(), e.R.data(), e.Z.data(), rho, 4, lump, 0, 0, ierr); break;
    case 6: AXLS35(EM.data(), 6, e.R.data(), e.Z.data(), rho, 7, lump, 0, 0, ierr); break;
    default: AXQQ35(EM.data(), e.R.data(), e.Z.data(), rho, 9, lump, 0, 0, ierr); break;
  }
  return EM;
}

// SIG (6,4,8), RSTP, ZSTP, THSTP (4,8) of type T for amplitudes V and initial strains EPS0I.
struct Stresses {
  std::vector<double> sig = std::vector<double>(6 * 4 * 8, 0.0), r = std::vector<double>(32, 0.0),
                      z = std::vector<double>(32, 0.0), th = std::vector<double>(32, 0.0);
  int nstpa = 0;
  Int ierr = 99;
};
Stresses stressesOf(const RingType& t, const RingElement& e, const double* D, const std::vector<double>& V,
                    std::vector<double> eps0, Int nstpa = 0, Int iw = 0) {
  Stresses s;
  s.nstpa = nstpa > 0 ? static_cast<int>(nstpa) : (t.nnod == 3 ? 1 : 4);
  eps0.resize(6 * static_cast<std::size_t>(t.nnod), 0.0);
  const Real *R = e.R.data(), *Z = e.Z.data();
  switch (t.nnod) {
    case 3: AXCS32(s.sig.data(), s.r.data(), s.z.data(), s.th.data(), V.data(), eps0.data(), R, Z, D, s.nstpa, 5, iw, 0, s.ierr); break;
    case 4: AXLQ32(s.sig.data(), s.r.data(), s.z.data(), s.th.data(), V.data(), eps0.data(), R, Z, D, s.nstpa, 5, iw, 0, s.ierr); break;
    case 6: AXLS32(s.sig.data(), s.r.data(), s.z.data(), s.th.data(), V.data(), eps0.data(), R, Z, D, s.nstpa, 6, 5, iw, 0, s.ierr); break;
    default: AXQQ32(s.sig.data(), s.r.data(), s.z.data(), s.th.data(), V.data(), eps0.data(), R, Z, D, s.nstpa, 5, iw, 0, s.ierr); break;
  }
  return s;
}

// Element nodal values of the field U.
std::vector<double> elementField(const RingElement& e, const std::function<std::array<double, 3>(double, double)>& U) {
  std::vector<double> v;
  for (std::size_t i = 0; i < e.R.size(); ++i) {
    const auto u = U(e.R[i], e.Z[i]);
    v.insert(v.end(), u.begin(), u.end());
  }
  return v;
}

// Eigenvalues of the symmetric A (order n) by dsyev, ascending.
std::vector<double> eigenvalues(std::vector<double> A, int n) {
  std::vector<double> w(n);
  int lwork = 64 * n, info = 0;
  std::vector<double> work(lwork);
  dsyev_("N", "U", &n, A.data(), &n, w.data(), work.data(), &lwork, &info, 1, 1);
  EXPECT_EQ(info, 0) << "dsyev";
  return w;
}

class RingKernels : public ::testing::Test {
 protected:
  void SetUp() override { resetAxma(); }
  void TearDown() override { resetAxma(); }
  static void harmonic(Int n, Int ld, Int nstpc = 1) {
    axma.NFH = n, axma.LD = ld, axma.NSTPC = nstpc;
  }
};
class RingElementModel : public RingKernels {};
class RingStiffness : public RingKernels {};
class RingMass : public RingKernels {};
class RingStresses : public RingKernels {};

// --- model -----------------------------------------------------------------------------

TEST_F(RingElementModel, RulesIntegrateTheirPolynomialsExactly) {
  // Gauss: the 2x2 rule integrates x^3 y^3-degree terms, the 3x3 rule x^5 y^5 over [-1,1]^2.
  auto exact1 = [](int p) { return p % 2 ? 0.0 : 2.0 / (p + 1); };
  for (Int nipa : {4, 9}) {
    double xi[9], eta[9], w[9];
    GAUQ30(nipa, xi, eta, w);
    const int top = nipa == 4 ? 3 : 5;
    for (int a = 0; a <= top; ++a)
      for (int b = 0; b <= top; ++b) {
        double s = 0;
        for (int k = 0; k < nipa; ++k) s += w[k] * std::pow(xi[k], a) * std::pow(eta[k], b);
        EXPECT_NEAR(s, exact1(a) * exact1(b), 1e-14) << nipa << " x^" << a << " y^" << b;
      }
  }
  // Triangle: integral of L1^a L2^b = a! b! / (a + b + 2)!; 3 points degree 2, 4 points degree 3.
  auto fact = [](int k) { double f = 1; for (int i = 2; i <= k; ++i) f *= i; return f; };
  for (Int nipa : {3, 4}) {
    double l1[4], l2[4], w[4];
    TRAX30(nipa, l1, l2, w);
    const int degree = nipa == 3 ? 2 : 3;
    for (int a = 0; a <= degree; ++a)
      for (int b = 0; a + b <= degree; ++b) {
        double s = 0;
        for (int k = 0; k < nipa; ++k) s += w[k] * std::pow(l1[k], a) * std::pow(l2[k], b);
        EXPECT_NEAR(s, fact(a) * fact(b) / fact(a + b + 2), 1e-15) << nipa << " L1^" << a << " L2^" << b;
      }
  }
}

TEST_F(RingElementModel, ShapeFunctionsReproduceLinearFieldsOnDistortedElements) {
  // A distorted section: any linear field a + b r + c z is reproduced with its gradient.
  const double cr[4] = {11.0, 9.2, 9.6, 10.8}, cz[4] = {1.3, 0.9, -0.2, 0.1};
  std::vector<double> R4(cr, cr + 4), Z4(cz, cz + 4), R8 = R4, Z8 = Z4;
  for (int k = 0; k < 4; ++k) R8.push_back(0.5 * (cr[k] + cr[(k + 1) % 4])), Z8.push_back(0.5 * (cz[k] + cz[(k + 1) % 4]));
  std::vector<double> R6 = {11.0, 9.2, 9.6}, Z6 = {1.3, 0.9, -0.2};
  for (int k = 0; k < 3; ++k) R6.push_back(0.5 * (R6[k] + R6[(k + 1) % 3])), Z6.push_back(0.5 * (Z6[k] + Z6[(k + 1) % 3]));
  auto f = [](double r, double z) { return 0.7 + 2.0 * r - 3.0 * z; };
  struct Case { int nnod; const std::vector<double>* R; const std::vector<double>* Z; };
  for (const Case c : {Case{4, &R4, &Z4}, Case{8, &R8, &Z8}, Case{6, &R6, &Z6}}) {
    double a[9], b[9], w[9];
    if (c.nnod == 6) TRAX30(4, a, b, w); else GAUQ30(9, a, b, w);
    for (Int ip = 1; ip <= (c.nnod == 6 ? 4 : 9); ++ip) {
      RingShape s;
      Int e = 5;
      ringShapeAt(c.nnod, 6, c.R->data(), c.Z->data(), ip, a, b, s, e);
      ASSERT_EQ(e, 0) << c.nnod;
      double sum = 0, dsum = 0, v = 0, vr = 0, vz = 0;
      for (int i = 0; i < c.nnod; ++i) {
        const double fi = f((*c.R)[i], (*c.Z)[i]);
        sum += s.H[i], dsum += s.DHRZ[i];
        v += s.H[i] * fi, vr += s.DHRZ[i] * fi, vz += s.DHRZ[i + c.nnod] * fi;
      }
      EXPECT_NEAR(sum, 1.0, 1e-14) << c.nnod << " point " << ip;
      EXPECT_NEAR(dsum, 0.0, 1e-13) << c.nnod << " point " << ip;
      EXPECT_NEAR(v, f(s.r, s.z), 1e-12) << c.nnod << " point " << ip;
      EXPECT_NEAR(vr, 2.0, 1e-12) << c.nnod << " point " << ip;
      EXPECT_NEAR(vz, -3.0, 1e-12) << c.nnod << " point " << ip;
    }
  }
  // A rectangle 2 x 1 counter-clockwise: DETJ is a quarter of its area; clockwise it is refused.
  const double rr[4] = {12, 10, 10, 12}, zz[4] = {1, 1, 0, 0}, rc[4] = {12, 12, 10, 10}, zc[4] = {1, 0, 0, 1};
  double xi[9], eta[9], w[9], dh[8] = {}, h[4], det = 0;
  GAUQ30(4, xi, eta, w);
  Int e = 5;
  SHLQ30(rr, zz, 1, xi, eta, det, dh, h, e);
  EXPECT_EQ(e, 0);
  EXPECT_NEAR(det, 0.5, 1e-15);
  SHLQ30(rc, zc, 1, xi, eta, det, dh, h, e);
  EXPECT_EQ(e, -1);
}

TEST_F(RingElementModel, FactorsAndTheShapeOfB) {
  // Point factors at theta 0: LD 1 (1, 0, n, 0), LD 2 (0, 1, 0, n).
  const double theta[1] = {0.0};
  double F[4];
  HFAC30(1, theta, 3, 1, F);
  EXPECT_EQ(std::vector<double>(F, F + 4), (std::vector<double>{1, 0, 3, 0}));
  HFAC30(1, theta, 3, 2, F);
  EXPECT_EQ(std::vector<double>(F, F + 4), (std::vector<double>{0, 1, 0, 3}));
  // Integrated factors: squares and products carry 2 pi at n = 0 and pi above.
  struct Case { Int n, ld; std::array<double, 4> want; };
  const double s2 = std::sqrt(2 * kPi), s1 = std::sqrt(kPi);
  for (const Case& c : {Case{0, 1, {s2, 0, 0, 0}}, Case{0, 2, {0, s2, 0, 0}}, Case{2, 1, {s1, s1, 2 * s1, -2 * s1}},
                        Case{2, 2, {s1, s1, -2 * s1, 2 * s1}}}) {
    ringIntegratedFactors(c.n, c.ld, F);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(F[k], c.want[k], 1e-15) << c.n << "," << c.ld << " F" << k + 1;
  }
  // At n = 0, LD 1 rows 5, 6 and the u_theta columns of B vanish; at LD 2 only the u_theta
  // columns of rows 5 and 6 remain.
  for (const auto& t : ringTypes()) {
    const auto e = ringMesh(t, 1)[0];
    RingShape s;
    double a[9], b[9], w[9];
    if (t.nnod == 3) {
      double det = 0;
      ASSERT_TRUE(ringTriangleDerivatives(e.R.data(), e.Z.data(), det, s.DHRZ));
      s.r = 10;
    } else {
      if (t.nnod == 6) TRAX30(4, a, b, w); else GAUQ30(4, a, b, w);
      Int ierr = 0;
      ringShapeAt(t.nnod, 6, e.R.data(), e.Z.data(), 2, a, b, s, ierr);
      ASSERT_EQ(ierr, 0);
    }
    for (Int ld : {1, 2}) {
      std::vector<double> B(6 * 3 * t.nnod, 9.0);
      ringIntegratedFactors(0, ld, F);
      ringB(t.nnod, s, 10.0, F, B.data());
      for (int j = 0; j < 3 * t.nnod; ++j)
        for (int i = 0; i < 6; ++i) {
          const bool theta = j % 3 == 2, shear = i >= 4;
          if (ld == 1 ? (theta || shear) : !(theta && shear)) { EXPECT_EQ(B[i + 6 * j], 0.0) << t.name << " LD " << ld << " " << i << "," << j; }
        }
    }
  }
}

// --- stiffness -------------------------------------------------------------------------

// Rigid motions of each harmonic: K u = 0 (relative 1e-12) for every type, and the null space
// of the assembled MESH of each type counted by dsyev: the motions plus the freedoms that the
// harmonic leaves out (u_theta at n = 0, LD 1; u_r and u_z at n = 0, LD 2).
void expectRigidMotionsAreTheNullSpace(const std::function<std::vector<RingElement>(const RingType&)>& meshOf,
                                       const char* what) {
  using Field = std::function<std::array<double, 3>(double, double)>;
  struct Case {
    Int n, ld;
    std::vector<Field> motions;
  };
  const double U = 0.37;
  const std::vector<Case> cases = {
      {0, 1, {[](double, double) { return std::array<double, 3>{0, 1, 0}; }}},
      {0, 2, {[](double r, double) { return std::array<double, 3>{0, 0, r}; }}},
      {1, 1, {[U](double, double) { return std::array<double, 3>{U, 0, -U}; },
              [](double r, double z) { return std::array<double, 3>{z, -r, -z}; }}},
      {1, 2, {[U](double, double) { return std::array<double, 3>{U, 0, U}; },
              [](double r, double z) { return std::array<double, 3>{z, -r, z}; }}},
      {2, 1, {}},
  };
  const auto D = ringElasticity(2.1e5, 0.3);
  for (const auto& t : ringTypes()) {
    const auto mesh = meshOf(t);
    for (const auto& c : cases) {
      axma.NFH = c.n, axma.LD = c.ld;
      int n = 0;
      Int ierr = 0;
      const auto K = ringAssemble(mesh, [&](const RingElement& e) {
        auto EK = stiffnessOf(t, e, D.data(), ierr);
        EXPECT_EQ(ierr, 0);
        return EK;
      }, n);
      const double scale = maxAbs(K);
      for (std::size_t m = 0; m < c.motions.size(); ++m) {
        const auto u = ringField(mesh, c.motions[m]);
        for (int i = 0; i < n; ++i) {
          double v = 0;
          for (int j = 0; j < n; ++j) v += K[i + static_cast<std::size_t>(n) * j] * u[j];
          ASSERT_NEAR(v, 0.0, 1e-12 * scale * maxAbs(u) * n) << what << " " << t.name << " n " << c.n << " LD " << c.ld << " motion " << m << " row " << i;
        }
      }
      const auto w = eigenvalues(K, n);
      int zero = 0;
      for (double x : w) zero += std::fabs(x) <= 1e-10 * w.back();
      const int nodes = n / 3;
      const int left = c.n == 0 ? (c.ld == 1 ? nodes : 2 * nodes) : 0;
      EXPECT_EQ(zero, left + static_cast<int>(c.motions.size())) << what << " " << t.name << " n " << c.n << " LD " << c.ld;
    }
  }
}

TEST_F(RingStiffness, RigidMotionsOfEachHarmonicAreItsNullSpace) {
  expectRigidMotionsAreTheNullSpace([](const RingType& t) { return ringMesh(t, 2, 2); }, "2 x 2 block");
}

// One element and one column of two: AXLQ and AXCS take their hoop strain from the amplitudes
// interpolated at each point. From the mean amplitudes over the mean radius they kept one element
// a zero mode at every harmonic (a rigid turn about its centre in the r-z plane) and one column of
// AXLQ a mode u_r = U, u_theta = -2U + 3U r / (2 R0) at n = 2.
TEST_F(RingStiffness, OneElementAndOneColumnHaveOnlyTheRigidMotions) {
  expectRigidMotionsAreTheNullSpace([](const RingType& t) { return std::vector<RingElement>{ringMesh(t, 1)[0]}; },
                                    "one element");
  expectRigidMotionsAreTheNullSpace([](const RingType& t) { return ringMesh(t, 2); }, "one column");
}

TEST_F(RingStiffness, StrainEnergyOfUniformRadialStrain) {
  // u_r = r on the square r 9.5..10.5, z 0..1, E 1, nu 0.3, n = 0: e_rr = e_tt = 1, so
  // u'Ku = 2 pi r_mean A (D11 + 2 D13 + D33) = 2 pi 10 (2 / 0.52).
  const auto D = ringElasticity(1.0, 0.3);
  harmonic(0, 1);
  for (const auto& t : ringTypes()) {
    const auto mesh = ringMesh(t, 1);
    int n = 0;
    Int ierr = 0;
    const auto K = ringAssemble(mesh, [&](const RingElement& e) { return stiffnessOf(t, e, D.data(), ierr); }, n);
    ASSERT_EQ(ierr, 0) << t.name;
    const auto u = ringField(mesh, [](double r, double) { return std::array<double, 3>{r, 0, 0}; });
    double energy = 0;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) energy += u[i] * K[i + static_cast<std::size_t>(n) * j] * u[j];
    EXPECT_NEAR(energy, 241.660973353061, 1e-12 * 241.660973353061) << t.name;
    EXPECT_NEAR(2 * kPi * 10 * 3.846153846153846, 241.660973353061, 1e-12);
  }
}

TEST_F(RingStiffness, RefusedShapesCountsAndRadii) {
  UnitCapture unit;
  const auto D = ringElasticity(1.0, 0.3);
  harmonic(1, 1);
  const RingType &axcs = ringTypes()[0], &axlq = ringTypes()[1], &axls = ringTypes()[2], &axqq = ringTypes()[3];
  auto reversed = [](RingElement e, int corners) {
    std::reverse(e.R.begin(), e.R.begin() + corners);
    std::reverse(e.Z.begin(), e.Z.begin() + corners);
    if (e.R.size() > static_cast<std::size_t>(corners)) {  // mid-sides follow their sides
      std::reverse(e.R.begin() + corners, e.R.end() - 1);
      std::reverse(e.Z.begin() + corners, e.Z.end() - 1);
    }
    return e;
  };
  // Sections across the axis (r -1..1): the hoop terms would divide by a radius of zero.
  auto acrossAxis = [](const RingType& t) {
    auto e = ringMesh(t, 1)[0];
    for (double& r : e.R) r -= 10.0;
    if (t.nnod == 3 || t.nnod == 6) {  // centroid on the axis: corners r 2, -1, -1
      const double rc[3] = {2, -1, -1};
      for (int k = 0; k < 3; ++k) e.R[k] = rc[k];
      for (int k = 0; k < 3 && t.nnod == 6; ++k) e.R[3 + k] = 0.5 * (rc[k] + rc[(k + 1) % 3]);
    }
    return e;
  };
  struct Case {
    const char* what;
    const RingType& type;
    RingElement element;
    int nipa;
    Int flag;
    const char* line;
  };
  RingElement slender{{0, 10, 5}, {0, 0, 0.7}}, passes{{0, 10, 5}, {0, 0, 0.9}}, flat{{10, 11, 12}, {0, 0, 0}};
  for (auto* e : {&slender, &passes, &flat})
    for (double& r : e->R) r += 10;
  const std::vector<Case> cases = {
      {"AXQQ clockwise", axqq, reversed(ringMesh(axqq, 1)[0], 4), 9, -1, " Determinant is not positive, DETJ:"},
      {"AXLQ clockwise", axlq, reversed(ringMesh(axlq, 1)[0], 4), 4, -1, " ***ERROR RETURN FROM AXLQ31"},
      {"AXCS apex 0.7", axcs, slender, 1, -1, " ELEMENT NO.       5 IS IN ERROR"},
      {"AXCS apex 0.9", axcs, passes, 1, 0, ""},
      {"AXCS no area", axcs, flat, 1, -1, " IS IN ERROR"},
      {"AXLS 5 points", axls, ringMesh(axls, 1)[0], 5, -2, " ***ERROR RETURN FROM AXLS31"},
      {"AXQQ 10 points", axqq, ringMesh(axqq, 1)[0], 10, -2, " ***ERROR RETURN FROM AXQQ31"},
      {"AXCS 5 points", axcs, ringMesh(axcs, 1)[0], 5, -2, " ***ERROR RETURN FROM AXCS31"},
      {"AXCS on the axis", axcs, acrossAxis(axcs), 1, -3, " Mean radius R0 is not positive"},
      {"AXLQ on the axis", axlq, acrossAxis(axlq), 4, -3, " Mean radius R0 is not positive"},
      {"AXLS on the axis", axls, acrossAxis(axls), 4, -3, " Radius is not positive at an integration point"},
      {"AXQQ on the axis", axqq, acrossAxis(axqq), 9, -3, " Radius is not positive at an integration point"},
  };
  for (const auto& c : cases) {
    Int ierr = 99;
    const auto EK = stiffnessOf(c.type, c.element, D.data(), ierr, c.nipa, UnitCapture::kUnit);
    EXPECT_EQ(ierr, c.flag) << c.what;
    for (double v : EK) ASSERT_TRUE(std::isfinite(v)) << c.what;
    if (*c.line) { EXPECT_TRUE(unit.contains(c.line)) << c.what; }
  }
  // The determinant block of AXQQ31 names the point and lists the eight nodes.
  const auto lines = unit.lines();
  std::size_t at = 0;
  while (at < lines.size() && lines[at].find("Coordinates  R alias X       Z alias Y") == std::string::npos) ++at;
  ASSERT_LT(at + 8, lines.size());
  EXPECT_TRUE(unit.contains(" Integration point number  J:       1"));
  EXPECT_TRUE(unit.contains(" Internal element number ISE:       5"));
}

// --- mass ------------------------------------------------------------------------------

TEST_F(RingMass, RingMassByPappus) {
  // rho 1 on the square: 2 pi r_mean A = 62.83185307179586; consistent u_r entries carry the
  // harmonic's factor (all of it at n = 0, half above), lumped diagonals the whole ring (AXCS
  // lumps with the factor).
  struct Case { Int n, ld; double consistent, lumped, theta; };
  const double M = 62.83185307179586;
  for (const Case& c : {Case{0, 1, M, M, 0}, Case{2, 1, M / 2, M, M / 2}, Case{0, 2, 0, 0, M}}) {
    harmonic(c.n, c.ld);
    for (const auto& t : ringTypes()) {
      const auto mesh = ringMesh(t, 1);
      for (Int lump : {0, 1}) {
        int n = 0;
        Int ierr = 0;
        const auto EM = ringAssemble(mesh, [&](const RingElement& e) { return massOf(t, e, 1.0, lump, ierr); }, n);
        ASSERT_EQ(ierr, 0) << t.name;
        double sr = 0, sz = 0, st = 0;
        for (int j = 0; j < n; ++j)
          for (int i = 0; i < n; ++i) {
            const double v = EM[i + static_cast<std::size_t>(n) * j];
            if (i % 3 != j % 3) { EXPECT_EQ(v, 0.0) << t.name << " couples directions"; }
            if (lump == 1 && i != j) { EXPECT_EQ(v, 0.0) << t.name << " lumped off the diagonal"; }
            (i % 3 == 0 ? sr : (i % 3 == 1 ? sz : st)) += v;
          }
        const double want = lump == 0 || t.nnod == 3 ? c.consistent : c.lumped;
        const double wantTheta = lump == 0 || t.nnod == 3 ? c.theta : (c.ld == 2 || c.n > 0 ? M : 0.0);
        EXPECT_NEAR(sr, want, 1e-12 * M) << t.name << " n " << c.n << " LD " << c.ld << " lump " << lump;
        EXPECT_NEAR(sz, want, 1e-12 * M) << t.name;
        EXPECT_NEAR(st, wantTheta, 1e-12 * M) << t.name << " u_theta";
      }
    }
  }
}

TEST_F(RingMass, LinearTriangleIsTheExactIntegralInAnyNodeOrder) {
  // Exact integral of H_i H_j r over the triangle by the 7-point rule (degree 5; the integrand
  // is of degree 3), times 2 pi at n = 0.
  harmonic(0, 1);
  const std::vector<double> R = {9.0, 11.5, 10.2}, Z = {0.0, 0.4, 1.7};
  double l1[7], l2[7], w[7];
  Int e = 0;
  TRIN30(l1, l2, w, 7, 0, 0, e);
  ASSERT_EQ(e, 0);
  const double det = (R[0] - R[2]) * (Z[1] - Z[2]) - (R[1] - R[2]) * (Z[0] - Z[2]);
  Int ierr = 0;
  const auto EM = massOf(ringTypes()[0], {R, Z}, 1.0, 0, ierr);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double s = 0;
      for (int k = 0; k < 7; ++k) {
        const double L[3] = {l1[k], l2[k], 1 - l1[k] - l2[k]};
        s += w[k] * L[i] * L[j] * (L[0] * R[0] + L[1] * R[1] + L[2] * R[2]) * std::fabs(det);
      }
      EXPECT_NEAR(EM[3 * i + 9 * (3 * j)], 2 * kPi * s, 1e-13) << i << "," << j;
    }
  // Reversed node order: the same mass at every node.
  const std::vector<double> Rr(R.rbegin(), R.rend()), Zr(Z.rbegin(), Z.rend());
  for (Int lump : {0, 1}) {
    const auto a = massOf(ringTypes()[0], {R, Z}, 1.0, lump, ierr);
    const auto b = massOf(ringTypes()[0], {Rr, Zr}, 1.0, lump, ierr);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        for (int d = 0; d < 3; ++d)
          EXPECT_NEAR(a[3 * i + d + 9 * (3 * j + d)], b[3 * (2 - i) + d + 9 * (3 * (2 - j) + d)], 1e-13);
  }
}

TEST_F(RingMass, QuadraticLumpingPutsTheRingOnTheMidSides) {
  // AXQQ on the square, n = 0: each corner u_r, u_z term 1e-4 M, the mid-sides M - 4e-4 M, u_theta
  // zero; AXLS at n = 2: corners at most 1e-4 M, every term positive.
  const double M = 62.83185307179586;
  harmonic(0, 1);
  Int ierr = 0;
  const auto Q = massOf(ringTypes()[3], ringMesh(ringTypes()[3], 1)[0], 1.0, 1, ierr);
  double mid = 0;
  for (int i = 0; i < 8; ++i) {
    if (i < 4) {
      EXPECT_NEAR(Q[3 * i + 24 * 3 * i], 1e-4 * M, 1e-15 * M) << "corner " << i;
      EXPECT_NEAR(Q[3 * i + 1 + 24 * (3 * i + 1)], 1e-4 * M, 1e-15 * M) << "corner " << i;
    } else {
      mid += Q[3 * i + 24 * 3 * i];
    }
    EXPECT_EQ(Q[3 * i + 2 + 24 * (3 * i + 2)], 0.0);
  }
  EXPECT_NEAR(mid, M - 4e-4 * M, 1e-12 * M);
  harmonic(2, 1);
  for (const auto& e : ringMesh(ringTypes()[2], 1)) {
    const auto S = massOf(ringTypes()[2], e, 1.0, 1, ierr);
    for (int k = 0; k < 18; ++k) {
      EXPECT_GT(S[k + 18 * k], 0.0) << k;
      if (k < 9) { EXPECT_LE(S[k + 18 * k], 1e-4 * 2 * kPi * 10.5 * 0.5) << k; }
    }
  }
}

// --- stresses --------------------------------------------------------------------------

TEST_F(RingStresses, HomogeneousStrainsGiveHookesStresses) {
  // u_r = a r, u_z = b z with initial strains (a, b, a, 0, 0, 0): no stress anywhere. Without
  // them and u_r = e r, u_z = 0 (E 2.1e5, nu 0.3): srr = stt = E e (1 - nu + nu)/((1 + nu)(1 -
  // 2 nu)) = 403.846153846, szz = 2 nu E e / ((1 + nu)(1 - 2 nu)) = 242.307692308.
  const auto D = ringElasticity(2.1e5, 0.3);
  harmonic(0, 1, 4);
  const double a = 2e-3, b = -1e-3, eps = 1e-3;
  for (const auto& t : ringTypes()) {
    for (const auto& e : ringMesh(t, 1)) {
      std::vector<double> eps0;
      for (int i = 0; i < t.nnod; ++i) eps0.insert(eps0.end(), {a, b, a, 0, 0, 0});
      const auto free = stressesOf(t, e, D.data(), elementField(e, [&](double r, double z) { return std::array<double, 3>{a * r, b * z, 0}; }), eps0);
      ASSERT_EQ(free.ierr, 0) << t.name;
      const auto s = stressesOf(t, e, D.data(), elementField(e, [&](double r, double) { return std::array<double, 3>{eps * r, 0, 0}; }), {});
      ASSERT_EQ(s.ierr, 0) << t.name;
      for (int st = 0; st < 4; ++st)
        for (int p = 0; p < s.nstpa; ++p) {
          const double* f = &free.sig[6 * (p + 4 * st)];
          const double* v = &s.sig[6 * (p + 4 * st)];
          for (int k = 0; k < 6; ++k) EXPECT_NEAR(f[k], 0.0, 1e-9) << t.name << " point " << p << " station " << st;
          const double want[6] = {403.846153846153846, 242.307692307692308, 403.846153846153846, 0, 0, 0};
          for (int k = 0; k < 6; ++k) EXPECT_NEAR(v[k], want[k], 1e-12 * 403.85) << t.name << " component " << k;
          EXPECT_NEAR(s.th[p + 4 * st], st * kPi / 2, 1e-15);
          EXPECT_GT(s.r[p + 4 * st], 9.5);
          EXPECT_LT(s.r[p + 4 * st], 10.5);
        }
    }
  }
}

TEST_F(RingStresses, RigidMotionAndTheAngularPattern) {
  // n = 1, LD 1: a lateral translation (U, 0, -U) is stress free; u_r = r z/10 varies as cos
  // theta, so its normal strains vanish at 90 and 270 degrees and change sign at 180.
  const auto D = ringElasticity(2.1e5, 0.3);
  harmonic(1, 1, 4);
  for (const auto& t : ringTypes()) {
    const auto e = ringMesh(t, 1)[0];
    const auto s = stressesOf(t, e, D.data(), elementField(e, [](double, double) { return std::array<double, 3>{0.01, 0, -0.01}; }), {});
    ASSERT_EQ(s.ierr, 0);
    for (int k = 0; k < 6 * 4 * 4; ++k) EXPECT_NEAR(s.sig[k], 0.0, 1e-9) << t.name;
    const auto w = stressesOf(t, e, D.data(), elementField(e, [](double r, double z) { return std::array<double, 3>{r * z / 10, 0, 0}; }), {});
    for (int p = 0; p < w.nstpa; ++p)
      for (int k : {0, 1, 2, 3}) {
        EXPECT_NEAR(w.sig[k + 6 * (p + 4)], 0.0, 1e-9) << t.name;
        EXPECT_NEAR(w.sig[k + 6 * (p + 12)], 0.0, 1e-9) << t.name;
        EXPECT_NEAR(w.sig[k + 6 * (p + 8)], -w.sig[k + 6 * p], 1e-9) << t.name;
      }
  }
}

TEST_F(RingStresses, RefusedCountsAndRadiiLeaveNoNaN) {
  UnitCapture unit;
  const auto D = ringElasticity(2.1e5, 0.3);
  const RingType &axcs = ringTypes()[0], &axlq = ringTypes()[1], &axqq = ringTypes()[3];
  struct Case { const char* what; const RingType& type; RingElement e; Int nstpa, nstpc, flag; const char* line; };
  auto shifted = [](RingElement e, double by) { for (double& r : e.R) r += by; return e; };
  const std::vector<Case> cases = {
      {"NSTPC 9", axqq, ringMesh(axqq, 1)[0], 4, 9, -2, " ***ERROR RETURN FROM AXQQ32"},
      {"NSTPA 5", axlq, ringMesh(axlq, 1)[0], 5, 1, -2, " NUMBER OF STRESS POINTS OUTSIDE THE ROOM OF SIG(6,4,8)"},
      {"AXCS no area", axcs, RingElement{{10, 11, 12}, {0, 0, 0}}, 1, 1, -1, " ELEMENT HAS NO AREA"},
      {"AXLQ on the axis", axlq, shifted(ringMesh(axlq, 1)[0], -10), 4, 1, -3, " MEAN RADIUS R0 IS NOT POSITIVE"},
      {"AXQQ across the axis", axqq, shifted(ringMesh(axqq, 1)[0], -10.5 + 0.5 * (1 - 1 / std::sqrt(3.0))), 4, 1, -3,
       " RADIUS AT A STRESS POINT IS NOT POSITIVE"},
  };
  for (const auto& c : cases) {
    harmonic(0, 1, c.nstpc);
    const auto s = stressesOf(c.type, c.e, D.data(), std::vector<double>(24, 1e-3), {}, c.nstpa, UnitCapture::kUnit);
    EXPECT_EQ(s.ierr, c.flag) << c.what;
    for (double v : s.sig) ASSERT_TRUE(std::isfinite(v)) << c.what;
    EXPECT_TRUE(unit.contains(c.line)) << c.what;
  }
  EXPECT_TRUE(unit.contains(" LEAVING AXQQ32 FOR ELEMENT NO.       5 HARMONIC NO.    0"));
}

}  // namespace
}  // namespace pelmox::testing
