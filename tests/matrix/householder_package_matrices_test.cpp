// Package matrices of the Householder method: RRSM25 cuts a 100 x 7 matrix into MAXSUB blocks
// that read back as the matrix written (row partitions 42, 42, 16, one column partition), also
// when WORK holds only a few columns at a time; other package types are refused. PRHM25 prints
// the heading of each type.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datahandling/allocation_accounts.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "control/line_helpers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "matrix/householder_package_matrices.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "supermatrix_test_support.hpp"

namespace pelmox {
namespace {

using testing::kMaArray;
using testing::kMdiArray;

class HouseholderMatrices : public testing::SupermatrixFixture {
 protected:
  static constexpr Int kHmdiArray = 43;
  void SetUp() override {
    SupermatrixFixture::SetUp();
    openSystem();
  }
  // A package matrix of TYPE with NROW x NCOL holding the words DATA on file 2.
  Int package(Int type, Int nrow, Int ncol, const std::vector<Real>& data) {
    Int file = 2;
    const Int adr = IAMD03(file, static_cast<Int>(data.size()));
    Int at = adr;
    MAWT02(file, at, static_cast<Int>(data.size()), data.data());
    const Int ip = writeHmdi(kHmdiArray, type, file, adr, nrow, ncol);
    EXPECT_GT(ip, 0);
    return ip;
  }
};

TEST_F(HouseholderMatrices, RectangularPackageBecomesSupermatrix) {
  const Int rows = 100, cols = 7;
  const auto a = testing::randomValues(rows * cols, 11);
  // NWORK: ample, then room for the submatrix and two columns only (groups of two).
  for (Int nwork : {Int{1000000}, 42 * 7 + 2 * rows}) {
    SCOPED_TRACE(nwork);
    safe.NWORK() = nwork;
    const Int ip = package(kPackageRectangular, rows, cols, a);
    Int ips = 0, ierr = 0;
    RRSM25(kHmdiArray, ip, kMdiArray, ips, kMaArray, 3, ierr);
    ASSERT_EQ(ierr, 0);
    const auto m = mdi(ips);
    EXPECT_EQ(m[2], 5);
    EXPECT_EQ(m[5], 3);
    EXPECT_EQ(m[6], 1);
    EXPECT_EQ(std::vector<Int>(m.begin() + 7, m.begin() + 11), (std::vector<Int>{1, 43, 85, 101}));
    const auto entries = ma(ips);
    for (std::size_t k = 2; k < entries.size(); ++k) EXPECT_GT(entries[k], 0) << k;
    std::vector<Real> back(a.size());
    std::vector<Real> wsub(42 * 42);
    TRAM82(back.data(), kMdiArray, ips, 1, 1, rows, cols, wsub, -1, ierr);
    ASSERT_GE(ierr, 0);
    EXPECT_EQ(back, a);
  }
}

TEST_F(HouseholderMatrices, OtherPackageTypesAreRefused) {
  for (Int type : {kPackageVector, kPackageTridiagonal, kPackageSymmetric}) {
    SCOPED_TRACE(type);
    clearIw();
    const Int ip = package(type, 3, type == kPackageSymmetric ? -1 : 0, {1, 2, 3, 4, 5, 6});
    Int ips = 0, ierr = 0;
    RRSM25(kHmdiArray, ip, kMdiArray, ips, kMaArray, 3, ierr);
    EXPECT_EQ(ierr, -2);
    EXPECT_TRUE(iwHasLine(" *** ERROR RETURN FROM RRSM25 ***"));
    EXPECT_TRUE(iwHasLine("     INPUT MATRICES OF WRONG TYPE"));
    EXPECT_TRUE(iwHasLine("     SUPERMATRIX TYPE    :" + intField(type, 10)));
  }
  const Int empty = package(kPackageRectangular, 0, 4, {0.0});
  Int ips = 0, ierr = 0;
  RRSM25(kHmdiArray, empty, kMdiArray, ips, kMaArray, 3, ierr);
  EXPECT_EQ(ierr, -2);
  EXPECT_TRUE(iwHasLine("     DIMENSIONS OF INPUT MATRICES ARE EQUAL TO ZERO"));
}

TEST_F(HouseholderMatrices, PrintShowsEachTypeUnderItsHeading) {
  const struct {
    Int type, nrow, ncol;
    std::vector<Real> data;
    const char* heading;
    const char* detail;
  } cases[] = {
      {kPackageVector, 3, 0, {1, 2, 3}, "     D I A G O N A L   M A T R I X", "     DIAGONAL ELEMENTS:"},
      {kPackageTridiagonal, 3, 0, {1, 2, 3, 4, 5}, "     T R I D I A G O N A L   M A T R I X",
       "     BI-DIAGONAL ELEMENTS:"},
      {kPackageRectangular, 2, 3, {1, 2, 3, 4, 5, 6},
       "     R E C T A N G U L A R   M A T R I X   -   P R I N T", "        M O D E   1"},
      {kPackageSymmetric, 3, -1, {1, 2, 3, 4, 5, 6},
       "     S Y M M E T R I C   M A T R I X   -   U P P E R   T R I A N G L E   P R I N T E D",
       "     ROW NUMBER:       3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.heading);
    clearIw();
    PRHM25(kHmdiArray, package(c.type, c.nrow, c.ncol, c.data), 3);
    EXPECT_EQ(safe.IERR(), 0);
    EXPECT_TRUE(iwHasLine(c.heading));
    EXPECT_TRUE(iwHasLine(c.detail));
    EXPECT_TRUE(iwHasLine("     NUMBER OF ROWS      :" + intField(c.nrow, 10)));
  }
  PRHM25(kHmdiArray, 1, 4);
  EXPECT_EQ(safe.IERR(), -2);
}

}  // namespace
}  // namespace pelmox
