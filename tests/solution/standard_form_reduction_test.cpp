// SUBE25 against the dense U^-T B U^-1 formed by LAPACK (dpotrf for U, dtrsm twice) on random
// symmetric pencils: both passes at once and one after the other, one and three partitions,
// fill-in into blocks that B stores as zero (reserved or without storage), a factor with a
// diagonal block missing, and an option out of range.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "datahandling/control_data.hpp"
#include "eigen_test_support.hpp"
#include "matrix/block_cholesky.hpp"
#include "solution/eigen/standard_form_reduction.hpp"

namespace pelmox {
namespace {

using testing::kMaArray;
using testing::kMdiArray;

// U^-T B U^-1 with C = U'U, all dense (LAPACK).
std::vector<Real> reference(Int n, std::vector<Real> c, std::vector<Real> b) {
  const int nn = static_cast<int>(n);
  int info = 0;
  dpotrf_("U", &nn, c.data(), &nn, &info, 1);
  EXPECT_EQ(info, 0);
  const Real one = 1.0;
  dtrsm_("L", "U", "T", "N", &nn, &nn, &one, c.data(), &nn, b.data(), &nn, 1, 1, 1, 1);
  dtrsm_("R", "U", "N", "N", &nn, &nn, &one, c.data(), &nn, b.data(), &nn, 1, 1, 1, 1);
  return b;
}

std::vector<Real> randomSymmetric(Int n, unsigned seed) {
  auto a = testing::randomValues(static_cast<std::size_t>(n * n), seed);
  for (Int i = 0; i < n; ++i)
    for (Int j = 0; j < i; ++j) a[j + i * n] = a[i + j * n];
  return a;
}

class StandardFormReduction : public testing::EigenSupermatrixFixture {
 protected:
  // The factor U of C in partitions of SUB.
  Int factor(Int n, Int sub, const std::vector<Real>& c) {
    const Int ip = store(4, n, n, sub, c);
    std::array<Int, 21> rec{};
    CHOL22(kMdiArray, ip, 1e-12, rec.data());
    EXPECT_EQ(rec[0], 0);
    return ip;
  }
  // MA word of block (I, K) of the symmetric supermatrix at IP with NRP partitions.
  static Int maWord(Int ip, Int i, Int k, Int nrp) {
    Int flag = 0;
    const auto m = mdi(ip);
    return m[4] + 1 + INDX29(i, k, nrp, nrp, 4, 1, flag);
  }
  static void setEntry(Int ip, Int i, Int k, Int nrp, Int value) {
    Int at = maWord(ip, i, k, nrp);
    NCDW01(kMaArray, at, 1, &value);
  }
  static Int entryOf(Int ip, Int i, Int k, Int nrp) { return ICDR00(kMaArray, maWord(ip, i, k, nrp)); }
  static void expectNear(const std::vector<Real>& got, const std::vector<Real>& want) {
    Real scale = 0.0, err = 0.0;
    for (std::size_t t = 0; t < want.size(); ++t) {
      scale = std::max(scale, std::abs(want[t]));
      err = std::max(err, std::abs(got[t] - want[t]));
    }
    EXPECT_LE(err, 1e-13 * scale);
  }
};

TEST_F(StandardFormReduction, PassesEqualTheDenseProduct) {
  const struct {
    const char* name;
    Int n, sub;
    bool split;  // IOP 1 then IOP 2 in place of IOP 0
  } cases[] = {
      {"one partition", 9, 42, false},
      {"three partitions", 13, 5, false},
      {"three partitions, passes apart", 13, 5, true},
      {"one partition, passes apart", 9, 42, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    safe.MAXSUB() = c.sub;
    const auto cm = testing::randomSpd(c.n, 3, 0.5);
    const auto bm = randomSymmetric(c.n, 4);
    const Int ipu = factor(c.n, c.sub, cm), ipb = store(4, c.n, c.n, c.sub, bm);
    Int ierr = 0;
    if (c.split) {
      SUBE25(kMdiArray, ipu, kMdiArray, ipb, 1, ierr);
      ASSERT_EQ(ierr, 0);
      SUBE25(kMdiArray, ipu, kMdiArray, ipb, 2, ierr);
    } else {
      SUBE25(kMdiArray, ipu, kMdiArray, ipb, 0, ierr);
    }
    ASSERT_EQ(ierr, 0);
    expectNear(dense(ipb, c.n, c.n), reference(c.n, cm, bm));
  }
}

// B block diagonal over three partitions, block (1,2) without storage and block (1,3) reserved
// but zero: the full factor fills both in; they receive storage and the values.
TEST_F(StandardFormReduction, FillInReachesZeroBlocks) {
  const Int n = 12, sub = 4, nrp = 3;
  safe.MAXSUB() = sub;
  const auto cm = testing::randomSpd(n, 5, 0.5);
  auto bm = randomSymmetric(n, 6);
  for (Int i = 0; i < n; ++i)
    for (Int j = 0; j < n; ++j)
      if (i / sub != j / sub) bm[i + j * n] = 0.0;
  const Int ipu = factor(n, sub, cm), ipb = store(4, n, n, sub, bm);
  setEntry(ipb, 1, 2, nrp, 0);
  setEntry(ipb, 1, 3, nrp, -std::abs(entryOf(ipb, 1, 3, nrp)));
  Int ierr = 0;
  SUBE25(kMdiArray, ipu, kMdiArray, ipb, 0, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_GT(entryOf(ipb, 1, 2, nrp), 0);
  EXPECT_GT(entryOf(ipb, 1, 3, nrp), 0);
  expectNear(dense(ipb, n, n), reference(n, cm, bm));
}

TEST_F(StandardFormReduction, RefusesBadFactorAndOption) {
  const Int n = 12, sub = 4;
  safe.MAXSUB() = sub;
  const auto cm = testing::randomSpd(n, 7, 0.5);
  const Int ipu = factor(n, sub, cm), ipb = store(4, n, n, sub, randomSymmetric(n, 8));
  Int ierr = 0;
  SUBE25(kMdiArray, ipu, kMdiArray, ipb, 3, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_TRUE(iwHasLine("     INPUT PARAMETERS OUT OF RANGE"));
  setEntry(ipu, 2, 2, 3, 0);
  SUBE25(kMdiArray, ipu, kMdiArray, ipb, 0, ierr);
  EXPECT_EQ(ierr, -3);
  EXPECT_TRUE(iwHasLine("     SUBMATRIX NO.     2 ON DIAGONAL OF U IS ZERO"));
}

}  // namespace
}  // namespace pelmox
