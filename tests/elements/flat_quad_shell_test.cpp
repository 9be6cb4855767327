// Tests of the flat quadrilateral shell's stiffness (FQUS31). Truth: the null space by dsyev (the
// six rigid motions and the uniform drilling rotation), the drilling block written out by hand.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "element_test_support.hpp"
#include "elements/zorvu/flat_quad_shell.hpp"
#include "solid_test_support.hpp"

namespace pelmox {
namespace {

class FlatQuadShell : public testing::DhsFixture {};

std::array<double, 9> planeStress(double E, double nu) {
  const double f = E / (1 - nu * nu);
  return {f, nu * f, 0.0, nu * f, f, 0.0, 0.0, 0.0, f * (1 - nu) / 2};
}

TEST_F(FlatQuadShell, RigidMotionsAndTheDrillingBlock) {
  const double X[4] = {0, 2, 2.4, 0.3}, Y[4] = {0, 0, 1.6, 1.1};
  const auto CT = planeStress(1000.0, 0.3);
  for (Int ishear : {0, 1}) {
    SCOPED_TRACE("ISHEAR " + std::to_string(ishear));
    std::vector<double> EK(576), A1(32), ADQ(36);
    Int ierr = 5;
    FQUS31(ishear, X, Y, 0.2, CT.data(), 1e-3, EK.data(), 0, 1, 0, 0, ierr, A1.data(), ADQ.data());
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(testing::nullity(EK, 24), 7);
    const double k = EK[5 + 24 * 5];
    EXPECT_GT(k, 0.0);
    for (int i = 5; i < 24; i += 6) {
      double row = 0.0;
      for (int j = 0; j < 24; ++j) {
        EXPECT_EQ(EK[i + 24 * j], EK[j + 24 * i]);
        if (j % 6 == 5) {
          EXPECT_DOUBLE_EQ(EK[i + 24 * j], i == j ? k : -k / 3);
        } else {
          EXPECT_EQ(EK[i + 24 * j], 0.0);
        }
        row += EK[i + 24 * j];
      }
      EXPECT_NEAR(row, 0.0, 1e-15 * k);
    }
    // k is SINGK times the smallest rotational bending diagonal.
    double smallest = 1e300;
    for (int n = 0; n < 4; ++n)
      for (int r : {3, 4}) smallest = std::min(smallest, EK[(6 * n + r) * 25]);
    EXPECT_NEAR(k, 1e-3 * smallest, 1e-15 * smallest);
  }
}

TEST_F(FlatQuadShell, RefusedElements) {
  const auto CT = planeStress(1000.0, 0.3);
  std::vector<double> EK(576), A1(32), ADQ(36);
  auto run = [&](std::array<double, 4> X, std::array<double, 4> Y, Int ielvrs) {
    return [&, X, Y, ielvrs](Int u) {
      Int ierr = 0;
      FQUS31(0, X.data(), Y.data(), 0.2, CT.data(), 1e-8, EK.data(), ielvrs, 4, 0, u, ierr,
             A1.data(), ADQ.data());
      return ierr;
    };
  };
  const testing::RefusalCase cases[] = {
      {"dart", run({0, 4, 1, 0}, {0, 0, 1, 4}, 0), -1, "     UNPERMISSABLE ELEMENT SHAPE"},
      {"clockwise", run({0, 2, 2, 0}, {0, 0, -1, -1}, 0), -2, " *** ERROR RETURN FROM FQUS31 ***"},
      {"dart with the drilling membrane", run({0, 4, 1, 0}, {0, 0, 1, 4}, 1220), -1,
       " *** ERROR RETURN FROM FQUS31 ***"},
  };
  testing::expectRefusals(cases);
}

}  // namespace
}  // namespace pelmox
