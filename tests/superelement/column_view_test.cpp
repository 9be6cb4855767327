// Column views of a supermatrix (EXCO80), which the column-block condensation uses: the view of
// a partition's last columns reads as those columns of the source, and a range that crosses a
// partition boundary is refused.
#include <gtest/gtest.h>

#include <vector>

#include "datahandling/work_arrays.hpp"
#include "matrix/supermatrix_views.hpp"
#include "superelement_test_support.hpp"

namespace pelmox::testing {
namespace {

class ColumnBlockCondensation : public ElementTypeFixture {
 protected:
  void SetUp() override {
    ElementTypeFixture::SetUp();
    safe.MAXSUB() = 3;
  }
};

TEST_F(ColumnBlockCondensation, ColumnViewSharesTheSourcesBlocks) {
  const auto a = randomMatrix(5, 5, 3);
  const Int src = writeSupermatrix(5, {1, 3, 6}, {1, 3, 6}, a);
  std::vector<Real> work(9);
  struct Case {
    Int icol, ncol, flag;
  };
  for (const Case c : {Case{4, 2, 0}, Case{5, 1, 0}, Case{1, 2, 0}, Case{2, 2, -5}, Case{4, 3, -5}}) {
    Int view = 0, e = 9;
    EXCO80(kMdi, src, c.icol, c.ncol, 0, work.data(), view, e);
    ASSERT_EQ(e, c.flag) << "columns " << c.icol << " + " << c.ncol;
    if (e != 0) {
      EXPECT_TRUE(anyEquals(iwLines(), "     ATTEMPT TO EXTRACT COLUMNS FROM TWO COLUMN PARTITIONS."));
      continue;
    }
    Int rows = 0, cols = 0;
    const auto v = readSupermatrix(view, rows, cols);
    ASSERT_EQ(rows, 5);
    ASSERT_EQ(cols, c.ncol);
    const std::vector<Real> expected(a.begin() + 5 * (c.icol - 1),
                                     a.begin() + 5 * (c.icol - 1 + c.ncol));
    EXPECT_EQ(v, expected) << "columns " << c.icol << " + " << c.ncol;
  }
}

}  // namespace
}  // namespace pelmox::testing
