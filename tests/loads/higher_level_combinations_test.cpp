// Tests of the check of load combinations for inertia relief (one load case of one subelement,
// the same number, factor 1 within 1e-7) and of their print.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "load_fixture.hpp"
#include "loads/combination_checks.hpp"
#include "loads/higher_level_load_sums.hpp"
#include "loads/load_transformation_matrix.hpp"
#include "matrix/supermatrix_transfers.hpp"

namespace pelmox::testing {
namespace {

class HigherLevelCombinations : public LoadFixture {
 protected:
  // Superelement 1 (type 7, level 2, two load cases) over elements 2 and 3 (types 11 and 12,
  // two load cases each), INRF given.
  void SetUp() override {
    LoadFixture::SetUp();
    commands(true);
    element(2, 0, 2, {}, {2, 0, 0});
    group(2, 1, {{1, 11}});
    element(3, 0, 2, {}, {2, 0, 0});
    group(3, 1, {{1, 12}});
    element(1, 2, 2, {2, 3}, {2, 0, 0});
    group(1, 1, {{2, 7}});
  }
  // Load sums of element IELT (NLT columns of 9 words) on file 2, recorded in its MGLADI.
  static void sums(Int ielt, const std::vector<Real>& words) {
    Int file = 2;
    const Int n = static_cast<Int>(words.size());
    const Int a = IAMD03(file, n);
    Int ip = a;
    MAWT02(2, ip, n, words.data());
    const Int d[3] = {2, a, n};
    ip = word(12, mplcd(ielt) + 66) + 3;
    NCDW01(67, ip, 3, d);
  }
  static std::vector<Real> sumsOf(Int ielt) {
    const auto d = words(67, word(12, mplcd(ielt) + 66) + 3, 3);
    return reals(d[0], d[1], d[2]);
  }
};

std::array<Real, 3> cross(const std::array<Real, 3>& a, const std::array<Real, 3>& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// A force F at q of subelement 1 (sums F, 0, q x F) placed by x_sub = T·x + t reaches the
// superelement as the force T'F at x = T'(q - t): its moment about the origin is x x T'F, for
// turned and mirrored placements alike; the factor scales it, -1 subtracts.
TEST_F(HigherLevelCombinations, LoadSumsCarriedUp) {
  const std::array<Real, 3> F = {1, 0, 0};
  struct Case {
    const char* name;
    std::vector<Real> T;  // by columns
    std::array<Real, 3> t, q;
    Real factor;
  };
  const Case cases[] = {
      {"plain, t (0,0,-2)", {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, -2}, {0, 0, 0}, 1.0},
      {"90 degrees about z", {0, 1, 0, -1, 0, 0, 0, 0, 1}, {1, 0, 0}, {0, 1, 2}, 2.0},
      {"mirrored in z", {1, 0, 0, 0, 1, 0, 0, 0, -1}, {0, 0, 0.5}, {0, 1, 2}, -1.0},
  };
  for (const Case& c : cases) {
    element(1, 2, 2, {2, 3}, {2, 0, 0});
    const auto qf = cross(c.q, F);
    sums(2, {F[0], F[1], F[2], 0, 0, 0, qf[0], qf[1], qf[2], 0, 0, 0, 0, 0, 0, 0, 0, 0});
    sums(1, std::vector<Real>(18, 0.0));
    std::vector<Real> g1 = {1, 0, 0, 0};
    g1.insert(g1.end(), c.T.begin(), c.T.end());
    g1.insert(g1.end(), c.t.begin(), c.t.end());
    std::vector<Real> g2 = {2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    group(1, 49, {g1, g2});
    group(1, 51, {{1, 1, 0, 0, 1, c.factor}});
    Int ierr = 9;
    HLSU80(1, ierr);
    ASSERT_EQ(ierr, 0) << c.name;
    std::array<Real, 3> fp{}, x{};
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 3; ++k) {
        fp[i] += c.T[i * 3 + k] * F[k];  // T' F
        x[i] += c.T[i * 3 + k] * (c.q[k] - c.t[k]);
      }
    const auto m = cross(x, fp);
    const std::vector<Real> want = {c.factor * fp[0], c.factor * fp[1], c.factor * fp[2], 0, 0, 0,
                                    c.factor * m[0],  c.factor * m[1],  c.factor * m[2]};
    const auto got = sumsOf(1);
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(got[k], want[k], 1e-12) << c.name << " word " << k + 1;
  }
  // A combination above the superelement's load cases.
  group(1, 51, {{3, 1, 0, 0, 1, 1.0}});
  Int ierr = 0;
  HLSU80(1, ierr);
  EXPECT_EQ(ierr, -5);
}

TEST_F(HigherLevelCombinations, OneToOneCheckForInertiaRelief) {
  using R = std::vector<std::vector<Real>>;
  struct Case {
    const char* name;
    R records;
    Int expected;
    const char* line;  // a line of the print file, or null
    bool oneToOne;     // whether the closing line appears
  };
  const Case cases[] = {
      {"factors within the tolerance",
       {{1, 1, 0, 0, 1, 1.0}, {2, 1, 0, 0, 2, 0.99999995}, {1, 2, 0, 0, 1, 1}, {2, 2, 0, 0, 2, 1}},
       0, nullptr, false},
      {"factor 1.001",
       {{1, 1, 0, 0, 1, 1.0}, {2, 1, 0, 0, 2, 1.001}, {1, 2, 0, 0, 1, 1}},
       -3, "     The load combination factor =  1.00100000E+00 is not equal to 1.", true},
      {"load case of another number",
       {{1, 1, 0, 0, 2, 1.0}, {1, 2, 0, 0, 1, 1}},
       -3, "     Loadcase number =     2 from superelement       11 is not equal to", true},
      {"two load cases in one combination",
       {{1, 1, 0, 0, 1, 1.0, 2, 1.0}, {1, 2, 0, 0, 1, 1}},
       -3, "     More than one loadcase is included in load combination     1", true},
      {"a loaded subelement left out",
       {{1, 1, 0, 0, 1, 1.0}, {2, 1, 0, 0, 2, 1.0}},
       -3, "     Superelement       12 has got loads. These loads are not included", false},
      {"subelement 3 of 2", {{1, 3, 0, 0, 1, 1.0}}, -4, nullptr, false},
  };
  for (const Case& c : cases) {
    group(1, 51, c.records);
    const auto before = printed().size();
    Int ierr = 9;
    RLCH80(1, 7, ierr);
    EXPECT_EQ(ierr, c.expected) << c.name;
    const auto lines = printed();
    const std::vector<std::string> added(lines.begin() + static_cast<long>(before), lines.end());
    if (c.line) {
      EXPECT_TRUE(anyEquals(added, c.line)) << c.name;
    }
    EXPECT_EQ(anyEquals(added, "     Only 1 to 1 load combinations are allowed."), c.oneToOne)
        << c.name;
  }
  // Without INRF nothing is checked.
  put(56, 75, 0);
  group(1, 51, {{1, 1, 0, 0, 2, 5.0}});
  Int ierr = 9;
  RLCH80(1, 7, ierr);
  EXPECT_EQ(ierr, 0);
}

// Twelve pairs print as two LLLC/FACTOR line pairs of ten and two.
TEST_F(HigherLevelCombinations, PrintOfTheCombinations) {
  std::vector<Real> record = {3, 2, 0, 0};
  for (int k = 1; k <= 12; ++k) record.insert(record.end(), {Real(k), 0.5 * k});
  group(1, 51, {record});
  Int ierr = 9;
  PLCO80(1, ierr);
  ASSERT_EQ(ierr, 0);
  const auto lines = printed();
  EXPECT_TRUE(anyEquals(lines, " *** LOAD COMBINATIONS FOR SUPERELEMENTTYPE    7  ON LEVEL    2  ***"));
  EXPECT_TRUE(anyEquals(lines, " SUBELEMENT    2  LOAD COMBINATION    3"));
  EXPECT_TRUE(anyEquals(lines, " LLLC  :          11          12"));
  EXPECT_TRUE(anyEquals(lines, " FACTOR:  5.5000E+00  6.0000E+00"));
  int llcLines = 0;
  for (const auto& l : lines) llcLines += l.rfind(" LLLC  :", 0) == 0;
  EXPECT_EQ(llcLines, 2);
}

// Subelements with 2, 0 and 5 load cases: MLTT 1, 0, 2, MPRP 1, 2, 3 and an L-matrix of 7 rows
// whose entries sum the factors of each (combination, subelement, load case).
TEST_F(HigherLevelCombinations, LoadTransformationMatrix) {
  safe.MAXSUB() = 8;
  element(4, 0, 2, {}, {2, 0, 0});
  element(5, 0, 0, {}, {0});
  element(6, 0, 5, {}, {5, 0, 0, 0, 0, 0});
  element(1, 3, 3, {4, 5, 6}, {3, 0, 0, 0});
  put(58, 22, 2);
  group(1, 51, {{1, 1, 0, 0, 2, 0.5},
                {1, 1, 0, 0, 2, 0.25},          // the same entry again: adds
                {2, 3, 0, 0, 5, -1.0, 1, 2.0},
                {3, 2, 0, 0, 1, 1.0},           // subelement without load
                {3, 3, 0, 0, 6, 1.0}});         // load case 6 of 5: ignored
  Int ierr = 9;
  HLLM80(1, 7, ierr);
  ASSERT_EQ(ierr, 0);
  const Int p12 = mplcd(1);
  EXPECT_EQ(words(30, word(12, p12 + 29), 3), (std::vector<Int>{1, 0, 2}));
  EXPECT_EQ(words(29, word(12, p12 + 28), 3), (std::vector<Int>{1, 2, 3}));
  EXPECT_EQ(word(13, word(12, p12 + 12) + 7), 3);
  std::vector<Real> L(21, -1.0), wsub(64);
  TRAM82(L.data(), 41, word(12, p12 + 101), 1, 1, 7, 3, wsub, -1, ierr);
  ASSERT_GE(ierr, 0);
  std::vector<Real> want(21, 0.0);
  want[0 * 7 + 1] = 0.75;  // subelement 1, load case 2 -> combination 1
  want[1 * 7 + 6] = -1.0;  // subelement 3, load case 5 -> combination 2
  want[1 * 7 + 2] = 2.0;   // subelement 3, load case 1 -> combination 2
  EXPECT_EQ(L, want);
  EXPECT_TRUE(anyEquals(printed(), "     but this subelement has no load."));
  EXPECT_TRUE(anyContains(printed(), "     Last found values : Loadcase no.    6 from subelement     3"));
}

}  // namespace
}  // namespace pelmox::testing
