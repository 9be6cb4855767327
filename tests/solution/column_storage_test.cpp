// Column-contiguous supermatrices: ORNOS over a template with row partitions 4, 4, 2 lays its
// three columns one after another in one area; a column view of it reads the right words;
// RENOS gives back what ORNOS took, releases ordinary supermatrices as RESM03 does and
// reports a layout that is not contiguous.
#include <gtest/gtest.h>

#include <vector>

#include "datahandling/control_data.hpp"
#include "eigen_test_support.hpp"
#include "matrix/supermatrix_views.hpp"
#include "solution/dynamic/column_storage.hpp"

namespace pelmox::testing {
namespace {

class ColumnStorage : public EigenSupermatrixFixture {
 protected:
  Int contiguous(Int izero) {
    const Int tmpl = MCDE03(5, 10, 1, 4, 1, kMdiArray, kMaArray);
    Int ip = 0, ierr = 9;
    ORNOS(kMdiArray, tmpl, 3, kMdiArray, kMaArray, 1, izero, ip, ierr);
    EXPECT_EQ(ierr, 0);
    return ip;
  }
};

TEST_F(ColumnStorage, ColumnsLieOneAfterAnother) {
  const auto before = account(1);
  const Int ip = contiguous(1);
  const auto m = mdi(ip);
  EXPECT_EQ(m[0], 1000);
  EXPECT_EQ(m[2], 5);
  EXPECT_EQ(m[5], 3);
  EXPECT_EQ(m[6], 3);
  const auto a = ma(ip);
  const Int area = a[2], rowStart[3] = {1, 5, 9};
  for (Int j = 1; j <= 3; ++j)
    for (Int i = 1; i <= 3; ++i)
      EXPECT_EQ(a[static_cast<std::size_t>(1 + (j - 1) * 3 + i)], area + (j - 1) * 10 + rowStart[i - 1] - 1)
          << i << "," << j;
  // Zero-filled, then words 1..30 of the area; the view of column 2 reads words 11..20.
  EXPECT_EQ(dense(ip, 10, 3), std::vector<Real>(30, 0.0));
  std::vector<Real> words(30);
  for (Int k = 0; k < 30; ++k) words[k] = static_cast<Real>(k + 1);
  Int at = area;
  MAWT02(1, at, 30, words.data());
  Int view = 0, ierr = 9;
  std::vector<Real> scratch(static_cast<std::size_t>(safe.MAXSUB() * safe.MAXSUB()));
  EXCO80(kMdiArray, ip, 2, 1, 0, scratch.data(), view, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(dense(view, 10, 1), std::vector<Real>(words.begin() + 10, words.begin() + 20));
  // The release gives back the data area.
  RENOS(kMdiArray, ip, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(account(1), before);
}

TEST_F(ColumnStorage, OrdinaryMatricesAndDamagedLayouts) {
  // An ordinary supermatrix: released as RESM03 releases it.
  const auto before = account(1);
  const Int ordinary = store(5, 10, 3, 4, std::vector<Real>(30, 1.0));
  Int ierr = 9;
  RENOS(kMdiArray, ordinary, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(account(1), before);
  // A block address moved: released, then -4.
  const Int ip = contiguous(0);
  const auto m = mdi(ip);
  Int at = m[4] + 4;
  SCDW00(kMaArray, at, ICDR00(kMaArray, at) + 1);
  RENOS(kMdiArray, ip, ierr);
  EXPECT_EQ(ierr, -4);
  EXPECT_EQ(account(1), before);
  EXPECT_TRUE(iwHasLine(" *** ERROR RETURN FROM RENOS"));
}

}  // namespace
}  // namespace pelmox::testing
