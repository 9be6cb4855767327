// Tests of the element library's constants and integration rules: NUMCON against closed forms,
// the Gauss-Legendre rules against the exact integrals of monomials on -1..1, the triangle and
// tetrahedron rules against the exact integrals of area/volume-coordinate monomials, and the
// error and trace prints of TRIN30.
#include "elements/numeric_constants.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/units.hpp"

namespace pelmox {
namespace {

namespace fs = std::filesystem;

// Anything up to 1 gives 1, so a monomial with a zero exponent contributes a factor of 1. That is
// what makes the two closed forms below hold for missing coordinates.
double factorial(int n) { return n <= 1 ? 1.0 : n * factorial(n - 1); }

// Exact integral of x^k over -1..1.
double lineMonomial(int k) { return k % 2 ? 0.0 : 2.0 / (k + 1); }
// Exact integral of L1^a L2^b L3^c over the unit right triangle (area 1/2).
double triangleMonomial(int a, int b, int c) {
  // With all exponents zero this is 1/2! = 0.5, the area itself; L1 alone gives 1/3! = 1/6.
  return factorial(a) * factorial(b) * factorial(c) / factorial(a + b + c + 2);
}
// Exact integral of L1^a L2^b L3^c L4^d over the unit tetrahedron (volume 1/6).
double tetraMonomial(int a, int b, int c, int d) {
  // All zeros give 1/3! = 1/6, the volume; L1^2 gives 2/5! = 1/60.
  return factorial(a) * factorial(b) * factorial(c) * factorial(d) / factorial(a + b + c + d + 3);
}

// Reads the shared block by its 1-based word number, whereas numcon.words is indexed from 0: word
// 11 is words[10].
Real word(Int k) { return numcon.word(k); }

TEST(NumericConstants, WordsAgreeWithTheirClosedForms) {
  CNST30();
  const double s15 = std::sqrt(15.0);
  struct Case {
    Int k;
    double truth;
    double tol;  // absolute; 0 where the word is the correctly rounded value itself
  };
  // Words 70-72, 75-80 and 82-84 are not listed here; SixPointWordsOfNumcon checks them through
  // the conditions they must meet together.
  const Case cases[] = {
      {1, M_PI, 0},          {2, 0.0, 0},           {3, 1.0, 0},         {11, 9.0, 0},
      {12, 1.0 / 2, 0},      {13, 1.0 / 3, 0},      {14, 1.0 / 4, 0},    {15, 1.0 / 5, 0},
      {16, 1.0 / 6, 0},      {17, 1.0 / 8, 0},      {18, 1.0 / 15, 0},   {19, 1.0 / 20, 0},
      {20, 3.0 / 5, 0},      {21, 3.0 / 2, 0},      {22, 5.0 / 9, 0},    {23, 8.0 / 9, 0},
      {24, 3.0 / 40, 0},     {25, 9.0 / 40, 0},     {26, 1.0 / 24, 0},   {27, 2.0 / 5, 0},
      {28, 1.0 / 10, 0},     {29, 1e-2, 0},         {31, 1e-4, 0},       {36, 1e-10, 0},
      {38, 1e-15, 0},        {40, 1e-20, 0},        {41, 10.0, 0},       {44, 1e5, 0},
      {45, (5 + 3 * std::sqrt(5.0)) / 20, 1e-12},   {46, (5 - std::sqrt(5.0)) / 20, 1e-12},
      {47, 1 / std::sqrt(3.0), 2e-16},              {48, 1.0, 0},
      {49, std::sqrt(3.0 / 5), 2e-16},              {50, 0.0, 0},
      {51, 5.0 / 9, 0},      {52, 8.0 / 9, 0},
      {53, std::sqrt(3.0 / 7 + 2.0 / 7 * std::sqrt(6.0 / 5)), 2e-16},
      {54, std::sqrt(3.0 / 7 - 2.0 / 7 * std::sqrt(6.0 / 5)), 2e-16},
      {55, (18 - std::sqrt(30.0)) / 36, 2e-16},     {56, (18 + std::sqrt(30.0)) / 36, 2e-16},
      {57, std::sqrt(5 + 2 * std::sqrt(10.0 / 7)) / 3, 2e-16},
      {58, std::sqrt(5 - 2 * std::sqrt(10.0 / 7)) / 3, 2e-16},
      {59, 0.0, 0},
      {60, (322 - 13 * std::sqrt(70.0)) / 900, 2e-16},
      {61, (322 + 13 * std::sqrt(70.0)) / 900, 2e-16},
      {62, 128.0 / 225, 0},  {63, 25.0 / 81, 0},    {64, 40.0 / 81, 0},  {65, 64.0 / 81, 0},
      {66, 25.0 / 96, 0},    {67, 27.0 / 96, 0},    {68, -27.0 / 48, 0}, {69, 25.0 / 48, 0},
      {73, 3.0 / 10, 0},     {74, 1.0 / 30, 0},     {81, 3.0 / 8, 0},    {85, 5.0 / 48, 0},
      {86, (9 + 2 * s15) / 21, 2e-16},              {87, (6 - s15) / 21, 2e-16},
      {88, (155 - s15) / 1200, 2e-16},              {89, (9 - 2 * s15) / 21, 2e-16},
      {90, (6 + s15) / 21, 2e-16},                  {91, (155 + s15) / 1200, 2e-16},
  };
  for (const Case& c : cases) {
    // A zero tolerance selects exact comparison, so such a word must equal the double that the
    // expression in the table yields, not merely come close to it.
    if (c.tol == 0) {
      EXPECT_EQ(word(c.k), c.truth) << "word " << c.k;
    } else {
      EXPECT_NEAR(word(c.k), c.truth, c.tol) << "word " << c.k;
    }
  }
  // Numbers just outside the table, below the first word and past word 91, must read as zero.
  EXPECT_EQ(word(0), 0.0);
  EXPECT_EQ(word(92), 0.0);
}

TEST(NumericConstants, Cnst30RestoresTheBlock) {
  // None of the words checked below is -1, so a word that CNST30 failed to rewrite would show. The
  // block is shared by all tests, and some of them read it without calling CNST30 first, so this
  // test has to leave it restored.
  numcon.words.fill(-1.0);
  CNST30();
  EXPECT_EQ(word(44), 100000.0);
  EXPECT_EQ(word(40), 1e-20);
  EXPECT_EQ(word(31), 1e-4);
  EXPECT_EQ(numcon.pi(), M_PI);
  numcon.words[10] = 0.0;
  resetNumcon();
  EXPECT_EQ(word(11), 9.0);
}

TEST(GaussLegendre, RulesIntegrateUpToDegreeTwoNMinusOne) {
  for (Int n = 2; n <= 4; ++n) {
    // Sized for the largest rule; with n = 2 or 3 the tail is unused, and so the loops below stop
    // at n rather than at the array size.
    std::array<Real, 4> xg{}, wg{};
    GAUS30(xg, wg, n);
    double weightSum = 0;
    for (Int i = 0; i < n; ++i) weightSum += wg[i];
    EXPECT_NEAR(weightSum, 2.0, 1e-15) << n << " points";
    // Exact for every monomial up to x^(2n-1); not for x^(2n).
    for (int k = 0; k <= 2 * n; ++k) {
      double q = 0;
      // std::pow(0, 0) is 1, so the centre point of the three-point rule keeps its weight in the k
      // = 0 sum.
      for (Int i = 0; i < n; ++i) q += wg[i] * std::pow(xg[i], k);
      if (k <= 2 * n - 1) {
        EXPECT_NEAR(q, lineMonomial(k), 1e-15) << n << " points, x^" << k;
      } else {
        // The miss at x^(2n) proves the degree is sharp. For n = 2 the points are +-1/sqrt(3) with
        // weights 1, giving 2/9 against the exact 2/5, an error of about 0.18; for n = 4 it is
        // still about 0.012, well above the bound.
        EXPECT_GT(std::abs(q - lineMonomial(k)), 1e-3) << n << " points, x^" << k;
      }
    }
    // Positive abscissae first, then mirrored.
    EXPECT_GT(xg[0], 0.0);
    // Exact equality works because a mirrored abscissa differs only in its sign.
    EXPECT_EQ(xg[n - 1], -xg[0]);
  }
  std::array<Real, 3> x3{}, w3{};
  GAUS30(x3, w3, 3);
  EXPECT_EQ(x3[1], 0.0);
  EXPECT_EQ(w3, (std::array<Real, 3>{5.0 / 9, 8.0 / 9, 5.0 / 9}));
  std::array<Real, 4> x4{}, w4{};
  GAUS30(x4, w4, 4);
  EXPECT_LT(w4[0], w4[1]) << "outer, inner, inner, outer";
  EXPECT_EQ(w4[0], w4[3]);
  EXPECT_EQ(w4[1], w4[2]);
}

TEST(GaussLegendre, UnsupportedCountsLeaveTheArrays) {
  // The counts lie on both sides of the supported range 2 to 4. The arrays hold eight values, so 5
  // is refused for the count itself and not for lack of room.
  for (Int n : {-1, 0, 1, 5}) {
    std::array<Real, 8> xg, wg;
    xg.fill(7.0);
    wg.fill(7.0);
    GAUS30(xg, wg, n);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(xg[i] + wg[i], 14.0) << n << " points";
  }
  // Here the count is valid but the arrays hold only three values, so the refusal must come from
  // comparing their size with N.
  std::array<Real, 3> shortX{7, 7, 7}, shortW{7, 7, 7};
  GAUS30(shortX, shortW, 4);
  EXPECT_EQ(shortX, (std::array<Real, 3>{7, 7, 7})) << "arrays shorter than N";
}

TEST(GaussLegendre, FivePointWordsIntegrateUpToDegreeNine) {
  // GAUS30 stops at four points, so the five-point rule is put together here from its words:
  // outer, inner, centre, then the mirrored pair. Weights follow the same order. The block must
  // already be filled, since nothing here fills it.
  const Real x[5] = {word(57), word(58), word(59), -word(58), -word(57)};
  const Real w[5] = {word(60), word(61), word(62), word(61), word(60)};
  for (int k = 0; k <= 9; ++k) {
    double q = 0;
    for (int i = 0; i < 5; ++i) q += w[i] * std::pow(x[i], k);
    EXPECT_NEAR(q, lineMonomial(k), 1e-15) << "x^" << k;
  }
}

// Largest error of a triangle rule (points (r1, r2), weights with the factor 1/2) over all
// monomials L1^a L2^b L3^c of total degree up to DEGREE.
double triangleError(const std::vector<Real>& r1, const std::vector<Real>& r2,
                     const std::vector<Real>& w, int degree) {
  double worst = 0;
  for (int a = 0; a <= degree; ++a)
    for (int b = 0; a + b <= degree; ++b)
      for (int c = 0; a + b + c <= degree; ++c) {
        double q = 0;
        // The third coordinate is derived as 1 - r1 - r2, so a rule supplies only two. For the
        // one-point rule at (1/3, 1/3) with weight 1/2, L1 gives 1/6, which matches 1/3!.
        for (std::size_t i = 0; i < w.size(); ++i)
          q += w[i] * std::pow(r1[i], a) * std::pow(r2[i], b) * std::pow(1 - r1[i] - r2[i], c);
        worst = std::max(worst, std::abs(q - triangleMonomial(a, b, c)));
      }
  return worst;
}

TEST(TriangleRules, IntegratePolynomialsOfTheirDegree) {
  struct Case {
    Int points;
    int degree;
  };
  const Case cases[] = {{1, 1}, {3, 2}, {4, 3}, {7, 5}};
  for (const Case& c : cases) {
    std::vector<Real> r1(c.points), r2(c.points), w(c.points);
    // Starts at a value that is neither success nor the error flag, so the check below proves
    // TRIN30 wrote the 0.
    Int ierr = 99;
    TRIN30(r1, r2, w, c.points, 6, 0, ierr);
    EXPECT_EQ(ierr, 0) << c.points;
    double sum = 0;
    for (Real x : w) sum += x;
    EXPECT_NEAR(sum, 0.5, 1e-15) << c.points << " points";
    EXPECT_LT(triangleError(r1, r2, w, c.degree), 1e-15) << c.points << " points";
    // The rule must fail one degree higher, which catches a wrong entry in the degree column. With
    // one point, L1^2 gives 1/18 against 1/12, an error of about 0.028.
    EXPECT_GT(triangleError(r1, r2, w, c.degree + 1), 1e-6) << c.points << " points, degree+1";
  }
  // Seven slots serve both calls: arrays longer than the rule are accepted, and only the leading
  // entries matter after the four-point call.
  std::vector<Real> r1(7), r2(7), w(7);
  Int ierr = 0;
  TRIN30(r1, r2, w, 4, 6, 0, ierr);
  // This is -27/96, half of word 68, because the returned weights include the area factor 1/2.
  // With three weights of 25/96 the sum is 48/96 = 0.5.
  EXPECT_EQ(w[0], -0.28125);
  EXPECT_EQ(w[1], 25.0 / 96);
  TRIN30(r1, r2, w, 7, 6, 0, ierr);
  EXPECT_EQ(w[0], 0.1125) << "centroid weight first";
}

TEST(TriangleRules, SixPointWordsOfNumcon) {
  // Degree-4 rule: two groups (1-2b, b, b) with area-normalised weights.
  std::vector<Real> r1, r2, w;
  // Appends the three points in which a takes each coordinate in turn; the third point (b, b) has
  // a as its implied coordinate, which requires a + 2b = 1. Halving the weight turns a sum of 1
  // into the area 1/2.
  const auto group = [&](Real a, Real b, Real weight) {
    const Real pts[3][2] = {{a, b}, {b, a}, {b, b}};
    for (const auto& p : pts) {
      r1.push_back(p[0]);
      r2.push_back(p[1]);
      w.push_back(0.5 * weight);
    }
  };
  group(word(75), word(76), word(79));
  group(word(77), word(78), word(80));
  EXPECT_LT(triangleError(r1, r2, w, 4), 1e-15);
  // Degree-3 rule: the six permutations of three eight-digit coordinates, equal weights.
  r1.clear(), r2.clear(), w.clear();
  // The three values must add up to 1 within their digits, because triangleError derives the third
  // coordinate from the other two. The eight digits are also why the bound below is 1e-8 and not
  // 1e-15.
  const Real c[3] = {word(70), word(71), word(72)};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (i != j) {
        r1.push_back(c[i]);
        r2.push_back(c[j]);
        // Six points of 1/6 * 1/2 = 1/12 add up to the area 1/2.
        w.push_back(word(16) * 0.5);
      }
  EXPECT_LT(triangleError(r1, r2, w, 3), 1e-8);
  EXPECT_NEAR(word(82) + word(83) + word(84), 1.0, 1e-12) << "coordinates of one point";
}

TEST(TetrahedronRule, FourPointsIntegrateQuadratics) {
  // The points need a + 3b = 1: L1 alone then gives (a + 3b)/24 = 1/24, equal to the exact 1!/4!.
  const Real a = numcon.tetraA(), b = numcon.tetraB();
  const std::array<std::array<Real, 4>, 4> pts = {{{a, b, b, b}, {b, a, b, b}, {b, b, a, b},
                                                   {b, b, b, a}}};
  const Real weight = word(26);  // 1/24: a quarter of the volume 1/6
  for (int p = 0; p <= 3; ++p)
    for (int q = 0; p + q <= 3; ++q)
      for (int r = 0; p + q + r <= 3; ++r)
        for (int s = 0; p + q + r + s <= 3; ++s) {
          double sum = 0;
          for (const auto& x : pts)
            sum += weight * std::pow(x[0], p) * std::pow(x[1], q) * std::pow(x[2], r) *
                   std::pow(x[3], s);
          const int degree = p + q + r + s;
          const double err = std::abs(sum - tetraMonomial(p, q, r, s));
          if (degree <= 2) {
            EXPECT_LT(err, 1e-12) << p << q << r << s;
          } else if (p == 3 || q == 3 || r == 3 || s == 3) {
            // Among the cubics only the pure cubes are required to miss; mixed ones such as L1^2
            // L2 are computed but not judged. For L1^3 the rule gives about 0.00869 against 6/720
            // = 0.00833.
            EXPECT_GT(err, 1e-6) << p << q << r << s;
          }
        }
}

// Fixture with the print unit on a file of a fresh folder.
class Trin30Prints : public ::testing::Test {
 protected:
  static constexpr Int4 kUnit = 23;
  void SetUp() override {
    std::error_code ec;
    fs::path root = fs::temp_directory_path(ec);
    if (ec || !fs::is_directory(root, ec)) root = "/tmp";
    // mkdtemp overwrites the six X characters in place, so it needs a writable buffer, and the
    // folder name is taken from that buffer only afterwards.
    std::string pattern = (root / "pelmox_trin_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    openTrace();
  }
  // Returns void because ASSERT_EQ leaves the function with a plain return. Opening with Replace
  // discards what an earlier call left in the file.
  void openTrace() {
    UnitOpen request;
    request.file = (folder_ / "trace.lis").string();
    request.status = OpenStatus::Replace;
    ASSERT_EQ(openUnit(kUnit, request), 0);
  }
  void TearDown() override {
    // The unit is closed before its folder is deleted, so no open file remains in it.
    closeUnit(kUnit);
    fs::remove_all(folder_);
  }
  // Closes the unit first so that all printed text is in the file before it is read. Each call
  // thus returns just the lines printed since the previous one.
  std::vector<std::string> lines() {
    closeUnit(kUnit);
    std::vector<std::string> out;
    std::ifstream in(folder_ / "trace.lis");
    for (std::string l; std::getline(in, l);) out.push_back(l);
    openTrace();  // the trace file starts empty again
    return out;
  }
  fs::path folder_;
};

TEST_F(Trin30Prints, UnknownRuleIsAnErrorPrintedWhateverTheLevel) {
  std::vector<Real> r1(7, 3.0), r2(7, 3.0), w(7, 3.0);
  Int ierr = 0;
  // Six is not among the rules TRIN30 offers, and the level is 0, so any output comes from the
  // error path alone.
  TRIN30(r1, r2, w, 6, kUnit, 0, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(r1, std::vector<Real>(7, 3.0)) << "arrays untouched";
  EXPECT_EQ(w, std::vector<Real>(7, 3.0));
  const std::vector<std::string> out = lines();
  const std::vector<std::string> head = {"",
                                         " *** ERROR RETURN FROM TRIN30",
                                         "     ERROR FLAG =     -1",
                                         "     WITH INPUT PARAMETERS:",
                                         "     INT    =      6",
                                         " LEAVING SUBROUTINE TRIN30",
                                         "     WITH OUTPUT PARAMETERS:"};
  // The five further lines are at least one each for RL1, RL2 and WTH, then IERR and the closing
  // dashes. The seven values of an array may spread over several lines, so the count is a lower
  // bound and the last two lines are addressed from the end.
  ASSERT_GE(out.size(), head.size() + 5);
  for (std::size_t i = 0; i < head.size(); ++i) EXPECT_EQ(out[i], head[i]) << "line " << i;
  EXPECT_EQ(out[7].substr(0, 10), "     RL1  ");
  EXPECT_NE(out[7].find("3.000000E+00"), std::string::npos) << out[7];
  EXPECT_EQ(out[out.size() - 2], "     IERR   =     -1");
  EXPECT_EQ(out.back(), std::string(100, '-'));

  // Arrays shorter than the rule: refused the same way, nothing written.
  std::vector<Real> s1(3, 1.0), s2(3, 1.0), sw(3, 1.0);
  // Seven is a valid rule, so the -1 here comes from the three-element arrays.
  TRIN30(s1, s2, sw, 7, kUnit, 0, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(sw, std::vector<Real>(3, 1.0));
}

TEST_F(Trin30Prints, TraceLevels) {
  std::vector<Real> r1(1), r2(1), w(1);
  Int ierr = 5;
  TRIN30(r1, r2, w, 1, kUnit, 5, ierr);
  // Calling lines() also empties the file, so the level 8 comparison below sees the second call's
  // output alone.
  EXPECT_TRUE(lines().empty()) << "level 5 prints nothing";
  TRIN30(r1, r2, w, 1, kUnit, 8, ierr);
  const std::vector<std::string> expected = {
      std::string(100, '-'),
      " ENTERING SUBROUTINE TRIN30",
      "     WITH INPUT PARAMETERS:",
      "     INT    =      1",
      " LEAVING SUBROUTINE TRIN30",
      "     WITH OUTPUT PARAMETERS:",
      "     RL1    3.333333E-01",
      "     RL2    3.333333E-01",
      "     WTH    5.000000E-01",
      "     IERR   =      0",
      std::string(100, '-')};
  EXPECT_EQ(lines(), expected);
}

TEST(VersionRecord, FieldsAtTheirLengths) {
  // Empty strings come back at the full field lengths: 12, 100, 11, 11, 100 and 11 characters.
  std::string name, title, version, impl, text2, date;
  VERS30(name, title, version, impl, text2, date);
  EXPECT_EQ(name, "ZORVU       ");
  EXPECT_EQ(title, std::string(100, ' '));
  EXPECT_EQ(version, "1.9-07     ");
  EXPECT_EQ(impl, std::string(11, ' '));
  EXPECT_EQ(text2, std::string(100, ' '));
  EXPECT_EQ(date, "20-NOV-2008");
  // Strings that already have a length keep it: three characters cut the name to its start, and
  // fourteen pad the eleven-character date with three blanks.
  std::string shortName(3, '?'), longDate(14, '?');
  VERS30(shortName, title, version, impl, text2, longDate);
  EXPECT_EQ(shortName, "ZOR");
  EXPECT_EQ(longDate, "20-NOV-2008   ");
}

}  // namespace
}  // namespace pelmox
