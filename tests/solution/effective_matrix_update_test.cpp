// A <- A + ALFA·B of symmetric supermatrices (12 x 12 in partitions 5, 5, 2) against the dense
// sum of the same matrices, with a zero block and a reserved zero area of A under data of B and
// a zero block of B; the refusals of other types and partitions.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "datahandling/control_data.hpp"
#include "eigen_test_support.hpp"
#include "solution/dynamic/effective_matrix_update.hpp"

namespace pelmox::testing {
namespace {

class EffectiveMatrixUpdate : public EigenSupermatrixFixture {
 protected:
  static constexpr Int n = 12;
  static std::vector<Real> symmetric(unsigned seed) {
    auto s = randomValues(n * n, seed);
    for (Int i = 0; i < n; ++i)
      for (Int j = 0; j < i; ++j) s[i + j * n] = s[j + i * n];
    return s;
  }
  // MA entry of block (I, J), I <= J, of the symmetric matrix at IP: its word and value.
  static Int entryWord(Int ip, Int i, Int j) { return mdi(ip)[4] + 1 + j * (j - 1) / 2 + i; }
  static void setEntry(Int ip, Int i, Int j, Int value) {
    Int at = entryWord(ip, i, j);
    SCDW00(kMaArray, at, value);
  }
  // Zeros over the rows of partition I and columns of partition J (both triangles).
  static void zeroBlock(std::vector<Real>& a, Int i, Int j) {
    const Int start[4] = {0, 5, 10, 12};
    for (Int r = start[i - 1]; r < start[i]; ++r)
      for (Int c = start[j - 1]; c < start[j]; ++c) a[r + c * n] = a[c + r * n] = 0.0;
  }
};

TEST_F(EffectiveMatrixUpdate, SumMatchesTheDenseSum) {
  auto a = symmetric(1), b = symmetric(2);
  const Int ipa = store(4, n, n, 5, a), ipb = store(4, n, n, 5, b);
  // A's block (1, 3) a zero block, its block (2, 3) a reserved zero area; B's block (2, 2) zero.
  setEntry(ipa, 1, 3, 0);
  zeroBlock(a, 1, 3);
  setEntry(ipa, 2, 3, -ICDR00(kMaArray, entryWord(ipa, 2, 3)));
  zeroBlock(a, 2, 3);
  setEntry(ipb, 2, 2, 0);
  zeroBlock(b, 2, 2);
  const Real alfa = -0.75;
  Int ierr = 9;
  ADDB80(kMdiArray, ipa, kMdiArray, ipb, alfa, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_GT(ICDR00(kMaArray, entryWord(ipa, 1, 3)), 0);
  EXPECT_GT(ICDR00(kMaArray, entryWord(ipa, 2, 3)), 0);
  const auto got = dense(ipa, n, n);
  for (Int j = 0; j < n; ++j)
    for (Int i = 0; i <= j; ++i)
      EXPECT_NEAR(got[i + j * n], a[i + j * n] + alfa * b[i + j * n], 1e-15) << i << "," << j;
}

TEST_F(EffectiveMatrixUpdate, OtherTypesAndPartitionsAreRefused) {
  const auto a = symmetric(3);
  const Int ipa = store(4, n, n, 5, a), ipr = store(5, n, n, 5, a), ipo = store(4, n, n, 4, a);
  struct Case {
    const char* name;
    Int mdiA, ipA, ipB, ierr;
  };
  const Case cases[] = {{"rectangular B", kMdiArray, ipa, ipr, -3},
                        {"other partitions", kMdiArray, ipa, ipo, -4},
                        {"no array", 0, ipa, ipa, -2}};
  for (const Case& c : cases) {
    Int ierr = 0;
    ADDB80(c.mdiA, c.ipA, kMdiArray, c.ipB, 1.0, ierr);
    EXPECT_EQ(ierr, c.ierr) << c.name;
  }
  EXPECT_EQ(dense(ipa, n, n), dense(store(4, n, n, 5, a), n, n));
  EXPECT_TRUE(iwHasLine(" *** ERROR RETURN FROM ADDB80"));
}

}  // namespace
}  // namespace pelmox::testing
