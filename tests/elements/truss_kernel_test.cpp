// Tests of the 2-node truss kernels against closed forms and against the translational part of
// the beam stiffness without bending and torsion.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "element_test_support.hpp"
#include "elements/zorvu/beam_stiffness.hpp"
#include "elements/zorvu/truss.hpp"

namespace pelmox {
namespace {

constexpr double kE = 210e9, kA = 0.01;

TEST(TrussKernel, StiffnessAlongXAndAtAnyOrientation) {
  const double X[2] = {0, 2}, Y[2] = {0, 0}, Z[2] = {0, 0};
  double K[36];
  Int ierr = 9;
  TESS31(K, X, Y, Z, kE, kA, 1, 0, 0, ierr);
  ASSERT_EQ(ierr, 0);
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) {
      double want = 0;
      if (i % 3 == 0 && j % 3 == 0) want = (i == j ? 1 : -1) * kE * kA / 2;
      EXPECT_EQ(K[j * 6 + i], want) << i << "," << j;
    }
  // The translations of the beam stiffness with IY = IZ = IT = 0 (guiding point off the axis).
  const double Xs[3] = {1, 2.2, 0}, Ys[3] = {-1, 0.5, 3}, Zs[3] = {0.5, 2.0, -2};
  const double sect[6] = {kE, 80e9, kA, 0, 0, 0}, zero2[2] = {0, 0}, zero6[6] = {0, 0, 0, 0, 0, 0};
  double B[144];
  BEAS31(B, Xs, Ys, Zs, sect, zero2, zero2, zero6, 1, 0, 0, ierr);
  TESS31(K, Xs, Ys, Zs, kE, kA, 1, 0, 0, ierr);
  const int map[6] = {0, 1, 2, 6, 7, 8};
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j)
      EXPECT_NEAR(K[j * 6 + i], B[map[j] * 12 + map[i]], 1e-10 * kE * kA) << i << "," << j;
}

TEST(TrussKernel, MassStressAndInitialStrain) {
  const double X[2] = {0, 3}, Y[2] = {0, 4}, Z[2] = {0, 0};  // L = 5, n = (0.6, 0.8, 0)
  const double rho = 7850, m = rho * kA * 5;
  double M[36];
  Int ierr = 9;
  TESS35(M, X, Y, Z, rho, kA, 1, 1, 0, 0, ierr);
  EXPECT_EQ(ierr, 0);
  for (int k = 0; k < 36; ++k) EXPECT_EQ(M[k], k < 6 ? m / 2 : 0.0) << k;
  TESS35(M, X, Y, Z, rho, kA, 0, 1, 0, 0, ierr);
  for (int i = 0; i < 6; ++i) {
    double s = 0;
    for (int j = 0; j < 6; ++j) s += M[j * 6 + i];
    EXPECT_NEAR(s, m / 2, 1e-12 * m) << i;
  }
  const double zero[6] = {}, eps0 = 1e-4, sig0 = 5e6;
  double sig = 0;
  TESS32(sig, zero, eps0, sig0, X, Y, Z, kE);
  EXPECT_EQ(sig, sig0 - kE * eps0);
  // Node 2 moved 1e-3 along the bar: strain 2e-4.
  const double V[6] = {0, 0, 0, 0.6e-3, 0.8e-3, 0.0};
  TESS32(sig, V, eps0, sig0, X, Y, Z, kE);
  EXPECT_NEAR(sig, sig0 + kE * (2e-4 - eps0), 1e-9 * kE * 2e-4);
  double F[6];
  TESS34(F, X, Y, Z, kA, kE, eps0);
  EXPECT_NEAR(F[0], -kE * kA * eps0 * 0.6, 1e-6);
  EXPECT_NEAR(F[4], kE * kA * eps0 * 0.8, 1e-6);
}

TEST(TrussKernel, ZeroLengthIsRefusedAndGivesNoNaN) {
  testing::UnitCapture out;
  const double X[2] = {1, 1}, Y[2] = {2, 2}, Z[2] = {3, 3};
  double K[36];
  Int ierr = 0;
  TESS31(K, X, Y, Z, kE, kA, 17, out.kUnit, 0, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_TRUE(out.contains(" *** ERROR RETURN FROM TESS31 ***"));
  EXPECT_TRUE(out.contains("     ELEMENT       17   IN ERROR"));
  const double V[6] = {1, 2, 3, 4, 5, 6};
  double sig = 0, F[6];
  TESS32(sig, V, 1e-4, 0, X, Y, Z, kE);
  EXPECT_EQ(sig, -kE * 1e-4);
  TESS34(F, X, Y, Z, kA, kE, 1e-4);
  for (double f : F) EXPECT_EQ(f, 0.0);
}

// TESS34 and its two steps (direction, then the load of each strain) against the load written
// out from its definition, F = -/+ E A eps0 d / |d| with |d| = sqrt(d.d), bit for bit, over a
// table of bars; a bar too short to define d gives no direction and TESS34 zeros.
TEST(TrussKernel, StrainLoadInTwoStepsEqualsTheWholeLoadBitForBit) {
  struct Bar {
    const char* name;
    double X[2], Y[2], Z[2];
    bool defined;
  };
  const Bar bars[] = {
      {"along x", {0, 2}, {0, 0}, {0, 0}, true},
      {"3-4-12, L 13", {1, 4}, {-2, 2}, {0.5, 12.5}, true},
      {"backwards, oblique", {7.25, -1.5}, {3.0, 0.1}, {-2.0, -9.75}, true},
      {"far from the origin", {1e5, 1e5 + 0.3}, {-2e5, -2e5 + 0.7}, {3e4, 3e4 - 0.11}, true},
      {"tiny coordinates", {1e-9, 3e-9}, {0, 1e-9}, {2e-9, 0}, true},
      {"zero length", {1, 1}, {2, 2}, {3, 3}, false},
      {"below the length test", {1e7, 1e7 + 1e-3}, {0, 0}, {0, 0}, false},
      // The bound: 1e-6 (NUMCON word 33) times the sum of the absolute coordinates, about 20.
      {"just below the bound", {1e7, 1e7 + 15}, {0, 0}, {0, 0}, false},
      {"just above the bound", {1e7, 1e7 + 25}, {0, 0}, {0, 0}, true},
  };
  const double strains[] = {1e-4, -3.5e-5, 0.0, 1.0 / 3.0};
  auto same = [](const double* a, const double* b, int n) { return std::memcmp(a, b, n * sizeof(double)) == 0; };
  for (const Bar& b : bars) {
    double n[3] = {9, 9, 9};
    const bool defined = trussDirection(b.X, b.Y, b.Z, n);
    EXPECT_EQ(defined, b.defined) << b.name;
    const double d[3] = {b.X[1] - b.X[0], b.Y[1] - b.Y[0], b.Z[1] - b.Z[0]};
    const double L = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (double eps0 : strains) {
      double whole[6], steps[6], want[6] = {};
      TESS34(whole, b.X, b.Y, b.Z, kA, kE, eps0);
      if (b.defined) {
        for (int i = 0; i < 3; ++i) {
          want[i] = -kE * kA * eps0 * (d[i] / L);
          want[i + 3] = kE * kA * eps0 * (d[i] / L);
        }
        trussStrainLoad(steps, n, kA, kE, eps0);
        EXPECT_TRUE(same(steps, want, 6)) << b.name << " eps0 " << eps0;
      }
      EXPECT_TRUE(same(whole, want, 6)) << b.name << " eps0 " << eps0;
    }
  }
}

}  // namespace
}  // namespace pelmox
