// Tests of the membrane material (ELAS86 against the closed-form plane stress and plane strain
// matrices and the rotation of an anisotropic matrix), the quadrilateral guards (Jacobian
// corners, warp projector and eccentricity, fictitious stiffness by hand calculation), the flat
// element axes and the axial springs and dampers.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/datahandling_test_support.hpp"
#include "element_test_support.hpp"
#include "elements/axial_springs.hpp"
#include "elements/flat_element_axes.hpp"
#include "elements/element_warnings.hpp"
#include "common/property_index.hpp"
#include "elements/property_lookup.hpp"
#include "elements/membrane_material.hpp"
#include "elements/quadrilateral_checks.hpp"

namespace pelmox::testing {
namespace {

class ElementKernel : public ElementDataFixture {
 protected:
  void SetUp() override {
    ControlDataFixture::SetUp();
    openWithMatrixFile();
    propertyIndex.clear();
    resetWarningCounters();
    resetMatdat();
    // Superelement 1: MPLCD block at word 1 of array 12, group table at word 1 of array 57
    // (no material-transformation records), element table at word 1 of array 64.
    std::vector<Int> zeros(240, 0);
    Int ip = 1;
    NCDW01(12, ip, 80, zeros.data());
    ip = 1;
    NCDW01(56, ip, 210, zeros.data());
    const Int one[1] = {1};
    ip = 13;
    NCDW01(11, ip, 1, one);
    ip = 57;
    NCDW01(12, ip, 1, one);
    ip = 64;
    NCDW01(12, ip, 1, one);
    ip = 1;
    NCDW01(57, ip, 240, zeros.data());
    ASSERT_EQ(safe.IERR(), 0);
  }
  void TearDown() override {
    propertyIndex.clear();
    resetWarningCounters();
    resetMatdat();
    ControlDataFixture::TearDown();
  }
  static void material(Int number, Int idtype, std::vector<double> words) {
    PropertyRecord r;
    r.IREFTY = 1;
    r.IREFNO = number;
    r.IDTYPE = idtype;
    r.words = std::move(words);
    propertyIndex.add(r);
  }
};

// An element in the global x-y plane: element axes are the global ones.
const double kXG[3] = {0, 1, 0}, kYG[3] = {0, 0, 1}, kZG[3] = {0, 0, 0};

TEST_F(ElementKernel, IsotropicPlaneStressAndPlaneStrain) {
  material(3, 18, {3, 2.1e11, 0.3, 7850, 11, 1.2e-5});
  matdat.word(1) = 3;
  double D[9], delta = 1;
  Int ierr = 9;
  ELAS86(D, delta, 1, 1, 0, kXG, kYG, kZG, kIwUnit, 0, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_NEAR(D[0], 2.3076923076923077e11, 1e-4);
  EXPECT_NEAR(D[3], 0.3 * 2.3076923076923077e11, 1e-4);
  EXPECT_NEAR(D[8], 2.1e11 / 2.6, 1e-4);
  EXPECT_EQ(delta, 0.0);
  EXPECT_EQ(matdat.word(2), -1.1);
  EXPECT_EQ(matdat.word(5), 7850);
  EXPECT_EQ(matdat.word(9), 1.2e-5);
  EXPECT_EQ(matdat.word(12), 0.0);
  ELAS86(D, delta, 1, 1, 1, kXG, kYG, kZG, kIwUnit, 0, ierr);
  EXPECT_NEAR(D[0], 2.826923076923077e11, 1e-4);
  EXPECT_EQ(matdat.word(13), 0.3);
  // A record of another type: -4 without a message of its own.
  material(4, 21, {4, 1, 2});
  matdat.word(1) = 4;
  ELAS86(D, delta, 1, 1, 0, kXG, kYG, kZG, kIwUnit, 0, ierr);
  EXPECT_EQ(ierr, -4);
}

// Anisotropic: the material angle from Q, and D = T^T C T with T of PLRT30.
TEST_F(ElementKernel, AnisotropicMaterialAxes) {
  const double pi = 4 * std::atan(1.0);
  struct Case {
    double qx, qy, qz, theta;
  } cases[] = {{1, 0, 0, 0}, {-2, 0, 0.5, pi}, {0, -1, 0, 1.5 * pi}, {0, 3, 0, 0.5 * pi},
               {1, -1, 0, 1.75 * pi}};
  for (const auto& c : cases) {
    propertyIndex.clear();
    material(5, 24, {5, c.qx, c.qy, c.qz, 2700, 100, 20, 50, 5, 3, 30, 0.25, 0.2, 0, 0, 1e-5, 2e-5});
    matdat.word(1) = 5;
    double D[9], delta = 0;
    Int ierr = 9;
    ELAS86(D, delta, 1, 1, 0, kXG, kYG, kZG, kIwUnit, 0, ierr);
    ASSERT_EQ(ierr, 0) << c.theta;
    EXPECT_NEAR(delta, c.theta, 1e-12);
    double T[9];
    PLRT30(c.theta, T);
    const double C[9] = {100, 20, 5, 20, 50, 3, 5, 3, 30};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        double v = 0;
        for (int k = 0; k < 3; ++k)
          for (int l = 0; l < 3; ++l) v += T[i * 3 + k] * C[l * 3 + k] * T[j * 3 + l];
        EXPECT_NEAR(D[j * 3 + i], v, 1e-10) << c.theta << " " << i << j;
      }
    EXPECT_EQ(matdat.word(2), 1.1);
  }
  // Q along the element normal: -2 and the four lines.
  propertyIndex.clear();
  material(5, 24, {5, 0, 0, 1, 2700, 100, 20, 50, 5, 3, 30, 0.25, 0.2, 0, 0, 1e-5, 2e-5});
  double D[9], delta = 0;
  Int ierr = 0;
  ELAS86(D, delta, 1, 1, 0, kXG, kYG, kZG, kIwUnit, 0, ierr);
  EXPECT_EQ(ierr, -2);
  auto lines = printLines();
  EXPECT_TRUE(anyContains(lines, " *** ERROR in input on T-file "));
  EXPECT_TRUE(anyContains(lines, "     The vector Q in the MORSMEL record is perpendicular to the element plane."));
  EXPECT_TRUE(anyContains(lines, "     (The Q-vector is used for definition of direction for the anisotropic material.)"));
  EXPECT_TRUE(anyContains(lines, "     The material number is       5")) << [&] {
    std::string all;
    for (auto& l : lines) all += l + "\n";
    return all;
  }();
}

TEST_F(ElementKernel, FictitiousStiffnessOfTheLastFreedom) {
  // Four 6-freedom nodes, diagonal terms 12 on freedoms 4 and 5: alpha = 1e-8 * 96 / 8.
  std::vector<double> K(24 * 24, 0.0);
  for (int n = 0; n < 4; ++n) K[(6 * n + 3) * 24 + 6 * n + 3] = K[(6 * n + 4) * 24 + 6 * n + 4] = 12;
  Int ierr = 9;
  SING80(K.data(), 1, 4, 6, 1e-8, ierr);
  EXPECT_EQ(ierr, 0);
  for (int p = 0; p < 4; ++p)
    for (int q = 0; q < 4; ++q)
      EXPECT_NEAR(K[(6 * q + 5) * 24 + 6 * p + 5], p == q ? 1.2e-7 : -4.0e-8, 1e-22) << p << q;
  // A 3-freedom membrane: freedom 3 from the diagonal terms of freedoms 1 and 2.
  std::vector<double> M(9 * 9, 0.0);
  for (int n = 0; n < 3; ++n) M[(3 * n) * 9 + 3 * n] = M[(3 * n + 1) * 9 + 3 * n + 1] = 2;
  SING80(M.data(), 1, 3, 3, 1e-8, ierr);
  EXPECT_NEAR(M[8 * 9 + 8], 1e-8 * 12 / 6, 1e-22);
  EXPECT_NEAR(M[8 * 9 + 2], -1e-8 * 12 / 6 / 2, 1e-22);
}

TEST_F(ElementKernel, QuadrilateralCornerCheckAndWarpMatrices) {
  Int ierr = 9;
  const double sqX[4] = {0, 1, 1, 0}, sqY[4] = {0, 0, 1, 1};
  JCQU80(1, 1, 101, sqX, sqY, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(warningCounters.WARNCT[15] + warningCounters.WARNCT[16], 0);
  // Trapezoid with corner determinants 5/4 and 1/4: ratio 5 above the default 4.
  const double tX[4] = {0, 5, 1, 0}, tY[4] = {0, 0, 1, 1};
  JCQU80(1, 1, 102, tX, tY, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(warningCounters.WARNCT[16], 1);
  // Concave at corner 3: warning 16 once, the value line, no warning 17.
  const double cX[4] = {0, 2, 0.5, 0}, cY[4] = {0, 0, 0.5, 2};
  JCQU80(1, 1, 103, cX, cY, ierr);
  EXPECT_EQ(warningCounters.WARNCT[15], 1);
  EXPECT_EQ(warningCounters.WARNCT[16], 1);
  EXPECT_TRUE(anyContains(iwLines(), "     The Jacobian determinant is"));
  // A flat element: ECCT is the identity, PROJ removes rigid motions.
  const double x[4] = {0, 2, 2, 0}, y[4] = {0, 0, 1, 1}, z[4] = {0, 0, 0, 0}, zw[4] = {0, 0, 0.1, 0};
  std::vector<double> E(24 * 24), A(24 * 24), ata(36), atai(36), aat(24 * 6), P(24 * 24);
  WECC80(1, 4, 24, z, E.data(), ierr);
  for (int i = 0; i < 24; ++i)
    for (int j = 0; j < 24; ++j) EXPECT_EQ(E[j * 24 + i], i == j ? 1.0 : 0.0);
  WECC80(1, 4, 24, zw, E.data(), ierr);
  EXPECT_EQ(E[(12 + 4) * 24 + 12], -0.1);
  EXPECT_EQ(E[(12 + 3) * 24 + 13], 0.1);
  WPRO80(1, 4, 24, x, y, zw, A.data(), ata.data(), atai.data(), aat.data(), P.data(), ierr);
  ASSERT_EQ(ierr, 0);
  for (int mode = 0; mode < 6; ++mode) {
    std::vector<double> u(24, 0.0);
    for (int i = 0; i < 24; ++i) u[i] = A[mode * 24 + i];
    for (int i = 0; i < 24; ++i) {
      double v = 0;
      for (int j = 0; j < 24; ++j) v += P[j * 24 + i] * u[j];
      EXPECT_NEAR(v, 0.0, 1e-12) << mode << " " << i;
    }
  }
}

TEST_F(ElementKernel, FlatElementAxesAndPlaneRotation) {
  double T[9];
  Int ierr = 0;
  const double X[3] = {0, 1, 0.3}, Y[3] = {0, 0, 2}, Z[3] = {0, 0, 0};
  DIRC30(T, X, Y, Z, kIwUnit, ierr);
  EXPECT_EQ(ierr, 0);
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(T[k], k % 4 == 0 ? 1.0 : 0.0, 1e-15);
  const double Xc[3] = {1, 1, 2}, Xl[3] = {0, 1, 2};
  DIRC30(T, Xc, Y, Z, kIwUnit, ierr);
  EXPECT_EQ(ierr, -3);
  const double Yl[3] = {0, 0, 0};
  DIRC30(T, Xl, Yl, Z, kIwUnit, ierr);
  EXPECT_EQ(ierr, -3);
  auto lines = printLines();
  EXPECT_TRUE(anyContains(lines, " *** ERROR *** Bad element shape"));
  EXPECT_TRUE(anyContains(lines, "               Local X-axis cannot be defined"));
  EXPECT_TRUE(anyContains(lines, "               Coinciding nodes or three nodes on a straight line"));
  EXPECT_TRUE(anyContains(iwLines(), " *** ERROR RETURN FROM DIRC30"));
  PLRT30(2 * std::atan(1.0), T);
  const double want[9] = {0, 1, 0, 1, 0, 0, 0, 0, -1};
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(T[k], want[k], 1e-15);
}

TEST_F(ElementKernel, AxialSpringsAndDampers) {
  UnitCapture out;
  double K[36];
  Int ierr = 0;
  const double Xs[2] = {1000, 1000.0005}, Y0[2] = {0, 0}, Z0[2] = {0, 0};
  AXIS88(K, Xs, Y0, Z0, 5.0, 8, out.kUnit, 0, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_TRUE(out.contains("*** ERROR RETURN FROM AXIS88 ***"));
  const double X[2] = {0, 2};
  const double k = 3.0e6;
  AXIS88(K, X, Y0, Z0, k, 8, out.kUnit, 0, ierr);
  ASSERT_EQ(ierr, 0);
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) {
      const double want = (i % 3 == 0 && j % 3 == 0) ? (i == j ? k : -k) : 0.0;
      EXPECT_EQ(K[j * 6 + i], want) << i << "," << j;
    }
  double Kd[36];
  AXDA88(Kd, X, Y0, Z0, k, 8, out.kUnit, 0, ierr);
  for (int i = 0; i < 36; ++i) EXPECT_EQ(Kd[i], K[i]);
  // Two freedoms per node, nodes apart only in z: a length, but every term zero.
  const double Zs[2] = {0, 1};
  double K4[16];
  AXIS89(K4, Y0, Y0, Zs, k, 8, out.kUnit, 0, ierr);
  EXPECT_EQ(ierr, 0);
  for (double v : K4) EXPECT_EQ(v, 0.0);
  // An inclined spring: c/L^2 d d^T on (x, y).
  const double Xi[2] = {0, 3}, Yi[2] = {0, 4};
  AXDA89(K4, Xi, Yi, Z0, 25.0, 8, out.kUnit, 0, ierr);
  EXPECT_NEAR(K4[0], 9.0, 1e-12);
  EXPECT_NEAR(K4[4], 12.0, 1e-12);
  EXPECT_NEAR(K4[10], 9.0, 1e-12);
  EXPECT_NEAR(K4[8], -9.0, 1e-12);
}

}  // namespace
}  // namespace pelmox::testing
