// Sign normalisation of eigenvector columns across row chunks, and the pattern copy of the
// eigen solvers' supermatrix services.
#include <gtest/gtest.h>

#include <vector>

#include "datahandling/control_data.hpp"
#include "eigen_test_support.hpp"
#include "solution/eigen/eigen_supermatrix_services.hpp"
#include "solution/eigen/sign_normalisation.hpp"

namespace pelmox {
namespace {

using testing::kMdiArray;

class EigenSignNormalisation : public testing::EigenSupermatrixFixture {};

// 40,000 rows make three chunks. Column 1: first chunk zero, first significant component -2 in
// chunk two; column 2 already positive; column 3 zero.
TEST_F(EigenSignNormalisation, ColumnsAcrossThreeChunks) {
  const Int n = 40000;
  ASSERT_GT(n, 2 * kSignChunkRows);
  auto col = testing::randomValues(static_cast<std::size_t>(n), 9);
  std::vector<Real> a(static_cast<std::size_t>(3 * n), 0.0);
  for (Int i = 0; i < n; ++i) {
    a[i] = i < kSignChunkRows ? 0.0 : col[i];
    a[i + n] = col[i];
  }
  a[kSignChunkRows] = -2.0;
  a[n] = 0.5;
  const Int ip = store(5, n, 3, 42, a);
  Int nchg = -1, ierr = 0;
  SGNQ81(ip, 1e-300, 0, nchg, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(nchg, 1);
  auto b = dense(ip, n, 3);
  for (Int i = 0; i < n; ++i) {
    ASSERT_EQ(b[i], -a[i]) << i;
    ASSERT_EQ(b[i + n], a[i + n]) << i;
    ASSERT_EQ(b[i + 2 * n], 0.0) << i;
  }
  // IOPT -1: first significant components negative; both columns turn back.
  SGNQ81(ip, 1e-300, -1, nchg, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(nchg, 2);
  b = dense(ip, n, 3);
  EXPECT_EQ(b[kSignChunkRows], -2.0);
  EXPECT_EQ(b[n], -0.5);
}

// A description that is not a supermatrix: -1 with the error lines.
TEST_F(EigenSignNormalisation, UnreadableDescriptionFails) {
  const Int ip = store(5, 4, 1, 42, {1, 2, 3, 4});
  Int at = ip + 2, bad = 9;
  NCDW01(kMdiArray, at, 1, &bad);
  Int nchg = 0, ierr = 0;
  SGNQ81(ip, 1e-300, 0, nchg, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_TRUE(iwHasLine(" *** ERROR RETURN FROM SGNQ81"));
}

class EigenSupermatrixServices : public testing::EigenSupermatrixFixture {};

// The pattern copy: stored blocks of A become -1 in B, zero blocks 0; counts by type.
TEST_F(EigenSupermatrixServices, PatternCopyByType) {
  struct Case {
    const char* name;
    Int typeA, rowsA, colsA, typeB, rowsB, colsB, ierr, entries;
  };
  const Case cases[] = {
      {"symmetric, 3 partitions", 4, 9, 9, 4, 9, 9, 0, 6},
      {"rectangular 2 x 3 partitions", 5, 6, 9, 5, 6, 9, 0, 6},
      {"symmetric A, rectangular B", 4, 9, 9, 5, 9, 9, -4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Int ipa = MCDE03(c.typeA, c.rowsA, c.colsA, 3, 3, kMdiArray, testing::kMaArray);
    Int file = 1;
    ALSM03(kMdiArray, ipa, file);
    // The second block of A becomes a zero block.
    const auto maA = ma(ipa);
    Int at = mdi(ipa)[4] + 3, zero = 0;
    NCDW01(mdi(ipa)[3], at, 1, &zero);
    const Int ipb = MCDE03(c.typeB, c.rowsB, c.colsB, 3, 3, kMdiArray, testing::kMaArray);
    std::vector<Int> buffer(4);
    Int ierr = 0;
    CPMA03(kMdiArray, ipa, kMdiArray, ipb, buffer.data(), 4, ierr);
    EXPECT_EQ(ierr, c.ierr);
    if (c.ierr != 0) continue;
    const auto maB = ma(ipb);
    ASSERT_EQ(maB.size(), static_cast<std::size_t>(c.entries + 2));
    ASSERT_EQ(maA.size(), maB.size());
    for (Int k = 2; k < c.entries + 2; ++k) EXPECT_EQ(maB[k], k == 3 ? 0 : -1) << k;
  }
}


// The numbered table: a 2 x 12 array starting at row 3 and column 9 prints the blocks of
// columns 9-10 and 11-20 under their numbers, each row labelled, fixed point with NDEC
// decimals; arguments out of range print nothing.
TEST_F(EigenSupermatrixServices, NumberedTablePrint) {
  std::vector<Real> a(2 * 12);
  for (Int c = 0; c < 12; ++c)
    for (Int r = 0; r < 2; ++r) a[static_cast<std::size_t>(r + 2 * c)] = (r + 1) + 0.01 * (c + 9);
  Int ierr = 9;
  PRNC05(a.data(), 2, 2, 12, 3, 9, 2, 1, ierr);
  EXPECT_EQ(ierr, 0);
  const auto t = iwText();
  ASSERT_EQ(t.size(), 7u);
  EXPECT_EQ(t[0], " TABLE OF VALUES");
  EXPECT_EQ(t[1], std::string(9, ' ') + std::string(12, ' ') + "9" + std::string(11, ' ') + "10");
  EXPECT_EQ(t[2], " ROW    3         1.09         1.10");
  EXPECT_EQ(t[3], " ROW    4         2.09         2.10");
  EXPECT_EQ(t[4].substr(0, 22), std::string(9, ' ') + std::string(11, ' ') + "11");
  EXPECT_EQ(t[5].size(), 9u + 13u * 10u);
  EXPECT_EQ(t[6].substr(t[6].size() - 26), "         2.19         2.20");
  clearIw();
  struct Bad {
    Int lda, m, n, ndec;
  };
  for (const Bad& b : {Bad{1, 2, 1, 2}, Bad{2, 0, 1, 2}, Bad{2, 2, 0, 2}, Bad{2, 2, 1, 10},
                       Bad{2, 2, 1, -1}}) {
    ierr = 0;
    PRNC05(a.data(), b.lda, b.m, b.n, 1, 1, b.ndec, 1, ierr);
    EXPECT_EQ(ierr, -1);
  }
  EXPECT_TRUE(iwText().empty());
}

}  // namespace
}  // namespace pelmox
