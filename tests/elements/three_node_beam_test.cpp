// BtssKernel: the 3-node curved beam's geometry, stiffness and mass against closed forms: Gauss
// points, the axial and twist blocks of a straight beam (EA/(3L) [[7,-8,1],[-8,16,-8],[1,-8,7]]),
// its rank 12 (LAPACK dsyev), zero strains under rigid-body motion of a curved eccentric beam,
// the Timoshenko cantilever, the consistent and lumped masses, the axial frequency of a
// fixed-free bar (LAPACK dsygv), and the refusals.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "element_test_support.hpp"
#include "elements/zorvu/three_node_beam.hpp"

namespace pelmox {
namespace {

using testing::Matrix;

constexpr Real kE = 2.1e11, kG = kE / 2.6, kRho = 7800.0;
// EPC: A, It, I (row 5, about y), I (row 6, about z), Iyz, As (x-y), As (x-z), shear centre y, z.
constexpr std::array<Real, 9> kSection = {0.01, 1.4e-5, 8e-6, 5e-6, 0.0, 0.008, 0.006, 0.0, 0.0};
const std::array<Real, 4> kMaterial = {kE, kG, kRho, 1.2e-5};

struct Beam {
  std::array<Real, 9> xg{}, ecc{}, dp{}, epc = kSection;
};

// A straight beam along X from 0 to L, nodes equally spaced, DP (0, 0, 1).
Beam straight(Real L) {
  Beam b;
  for (int n = 0; n < 3; ++n) {
    b.xg[static_cast<std::size_t>(3 * n)] = 0.5 * L * n;
    b.dp[static_cast<std::size_t>(3 * n + 2)] = 1.0;
  }
  return b;
}

// A curved beam with eccentric nodes, a shear centre off the axis and a product of inertia.
Beam curved() {
  Beam b;
  b.xg = {0, 0, 0, 1.0, 0.4, 0.1, 2.1, 0.2, 0.5};
  b.ecc = {0.05, -0.02, 0.1, 0.0, 0.03, -0.04, -0.06, 0.0, 0.02};
  b.dp = {0, 0.1, 1, 0.1, 0, 1, 0.2, -0.1, 1};
  b.epc[4] = 1e-6;
  b.epc[7] = 0.01;
  b.epc[8] = -0.02;
  return b;
}

Matrix stiffness(const Beam& b, Int& ierr) {
  Matrix K(324);
  std::vector<Real> warr(294);
  BTSS31(K.data(), kMaterial.data(), b.epc.data(), b.xg.data(), b.ecc.data(), b.dp.data(), warr.data(), 294, 1,
         0, 0, ierr);
  return K;
}

Matrix mass(const Beam& b, Int iop, Int& ierr) {
  Matrix M(324);
  std::vector<Real> warr(279);
  BTSS35(iop, M.data(), kMaterial.data(), b.epc.data(), b.xg.data(), b.ecc.data(), 3, b.dp.data(), warr.data(),
         279, 1, 0, 0, ierr);
  return M;
}

// The six rigid-body motions u = u0 + w x x, r = w of nodes XG (18 x 6, column-major).
Matrix rigidModes(const std::array<Real, 9>& xg) {
  Matrix R(108, 0.0);
  for (int m = 0; m < 6; ++m)
    for (int n = 0; n < 3; ++n) {
      Real* u = R.data() + 18 * m + 6 * n;
      const Real* x = xg.data() + 3 * n;
      if (m < 3) {
        u[m] = 1.0;
      } else {
        Real w[3] = {0, 0, 0};
        w[m - 3] = 1.0;
        u[0] = w[1] * x[2] - w[2] * x[1];
        u[1] = w[2] * x[0] - w[0] * x[2];
        u[2] = w[0] * x[1] - w[1] * x[0];
        for (int i = 0; i < 3; ++i) u[3 + i] = w[i];
      }
    }
  return R;
}

TEST(BtssKernel, GaussPointsAndShapeFunctions) {
  struct Case {
    Int npt;
    std::vector<Real> xi, w;
  };
  const Real s3 = std::sqrt(0.6), s2 = 1.0 / std::sqrt(3.0);
  const Case cases[] = {{1, {0}, {2}}, {2, {-s2, s2}, {1, 1}}, {3, {-s3, s3, 0}, {5.0 / 9, 5.0 / 9, 8.0 / 9}}};
  for (const Case& c : cases) {
    std::array<Real, 18> shl{};
    std::array<Real, 3> w{};
    BTSSHL(shl.data(), w.data(), c.npt, 3);
    for (Int k = 0; k < c.npt; ++k) {
      const Real xi = c.xi[static_cast<std::size_t>(k)];
      EXPECT_NEAR(w[static_cast<std::size_t>(k)], c.w[static_cast<std::size_t>(k)], 1e-15) << c.npt;
      const Real* p = shl.data() + 6 * k;
      // Node 2 is 1 - xi^2 with derivative -2 xi; the three sum to 1, their derivatives to 0.
      EXPECT_NEAR(p[3], 1 - xi * xi, 1e-15) << c.npt << " point " << k;
      EXPECT_NEAR(p[2], -2 * xi, 1e-15) << c.npt << " point " << k;
      EXPECT_NEAR(p[1] + p[3] + p[5], 1.0, 1e-15) << c.npt << " point " << k;
      EXPECT_NEAR(p[0] + p[2] + p[4], 0.0, 1e-15) << c.npt << " point " << k;
    }
  }
}

// Straight beam L 2: the axial and twist blocks are EA/(3L) and G It/(3L) times the pattern
// [[7,-8,1],[-8,16,-8],[1,-8,7]] (exact for the 2-point rule), and the 18 x 18 matrix has rank 12.
TEST(BtssKernel, StraightBeamBlocksAndRank) {
  const Real L = 2.0;
  Int ierr = 9;
  const Matrix K = stiffness(straight(L), ierr);
  ASSERT_EQ(ierr, 0);
  const Real pattern[3][3] = {{7, -8, 1}, {-8, 16, -8}, {1, -8, 7}};
  struct Block {
    const char* name;
    int freedom;
    Real factor;
  };
  const Block blocks[] = {{"axial", 0, kE * kSection[0] / (3 * L)}, {"twist", 3, kG * kSection[1] / (3 * L)}};
  for (const Block& b : blocks)
    for (int a = 0; a < 3; ++a)
      for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(K[static_cast<std::size_t>((6 * c + b.freedom) * 18 + 6 * a + b.freedom)], b.factor * pattern[a][c],
                    1e-9 * b.factor)
            << b.name << " " << a << "," << c;
  Matrix A = K;
  int n = 18, lwork = 18 * 64, info = 0;
  std::vector<Real> w(18), work(static_cast<std::size_t>(lwork));
  dsyev_("N", "U", &n, A.data(), &n, w.data(), work.data(), &lwork, &info, 1, 1);
  ASSERT_EQ(info, 0);
  int rank = 0;
  for (Real v : w) rank += v > 1e-10 * w[17] ? 1 : 0;
  EXPECT_EQ(rank, 12);
}

// Rigid-body motions of a curved beam with eccentricities, shear centre and product of inertia
// give zero strains at both points and zero nodal forces.
TEST(BtssKernel, RigidBodyMotionGivesNoStrain) {
  const Beam b = curved();
  const Matrix R = rigidModes(b.xg);
  std::array<Real, 12> shl{}, shg{};
  std::array<Real, 18> xs{};
  std::array<Real, 2> w{}, det{};
  std::array<Real, 9> xl{};
  Int ierr = 9;
  BTSSHL(shl.data(), w.data(), 2, 3);
  BTSSHG(b.xg.data(), b.ecc.data(), b.dp.data(), shl.data(), xl.data(), shg.data(), xs.data(), det.data(), 3, 2, 1, 0,
         0, ierr);
  ASSERT_EQ(ierr, 0);
  for (int k = 0; k < 2; ++k) {
    std::array<Real, 108> B{};
    BTSSBM(shg.data() + 6 * k, B.data(), b.epc.data() + 7, xs.data() + 9 * k, b.ecc.data(), 3, 6, 2, 6);
    for (int m = 0; m < 6; ++m)
      for (int r = 0; r < 6; ++r) {
        Real s = 0.0;
        for (int i = 0; i < 18; ++i) s += B[static_cast<std::size_t>(r + 6 * i)] * R[static_cast<std::size_t>(18 * m + i)];
        EXPECT_NEAR(s, 0.0, 1e-12) << "point " << k << " mode " << m << " strain " << r + 1;
      }
  }
  const Matrix K = stiffness(b, ierr);
  ASSERT_EQ(ierr, 0);
  const Real scale = testing::maxAbs(K);
  for (int m = 0; m < 6; ++m)
    for (int i = 0; i < 18; ++i) {
      Real s = 0.0;
      for (int j = 0; j < 18; ++j) s += K[static_cast<std::size_t>(18 * j + i)] * R[static_cast<std::size_t>(18 * m + j)];
      EXPECT_NEAR(s, 0.0, 1e-11 * scale) << "mode " << m << " freedom " << i;
    }
}

// Eccentricities act as rigid links: K = T^T K0 T, K0 the beam through XG + ECC without them.
TEST(BtssKernel, EccentricitiesAreRigidLinks) {
  const Beam b = curved();
  Beam b0 = b;
  for (int i = 0; i < 9; ++i) {
    b0.xg[static_cast<std::size_t>(i)] += b.ecc[static_cast<std::size_t>(i)];
    b0.ecc[static_cast<std::size_t>(i)] = 0.0;
  }
  Int ierr = 9;
  const Matrix K = stiffness(b, ierr), K0 = stiffness(b0, ierr);
  Matrix T(324, 0.0);  // axis translation = u + r x c
  for (int n = 0; n < 3; ++n) {
    const Real* c = b.ecc.data() + 3 * n;
    auto t = [&](int i, int j) -> Real& { return T[static_cast<std::size_t>((6 * n + j) * 18 + 6 * n + i)]; };
    for (int i = 0; i < 6; ++i) t(i, i) = 1.0;
    // (r x c)_x = r_y c_z - r_z c_y, ...
    t(0, 4) = c[2], t(0, 5) = -c[1];
    t(1, 5) = c[0], t(1, 3) = -c[2];
    t(2, 3) = c[1], t(2, 4) = -c[0];
  }
  const Real scale = testing::maxAbs(K0);
  for (int j = 0; j < 18; ++j)
    for (int i = 0; i < 18; ++i) {
      Real s = 0.0;
      for (int p = 0; p < 18; ++p)
        for (int q = 0; q < 18; ++q)
          s += T[static_cast<std::size_t>(i * 18 + p)] * K0[static_cast<std::size_t>(q * 18 + p)] *
               T[static_cast<std::size_t>(j * 18 + q)];
      EXPECT_NEAR(K[static_cast<std::size_t>(j * 18 + i)], s, 1e-11 * scale) << i << "," << j;
    }
}

// One element L 2 clamped at node 1, tip force P (LAPACK dgesv of the 12 free freedoms): the
// tip moves P L^3/(3 E I) + P L/(G As) and the middle node P a^2 (3L - a)/(6 E I) + P a/(G As),
// a = L/2, exactly (the Timoshenko cantilever's deflection is cubic, its rotation quadratic).
TEST(BtssKernel, TimoshenkoCantilever) {
  const Real L = 2.0, P = 1000.0, a = L / 2;
  Int ierr = 9;
  const Matrix K = stiffness(straight(L), ierr);
  ASSERT_EQ(ierr, 0);
  std::vector<int> keep;
  for (int i = 6; i < 18; ++i) keep.push_back(i);
  struct Case {
    const char* name;
    int freedom;
    Real I, As;
  };
  const Case cases[] = {{"force along y: I about z", 1, kSection[3], kSection[5]},
                        {"force along z: I about y", 2, kSection[2], kSection[6]}};
  for (const Case& c : cases) {
    std::vector<Real> f(12, 0.0);
    f[static_cast<std::size_t>(6 + c.freedom)] = P;
    testing::denseSolve(testing::restrict(K, 18, keep), f, 12);
    const Real tip = P * L * L * L / (3 * kE * c.I) + P * L / (kG * c.As);
    const Real middle = P * a * a * (3 * L - a) / (6 * kE * c.I) + P * a / (kG * c.As);
    EXPECT_NEAR(f[static_cast<std::size_t>(6 + c.freedom)], tip, 1e-9 * tip) << c.name;
    EXPECT_NEAR(f[static_cast<std::size_t>(c.freedom)], middle, 1e-9 * tip) << c.name;
  }
}

// Straight beam L 2, 3 points: consistent blocks rho A L/30 [[4,2,-1],[2,16,2],[-1,2,4]] (and
// rho (Iy + Iz) for the rotation about X), lumped rho A L (1/6, 2/3, 1/6), a thousandth of the
// rotational masses with IOP 2.
TEST(BtssKernel, ConsistentAndLumpedMass) {
  const Real L = 2.0, mA = kRho * kSection[0] * L, mJ = kRho * (kSection[2] + kSection[3]) * L;
  Int ierr = 9;
  const Matrix M = mass(straight(L), 0, ierr);
  ASSERT_EQ(ierr, 0);
  const Real pattern[3][3] = {{4, 2, -1}, {2, 16, 2}, {-1, 2, 4}};
  const struct {
    int freedom;
    Real m;
  } blocks[] = {{0, mA}, {1, mA}, {2, mA}, {3, mJ}};
  for (const auto& b : blocks)
    for (int a = 0; a < 3; ++a)
      for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(M[static_cast<std::size_t>((6 * c + b.freedom) * 18 + 6 * a + b.freedom)], b.m / 30 * pattern[a][c],
                    1e-12 * b.m)
            << "freedom " << b.freedom << " " << a << "," << c;
  const Real share[3] = {1.0 / 6, 2.0 / 3, 1.0 / 6};
  for (Int iop : {1, 2}) {
    const Matrix D = mass(straight(L), iop, ierr);
    ASSERT_EQ(ierr, 0);
    for (int n = 0; n < 3; ++n) {
      for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(D[static_cast<std::size_t>(6 * n + i)], mA * share[n], 1e-12 * mA) << "IOP " << iop << " node " << n;
      const Real rot = mJ * share[n] * (iop == 2 ? 1e-3 : 1.0);
      EXPECT_NEAR(D[static_cast<std::size_t>(6 * n + 3)], rot, 1e-12 * mJ) << "IOP " << iop << " node " << n;
    }
  }
}

// A curved eccentric beam: the global-X translation block sums to rho A times the 3-point arc
// length (tangent x1 (xi - 1/2) - 2 xi x2 + x3 (xi + 1/2) of the axis points by hand), and the
// lumped X masses add up to the same.
TEST(BtssKernel, MassTotalOfCurvedEccentricBeam) {
  const Beam b = curved();
  const Real s = std::sqrt(0.6), xi[3] = {-s, s, 0}, w[3] = {5.0 / 9, 5.0 / 9, 8.0 / 9};
  Real length = 0.0;
  for (int k = 0; k < 3; ++k) {
    Real t2 = 0.0;
    for (int j = 0; j < 3; ++j) {
      auto x = [&](int n) { return b.xg[static_cast<std::size_t>(3 * n + j)] + b.ecc[static_cast<std::size_t>(3 * n + j)]; };
      const Real t = x(0) * (xi[k] - 0.5) - 2 * xi[k] * x(1) + x(2) * (xi[k] + 0.5);
      t2 += t * t;
    }
    length += w[k] * std::sqrt(t2);
  }
  const Real total = kRho * b.epc[0] * length;
  Int ierr = 9;
  const Matrix M = mass(b, 0, ierr);
  ASSERT_EQ(ierr, 0);
  Real sum = 0.0;
  for (int a = 0; a < 3; ++a)
    for (int c = 0; c < 3; ++c) sum += M[static_cast<std::size_t>(6 * c * 18 + 6 * a)];
  EXPECT_NEAR(sum, total, 1e-12 * total);
  const Matrix D = mass(b, 1, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_NEAR(D[0] + D[6] + D[12], total, 1e-12 * total);
}

// Fixed-free bar of one element: the lowest axial frequency of K x = w^2 M x (LAPACK dsygv on
// the X freedoms of nodes 2 and 3) is 1.576693 sqrt(E/rho)/L.
TEST(BtssKernel, AxialFrequencyOfFixedFreeBar) {
  const Real L = 2.0;
  Int ierr = 9;
  const Matrix K = stiffness(straight(L), ierr), M = mass(straight(L), 0, ierr);
  ASSERT_EQ(ierr, 0);
  const std::vector<int> keep = {6, 12};
  const std::vector<Real> w2 =
      testing::generalizedEigenvalues(testing::restrict(K, 18, keep), testing::restrict(M, 18, keep), 2);
  const Real want = 1.576693 * std::sqrt(kE / kRho) / L;
  EXPECT_NEAR(std::sqrt(w2[0]), want, 1e-6 * want);
}

// Refusals: work areas one word short, coincident nodes, an orientation vector along the axis,
// a rule of 4 points, and lumping with no area.
TEST(BtssKernel, RefusalsAndTheirLines) {
  struct Case {
    const char* name;
    bool massRoutine;
    Int nwarr, npt, iop;
    Beam beam;
    Int flag;
    std::vector<const char*> lines;
  };
  Beam coincident = straight(2.0);
  coincident.xg.fill(1.0);
  Beam along = straight(2.0);
  for (int n = 0; n < 3; ++n) along.dp = {1, 0, 0, 1, 0, 0, 1, 0, 0};
  Beam noArea = straight(2.0);
  noArea.epc[0] = 0.0;
  const Case cases[] = {
      {"stiffness, NWARR 293", false, 293, 2, 0, straight(2.0), -4, {" *** ERROR RETURN FROM BTSS31", "     NWARR =     293"}},
      {"stiffness, NWARR 294", false, 294, 2, 0, straight(2.0), 0, {}},
      {"mass, NWARR 278", true, 278, 3, 0, straight(2.0), -4, {" *** ERROR RETURN FROM BTSS35"}},
      {"mass, NWARR 279", true, 279, 3, 0, straight(2.0), 0, {}},
      {"coincident nodes", false, 294, 2, 0, coincident, -2,
       {" *** ERROR RETURN FROM BTSSHG", "     NON-POSITIVE DETERMINANT IN ELEMENT NUMBER      7", " *** ERROR RETURN FROM BTSS31"}},
      {"DP along the axis", false, 294, 2, 0, along, -2,
       {"     CHECK GUIDING POINT FOR LOCAL COORDINATE SYSTEM OF ELEMENT NUMBER      7"}},
      {"mass with 4 points", true, 1000, 4, 0, straight(2.0), -1, {"     NUMBER OF INTEGRATION POINTS MUST BE 1, 2 OR 3"}},
      {"lumping with no area", true, 279, 3, 1, noArea, -1,
       {" *** BTSSM: ZERO TRANSLATIONAL MASS, THE MASS CANNOT BE LUMPED IN ELEMENT       7"}},
  };
  for (const Case& c : cases) {
    testing::UnitCapture out;
    Matrix A(324, -1.0);
    std::vector<Real> warr(static_cast<std::size_t>(c.nwarr));
    Int ierr = 9;
    const Beam& b = c.beam;
    if (c.massRoutine)
      BTSS35(c.iop, A.data(), kMaterial.data(), b.epc.data(), b.xg.data(), b.ecc.data(), c.npt, b.dp.data(),
             warr.data(), c.nwarr, 7, out.kUnit, 0, ierr);
    else
      BTSS31(A.data(), kMaterial.data(), b.epc.data(), b.xg.data(), b.ecc.data(), b.dp.data(), warr.data(), c.nwarr,
             7, out.kUnit, 0, ierr);
    EXPECT_EQ(ierr, c.flag) << c.name;
    for (const char* l : c.lines) EXPECT_TRUE(out.contains(l)) << c.name << ": " << l;
    if (c.flag == 0) {
      EXPECT_TRUE(out.lines().empty()) << c.name;
    }
  }
}

}  // namespace
}  // namespace pelmox
