// Tests of the 2-node beam kernels: stiffness against the closed-form beam matrix and against
// hand-calculated cantilever deflections (dense LAPACK solves of the clamped beam), rigid-body
// motions, frequencies and buckling loads of assembled beams against the known finite-element
// values (LAPACK dsygv), load vectors against Hermite-shape integrals and equilibrium, masses,
// geometric stiffness and section forces against closed forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "element_test_support.hpp"
#include "elements/zorvu/beam_axes.hpp"
#include "elements/zorvu/beam_geometric_stiffness.hpp"
#include "elements/zorvu/beam_loads.hpp"
#include "elements/zorvu/beam_mass.hpp"
#include "elements/zorvu/beam_section_forces.hpp"
#include "elements/zorvu/beam_stiffness.hpp"

namespace pelmox {
namespace {

using testing::BeamKernel;
using testing::Matrix;

constexpr double kE = 210e9, kNu = 0.3, kG = 80e9, kA = 0.01, kIY = 2e-5, kIZ = 1e-5, kIT = 3e-5;
constexpr double kL = 2.0, kP = 1000.0, kRel = 1e-10;
const double kSect[6] = {kE, kG, kA, kIY, kIZ, kIT};
const double kNoShear[2] = {0, 0}, kNoCentre[2] = {0, 0}, kNoEcc[6] = {0, 0, 0, 0, 0, 0};

// A beam along global x from the origin, guiding point on +z: local axes are the global ones.
struct Beam {
  double X[3] = {0, kL, 0}, Y[3] = {0, 0, 0}, Z[3] = {0, 0, 1};
};

// A beam of length kL from P0 along the unit vector AX, guiding point P0 + GZ.
Beam orientedBeam(const double* p0, const double* ax, const double* gz) {
  Beam b;
  for (int k = 0; k < 3; ++k) {
    double* c = k == 0 ? b.X : k == 1 ? b.Y : b.Z;
    c[0] = p0[k];
    c[1] = p0[k] + kL * ax[k];
    c[2] = p0[k] + gz[k];
  }
  return b;
}

double ek(const double* K, int i, int j) { return K[(j - 1) * 12 + (i - 1)]; }

void expectRel(double got, double want, const char* what, double rel = kRel) {
  EXPECT_NEAR(got, want, rel * std::fabs(want)) << what;
}

// Displacements of node 2 of a beam clamped at node 1 under the nodal load F (12, node 2 part
// used), by a dense LAPACK solve of the 6x6 block.
std::vector<double> clampedTip(const double* K, const double* F) {
  std::vector<int> keep = {6, 7, 8, 9, 10, 11};
  Matrix Kf(K, K + 144);
  Matrix K22 = testing::restrict(Kf, 12, keep);
  std::vector<double> u(F + 6, F + 12);
  testing::denseSolve(K22, u, 6);
  return u;
}

TEST_F(BeamKernel, StiffnessEntriesAreTheClosedFormBeamMatrix) {
  Beam b;
  double K[144];
  Int ierr = 9;
  BEAS31(K, b.X, b.Y, b.Z, kSect, kNoShear, kNoCentre, kNoEcc, 1, 0, 0, ierr);
  ASSERT_EQ(ierr, 0);
  struct Case {
    int i, j;
    double want;
    const char* what;
  } cases[] = {
      {1, 1, kE * kA / kL, "EA/L"},
      {4, 4, kG * kIT / kL, "G IT/L"},
      {2, 2, 12 * kE * kIY / (kL * kL * kL), "12 E IY/L^3"},
      {2, 6, 6 * kE * kIY / (kL * kL), "6 E IY/L^2"},
      {6, 6, 4 * kE * kIY / kL, "4 E IY/L"},
      {6, 12, 2 * kE * kIY / kL, "2 E IY/L"},
      {3, 5, -6 * kE * kIZ / (kL * kL), "-6 E IZ/L^2"},
      {1, 7, -kE * kA / kL, "-EA/L"},
  };
  for (const auto& c : cases) expectRel(ek(K, c.i, c.j), c.want, c.what);
  // Exactly symmetric, also with shear, shear centre and offsets at a skew orientation.
  const double p0[3] = {1, 2, 3}, ax[3] = {0.6, 0.0, 0.8}, gz[3] = {0, 1, 0};
  Beam s = orientedBeam(p0, ax, gz);
  const double shear[2] = {1.2, 1.1}, centre[2] = {0.02, -0.03}, ecc[6] = {0.1, 0.2, -0.1, 0, 0.3, 0.05};
  BEAS31(K, s.X, s.Y, s.Z, kSect, shear, centre, ecc, 1, 0, 0, ierr);
  for (int i = 1; i <= 12; ++i)
    for (int j = 1; j <= 12; ++j) EXPECT_EQ(ek(K, i, j), ek(K, j, i)) << i << "," << j;
}

// Cantilever tip displacements (hand calculation: P L^3/(3 E I) + shear P L alpha/(G A),
// P L^2/(2 E I), T L/(G IT)), for the beam along x and turned to random orientations.
TEST_F(BeamKernel, CantileverTipDisplacementsAtAnyOrientation) {
  struct Case {
    int dir;          // local load direction 1..6 (force y, force z, torque: 2, 3, 4)
    double shear;     // both shear factors
    int freedom;      // local freedom read (1..6)
    double want;
  } cases[] = {
      {2, 0.0, 2, 6.3492063492063e-4},  {2, 0.0, 6, 4.7619047619048e-4},
      {2, 1.2, 2, 6.3792063492063e-4},  {3, 0.0, 5, -9.5238095238095e-4},
      {4, 0.0, 4, 8.3333333333333e-4},
  };
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> u(-1, 1);
  for (int orient = 0; orient < 4; ++orient) {
    double T[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // rows local axes (by columns)
    Beam b;
    if (orient > 0) {
      double ax[3] = {u(gen), u(gen), u(gen)}, r[3] = {u(gen), u(gen), u(gen)};
      const double n = std::sqrt(ax[0] * ax[0] + ax[1] * ax[1] + ax[2] * ax[2]);
      for (double& a : ax) a /= n;
      const double p0[3] = {u(gen) * 5, u(gen) * 5, u(gen) * 5};
      b = orientedBeam(p0, ax, r);
      BAXS30(T, b.X, b.Y, b.Z);
    }
    for (const auto& c : cases) {
      const double shear[2] = {c.shear, c.shear};
      double K[144];
      Int ierr = 0;
      BEAS31(K, b.X, b.Y, b.Z, kSect, shear, kNoCentre, kNoEcc, 1, 0, 0, ierr);
      ASSERT_EQ(ierr, 0);
      // Local unit load of freedom dir at node 2, in global components.
      double F[12] = {};
      const int blk = c.dir <= 3 ? 6 : 9, comp = (c.dir - 1) % 3;
      for (int j = 0; j < 3; ++j) F[blk + j] = kP * T[3 * j + comp];
      std::vector<double> g = clampedTip(K, F);
      const int rb = c.freedom <= 3 ? 0 : 3, rc = (c.freedom - 1) % 3;
      double local = 0;
      for (int j = 0; j < 3; ++j) local += T[3 * j + rc] * g[rb + j];
      EXPECT_NEAR(local, c.want, 1e-7 * std::fabs(c.want))
          << "orientation " << orient << " load " << c.dir << " freedom " << c.freedom;
    }
  }
}

TEST_F(BeamKernel, EccentricNodeUnderAxialForce) {
  // Hand calculation: P L/(E A) + 0.2 * (0.2 P) L/(E IZ) + 0.1 * (0.1 P) L/(E IY).
  Beam b;
  const double ecc[6] = {0, 0, 0, 0, 0.1, 0.2};
  double K[144];
  Int ierr = 0;
  BEAS31(K, b.X, b.Y, b.Z, kSect, kNoShear, kNoCentre, ecc, 1, 0, 0, ierr);
  double F[12] = {};
  F[6] = kP;
  std::vector<double> g = clampedTip(K, F);
  EXPECT_NEAR(g[0], 4.3809523809524e-5, 1e-7 * 4.38e-5);
}

TEST_F(BeamKernel, RigidMotionsCostNothingWithOffsetsAndShearCentre) {
  const double p0[3] = {0.5, -1, 2}, ax[3] = {0.48, 0.6, 0.64}, gz[3] = {1, 0, 0.2};
  Beam b = orientedBeam(p0, ax, gz);
  const double shear[2] = {1.2, 2.0}, centre[2] = {0.05, -0.04}, ecc[6] = {-0.2, 0.1, 0.3, 0.25, -0.1, 0.2};
  double K[144];
  Int ierr = 0;
  BEAS31(K, b.X, b.Y, b.Z, kSect, shear, centre, ecc, 1, 0, 0, ierr);
  ASSERT_EQ(ierr, 0);
  double T[9];
  BAXS30(T, b.X, b.Y, b.Z);
  double kmax = 0;
  for (double v : K) kmax = std::max(kmax, std::fabs(v));
  // Node positions: end positions plus the offsets turned to global axes.
  double node[2][3];
  for (int n = 0; n < 2; ++n)
    for (int j = 0; j < 3; ++j) {
      const double endc = j == 0 ? b.X[n] : j == 1 ? b.Y[n] : b.Z[n];
      node[n][j] = endc + T[3 * j] * ecc[3 * n] + T[3 * j + 1] * ecc[3 * n + 1] + T[3 * j + 2] * ecc[3 * n + 2];
    }
  for (int mode = 0; mode < 6; ++mode) {
    double u[12] = {};
    for (int n = 0; n < 2; ++n) {
      if (mode < 3) {
        u[6 * n + mode] = 1;
      } else {
        const int a = mode - 3;
        double w[3] = {0, 0, 0};
        w[a] = 1;
        const double* x = node[n];
        u[6 * n + 0] = w[1] * x[2] - w[2] * x[1];
        u[6 * n + 1] = w[2] * x[0] - w[0] * x[2];
        u[6 * n + 2] = w[0] * x[1] - w[1] * x[0];
        u[6 * n + 3 + a] = 1;
      }
    }
    for (int i = 0; i < 12; ++i) {
      double f = 0;
      for (int j = 0; j < 12; ++j) f += K[j * 12 + i] * u[j];
      EXPECT_NEAR(f, 0.0, 1e-12 * kmax * 10) << "mode " << mode << " row " << i;
    }
  }
}

TEST_F(BeamKernel, CoincidentEndsAreRefusedWithTheErrorReport) {
  testing::UnitCapture out;
  Beam b;
  b.X[1] = 0;
  double K[144];
  for (double& v : K) v = 7.0;
  Int ierr = 0;
  BEAS31(K, b.X, b.Y, b.Z, kSect, kNoShear, kNoCentre, kNoEcc, 42, out.kUnit, 0, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(K[5], 7.0) << "EK left as it came";
  EXPECT_TRUE(out.contains(" *** ERROR RETURN FROM BEAS31 ***"));
  EXPECT_TRUE(out.contains("     ERROR FLAG ="));
  EXPECT_TRUE(out.contains("     ELEMENT       42   IN ERROR"));
}

TEST_F(BeamKernel, StiffnessTracesByPrintLevel) {
  Beam b;
  double K[144];
  Int ierr = 0;
  struct Case {
    Int level;
    bool entering, local, global;
  } cases[] = {{0, false, false, false}, {2, true, false, false}, {3, true, true, false},
               {4, true, true, true}};
  for (const auto& c : cases) {
    testing::UnitCapture out;
    BEAS31(K, b.X, b.Y, b.Z, kSect, kNoShear, kNoCentre, kNoEcc, 3, out.kUnit, c.level, ierr);
    EXPECT_EQ(out.contains("ENTERING BEAS31 FOR ELEMENT"), c.entering) << c.level;
    EXPECT_EQ(out.contains("LEAVING BEAS31 FOR ELEMENT"), c.entering) << c.level;
    EXPECT_EQ(out.contains("     LOCAL ELEMENT STIFFNESS MATRIX :"), c.local) << c.level;
    EXPECT_EQ(out.contains("  GLOBAL STIFFNESS MATRIX (ECCENTRIC NODES AND RIGID ENDS)  :"), c.global)
        << c.level;
  }
}

// Cantilever of NE elements: lowest frequency of the y bending plane, as a multiple of
// sqrt(E IY/(rho A L^4)); known consistent-mass values 3.532732, 3.517715, 3.516023.
TEST_F(BeamKernel, CantileverFrequenciesByDsygv) {
  const double rho = 7850;
  struct Case {
    int ne;
    double want;
  } cases[] = {{1, 3.532732}, {2, 3.517715}, {8, 3.516023}};
  for (const auto& c : cases) {
    const int nn = c.ne + 1, n = 6 * nn;
    Matrix K(n * n, 0.0), M(n * n, 0.0);
    const double h = kL / c.ne;
    double hyd[8] = {};
    for (int e = 0; e < c.ne; ++e) {
      const double X[3] = {e * h, (e + 1) * h, e * h}, Y[3] = {0, 0, 0}, Z[3] = {0, 0, 1};
      double EK[144], EM[144];
      Int ierr = 0;
      BEAS31(EK, X, Y, Z, kSect, kNoShear, kNoCentre, kNoEcc, e + 1, 0, 0, ierr);
      BEAS35(EM, hyd, X, Y, Z, kA, kIY + kIZ, rho, kNoEcc, 0, e + 1, 0, 0);
      testing::assemble12(K, nn, e, EK);
      testing::assemble12(M, nn, e, EM);
    }
    std::vector<int> keep;  // v and theta z of the free nodes
    for (int k = 1; k < nn; ++k) {
      keep.push_back(6 * k + 1);
      keep.push_back(6 * k + 5);
    }
    const int m = static_cast<int>(keep.size());
    auto w = testing::generalizedEigenvalues(testing::restrict(K, n, keep), testing::restrict(M, n, keep), m);
    const double omega = std::sqrt(w[0]) / std::sqrt(kE * kIY / (rho * kA * std::pow(kL, 4)));
    EXPECT_NEAR(omega, c.want, 5e-7) << c.ne << " elements";
  }
}

// Pinned-pinned column of NE elements: buckling load as a multiple of E IY/L^2 (known values
// 12, 9.943847, 9.869928), eigenvalues of K phi = P KG(unit tension) phi.
TEST_F(BeamKernel, PinnedColumnBucklingByDsygv) {
  struct Case {
    int ne;
    double want;
  } cases[] = {{1, 12.0}, {2, 9.943847}, {8, 9.869928}};
  for (const auto& c : cases) {
    const int nn = c.ne + 1, n = 6 * nn;
    Matrix K(n * n, 0.0), KG(n * n, 0.0);
    const double h = kL / c.ne, S[2] = {1.0, -1.0};
    for (int e = 0; e < c.ne; ++e) {
      const double X[3] = {e * h, (e + 1) * h, e * h}, Y[3] = {0, 0, 0}, Z[3] = {0, 0, 1};
      double EK[144], EG[144];
      Int ierr = 0;
      BEAS31(EK, X, Y, Z, kSect, kNoShear, kNoCentre, kNoEcc, e + 1, 0, 0, ierr);
      BEAS36(EG, X, Y, Z, kSect, kNoShear, kNoCentre, kNoEcc, S, e + 1, 0, 0);
      testing::assemble12(K, nn, e, EK);
      testing::assemble12(KG, nn, e, EG);
    }
    std::vector<int> keep;
    for (int k = 0; k < nn; ++k) {
      if (k > 0 && k < nn - 1) keep.push_back(6 * k + 1);
      keep.push_back(6 * k + 5);
    }
    const int m = static_cast<int>(keep.size());
    auto w = testing::generalizedEigenvalues(testing::restrict(K, n, keep), testing::restrict(KG, n, keep), m);
    EXPECT_NEAR(w[0] / (kE * kIY / (kL * kL)), c.want, 5e-7) << c.ne << " elements";
  }
}

TEST_F(BeamKernel, GeometricStiffnessClosedForms) {
  Beam b;
  double G[144];
  const double N = 500.0, tension[2] = {N, -N}, compression[2] = {-N, N};
  BEAS36(G, b.X, b.Y, b.Z, kSect, kNoShear, kNoCentre, kNoEcc, tension, 1, 0, 0);
  expectRel(ek(G, 2, 2), 6 * N / (5 * kL), "6N/5L");
  expectRel(ek(G, 2, 6), N / 10, "N/10");
  expectRel(ek(G, 2, 12), N / 10, "N/10 (12)");
  expectRel(ek(G, 6, 6), 2 * N * kL / 15, "2NL/15");
  expectRel(ek(G, 6, 12), -N * kL / 30, "-NL/30");
  EXPECT_EQ(ek(G, 1, 1), 0.0);
  for (int i = 1; i <= 12; ++i)
    for (int j = 1; j <= 12; ++j) EXPECT_EQ(ek(G, i, j), ek(G, j, i));
  double C[144];
  BEAS36(C, b.X, b.Y, b.Z, kSect, kNoShear, kNoCentre, kNoEcc, compression, 1, 0, 0);
  for (int k = 0; k < 144; ++k) EXPECT_EQ(C[k], -G[k]);
  // Axial force N1 at end 1, zero at end 2.
  const double taper[2] = {N, 0.0};
  BEAS36(G, b.X, b.Y, b.Z, kSect, kNoShear, kNoCentre, kNoEcc, taper, 1, 0, 0);
  expectRel(ek(G, 2, 12), N / 10, "N1/10");
  EXPECT_NEAR(ek(G, 2, 6), 0.0, 1e-12 * N);
  expectRel(ek(G, 2, 2), 0.6 * N / kL, "0.6 (N1+N2)/L");
}

TEST_F(BeamKernel, ConsistentAndLumpedMass) {
  Beam b;
  const double rho = 7850, m = rho * kA * kL;
  double hyd[40] = {};
  double M[144];
  BEAS35(M, hyd, b.X, b.Y, b.Z, kA, kIY + kIZ, rho, kNoEcc, 0, 1, 0, 0);
  expectRel(ek(M, 1, 1), m / 3, "m/3");
  expectRel(ek(M, 2, 2), 13 * m / 35, "13m/35");
  expectRel(ek(M, 2, 6), 11 * m * kL / 210, "11mL/210");
  expectRel(ek(M, 4, 4), rho * (kIY + kIZ) * kL / 3, "torsion");
  expectRel(ek(M, 6, 12), -m * kL * kL / 140, "-mL^2/140");
  // MSW 1 removes the local axial mass.
  BEAS35(M, hyd, b.X, b.Y, b.Z, kA, kIY + kIZ, rho, kNoEcc, 1, 1, 0, 0);
  for (int k = 1; k <= 12; ++k) EXPECT_EQ(ek(M, 1, k), 0.0);
  // Uniform added mass q along local y over the whole beam adds 13 q L/35 to M(2,2); linear
  // added mass along z adds its integral to the rigid z-translation mass.
  const double q = 30.0;
  double h[40] = {};
  h[3] = 2;  // NP
  h[4] = 0;
  h[5] = 1;
  const double ints[6] = {0, q, 10, 0, q, 40};
  for (int k = 0; k < 6; ++k) h[6 + k] = ints[k];
  BEAS35(M, h, b.X, b.Y, b.Z, kA, kIY + kIZ, rho, kNoEcc, 0, 1, 0, 0);
  expectRel(ek(M, 2, 2), 13 * (m + q * kL) / 35, "13 (m + qL)/35");
  double tz = 0;
  for (int i : {3, 9})
    for (int j : {3, 9}) tz += ek(M, i, j);
  expectRel(tz, m + (10 + 40) / 2.0 * kL, "z translation mass");
  // Lumped: m/2 translations, ROTFAC m L^2/2 rotations; added mass shares to the nodes.
  double D[12];
  double none[40] = {};
  BELU35(D, none, b.X, b.Y, b.Z, kA, rho, 1e-4, 1, 0, 0);
  expectRel(D[0], m / 2, "lumped m/2");
  expectRel(D[3], 1e-4 * m * kL * kL / 2, "rotary");
  BELU35(D, h, b.X, b.Y, b.Z, kA, rho, 1e-4, 1, 0, 0);
  expectRel(D[1], m / 2 + q * kL / 2, "uniform added y");
  // Linear z added mass from 10 to 40: node 2 gets the first moment / L = (10 + 2*40) L/6.
  expectRel(D[8], m / 2 + (10 + 80) * kL / 6, "linear added z, node 2");
  expectRel(D[2], m / 2 + (20 + 40) * kL / 6, "linear added z, node 1");
  // NP 1 (no subelement) adds nothing.
  double one[40] = {};
  one[3] = 1;
  BELU35(D, one, b.X, b.Y, b.Z, kA, rho, 1e-4, 1, 0, 0);
  expectRel(D[1], m / 2, "NP 1");
}

// Consistent load of a linear load from qs at a to qe at L - b on an Euler-Bernoulli beam:
// integral of the Hermite shape functions times q (1000-point midpoint rule, exact enough).
std::array<double, 4> hermiteLoad(double qs, double qe, double a, double b, double L) {
  std::array<double, 4> f{};
  const int n = 20000;
  const double c = L - a - b, dx = c / n;
  for (int i = 0; i < n; ++i) {
    const double x = a + (i + 0.5) * dx, xi = x / L, q = qs + (qe - qs) * (x - a) / c;
    f[0] += q * (1 - 3 * xi * xi + 2 * xi * xi * xi) * dx;
    f[1] += q * L * xi * (1 - xi) * (1 - xi) * dx;
    f[2] += q * (3 * xi * xi - 2 * xi * xi * xi) * dx;
    f[3] += q * -L * xi * xi * (1 - xi) * dx;
  }
  return f;
}

TEST_F(BeamKernel, SpanLoadVectors) {
  Beam b;
  const double q = 1000.0;
  for (double shear : {0.0, 1.2}) {
    const double ca[2] = {shear, shear};
    double P[6] = {0, 0, q, q, 0, 0}, D[2] = {0, 0}, F[12];
    Int ierr = 9;
    BEAS33(F, P, D, b.X, b.Y, b.Z, kSect, ca, kNoCentre, kNoCentre, kNoEcc, 0, 1, 0, 0, ierr);
    EXPECT_EQ(ierr, 0);
    expectRel(F[1], q * kL / 2, "F(2)");
    expectRel(F[7], q * kL / 2, "F(8)");
    expectRel(F[5], q * kL * kL / 12, "F(6)");
    expectRel(F[11], -q * kL * kL / 12, "F(12)");
    double Pz[6] = {0, 0, 0, 0, q, q};
    BEAS33(F, Pz, D, b.X, b.Y, b.Z, kSect, ca, kNoCentre, kNoCentre, kNoEcc, 0, 1, 0, 0, ierr);
    expectRel(F[4], -q * kL * kL / 12, "F(5)");
    expectRel(F[10], q * kL * kL / 12, "F(11)");
  }
  // Uniform load on the first half.
  double P[6] = {0, 0, q, q, 0, 0}, D[2] = {0, kL / 2}, F[12];
  Int ierr = 0;
  BEAS33(F, P, D, b.X, b.Y, b.Z, kSect, kNoShear, kNoCentre, kNoCentre, kNoEcc, 0, 1, 0, 0, ierr);
  expectRel(F[1], 13 * q * kL / 32, "13qL/32");
  expectRel(F[7], 3 * q * kL / 32, "3qL/32");
  expectRel(F[5], 11 * q * kL * kL / 192, "11qL^2/192");
  expectRel(F[11], -5 * q * kL * kL / 192, "-5qL^2/192");
  // BELP33 against the Hermite integrals for partial linear loads, and equal to BELS33 for a
  // load over the whole length.
  struct Part {
    double a, b, qs, qe;
  } parts[] = {{0.3, 0.5, 100, 400}, {0.0, 1.2, -50, 80}, {0.7, 0.0, 10, -20}, {0.5, 0.5, 7, 7}};
  for (const auto& p : parts) {
    const double PP[6] = {0, 0, p.qs, p.qe, 0, 0}, DL[2] = {p.a, p.b};
    double G[12];
    BELP33(PP, DL, kL, kSect, kNoShear, kNoCentre, kNoCentre, G);
    auto h = hermiteLoad(p.qs, p.qe, p.a, p.b, kL);
    const double s = std::fabs(p.qs) + std::fabs(p.qe);
    EXPECT_NEAR(G[1], h[0], 1e-7 * s) << p.a;
    EXPECT_NEAR(G[5], h[1], 1e-7 * s) << p.a;
    EXPECT_NEAR(G[7], h[2], 1e-7 * s) << p.a;
    EXPECT_NEAR(G[11], h[3], 1e-7 * s) << p.a;
  }
  const double PP[6] = {3, 5, 100, 400, -20, 60}, zero[2] = {0, 0}, xp[2] = {0.1, -0.2};
  double G1[12], G2[12];
  BELP33(PP, zero, kL, kSect, kNoShear, kNoCentre, xp, G1);
  BELS33(G2, PP, kL, kSect, kNoShear, kNoCentre, xp);
  for (int k = 0; k < 12; ++k) EXPECT_NEAR(G1[k], G2[k], 1e-12 * 1000) << k;
  // A z load on a line offset XP(1) gives torsion XP(1) times the total z load.
  double Pz[6] = {0, 0, 0, 0, q, q};
  const double off[2] = {0.1, 0.0};
  BEAS33(F, Pz, zero, b.X, b.Y, b.Z, kSect, kNoShear, kNoCentre, off, kNoEcc, 0, 1, 0, 0, ierr);
  expectRel(F[3] + F[9], 0.1 * q * kL, "torsion");
}

TEST_F(BeamKernel, SpanLoadCodesAndIllegalOption) {
  testing::UnitCapture out;
  Beam b;
  double F[12];
  Int ierr = 0;
  double P[6] = {0, 0, 1, 1, 0, 0};
  const double D[2] = {0, 0};
  BEAS33(F, P, D, b.X, b.Y, b.Z, kSect, kNoShear, kNoCentre, kNoCentre, kNoEcc, 2, 5, out.kUnit, 0, ierr);
  EXPECT_EQ(ierr, -2);
  EXPECT_TRUE(out.contains("     Specified LLOSW="));
  EXPECT_TRUE(out.contains(" *** ERROR RETURN FROM BEAS33"));
  struct Case {
    double d1, d2;
    Int code;
    bool zero;
  } cases[] = {{1.5, 1.0, 10, true},   {-0.1, 0.5, 11, false}, {0.5, -0.1, 12, false},
               {-0.1, -0.2, 23, false}, {1.0, 1.0, 0, true}};
  for (const auto& c : cases) {
    double P2[6] = {0, 0, 1, 1, 0, 0};
    const double DD[2] = {c.d1, c.d2};
    BEAS33(F, P2, DD, b.X, b.Y, b.Z, kSect, kNoShear, kNoCentre, kNoCentre, kNoEcc, 0, 5, out.kUnit, 0, ierr);
    EXPECT_EQ(ierr, c.code) << c.d1 << " " << c.d2;
    EXPECT_EQ(testing::maxAbs({F, F + 12}) == 0.0, c.zero) << c.d1 << " " << c.d2;
  }
}

// Node-referenced loads over rigid links: the node loads are in equilibrium with the load.
TEST_F(BeamKernel, NodeReferencedLoadsOverRigidLinks) {
  Beam b;  // ends at 0 and kL; nodes 0.5 before end 1 and 0.3 after end 2
  const double xn[6] = {-0.5, 0, 0, 0.3, 0, 0}, a1 = 0.5, a2 = 0.3, H = kL + a1 + a2;
  struct Case {
    double d1, d2, qs, qe;
    Int code;
  } cases[] = {{0.0, 0.0, 100, 100, 0},  {0.2, 0.1, 100, 300, 0},  {0.8, 0.6, -40, 90, 0},
               {0.1, H - 0.4, 50, 80, 0}, {H - 0.2, 0.05, 20, 60, 0}, {-0.2, 0.0, 10, 10, 311}};
  for (const auto& c : cases) {
    // The same trapezoid along local x, y and z (z at half the intensities).
    double P[6] = {c.qs, c.qe, c.qs, c.qe, c.qs / 2, c.qe / 2}, F[12];
    const double D[2] = {c.d1, c.d2};
    Int ierr = 0;
    BEAS33(F, P, D, b.X, b.Y, b.Z, kSect, kNoShear, kNoCentre, kNoCentre, xn, 1, 1, 0, 0, ierr);
    EXPECT_EQ(ierr, c.code) << c.d1;
    const double s = std::max(0.0, c.d1), e = H - std::max(0.0, c.d2), len = e - s;
    const double total = (c.qs + c.qe) / 2 * len;
    // Moment about node 1 of the trapezoid from s to e (x from node 1).
    const double mom = c.qs * len * (s + len / 2) + (c.qe - c.qs) * len / 2 * (s + 2 * len / 3);
    const double tol = 1e-9 * std::fabs(total) + 1e-9, mtol = 1e-9 * std::fabs(mom) + 1e-9;
    EXPECT_NEAR(F[0] + F[6], total, tol) << c.d1;
    EXPECT_NEAR(F[1] + F[7], total, tol) << c.d1;
    EXPECT_NEAR(F[2] + F[8], total / 2, tol) << c.d1;
    EXPECT_NEAR(F[5] + F[11] + F[7] * H, mom, mtol) << c.d1;
    EXPECT_NEAR(F[4] + F[10] - F[8] * H, -mom / 2, mtol) << c.d1;
    EXPECT_NEAR(F[3] + F[9], 0.0, mtol) << c.d1;
  }
  // Loaded length within the tolerance: zero vector and flag 0.
  double P[6] = {0, 0, 1, 1, 0, 0}, F[12];
  const double D[2] = {H / 2, H / 2};
  Int ierr = 5;
  BEAS33(F, P, D, b.X, b.Y, b.Z, kSect, kNoShear, kNoCentre, kNoCentre, xn, 1, 1, 0, 0, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(testing::maxAbs({F, F + 12}), 0.0);
}

// The span-load vector with the beam's geometry formed once (as the element loads form it for all
// loads of a beam) against BEAS33 forming it itself: the same words bit for bit, the same flag,
// the same intensities handed back and the same lines, on every path of the kernel.
TEST_F(BeamKernel, SpanLoadWithFormedGeometryEqualsBEAS33) {
  const double p0[3] = {0.3, -1.1, 2.5}, ax[3] = {0.48, -0.6, 0.64}, gz[3] = {0.8, 0.6, 0.0};
  const Beam oblique = orientedBeam(p0, ax, gz);
  Beam coincident;
  coincident.X[1] = 0;
  const double links[6] = {-0.5, 0.02, -0.01, 0.3, 0.0, 0.04}, ca[2] = {1.2, 0.8};
  const double xs[2] = {0.01, -0.02}, xp[2] = {0.05, 0.03};
  const double H = kL + 0.8;
  struct Case {
    const char* name;
    const Beam* beam;
    double d1, d2;
    Int llosw, ipsw;
    const double* xn;
  } cases[] = {
      {"whole span, traced", &oblique, 0.0, 0.0, 0, 6, kNoEcc},
      {"partial span", &oblique, 0.3, 0.5, 0, 0, kNoEcc},
      {"start before end 1 (11)", &oblique, -0.1, 0.5, 0, 1, kNoEcc},
      {"past the beam (10)", &oblique, 1.5, 1.0, 0, 1, kNoEcc},
      {"no loaded length", &oblique, 1.0, 1.0, 0, 0, kNoEcc},
      {"over both links", &oblique, 0.2, 0.1, 1, 5, links},
      {"wholly on link 1", &oblique, 0.1, H - 0.4, 1, 0, links},
      {"wholly on link 2", &oblique, H - 0.2, 0.05, 1, 0, links},
      {"before node 1 (311)", &oblique, -0.2, 0.0, 1, 1, links},
      {"illegal option", &oblique, 0.0, 0.0, 2, 0, kNoEcc},
      {"coincident ends", &coincident, 0.0, 0.0, 0, 3, kNoEcc},
  };
  for (const auto& c : cases) {
    const Beam& b = *c.beam;
    const double P0[6] = {100, 300, -40, 90, 25, -60}, D[2] = {c.d1, c.d2};
    double P1[6], P2[6], F1[12], F2[12];
    std::copy(P0, P0 + 6, P1);
    std::copy(P0, P0 + 6, P2);
    Int e1 = 99, e2 = 98;
    std::vector<std::string> lines1, lines2;
    {
      testing::UnitCapture out;
      BEAS33(F1, P1, D, b.X, b.Y, b.Z, kSect, ca, xs, xp, c.xn, c.llosw, 7, out.kUnit, c.ipsw, e1);
      lines1 = out.lines();
    }
    {
      testing::UnitCapture out;
      const BeamLineGeometry G = beamLineGeometry(b.X, b.Y, b.Z);
      beamSpanLoad(G, F2, P2, D, b.X, b.Y, b.Z, kSect, ca, xs, xp, c.xn, c.llosw, 7, out.kUnit,
                   c.ipsw, e2);
      lines2 = out.lines();
    }
    EXPECT_EQ(e1, e2) << c.name;
    if (e1 != -2) {  // an illegal option leaves the vector unset
      EXPECT_EQ(std::memcmp(F1, F2, sizeof F1), 0) << c.name;
    }
    EXPECT_EQ(std::memcmp(P1, P2, sizeof P1), 0) << c.name;
    EXPECT_EQ(lines1, lines2) << c.name;
  }
  // The geometry itself: BAXS30's axes for every beam, the length only where the test passes.
  const BeamLineGeometry G = beamLineGeometry(oblique.X, oblique.Y, oblique.Z);
  double T[9];
  BAXS30(T, oblique.X, oblique.Y, oblique.Z);
  EXPECT_FALSE(G.tooShort);
  EXPECT_EQ(std::memcmp(G.T, T, sizeof T), 0);
  expectRel(G.BL, kL, "BL");
  const BeamLineGeometry S = beamLineGeometry(coincident.X, coincident.Y, coincident.Z);
  EXPECT_TRUE(S.tooShort);
  EXPECT_EQ(S.BL, 0.0);
}

TEST_F(BeamKernel, InitialStrainVector) {
  Beam b;
  const double eps = 1e-4, E0[3] = {eps, 0, 0}, xn[6] = {0, 0.1, 0.2, 0, 0, 0};
  double F[12];
  BEAS34(F, E0, b.X, b.Y, b.Z, kSect, xn, 1, 0, 0);
  expectRel(F[0], -kE * kA * eps, "F(1)");
  expectRel(F[6], kE * kA * eps, "F(7)");
  expectRel(F[4], 0.2 * kE * kA * eps, "F(5)");
  expectRel(F[5], -0.1 * kE * kA * eps, "F(6)");
}

TEST_F(BeamKernel, SectionForcesAlongTheSpan) {
  const double q = 300, SF1[6] = {10, 20, 30, 40, 50, 60}, P[6] = {0, 0, q, q, 0, 0};
  const double D[2] = {0, 0}, zero[2] = {0, 0};
  double SF[6];
  BFAX78(SF1, P, D, kL, zero, zero, 1.0, SF);
  expectRel(SF[1], 20 + q * kL, "QY");
  expectRel(SF[5], 60 + 20 * kL + q * kL * kL / 2, "MZ");
  BFAX78(SF1, P, D, kL, zero, zero, 0.0, SF);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(SF[k], SF1[k]);
  const double s = 0.4 * kL;
  BFAX78(SF1, P, D, kL, zero, zero, 0.4, SF);
  expectRel(SF[5], 60 + 20 * s + q * s * s / 2, "MZ inside");
}

// Kernels without a length test give zeros, never NaN, for coincident ends; BEAS33 gives -1.
TEST_F(BeamKernel, CoincidentEndsGiveZerosNeverNaN) {
  Beam b;
  b.X[1] = 0;
  double M[144], G[144], D[12], F[12], hyd[8] = {};
  const double S[2] = {1, -1}, E0[3] = {1e-3, 1e-3, 1e-3};
  BEAS35(M, hyd, b.X, b.Y, b.Z, kA, kIY, 7850, kNoEcc, 0, 1, 0, 0);
  BEAS36(G, b.X, b.Y, b.Z, kSect, kNoShear, kNoCentre, kNoEcc, S, 1, 0, 0);
  BELU35(D, hyd, b.X, b.Y, b.Z, kA, 7850, 1e-4, 1, 0, 0);
  BEAS34(F, E0, b.X, b.Y, b.Z, kSect, kNoEcc, 1, 0, 0);
  EXPECT_EQ(testing::maxAbs({M, M + 144}), 0.0);
  EXPECT_EQ(testing::maxAbs({G, G + 144}), 0.0);
  EXPECT_EQ(testing::maxAbs({D, D + 12}), 0.0);
  EXPECT_EQ(testing::maxAbs({F, F + 12}), 0.0);
  double P[6] = {1, 1, 1, 1, 1, 1};
  const double DD[2] = {0, 0};
  Int ierr = 0;
  BEAS33(F, P, DD, b.X, b.Y, b.Z, kSect, kNoShear, kNoCentre, kNoCentre, kNoEcc, 0, 1, 0, 0, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(testing::maxAbs({F, F + 12}), 0.0);
}

TEST_F(BeamKernel, AxesBlockTransformationAndCrossProduct) {
  const double X[3] = {0, 1, 0}, Y[3] = {0, 0, 0}, Z[3] = {0, 0, 1};
  double T[9];
  BAXS30(T, X, Y, Z);
  const double I3[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (int k = 0; k < 9; ++k) EXPECT_EQ(T[k], I3[k]);
  // Guiding point anywhere in the half-plane gives the same axes; the other side flips y, z.
  const double X2[3] = {0, 1, 5}, Z2[3] = {0, 0, 3}, Zm[3] = {0, 0, -1};
  double T2[9], T3[9];
  BAXS30(T2, X2, Y, Z2);
  BAXS30(T3, X, Y, Zm);
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(T2[k], I3[k], 1e-15);
  EXPECT_EQ(T3[0], 1.0);
  EXPECT_EQ(T3[4], -1.0);
  EXPECT_EQ(T3[8], -1.0);
  // TRBL30 with a beam along global y moves A(1,1) to A(2,2) and A(7,7) to A(8,8).
  double A[144] = {};
  A[0] = 5;
  A[6 * 12 + 6] = 7;
  const double Ty[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};  // rows (0,1,0), (-1,0,0), (0,0,1)
  TRBL30(A, Ty, 12);
  EXPECT_EQ(A[13], 5.0);
  EXPECT_EQ(A[7 * 12 + 7], 7.0);
  EXPECT_EQ(A[0], 0.0);
  // TRBL30 with the identity symmetrises from the upper blocks and lower diagonal triangles.
  double B[36];
  for (int k = 0; k < 36; ++k) B[k] = k + 1;
  TRBL30(B, I3, 6);
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) {
      const bool sameBlock = i / 3 == j / 3;
      const int r = sameBlock ? std::max(i, j) : std::min(i, j), c = sameBlock ? std::min(i, j) : std::max(i, j);
      // Diagonal blocks from the lower triangle, off-diagonal blocks from above the diagonal.
      EXPECT_EQ(B[j * 6 + i], (sameBlock ? c * 6 + r : (i < j ? j * 6 + i : i * 6 + j)) + 1.0) << i << "," << j;
      (void)r;
    }
  const double e1[3] = {1, 0, 0}, e2[3] = {0, 1, 0};
  double C[3], U[3], len;
  CROS30(e1, e2, C, len, U);
  EXPECT_EQ(len, 1.0);
  EXPECT_EQ(C[2], 1.0);
  EXPECT_EQ(U[2], 1.0);
}

}  // namespace
}  // namespace pelmox
