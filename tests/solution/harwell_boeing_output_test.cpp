// The Harwell-Boeing writers on supermatrices of the test's making: a symmetric matrix gives its
// lower triangle by columns and a zero block leaves no entries, a diagonal vector one entry per
// non-zero value, a rectangular matrix transposed or as stored; line 3 carries the type, the
// key and the counts; an integer list of seven values takes one line of (10I8).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/element_control_data.hpp"
#include "datahandling/control_data.hpp"
#include "eigen_test_support.hpp"
#include "solution/harwell_boeing_steps.hpp"
#include "solver/calls/harwell_boeing_output.hpp"
#include "solver/unit_capture.hpp"

namespace pelmox::testing {
namespace {

class HarwellBoeingOutput : public EigenSupermatrixFixture {
 protected:
  void SetUp() override {
    EigenSupermatrixFixture::SetUp();
    safe.NWORK() = 20000;
    safe.NIWORK() = 20000;
  }
  // What HWBO52 writes for supermatrix IP named by its descriptor (written as stored), trailing
  // blanks cut.
  std::vector<std::string> written(Int ip, Int format, Int& ierr) {
    UnitCapture out(23);
    HWBO52(1, -ip, 23, format, "KEY01   ", ierr);
    auto l = out.lines();
    for (auto& x : l) x.erase(x.find_last_not_of(' ') + 1);
    return l;
  }
};

TEST_F(HarwellBoeingOutput, SymmetricMatrixGivesItsLowerTriangleWithoutZeroBlocks) {
  // 6 x 6 in blocks of 3: the coupling block (1, 2) is zero, A(1, 3) is an exact zero.
  std::vector<Real> a(36, 0.0);
  auto set = [&](int i, int j, Real v) { a[std::size_t(i + 6 * j)] = a[std::size_t(j + 6 * i)] = v; };
  for (int k = 0; k < 6; ++k) set(k, k, 10.0 + k);
  set(0, 1, -1.0);
  set(4, 5, -2.0);
  set(3, 5, 0.5);
  const Int ip = store(4, 6, 6, 3, a);
  Int ierr = 9;
  const auto l = written(ip, 10, ierr);
  EXPECT_EQ(ierr, 0);
  ASSERT_EQ(l.size(), 7u);
  // Line 2: four lines after the header (pointers, indices, two of values); line 3: the type,
  // the key in columns 7-14 and the counts in 14-column fields.
  auto counts = [](std::vector<int> v) {
    std::string t;
    for (int x : v) t += std::string(14 - std::to_string(x).size(), ' ') + std::to_string(x);
    return t;
  };
  EXPECT_EQ(l[0], counts({4, 1, 1, 2, 0}));
  EXPECT_EQ(l[1], "RSA   KEY01   " + counts({6, 6, 9, 0}));
  EXPECT_EQ(l[2], "(20I4)          (20I4)          (1P,6E22.14)");
  EXPECT_EQ(l[3], "   1   3   4   5   7   9  10");
  EXPECT_EQ(l[4], "   1   2   2   3   4   6   5   6   6");
  EXPECT_EQ(l[5].substr(0, 44), "  1.00000000000000E+01 -1.00000000000000E+00");
}

TEST_F(HarwellBoeingOutput, DiagonalAndRectangularMatrices) {
  Int ierr = 9;
  // A diagonal vector: one entry per non-zero value, type RSA; three values a line with 11.
  const Int d = store(2, 4, 4, 3, {1.0, 0.0, 3.0, 4.0});
  auto l = written(d, 11, ierr);
  EXPECT_EQ(ierr, 0);
  ASSERT_EQ(l.size(), 6u);
  EXPECT_EQ(l[1].substr(0, 3), "RSA");
  EXPECT_EQ(l[1].substr(14, 56), "             4             4             3             0");
  EXPECT_EQ(l[3], "   1   2   2   3   4");
  EXPECT_EQ(l[4], "   1   3   4");
  EXPECT_EQ(l[2].substr(32, 12), "(1P,3E25.16)");
  // A 3 x 2 load-like matrix as stored (negative code): columns as stored, type RRA.
  const Int r = store(5, 3, 2, 3, {1.0, 0.0, 2.0, 0.0, 5.0, 6.0});
  l = written(r, 10, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(l[1].substr(0, 3), "RRA");
  EXPECT_EQ(l[1].substr(14, 42), "             3             2             4");
  EXPECT_EQ(l[3], "   1   3   5");
  EXPECT_EQ(l[4], "   1   3   2   3");
  // No such matrix (code 100 names none): nothing written, 2.
  UnitCapture none(23);
  HWBO52(1, 100, 23, 10, "KEY01   ", ierr);
  EXPECT_EQ(ierr, 2);
  EXPECT_TRUE(none.lines().empty());
}

TEST_F(HarwellBoeingOutput, IntegerListOfSevenIdentifiers) {
  // Element entry 1: seven subelements, MPLCD block of 20 words whose slot 14 points at the
  // identifiers in array 14.
  const Int S = IACD03(kMplcdArray, 20);
  std::vector<Int> block(20, 0);
  const Int p14 = IACD03(14, 7);
  block[13] = p14;
  Int ip = S;
  NCDW01(kMplcdArray, ip, 20, block.data());
  std::vector<Int> entry(14, 0);
  entry[0] = 7, entry[12] = S, entry[13] = 20;
  ip = 1;
  NCDW01(kMpcdArray, ip, 14, entry.data());
  const std::vector<Int> ids = {11, 12, 13, 14, 15, 16, 1234567};
  ip = p14;
  NCDW01(14, ip, 7, ids.data());
  ASSERT_GE(safe.IERR(), 0);
  UnitCapture out(24);
  Int ierr = 9;
  HWBC82(1, 14, 24, 10, "S1      ", ierr);
  EXPECT_EQ(ierr, 0);
  auto l = out.lines();
  for (auto& x : l) x.erase(x.find_last_not_of(' ') + 1);
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[0], "avl   S1       i             7             1             0");
  EXPECT_EQ(l[1], "          (10I8)              (10I8)              (10I8)");
  EXPECT_EQ(l[2], "      11      12      13      14      15      16 1234567");
}

// The file key: the MNAM prefix's last name, at most 8 characters; the matrix letter behind the
// key's last character counted within the whole prefix, column 8 at most.
TEST(HarwellBoeingKey, PrefixAndLetter) {
  struct Case {
    const char* prefix;
    char letter;
    const char* key;
  } cases[] = {
      {"", ' ', "        "},           {"JOB", 'K', "JOBK    "},
      {"dir/JOB", 'K', "JOB    K"},  {"a.b:c>d\\e]RUN1 x", ' ', "RUN1    "},
      {"LONGNAME12", 'M', "LONGNAMM"}, {"ab/CD", 'K', "CD   K  "},
  };
  for (const Case& c : cases) EXPECT_EQ(matrixFileKey(c.prefix, c.letter), c.key) << c.prefix;
}

}  // namespace
}  // namespace pelmox::testing
