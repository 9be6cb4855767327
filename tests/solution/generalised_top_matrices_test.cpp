// Bordering of supermatrices by reference: the bordered matrix reads as the dense bordered
// matrix of its parts; unfit parts are refused.
#include <gtest/gtest.h>

#include <vector>

#include "eigen_test_support.hpp"
#include "matrix/bordered_supermatrix.hpp"

namespace pelmox {
namespace {

using testing::kMaArray;
using testing::kMdiArray;

// The inherited store uses one partition size for rows and columns. Coupling blocks need two,
// since their rows follow the first part and their columns the last.
class GeneralisedTopMatrices : public testing::EigenSupermatrixFixture {
 protected:
  // A rectangular ROWS x COLS supermatrix in partitions of SUBR rows and SUBC columns on FILE.
  Int rectangular(Int rows, Int cols, Int subr, Int subc, const std::vector<Real>& a, Int file) {
    const Int ip = MCDE03(5, rows, cols, subr, subc, kMdiArray, kMaArray);
    Int f = file;
    ALSM03(kMdiArray, ip, f);
    // The source is const, so the transfer works on a copy. The scratch area is sized for a block
    // of MAXSUB x MAXSUB words.
    std::vector<Real> copy = a, wsub(static_cast<std::size_t>(safe.MAXSUB() * safe.MAXSUB()));
    Int ierr = 0;
    // The 1 after the scratch area moves the dense array into the supermatrix; the fixture's dense
    // makes the same call with -1 to read it back.
    TRAM82(copy.data(), kMdiArray, ip, 1, 1, rows, cols, wsub, 1, ierr);
    EXPECT_GE(ierr, 0);
    return ip;
  }
};

TEST_F(GeneralisedTopMatrices, BorderingByReferenceReadsAsTheDenseMatrix) {
  const Int na = 4, nc = 6, n = na + nc;
  const auto a = testing::randomSpd(na, 1, 1.0), c = testing::randomSpd(nc, 2, 1.0);
  const auto b = testing::randomValues(static_cast<std::size_t>(na * nc), 3);
  const Int ipa = store(4, na, na, 2, a), ipc = store(4, nc, nc, 3, c);
  // The coupling takes partitions of 2 rows from A and of 3 columns from C. Bordering needs this
  // match, as the refusals in the next test show.
  const Int ipb = rectangular(na, nc, 2, 3, b, 1);
  Int ipd = 0, ierr = 0;
  CMMD80(ipa, ipb, ipc, ipd, 1, 0, ierr);
  ASSERT_EQ(ierr, 0);
  const auto d = dense(ipd, n, n);
  for (Int j = 0; j < n; ++j)
    for (Int i = 0; i < n; ++i) {
      // The lower left block is the transpose of B. For i = 5, j = 2 the expected value is B(2, 1)
      // counted from 0, which is b[2 + 1 * 4] = b[6].
      Real expected;
      if (i < na && j < na) expected = a[i + j * na];
      else if (i >= na && j >= na) expected = c[(i - na) + (j - na) * nc];
      else if (i < na) expected = b[i + (j - na) * na];
      else expected = b[j + (i - na) * na];
      EXPECT_EQ(d[i + j * n], expected) << i << "," << j;
    }
  // Stacking: A (4 x 6) over C (6 x 6) with equal column partitions.
  const auto top = testing::randomValues(24, 4), bottom = testing::randomValues(36, 5);
  const Int ipt = rectangular(4, 6, 2, 3, top, 1), ipl = rectangular(6, 6, 3, 3, bottom, 1);
  // The last option is 1 for stacking, where there is no coupling and 0 is passed in its place;
  // the symmetric bordering above uses option 0.
  CMMD80(ipt, 0, ipl, ipd, 1, 1, ierr);
  ASSERT_EQ(ierr, 0);
  const auto s = dense(ipd, 10, 6);
  for (Int j = 0; j < 6; ++j)
    for (Int i = 0; i < 10; ++i)
      EXPECT_EQ(s[i + j * 10], i < 4 ? top[i + j * 4] : bottom[(i - 4) + j * 6]);
}

TEST_F(GeneralisedTopMatrices, UnfitPartsAreRefused) {
  const auto a = testing::randomSpd(4, 1, 1.0), c = testing::randomSpd(6, 2, 1.0);
  const auto b = testing::randomValues(24, 3);
  const Int ipa = store(4, 4, 4, 2, a), ipc = store(4, 6, 6, 3, c);
  struct Case {
    const char* name;
    Int first, coupling, last, iop, ierr;
  };
  // The same 4 x 6 values are stored three times, so only the file or the row partitioning (4
  // instead of 2) can cause the refusals below.
  const Int rect = rectangular(4, 6, 2, 3, b, 1);
  const Int otherFile = rectangular(4, 6, 2, 3, b, 2);
  const Int wrongParts = rectangular(4, 6, 4, 3, b, 1);
  const Case cases[] = {
      {"rectangular first part, symmetric bordering", rect, rect, ipc, 0, -2},
      {"coupling on another file", ipa, otherFile, ipc, 0, -3},
      {"coupling partitioned unlike the parts", ipa, wrongParts, ipc, 0, -2},
      {"symmetric parts stacked", ipa, 0, ipc, 1, -2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // IPD starts at 7 so that the 0 checked afterwards must come from the refusal itself.
    Int ipd = 7, ierr = 0;
    CMMD80(k.first, k.coupling, k.last, ipd, 1, k.iop, ierr);
    EXPECT_EQ(ierr, k.ierr);
    EXPECT_EQ(ipd, 0);
    // The global flag is reset so that nothing raised by one refusal can carry over into the next
    // case.
    safe.IERR() = 0;
  }
}

}  // namespace
}  // namespace pelmox
