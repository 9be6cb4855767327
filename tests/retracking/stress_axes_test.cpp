// StressAxes: the stress axes of membranes and shells (STRA79) against the plane rotation of a
// stress tensor done by hand, the substitutions for reference directions normal to the element,
// the stress-point coordinates of the four shapes at nodes and centroids, the LOCS vectors of a
// superelement and of the structure (LOCS78), and the warning list of substituted axes (PLOC78).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "common/element_type_fixture.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "retracking/local_axes_warnings.hpp"
#include "retracking/stress_axes.hpp"

namespace pelmox::testing {
namespace {

std::array<Real, 3> triple(Real a, Real b, Real c) { return {a, b, c}; }

// T (column-major) with columns E1, E2, E3.
std::array<Real, 9> axes(const std::array<Real, 3>& e1, const std::array<Real, 3>& e2, const std::array<Real, 3>& e3) {
  return {e1[0], e1[1], e1[2], e2[0], e2[1], e2[2], e3[0], e3[1], e3[2]};
}

class StressAxes : public ElementTypeFixture {
 protected:
  Int arrayCount() const override { return 100; }
  void SetUp() override {
    ElementTypeFixture::SetUp();
    createElementType(1, 7, 1);
    // The structure's command directory: no LOCS given.
    const Int at = IACD03(56, 160);
    const std::vector<Int> zeros(160, 0);
    Int ip = at;
    NCDW01(56, ip, 160, zeros.data());
    ASSERT_EQ(at, 1);
  }
  // A LOCS entry (file 1, address, given) holding the command's values 1..4 at ADDRESS.
  static std::array<Int, 3> locsEntry(std::array<Real, 3> q) {
    Int file = 1;
    const Int at = IAMD03(file, 5);
    const Real w[5] = {4, 1, q[0], q[1], q[2]};
    Int ip = at;
    MAWT02(1, ip, 5, w);
    return {1, at, 4};
  }
};

TEST_F(StressAxes, TurnedElementGivesThePlaneStressRotation) {
  // The element turned 30 degrees about z, LOCS (1, 0, 0): the stress axes are the global x and
  // y, and PSTR carries the element-axes stresses to R s R^T (R the element's axes, by hand).
  const Real c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
  std::array<Real, 9> T = axes({c, s, 0}, {-s, c, 0}, {0, 0, 1});
  Real PSTR[9], QSTR[4];
  const Real QS[3] = {1, 0, 0};
  Int ierr = 9;
  STRA79(T.data(), PSTR, QSTR, 1, QS, 0, 0, ierr);
  ASSERT_EQ(ierr, 0);
  const std::array<Real, 9> I = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(T[k], I[k], 1e-15) << k;
  const Real se[3] = {3.0e6, -1.0e6, 2.0e6};  // sx, sy, txy in element axes
  const Real R[2][2] = {{c, -s}, {s, c}}, S[2][2] = {{se[0], se[2]}, {se[2], se[1]}};
  Real G[2][2] = {};
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      for (int k = 0; k < 2; ++k)
        for (int l = 0; l < 2; ++l) G[i][j] += R[i][k] * S[k][l] * R[j][l];
  const Real want[3] = {G[0][0], G[1][1], G[0][1]};
  for (int i = 0; i < 3; ++i) {
    const Real got = PSTR[i] * se[0] + PSTR[i + 3] * se[1] + PSTR[i + 6] * se[2];
    EXPECT_NEAR(got, want[i], 1e-9) << "component " << i + 1;
  }
  // Transverse shears turn as a vector.
  EXPECT_NEAR(QSTR[0], c, 1e-15);
  EXPECT_NEAR(QSTR[2], -s, 1e-15);
}

TEST_F(StressAxes, SubstitutedAxesAndTheirFlags) {
  struct Case {
    const char* name;
    std::array<Real, 9> T;
    Int IOPQ;
    std::array<Real, 3> QS;
    Int flag;
    std::array<Real, 3> x;  // the stress x-axis after the call
    bool unchanged;
  };
  const std::array<Real, 9> flat = axes({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  const std::array<Real, 9> yz = axes({0, 1, 0}, {0, 0, 1}, {1, 0, 0});
  const Case cases[] = {
      {"horizontal, no vector", flat, 0, {0, 0, 0}, 0, {1, 0, 0}, false},
      {"horizontal, vector normal: the X-axis", flat, 1, {0, 0, 1}, 2, {1, 0, 0}, false},
      {"YZ plane, no vector: the Y-axis", yz, 0, {0, 0, 0}, 1, {0, 1, 0}, false},
      {"YZ plane, vector along X: the Y-axis", yz, 1, {1, 0, 0}, 1, {0, 1, 0}, false},
      {"vector of length 0.05 never usable", flat, 1, {0.05, 0.0, 0.0}, 2, {1, 0, 0}, false},
      {"check only, normal vector", flat, 11, {0, 0, 1}, 2, {0, 0, 0}, true},
      {"check only, usable vector", flat, 11, {0, 1, 0}, 0, {0, 1, 0}, false},
  };
  for (const Case& c : cases) {
    std::array<Real, 9> T = c.T;
    Real PSTR[9] = {7, 7, 7, 7, 7, 7, 7, 7, 7}, QSTR[4] = {7, 7, 7, 7};
    Int ierr = 9;
    STRA79(T.data(), PSTR, QSTR, c.IOPQ, c.QS.data(), 0, 0, ierr);
    EXPECT_EQ(ierr, c.flag) << c.name;
    if (c.unchanged) {
      EXPECT_EQ(T, c.T) << c.name;
      EXPECT_EQ(PSTR[0], 7.0) << c.name;
      continue;
    }
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(T[i], c.x[i], 1e-15) << c.name;
  }
}

// Stress points in a row with their projections of the reference direction: each call's x-axis
// is the projection turned into the plane, (cos t, sin t, 0) for a reference at angle t in the
// xy-plane, whether the projection repeats the last call's, comes back after another or differs
// from it only in the sign of a zero. A half turn either way leaves the x-axis a rounding off -X
// on the side of that zero's sign: sin(+-pi) is +-1.2e-16.
TEST_F(StressAxes, RepeatedProjectionsTurnAsTheirOwn) {
  struct Case {
    const char* name;
    std::array<Real, 3> QS;
    std::array<Real, 3> x;
    int ySign;  // the sign of the x-axis' y-component where it is a rounding of 0
  };
  const Real c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
  const Case cases[] = {
      {"30 degrees", {c, s, 0}, {c, s, 0}, 0},
      {"30 degrees again", {c, s, 0}, {c, s, 0}, 0},
      {"60 degrees", {s, c, 0}, {s, c, 0}, 0},
      {"30 degrees after 60", {c, s, 0}, {c, s, 0}, 0},
      {"along -X, from +0", {-1, 0, 0}, {-1, 0, 0}, 1},
      {"along -X, from -0", {-1, -0.0, -0.0}, {-1, 0, 0}, -1},
      {"along -X, from +0 again", {-1, 0, 0}, {-1, 0, 0}, 1},
  };
  for (const Case& k : cases) {
    std::array<Real, 9> T = axes({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    Real PSTR[9], QSTR[4];
    Int ierr = 9;
    STRA79(T.data(), PSTR, QSTR, 1, k.QS.data(), 0, 0, ierr);
    ASSERT_EQ(ierr, 0) << k.name;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(T[i], k.x[i], 1e-15) << k.name << ", component " << i + 1;
    // The y-axis is the x-axis turned a quarter about the normal.
    EXPECT_NEAR(T[3], -T[1], 1e-15) << k.name;
    EXPECT_NEAR(T[4], T[0], 1e-15) << k.name;
    if (k.ySign != 0) {
      EXPECT_EQ(std::signbit(T[1]), k.ySign < 0) << k.name;
      EXPECT_NE(T[1], 0.0) << k.name;
    }
  }
}

// The lines on IWR: a failure (an element in the yz-plane, its reference vector along X too
// short to count, and X normal to it) prints its error return with the inputs whatever the trace
// level; a traced call (IPSW 6) its entry, inputs, and on leaving the results and the flag.
TEST_F(StressAxes, LinesOfAFailureAndOfATracedCall) {
  const std::string zero = "  0.00000E+00", one = "  1.00000E+00", pad(13, ' ');
  std::array<Real, 9> T = axes({0, 1, 0}, {0, 0, 1}, {1, 0, 0});
  const Real QS[3] = {0.05, 0, 0};
  Real PSTR[9], QSTR[4];
  Int ierr = 9;
  STRA79(T.data(), PSTR, QSTR, 1, QS, kIwUnit, 0, ierr);
  EXPECT_EQ(ierr, -1);
  const std::vector<std::string> failure = {
      " *** ERROR RETURN FROM STRA79",
      "     ERROR FLAG =   -1",
      "     WITH INPUT PARAMETERS:",
      "     T     = " + zero + zero + one,
      pad + one + zero + zero,
      pad + zero + one + zero,
      "     IOPQ  =     1",
      "     QS    =   5.00000E-02" + zero + zero,
      "     IWR   =    71",
      "     IPSW  =     0",
  };
  EXPECT_EQ(iwLines(), failure);
  T = axes({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  const Real X[3] = {1, 0, 0};
  STRA79(T.data(), PSTR, QSTR, 1, X, kIwUnit, 6, ierr);
  EXPECT_EQ(ierr, 0);
  std::vector<std::string> traced = {"", " " + std::string(100, '-'), " ENTERING SUBROUTINE STRA79",
                                     "     WITH INPUT PARAMETERS:"};
  // A matrix's rows, the first headed by LABEL.
  auto rows = [&](const std::string& label, const std::vector<std::string>& r) {
    for (std::size_t i = 0; i < r.size(); ++i) traced.push_back((i == 0 ? label : pad) + r[i]);
  };
  const std::vector<std::string> identity = {one + zero + zero, zero + one + zero, zero + zero + one};
  rows("     T     = ", identity);
  for (const std::string& l : std::vector<std::string>{"     IOPQ  =     1", "     QS    = " + one + zero + zero,
                                                       "     IWR   =    71", "     IPSW  =     6",
                                                       " LEAVING SUBROUTINE STRA79"})
    traced.push_back(l);
  rows("     T     = ", identity);
  // The turn by +0: the products -2 s c, -S s c and -s are zeros with a sign.
  const std::string minus = " -0.00000E+00";
  rows("     PSTR  = ", {one + zero + zero, zero + one + minus, minus + zero + one});
  rows("     QSTR  = ", {one + zero, minus + one});
  traced.push_back("     IERR  =     0");
  const std::vector<std::string> lines = iwLines();
  ASSERT_EQ(lines.size(), failure.size() + traced.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin() + failure.size(), lines.end()), traced);
}

TEST_F(StressAxes, FixedSenseTurnsADownwardNormalUp) {
  // IOPQ -1 on a horizontal element whose normal points down: y-axis and normal reversed, the
  // third row of PSTR and the first row of QSTR change sign.
  std::array<Real, 9> T = axes({1, 0, 0}, {0, -1, 0}, {0, 0, -1});
  Real PSTR[9], QSTR[4];
  const Real QS[3] = {0, 0, 0};
  Int ierr = 9;
  STRA79(T.data(), PSTR, QSTR, -1, QS, 0, 0, ierr);
  ASSERT_EQ(ierr, 0);
  const std::array<Real, 9> up = axes({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(T[k], up[k], 1e-15) << k;
  EXPECT_EQ(PSTR[8], -1.0);
  EXPECT_EQ(QSTR[0], -1.0);
  EXPECT_EQ(QSTR[3], 1.0);
}

TEST_F(StressAxes, PointCoordinatesOfTheFourShapes) {
  // A parallelogram (nodes in XYZ480's order from (1, 1)) lifted into space: (0, 0) is its
  // centroid, (1, 1) node 1. The 8-node and 6-node shapes with midside nodes at the middles of
  // a general quadrilateral and triangle: every node at its own coordinates, and the centroid.
  const Real q[4][3] = {{3, 2, 1}, {1, 2, 1}, {0, 0, 0}, {2, 0, 0}};
  Real xg[8], yg[8], zg[8];
  for (int k = 0; k < 4; ++k) xg[k] = q[k][0], yg[k] = q[k][1], zg[k] = q[k][2];
  Real x, y, z;
  XYZ480(x, y, z, xg, yg, zg, 0, 0, 1, 0, 0);
  EXPECT_NEAR(x, 1.5, 1e-15);
  EXPECT_NEAR(y, 1.0, 1e-15);
  EXPECT_NEAR(z, 0.5, 1e-15);
  XYZ480(x, y, z, xg, yg, zg, 1, 1, 1, 0, 0);
  EXPECT_EQ(triple(x, y, z), triple(3, 2, 1));

  // 8 nodes: corners (-1,-1), (1,-1), (1,1), (-1,1), then the midsides.
  const Real c8[4][3] = {{0, 0, 0}, {4, 0, 1}, {5, 3, 2}, {1, 2, 0}};
  const Real ref8[8][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {0, -1}, {1, 0}, {0, 1}, {-1, 0}};
  for (int k = 0; k < 4; ++k) {
    xg[k] = c8[k][0], yg[k] = c8[k][1], zg[k] = c8[k][2];
    const int n = (k + 1) % 4;
    xg[4 + k] = 0.5 * (c8[k][0] + c8[n][0]), yg[4 + k] = 0.5 * (c8[k][1] + c8[n][1]), zg[4 + k] = 0.5 * (c8[k][2] + c8[n][2]);
  }
  for (int k = 0; k < 8; ++k) {
    XYZM88(x, y, z, xg, yg, zg, ref8[k][0], ref8[k][1], 1, 0, 0);
    EXPECT_NEAR(x, xg[k], 1e-14) << "node " << k + 1;
    EXPECT_NEAR(y, yg[k], 1e-14) << "node " << k + 1;
    EXPECT_NEAR(z, zg[k], 1e-14) << "node " << k + 1;
  }

  // 6 nodes: (0.5, 0.5) is node 4 (between 1 and 2); 3 nodes: (1, 0) node 1, (1/3, 1/3) the mean.
  const Real t[3][3] = {{0, 0, 0}, {4, 1, 2}, {1, 3, -1}};
  for (int k = 0; k < 3; ++k) {
    xg[k] = t[k][0], yg[k] = t[k][1], zg[k] = t[k][2];
    const int n = (k + 1) % 3;
    xg[3 + k] = 0.5 * (t[k][0] + t[n][0]), yg[3 + k] = 0.5 * (t[k][1] + t[n][1]), zg[3 + k] = 0.5 * (t[k][2] + t[n][2]);
  }
  XYZM86(x, y, z, xg, yg, zg, 0.5, 0.5, 1, 0, 0);
  EXPECT_NEAR(x, xg[3], 1e-15);
  EXPECT_NEAR(y, yg[3], 1e-15);
  EXPECT_NEAR(z, zg[3], 1e-15);
  XYZ380(x, y, z, xg, yg, zg, 1, 0, 1, 0, 0);
  EXPECT_EQ(triple(x, y, z), triple(0, 0, 0));
  XYZ380(x, y, z, xg, yg, zg, 1.0 / 3, 1.0 / 3, 1, 0, 0);
  EXPECT_NEAR(x, 5.0 / 3, 1e-15);
  EXPECT_NEAR(y, 4.0 / 3, 1e-15);
  EXPECT_NEAR(z, 1.0 / 3, 1e-15);
}

TEST_F(StressAxes, LocsVectorOfTheSuperelementWinsOverTheStructures) {
  Int iopq = 9, ierr = 9;
  Real qs[3] = {7, 7, 7};
  // Neither given: the defaults of IPROG.
  for (auto [iprog, wantOpt, want] : {std::tuple<Int, Int, std::array<Real, 3>>{1, 0, {1, 0, 0}}, {2, 1, {0, 0, 1}}}) {
    LOCS78(1, iprog, iopq, qs, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(iopq, wantOpt) << iprog;
    EXPECT_EQ(triple(qs[0], qs[1], qs[2]), want) << iprog;
  }
  // The structure's vector, then the superelement's own over it.
  const auto global = locsEntry({0, 1, 0});
  Int ip = 151;
  NCDW01(56, ip, 3, global.data());
  LOCS78(1, 1, iopq, qs, ierr);
  EXPECT_EQ(iopq, 1);
  EXPECT_EQ(qs[1], 1.0);
  const auto own = locsEntry({0, 0, 5});
  std::vector<Int> block(153, 0);
  block[150] = own[0], block[151] = own[1], block[152] = own[2];
  setControlArray(1, 73, block);
  LOCS78(1, 1, iopq, qs, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(triple(qs[0], qs[1], qs[2]), triple(0, 0, 5));
}

TEST_F(StressAxes, WarningListOfSubstitutedAxes) {
  // Five elements (user numbers 101..105), three marked: one list, in element order, with the
  // axis and the "all points" answer of each mark; none marked: no page.
  setMpcdWord(1, 1, 5);
  setControlArray(1, 76, {101, 102, 103, 104, 105});
  for (const bool marked : {false, true}) {
    const Int ip83 = IACD03(83, 6);
    const std::vector<Int> marks = marked ? std::vector<Int>{1, 2, 0, 1, 0, 4} : std::vector<Int>(6, 0);
    Int ip = ip83;
    NCDW01(83, ip, 6, marks.data());
    const std::size_t before = printLines().size();
    Int ierr = 9;
    PLOC78(1, ip83, ierr);
    ASSERT_EQ(ierr, 0);
    const std::vector<std::string> all = printLines();
    const std::vector<std::string> lines(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    if (!marked) {
      EXPECT_FALSE(anyContains(lines, "*** WARNING ***"));
      continue;
    }
    int warnings = 0;
    std::vector<std::string> rows;
    for (const std::string& l : lines) {
      if (l.find(" *** WARNING *** ") != std::string::npos) ++warnings;
      if (l.find("-axis            ") != std::string::npos) rows.push_back(l);
    }
    EXPECT_EQ(warnings, 1);
    ASSERT_EQ(rows.size(), 3u);
    // The print line has a carriage-control blank before column 1.
    EXPECT_NE(rows[0].find("   101           x-axis            yes"), std::string::npos) << rows[0];
    EXPECT_NE(rows[1].find("   103           y-axis            yes"), std::string::npos) << rows[1];
    EXPECT_NE(rows[2].find("   105           x-axis            no"), std::string::npos) << rows[2];
  }
}

}  // namespace
}  // namespace pelmox::testing
