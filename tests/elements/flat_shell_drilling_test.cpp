// The drilling freedoms of the flat shells in their element stiffness as the element driver
// forms it: FTAS, FQAS and FQUS tie the mean of their drilling rotations to the rotation of
// their membrane (without it the rotations turning against a rigid in-plane rotation carry only
// the drilling membrane's 1e-12 penalty), so that only the six rigid motions are free; FQUS,
// whose membrane has no drilling freedom, holds the differences of its drilling rotations by
// 1e-6 G t A sum (rz_i - mean)^2 (before, by the artificial block alone, SINGK times the
// bending); FTRS leaves them to that block. Truth: the eigenvalues by LAPACK dsyev, linear
// membrane fields and rigid motions by hand, the tie's energy G t A.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "common/datahandling_test_support.hpp"
#include "element_test_support.hpp"
#include "elements/zorvu/flat_quad_shell.hpp"
#include "elements/zorvu/flat_triangle_shell.hpp"
#include "solid_test_support.hpp"

namespace pelmox {
namespace {

class FlatShellDrilling : public testing::DhsFixture {};

using testing::planeStress;

// The element stiffness of ELTYP as the driver stores it in local axes (SINGK 1e-8); without
// TIE the kernel's alone, without HOLD FQUS's without the hold of its relative drilling.
std::vector<double> elementStiffness(int eltyp, const double* X, const double* Y, double th,
                                     const double* CT, bool tie, bool hold = true) {
  Int e = 0;
  if (eltyp == 25 || eltyp == 59) {
    std::vector<double> EK(324);
    FTRS31(X, Y, th, CT, 1e-8, EK.data(), eltyp == 59 ? 2220 : 0, 1, -1, 0, e);
    EXPECT_EQ(e, 0);
    if (tie) {
      EXPECT_TRUE(tieTriangleDrillingToMembrane(EK.data(), X, Y, CT, th));
    }
    return EK;
  }
  std::vector<double> EK(576), A1(32), ADQ(36);
  FQUS31(0, X, Y, th, CT, 1e-8, EK.data(), eltyp == 60 ? 1220 : 0, 1, -1, 0, e, A1.data(), ADQ.data());
  EXPECT_EQ(e, 0);
  if (tie) {
    EXPECT_TRUE(tieDrillingToMembrane(EK.data(), X, Y, CT, th));
  }
  if (tie && hold && eltyp == 24) {
    EXPECT_TRUE(holdRelativeDrilling(EK.data(), X, Y, CT, th));
  }
  return EK;
}

TEST_F(FlatShellDrilling, OnlyTheRigidMotionsAreFree) {
  // Eigenvalues below 1e-10 of the largest, for a thick (t/L 1/6) and a thin (1/150) element of
  // the roof's material. The drilling membranes: 7 without the tie (measured 2.7e-13), 6 with it
  // (the next at 2e-3 and 3e-6 of the largest). FTRS and FQUS without its hold: their n - 1
  // differences of the drilling rotations at SINGK times the bending (4e-11 and 7e-14, 7e-11 and
  // 1e-13); FQUS with it 6.
  const auto CT = planeStress(4.32e8, 0.0);
  const double XT[3] = {0, 1.5, 0.4}, YT[3] = {0, 0, 1.1};
  const double XQ[4] = {0, 1.5, 1.7, 0.2}, YQ[4] = {0, 0, 1.1, 1.0};
  struct Case {
    const char* name;
    int eltyp;
    bool tie;
    int zero;
    bool hold = true;
  } cases[] = {{"FTAS kernel alone", 59, false, 7},  {"FTAS", 59, true, 6},
               {"FQAS kernel alone", 60, false, 7},  {"FQAS", 60, true, 6},
               {"FTRS", 25, false, 9},               {"FQUS kernel and tie alone", 24, true, 9, false},
               {"FQUS", 24, true, 6}};
  for (const auto& c : cases)
    for (double th : {0.25, 0.01}) {
      SCOPED_TRACE(std::string(c.name) + " t " + std::to_string(th));
      const bool quad = c.eltyp == 24 || c.eltyp == 60;
      const int N = quad ? 24 : 18;
      const auto EK = elementStiffness(c.eltyp, quad ? XQ : XT, quad ? YQ : YT, th, CT.data(), c.tie, c.hold);
      EXPECT_EQ(testing::nullity(EK, N, 1e-10), c.zero);
    }
}

TEST_F(FlatShellDrilling, TheTieLeavesLinearMembraneFieldsAndRigidMotionsFree) {
  // Linear fields u = a x + b y, v = c x + d y with rz = (c - b)/2 at every node, the rigid
  // in-plane rotation among them: no force from the tie; the rotation none from the whole element
  // beyond the drilling membrane's 1e-12 penalty. A drilling spin rz = 1 alone: energy G t A.
  const auto CT = planeStress(1000.0, 0.3);
  const double th = 0.2;
  const double XT[3] = {0, 2, 0.7}, YT[3] = {0, 0, 1.4};
  const double XQ[4] = {0, 2, 2.4, 0.3}, YQ[4] = {0, 0, 1.6, 1.1};
  struct Field {
    const char* name;
    double a, b, c, d;
  } fields[] = {{"rotation", 0, -1, 1, 0}, {"stretch and shear", 1e-3, 2e-3, -5e-4, 3e-3}};
  for (int eltyp : {59, 60}) {
    SCOPED_TRACE(eltyp);
    const bool quad = eltyp == 60;
    const int n = quad ? 4 : 3, N = 6 * n;
    const double *X = quad ? XQ : XT, *Y = quad ? YQ : YT;
    const auto K = elementStiffness(eltyp, X, Y, th, CT.data(), false);
    const auto tied = elementStiffness(eltyp, X, Y, th, CT.data(), true);
    std::vector<double> tie(tied.size());
    for (std::size_t i = 0; i < tie.size(); ++i) tie[i] = tied[i] - K[i];
    const double big = testing::maxAbs(tied);
    for (const auto& f : fields) {
      const auto q = testing::linearMembraneField(X, Y, n, f.a, f.b, f.c, f.d);
      EXPECT_LT(testing::largestForce(tie, q), 1e-13 * big) << f.name;
      if (f.a == 0) {
        EXPECT_LT(testing::largestForce(tied, q), 1e-10 * big) << f.name;
      }
    }
    std::vector<double> spin(static_cast<std::size_t>(N), 0.0);
    for (int k = 0; k < n; ++k) spin[static_cast<std::size_t>(6 * k + 5)] = 1.0;
    const double energy = testing::energyOf(tie, spin);
    const double area = quad ? 0.5 * ((X[2] - X[0]) * (Y[3] - Y[1]) - (X[3] - X[1]) * (Y[2] - Y[0]))
                             : 0.5 * X[1] * Y[2];
    EXPECT_NEAR(energy, CT[8] * th * area, 1e-12 * CT[8] * th * area);
  }
  // Corners running clockwise: nothing added.
  const double Xc[3] = {0, 0.7, 2}, Yc[3] = {0, 1.4, 0};
  std::vector<double> EK(324, 1.5);
  EXPECT_FALSE(tieTriangleDrillingToMembrane(EK.data(), Xc, Yc, CT.data(), th));
  EXPECT_EQ(EK, std::vector<double>(324, 1.5));
}

TEST_F(FlatShellDrilling, FqusHoldsTheDifferencesOfItsDrillingRotations) {
  // FQUS as the driver forms it, a rectangle and a distorted quadrilateral, thick (t/L 1/6) and
  // thin (1/150), in a material with and without Poisson's ratio: dsyev finds the six rigid
  // motions below 1e-10 of the largest eigenvalue and nothing else below 1e-8 (measured 2.7e-7
  // at the least; before, three at 4e-11 .. 1e-13). The hold alone (the element's matrix less
  // the kernel's with the tie) by hand: the drilling differences rz = (1, -1, 0, 0) and
  // (1, 1, -1, -1) have the energy 1e-6 G t A sum (rz_i - mean)^2, a uniform spin, a rigid
  // motion and a constant strain state with its rotation at every node none.
  struct Shape {
    const char* name;
    double X[4], Y[4];
  } shapes[] = {{"rectangle", {0, 1.5, 1.5, 0}, {0, 0, 1.1, 1.1}},
                {"distorted", {0, 1.5, 1.7, 0.2}, {0, 0, 1.1, 1.0}}};
  for (const auto& [E, nu] : {std::pair{4.32e8, 0.0}, std::pair{2.1e11, 0.3}}) {
    const auto CT = planeStress(E, nu);
    for (const auto& s : shapes)
      for (double th : {0.25, 0.01}) {
        SCOPED_TRACE(std::string(s.name) + " t " + std::to_string(th) + " nu " + std::to_string(nu));
        const auto K = elementStiffness(24, s.X, s.Y, th, CT.data(), true);
        const auto w = testing::symmetricEigenvalues(K, 24);
        for (int i = 0; i < 6; ++i) EXPECT_LT(std::fabs(w[static_cast<std::size_t>(i)]), 1e-10 * w[23]) << i;
        EXPECT_GT(w[6], 1e-8 * w[23]);
        const auto without = elementStiffness(24, s.X, s.Y, th, CT.data(), true, false);
        std::vector<double> hold(K.size());
        for (std::size_t i = 0; i < hold.size(); ++i) hold[i] = K[i] - without[i];
        const double area = 0.5 * ((s.X[2] - s.X[0]) * (s.Y[3] - s.Y[1]) - (s.X[3] - s.X[1]) * (s.Y[2] - s.Y[0]));
        const double k = 1e-6 * CT[8] * th * area;
        struct Drill {
          double rz[4], energy;  // sum (rz_i - mean)^2
        } drills[] = {{{1, -1, 0, 0}, 2.0}, {{1, 1, -1, -1}, 4.0}, {{1, 1, 1, 1}, 0.0}, {{0.3, 0, -0.2, 0.5}, 0.29}};
        for (const auto& d : drills) {
          std::vector<double> q(24, 0.0);
          for (int n = 0; n < 4; ++n) q[static_cast<std::size_t>(6 * n + 5)] = d.rz[n];
          EXPECT_NEAR(testing::energyOf(hold, q), k * d.energy, 1e-9 * k) << d.rz[0] << " " << d.rz[1];
        }
        const double big = testing::maxAbs(K);
        for (const auto& f : {std::array<double, 4>{0, -1, 1, 0}, std::array<double, 4>{1e-3, 2e-3, -5e-4, 3e-3}}) {
          const auto q = testing::linearMembraneField(s.X, s.Y, 4, f[0], f[1], f[2], f[3]);
          EXPECT_LT(testing::largestForce(hold, q), 1e-14 * big);
        }
        // Nothing but the four rz terms.
        for (int j = 0; j < 24; ++j)
          for (int i = 0; i < 24; ++i)
            if (i % 6 != 5 || j % 6 != 5) {
              EXPECT_EQ(hold[static_cast<std::size_t>(i + 24 * j)], 0.0) << i << " " << j;
            }
      }
  }
  // Corners running clockwise: nothing added.
  const double Xc[4] = {0, 0.2, 1.7, 1.5}, Yc[4] = {0, 1.0, 1.1, 0};
  const auto CT = planeStress(1000.0, 0.3);
  std::vector<double> EK(576, 1.5);
  EXPECT_FALSE(holdRelativeDrilling(EK.data(), Xc, Yc, CT.data(), 0.1));
  EXPECT_EQ(EK, std::vector<double>(576, 1.5));
}

TEST_F(FlatShellDrilling, FtrsRotationAboutTheNormalIsUncoupled) {
  // FTRS's membrane has no drilling freedom: the rotations rz couple to no other freedom, and
  // among themselves only by the artificial block k [1 -1/2 -1/2; ...], k = SINGK times the
  // smallest rotational bending diagonal, whose eigenvalues are 0 (the three turning together)
  // and 3k/2 twice (by hand). A model must hold that rotation where the structure does not.
  const auto CT = planeStress(2.1e11, 0.3);
  const double X[3] = {0, 1.5, 0.4}, Y[3] = {0, 0, 1.1};
  for (double th : {0.25, 0.01}) {
    SCOPED_TRACE(th);
    const auto EK = elementStiffness(25, X, Y, th, CT.data(), false);
    auto ek = [&](int r, int c) { return EK[static_cast<std::size_t>(r + 18 * c)]; };
    double k = ek(3, 3);
    for (int node = 0; node < 3; ++node) k = std::min({k, ek(6 * node + 3, 6 * node + 3), ek(6 * node + 4, 6 * node + 4)});
    k *= 1e-8;
    std::vector<double> block(9);
    for (int a = 0; a < 3; ++a) {
      for (int b = 0; b < 3; ++b) block[static_cast<std::size_t>(a + 3 * b)] = ek(6 * a + 5, 6 * b + 5);
      for (int f = 0; f < 18; ++f) {
        if (f % 6 == 5) continue;
        EXPECT_EQ(ek(6 * a + 5, f), 0.0) << a << " " << f;
        EXPECT_EQ(ek(f, 6 * a + 5), 0.0) << a << " " << f;
      }
    }
    const auto w = testing::symmetricEigenvalues(block, 3);
    EXPECT_NEAR(w[0], 0.0, 1e-14 * k);
    EXPECT_NEAR(w[1], 1.5 * k, 1e-12 * k);
    EXPECT_NEAR(w[2], 1.5 * k, 1e-12 * k);
  }
}

}  // namespace
}  // namespace pelmox
