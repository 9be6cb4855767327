// LineIntegrationKernels: SECB33 and EDGI30 against closed forms. A uniform load q on a straight
// 3-node line of length l has the consistent forces ql/6, 2ql/3, ql/6; the integrals of the
// quadratic line functions' products along an edge of length l are l/30 [[4,2,-1],[2,16,2],
// [-1,2,4]]; a uniform load's resultant is q times the line's length.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "elements/element_test_support.hpp"
#include "elements/zorvu/line_integration.hpp"

namespace pelmox::testing {
namespace {

class LineIntegrationKernels : public ElementDataFixture {};

const Int kNodes[3] = {11, 12, 13};

TEST_F(LineIntegrationKernels, Secb33UniformLoadOnAStraightLine) {
  const Real l = 2.0, q = 3.0;
  // The line runs along (1, 2, 2)/3 from (1, 1, 1).
  Real X[3], Y[3], Z[3];
  for (int k = 0; k < 3; ++k) {
    X[k] = 1.0 + k * l / 2 / 3, Y[k] = 1.0 + 2 * k * l / 2 / 3, Z[k] = 1.0 + 2 * k * l / 2 / 3;
  }
  const Real S[9] = {q, q, q, -q, -q, -q, 2 * q, 2 * q, 2 * q};
  struct Case {
    Int ngp;
    Real share[3];  // of q l at the nodes
  };
  const Case cases[] = {{1, {0, 1, 0}}, {2, {1.0 / 6, 2.0 / 3, 1.0 / 6}},
                        {3, {1.0 / 6, 2.0 / 3, 1.0 / 6}}, {4, {1.0 / 6, 2.0 / 3, 1.0 / 6}}};
  for (const Case& c : cases) {
    Real F[9];
    Int e = 9;
    SECB33(F, S, X, Y, Z, c.ngp, kNodes, 0, 0, e);
    ASSERT_EQ(e, 0) << c.ngp;
    const Real comp[3] = {1, -1, 2};
    for (int j = 0; j < 3; ++j)
      for (int d = 0; d < 3; ++d)
        EXPECT_NEAR(F[3 * j + d], comp[d] * q * l * c.share[j], 1e-13 * q * l) << c.ngp << " node " << j;
  }
}

// The resultant of a uniform load on a quarter circle's 3-node line (R = 2) equals q times the
// length of that line, integrated independently with a 20000-interval Simpson rule. The line's
// speed |J| is not a polynomial, so the 4-point rule is exact only to about 2e-5 here (the
// 2-point rule to about 1e-3).
TEST_F(LineIntegrationKernels, Secb33ResultantOnACurvedLine) {
  const Real R = 2.0, q = 5.0, s2 = std::sqrt(0.5);
  const Real X[3] = {R, R * s2, 0}, Y[3] = {0, R * s2, R}, Z[3] = {0, 0, 0};
  const Real S[9] = {0, 0, 0, 0, 0, 0, q, q, q};
  auto speed = [&](Real xi) {
    const Real dN[3] = {xi - 0.5, -2 * xi, xi + 0.5};
    Real t[2] = {0, 0};
    for (int k = 0; k < 3; ++k) t[0] += X[k] * dN[k], t[1] += Y[k] * dN[k];
    return std::hypot(t[0], t[1]);
  };
  const int n = 20000;
  Real length = speed(-1) + speed(1);
  for (int i = 1; i < n; ++i) length += (i % 2 ? 4 : 2) * speed(-1 + 2.0 * i / n);
  length *= 2.0 / n / 3;
  Real F[9];
  Int e = 9;
  SECB33(F, S, X, Y, Z, 4, kNodes, 0, 0, e);
  ASSERT_EQ(e, 0);
  EXPECT_NEAR(F[2] + F[5] + F[8], q * length, 5e-5 * q * length);
  SECB33(F, S, X, Y, Z, 2, kNodes, 0, 0, e);
  EXPECT_GT(std::fabs(F[2] + F[5] + F[8] - q * length), 5e-5 * q * length) << "2 points are coarser";
  EXPECT_EQ(F[0] + F[1] + F[3] + F[4] + F[6] + F[7], 0.0);
}

// Point counts outside 1..4 are refused (the Gauss tables hold no more); edges and lines
// outside 1..6 too.
TEST_F(LineIntegrationKernels, CountsOutsideTheTablesAreRefused) {
  const Real X[8] = {}, S[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
  for (Int ngp : {0, 5}) {
    Real F[9];
    Int e = 9;
    SECB33(F, S, X, X, X, ngp, kNodes, 7, 0, e);
    EXPECT_EQ(e, -1) << ngp;
    for (Real f : F) EXPECT_EQ(f, 0.0) << ngp;
  }
  const Int nodes[3] = {3, 4, 5};
  struct Case {
    Int iopt, k, ngeta, ngxi;
  };
  for (const Case& c : {Case{-3, 1, 3, 5}, Case{3, 4, 0, 3}, Case{-3, 7, 3, 3}, Case{-4, 1, 3, 3}}) {
    std::vector<Real> FE(24 * 7, -1.0);
    Int e = 9;
    EDGI30(FE.data(), X, X, X, X, X, nodes, c.iopt, c.k, c.ngeta, c.ngxi, e);
    EXPECT_EQ(e, -1) << c.iopt << " " << c.k;
    for (Real v : FE) EXPECT_EQ(v, -1.0) << "nothing written";
  }
  EXPECT_TRUE(anyContains(iwLines(), " *** ERROR RETURN FROM EDGI30"));
}

// A flat square face of side l, nodes round the perimeter from (-1, -1): 1 (-1,-1), 2 (-1,0),
// 3 (-1,1), 4 (0,1), 5 (1,1), 6 (1,0), 7 (1,-1), 8 (0,-1) in (xi, eta).
class SquareFace : public LineIntegrationKernels {
 protected:
  const Real l = 3.0;
  Real XIN[8] = {-1, -1, -1, 0, 1, 1, 1, 0}, ETAN[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
  Real X[8], Y[8], Z[8];
  void SetUp() override {
    LineIntegrationKernels::SetUp();
    for (int k = 0; k < 8; ++k) X[k] = 0.5 * l * XIN[k] + 4, Y[k] = 0.5 * l * ETAN[k], Z[k] = 2;
  }
};

TEST_F(SquareFace, Edgi30EdgeIntegralsOfTheLineFunctions) {
  const Int edge[3] = {3, 4, 5};  // eta = +1, node 4 the middle
  const Real m[3][3] = {{4, 2, -1}, {2, 16, 2}, {-1, 2, 4}};
  for (Int ngxi : {3, 4}) {
    std::vector<Real> FE(24, 9.0);
    Int e = 9;
    EDGI30(FE.data(), X, Y, Z, ETAN, XIN, edge, -3, 1, ngxi, ngxi, e);
    ASSERT_EQ(e, 0);
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 3; ++c) {
        const Real want = r < 3 ? l / 30 * m[r][c] : 0.0;
        EXPECT_NEAR(FE[static_cast<std::size_t>(r + 8 * c)], want, 1e-13 * l) << ngxi << " (" << r << "," << c << ")";
      }
  }
}

// The centre line xi = 0 (K 5, eta runs) through nodes 4 and 8: the third column stays zero;
// the shape functions sum to 1, so each column sums to the integral of its line function, l/2.
TEST_F(SquareFace, Edgi30CentreLineLeavesTheThirdColumnZero) {
  const Int line[2] = {4, 8};
  std::vector<Real> FE(24 * 5, 9.0);
  Int e = 9;
  EDGI30(FE.data(), X, Y, Z, ETAN, XIN, line, 2, 5, 3, 3, e);
  ASSERT_EQ(e, 0);
  const Real* M = FE.data() + 24 * 4;
  Real c1 = 0, c2 = 0;
  for (int k = 0; k < 8; ++k) c1 += M[k], c2 += M[8 + k];
  EXPECT_NEAR(c1, l / 2, 1e-13 * l);
  EXPECT_NEAR(c2, l / 2, 1e-13 * l);
  for (int k = 16; k < 24; ++k) EXPECT_EQ(M[k], 0.0);
  EXPECT_EQ(FE[0], 9.0) << "other columns untouched";
}

}  // namespace
}  // namespace pelmox::testing
