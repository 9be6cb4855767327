// SecbStresses and SecbGeometricStiffness: the 3-node solid-section beam's stresses and
// resultants under closed-form displacement fields (pure twist: torque G kt b t^3 theta'; pure
// stretch: E eps), and its geometric stiffness under an axial stress (s C/(3L) times
// [[7,-8,1],[-8,16,-8],[1,-8,7]] per freedom direction) and in the Euler buckling of a pinned
// column (LAPACK dsygv against pi^2 E I / L^2).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "elements/zorvu/solid_section_beam_stresses.hpp"
#include "solid_section_beam_support.hpp"

namespace pelmox {
namespace {

using namespace testing;

// Torsion factor of the 0.2 x 0.1 rectangle, the two-term series: 0.2287244.
const Real kKt = (1.0 - 192.0 / std::pow(M_PI, 5) * 0.5 * (std::tanh(M_PI) + std::tanh(3 * M_PI) / 243)) / 3;

struct Stresses {
  std::array<Real, 140> sig{};
  std::array<Real, 120> mom{};
  std::array<Real, 24> psig{};
  Int ierr = 9;
};

Stresses stresses(const SecbBeam& b, const std::vector<Real>& disg, Int nlc, Int iout = 0) {
  Stresses s;
  s.sig.fill(-7.0);
  Real X[3], Y[3], Z[3];
  for (int k = 0; k < 3; ++k)
    X[k] = b.xg[static_cast<std::size_t>(3 * k)], Y[k] = b.xg[static_cast<std::size_t>(3 * k + 1)],
    Z[k] = b.xg[static_cast<std::size_t>(3 * k + 2)];
  SECB32(disg.data(), X, Y, Z, b.aid.data(), b.alfa.data(), 1, nlc, kSecbE, b.th.data(), b.rex.data(), kSecbNu,
         s.sig.data(), s.mom.data(), s.psig.data(), iout, 0, s.ierr);
  return s;
}

// An element along Y with its local y along -X (aid points there) and z along Z.
SecbBeam alongY() {
  SecbBeam b = secbStraight();
  for (int k = 0; k < 3; ++k) {
    b.xg[static_cast<std::size_t>(3 * k)] = 0.0, b.xg[static_cast<std::size_t>(3 * k + 1)] = 1.0 * k;
    b.aid[static_cast<std::size_t>(3 * k)] = -1.0, b.aid[static_cast<std::size_t>(3 * k + 1)] = 1.0 * k;
  }
  return b;
}

// A twist rate theta' about the beam axis (global X or Y) in load case 1 and a stretch eps in
// case 2: case 1 gives only the torsion stresses, both positive, with MOM(3) = G kt b t^3
// theta'; case 2 only SIGXM = E eps and the axial force E eps A. The caller's displacements stay
// as they were; PSIG holds the sampled stresses of case 1.
TEST(SecbStresses, PureTwistAndStretch) {
  struct Case {
    const char* name;
    SecbBeam beam;
    int axis;  // 0 X, 1 Y
  };
  const Case cases[] = {{"along X", secbStraight(), 0}, {"along Y", alongY(), 1}};
  const Real rate = 1e-3, eps = 2e-4, t = 0.1, b = 0.2, a = 1.0 / std::sqrt(3.0);
  const Real torque = kSecbG * kKt * b * t * t * t * rate;
  for (const Case& c : cases) {
    std::vector<Real> disg(36, 0.0);
    for (int k = 0; k < 3; ++k) {
      const Real s = 1.0 * k;  // position along the axis
      disg[static_cast<std::size_t>(6 * k + 3 + c.axis)] = rate * s;
      disg[static_cast<std::size_t>(18 + 6 * k + c.axis)] = eps * s;
    }
    const std::vector<Real> before = disg;
    const Stresses s = stresses(c.beam, disg, 2);
    ASSERT_EQ(s.ierr, 0) << c.name;
    EXPECT_EQ(disg, before) << c.name;
    for (int r = 0; r < 4; ++r) {
      const bool twist = r < 2;
      for (int v = 0; v < 7; ++v) {
        const Real got = s.sig[static_cast<std::size_t>(r + 20 * v)];
        if (twist && (v == 4 || v == 6)) {
          EXPECT_GT(got, 0.0) << c.name << " row " << r << " value " << v;
        } else if (!twist && v == 0) {
          EXPECT_NEAR(got, kSecbE * eps, 1e-9 * kSecbE * eps) << c.name << " row " << r;
        } else {
          EXPECT_NEAR(got, 0.0, 1e-6 * kSecbE * eps) << c.name << " row " << r << " value " << v;
        }
      }
      for (int m = 0; m < 6; ++m) {
        const Real want = twist ? (m == 2 ? torque : 0.0) : (m == 3 ? kSecbE * eps * b * t : 0.0);
        EXPECT_NEAR(s.mom[static_cast<std::size_t>(r + 20 * m)], want, 1e-9 * (twist ? torque : kSecbE * eps * b * t))
            << c.name << " row " << r << " resultant " << m;
      }
    }
    // tau_xy = -G_xy theta' z at the section points (eta, zeta) = (-a,-a), (-a,a), (a,-a), (a,a).
    const Real gxy = 1.372346 * kSecbG;
    for (int p = 0; p < 4; ++p) {
      const Real zeta = (p % 2 == 0) ? -a : a;
      EXPECT_NEAR(s.psig[static_cast<std::size_t>(1 + 3 * p)], -gxy * rate * zeta * t / 2, 1e-5 * gxy * rate * t)
          << c.name << " point " << p;
      EXPECT_NEAR(s.psig[static_cast<std::size_t>(3 * p)], 0.0, 1e-6 * kSecbE * eps) << c.name << " point " << p;
    }
  }
}

// More than ten load cases would run past SIG and MOM: -1 with the error lines, nothing
// written; a tapered element whose height vanishes at a stress point: -3.
TEST(SecbStresses, Refusals) {
  SecbBeam vanishing = secbStraight();
  vanishing.th = {0.2, 0.1, 0.2, -0.3, 0.2, 0.1};
  struct Case {
    const char* name;
    SecbBeam beam;
    Int nlc, ierr;
  };
  const Case cases[] = {{"11 load cases", secbStraight(), 11, -1},
                        {"no load case", secbStraight(), 0, -1},
                        {"height below zero at a stress point", vanishing, 1, -3}};
  for (const Case& c : cases) {
    UnitCapture out;
    const Stresses s = stresses(c.beam, std::vector<Real>(18 * 11, 0.0), c.nlc, UnitCapture::kUnit);
    EXPECT_EQ(s.ierr, c.ierr) << c.name;
    EXPECT_TRUE(out.contains(" *** ERROR RETURN FROM SECB32 ***")) << c.name;
    EXPECT_TRUE(out.contains(" ENTERING SECB32 FOR ELEMENT     1")) << c.name << ": the input below print level 2";
    if (c.ierr == -1) {
      for (Real v : s.sig) EXPECT_EQ(v, -7.0) << c.name;
    }
  }
}

Matrix geometric(const SecbBeam& b, const std::array<Real, 72>& sig, Int& ierr, Int iout = 0) {
  Matrix G(324, -1.0);
  SECB36(G.data(), sig.data(), b.xg.data(), b.aid.data(), b.alfa.data(), b.th.data(), b.rex.data(), 1, iout, 0, ierr);
  return G;
}

std::array<Real, 72> axialStress(Real s) {
  std::array<Real, 72> sig{};
  for (int p = 0; p < 8; ++p) sig[static_cast<std::size_t>(9 * p)] = s;
  return sig;
}

// sigma_11 = s at the eight points of a straight prismatic element: for each freedom direction
// the entries between nodes K <= L are (s C/(3L)) M(K,L), C = THY THZ for translations, THY THZ
// (THY^2 + THZ^2)/12, THY THZ^3/12 and THY^3 THZ/12 for the rotations about X, Y, Z; no
// coupling between directions; the blocks below the block diagonal zero; twice the stress
// twice the matrix; no stress no matrix.
TEST(SecbGeometricStiffness, AxialStressPattern) {
  const Real L = 2.0, y = 0.2, z = 0.1, s = -3.0e6;
  const Real C[6] = {y * z, y * z, y * z, y * z * (y * y + z * z) / 12, y * z * z * z / 12, y * y * y * z / 12};
  const Real M[3][3] = {{7, -8, 1}, {-8, 16, -8}, {1, -8, 7}};
  Int ierr = 9;
  const Matrix G = geometric(secbStraight(), axialStress(s), ierr);
  ASSERT_EQ(ierr, 0);
  const Matrix G2 = geometric(secbStraight(), axialStress(2 * s), ierr);
  const Matrix G0 = geometric(secbStraight(), axialStress(0.0), ierr);
  const Real scale = std::fabs(s) * y * z / L;
  for (int i = 0; i < 18; ++i)
    for (int j = 0; j < 18; ++j) {
      const int K = i / 6, Ln = j / 6;
      const Real got = G[static_cast<std::size_t>(i + 18 * j)];
      Real want = 0.0;
      if (K <= Ln && i % 6 == j % 6) want = s * C[i % 6] / (3 * L) * M[K][Ln];
      EXPECT_NEAR(got, want, 1e-9 * scale) << i << "," << j;
      EXPECT_NEAR(G2[static_cast<std::size_t>(i + 18 * j)], 2 * got, 1e-9 * scale) << i << "," << j;
      EXPECT_EQ(G0[static_cast<std::size_t>(i + 18 * j)], 0.0) << i << "," << j;
    }
}

// A pinned-pinned column of 8 elements (L 8, THY 0.2, THZ 0.1) under a unit compression: the
// smallest lambda of K + lambda KG = 0 (dsygv on -KG x = mu K x, lambda = 1/mu_max) is within 1 %
// of pi^2 E THY THZ^3/12 / L^2.
TEST(SecbGeometricStiffness, EulerBucklingOfAPinnedColumn) {
  constexpr int ne = 8, nn = 2 * ne + 1, n = 6 * nn;
  const Real A = 0.02, I = 0.2 * 0.001 / 12, L = 8.0;
  Matrix K(n * n, 0.0), KG(n * n, 0.0);
  for (int e = 0; e < ne; ++e) {
    SecbBeam b = secbStraight(1.0);
    for (int k = 0; k < 3; ++k) {
      b.xg[static_cast<std::size_t>(3 * k)] += e;
      b.aid[static_cast<std::size_t>(3 * k)] += e;
    }
    Int ierr = 9;
    const Matrix Ke = secbStiffness(b, ierr);
    ASSERT_EQ(ierr, 0);
    const Matrix Ge = geometric(b, axialStress(-1.0 / A), ierr);
    ASSERT_EQ(ierr, 0);
    for (int j = 0; j < 18; ++j)
      for (int i = 0; i < 18; ++i) {
        const int gi = 12 * e + i, gj = 12 * e + j;
        K[static_cast<std::size_t>(gj * n + gi)] += Ke[static_cast<std::size_t>(j * 18 + i)];
        KG[static_cast<std::size_t>(gj * n + gi)] -= Ge[static_cast<std::size_t>(std::max(i, j) * 18 + std::min(i, j))];
      }
  }
  std::vector<int> keep;
  for (int i = 0; i < n; ++i) {
    const bool first = i < 4, last = i >= n - 6 && (i % 6 == 1 || i % 6 == 2);
    if (!first && !last) keep.push_back(i);
  }
  const int m = static_cast<int>(keep.size());
  const auto mu = generalizedEigenvalues(restrict(KG, n, keep), restrict(K, n, keep), m);
  const Real euler = M_PI * M_PI * kSecbE * I / (L * L);
  EXPECT_NEAR(1.0 / mu.back(), euler, 0.01 * euler);
}

// All section heights zero: DCOS31 passes, JACB31 fails at the first point; its lines, then
// SECB36's, and a zero matrix.
TEST(SecbGeometricStiffness, ZeroHeightsRefused) {
  SecbBeam b = secbStraight();
  b.th.fill(0.0);
  UnitCapture out;
  Int ierr = 9;
  const Matrix G = geometric(b, axialStress(1.0), ierr, UnitCapture::kUnit);
  EXPECT_EQ(ierr, -3);
  const auto lines = out.lines();
  std::vector<std::string> order;
  for (const auto& l : lines)
    if (l.find("ERROR RETURN FROM") != std::string::npos) order.push_back(l);
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(order[0], " *** ERROR RETURN FROM JACB31 ***");
  EXPECT_EQ(order[1].rfind(" *** ERROR RETURN FROM SECB36 ***", 0), 0u) << order[1];
  EXPECT_TRUE(out.contains(" LEAVING SECB36 FOR ELEMENT     1"));
  EXPECT_EQ(maxAbs(G), 0.0);
}

}  // namespace
}  // namespace pelmox
