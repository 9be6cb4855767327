// ElementLoadMatrices: ALLP81 and ALLP80 file a dense block of load vectors as a supermatrix
// recorded with the element; read back through TRAM82 it equals the dense block word for word.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "elements/element_load_addition.hpp"
#include "elements/element_load_matrices.hpp"
#include "elements/element_test_support.hpp"
#include "matrix/supermatrix_transfers.hpp"

namespace pelmox::testing {
namespace {

class ElementLoadMatrices : public ElementDataFixture {
 protected:
  static constexpr Int kElement = 2, kBase = 50;  // element 2's MPLCD block at word 50
  void SetUp() override {
    ElementDataFixture::SetUp();
    openWithMatrixFile();
    safe.MAXSUB() = 42;
    std::vector<Int> zeros(40, 0);
    Int ip = 1;
    NCDW01(11, ip, 40, zeros.data());
    put(11, 14 * kElement - 1, kBase);
    put(12, kBase + 1, 4);  // m1
    put(12, kBase + 2, 2);  // m2: slots m1 + 3 m2 + 7 = 17 and + 8 = 18
    ip = kBase + 3;
    NCDW01(12, ip, 30, zeros.data());
    ASSERT_EQ(safe.IERR(), 0);
  }
  // A dense NR x NC block with distinct entries (scaled by S) at a fresh place on file 1.
  static Int block(Int nr, Int nc, Real s, std::vector<Real>& dense) {
    dense.resize(static_cast<std::size_t>(nr * nc));
    for (Int k = 0; k < nr * nc; ++k) dense[static_cast<std::size_t>(k)] = s * (k + 1) + 0.25;
    Int file = 1;
    const Int at = IAMD03(file, nr * nc);
    Int ip = at;
    MAWT02(1, ip, nr * nc, dense.data());
    return at;
  }
  static void put(Int ia, Int ip, Int value) { SCDW00(ia, ip, value); }
  static std::vector<Real> readBack(Int ip41, Int nr, Int nc) {
    std::vector<Real> a(static_cast<std::size_t>(nr * nc), -1.0), wsub(4000);
    Int e = 0;
    TRAM82(a.data(), 41, ip41, 1, 1, nr, nc, wsub, -1, e);
    EXPECT_EQ(e, 0) << "TRAM82";
    return a;
  }
};

// Blocks of a few partitions each way (their starts worked out on the stack) and of more (in the
// kept table) become supermatrices with those partitions and the block's values.
TEST_F(ElementLoadMatrices, BlockBecomesAPartitionedSupermatrixEqualToIt) {
  const struct Case {
    Int rows, cols, nrp, ncp;
    std::vector<Int> bounds;
  } cases[] = {{48, 100, 2, 3, {1, 43, 49, 1, 43, 85, 101}},
               {200, 3, 5, 1, {1, 43, 85, 127, 169, 201, 1, 4}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.cols));
    std::vector<Real> dense;
    const Int at = block(c.rows, c.cols, 1.0, dense);
    Int ierr = -9;
    put(11, 14 * (kElement - 1) + 7, 0);
    ALLP81(kElement, 1, c.rows, c.cols, 1, at, 1, ierr);
    ASSERT_EQ(ierr, 0);
    const Int ip41 = ICDR00(11, 14 * (kElement - 1) + 7);
    ASSERT_GT(ip41, 0);
    std::vector<Int> mdi(static_cast<std::size_t>(c.nrp + c.ncp + 9));
    Int ip = ip41;
    NCDR01(41, ip, static_cast<Int>(mdi.size()), mdi.data());
    EXPECT_EQ(mdi[2], 5);
    EXPECT_EQ(mdi[5], c.nrp);
    EXPECT_EQ(mdi[6], c.ncp);
    EXPECT_EQ(std::vector<Int>(mdi.begin() + 7, mdi.end()), c.bounds);
    EXPECT_EQ(readBack(ip41, c.rows, c.cols), dense);
  }
}

// A block that the driver holds in memory is written from there: the matrix, its description
// and the space it takes are those of the same block read from its file (48 x 100: two row and
// three column partitions, blocks cut out of the columns).
TEST_F(ElementLoadMatrices, HeldBlockIsStoredAsTheBlockOnItsFile) {
  std::vector<Real> dense;
  const Int at = block(48, 100, 1.0, dense);
  safe.IPSWMD() = safe.IPSWCD() = 0;
  struct Stored {
    Int ip41 = 0, next = 0;
    std::vector<Int> mdi;
    std::vector<Real> values;
  };
  auto store = [&](bool held) {
    if (held) { EXPECT_TRUE(holdMatrixDataArea(1, at, 48 * 100)); }
    Int ierr = -9;
    ALLP81(kElement, 1, 48, 100, 1, at, 1, ierr);
    EXPECT_EQ(ierr, 0) << (held ? "held" : "on the file");
    EXPECT_TRUE(releaseHeldArea());
    Stored s;
    s.ip41 = ICDR00(11, 14 * (kElement - 1) + 7);
    s.mdi.resize(14);
    Int ip = s.ip41;
    NCDR01(41, ip, 14, s.mdi.data());
    s.values = readBack(s.ip41, 48, 100);
    Int file = 1;
    s.next = IAMD03(file, 1);
    // The entry word back to empty, the matrix's space still taken: the second store starts
    // where the first one left off.
    put(11, 14 * (kElement - 1) + 7, 0);
    return s;
  };
  const Stored fromFile = store(false), fromMemory = store(true);
  EXPECT_EQ(fromMemory.values, dense);
  EXPECT_EQ(fromFile.values, dense);
  // Same shape, the next free places: the held store came second.
  EXPECT_EQ(std::vector<Int>(fromMemory.mdi.begin() + 5, fromMemory.mdi.end()),
            std::vector<Int>(fromFile.mdi.begin() + 5, fromFile.mdi.end()));
  EXPECT_GT(fromMemory.ip41, fromFile.ip41);
  EXPECT_GT(fromMemory.next, fromFile.next);
  // The block itself is unchanged on its file.
  std::vector<Real> after(dense.size());
  Int ip = at;
  MARD02(1, ip, 48 * 100, after.data());
  EXPECT_EQ(after, dense);
}

TEST_F(ElementLoadMatrices, TargetsByOption) {
  struct Case {
    const char* name;
    Int iop;
    Int array, word;  // where the pointer lands; array 0: refused
    Int ierr;
  };
  const Case cases[] = {
      {"load matrix", 1, 11, 14 * (kElement - 1) + 7, 0},
      {"transition solids' second matrix: slot m1+3m2+8", 2, 12, kBase + 17, 0},
      {"initial-strain matrix: slot m1+3m2+7", 3, 12, kBase + 16, 0},
      {"option 4", 4, 0, 0, -3},
  };
  for (const Case& c : cases) {
    std::vector<Real> dense;
    const Int at = block(12, 3, 2.0, dense);
    Int file = 1;
    const Int before = IAMD03(file, 1);
    REMD03(1, before, 1);
    Int ierr = 0;
    ALLP81(kElement, c.iop, 12, 3, 1, at, 1, ierr);
    EXPECT_EQ(ierr, c.ierr) << c.name;
    if (c.array == 0) {
      // Refused before anything was written: the next free word is where it was.
      file = 1;
      EXPECT_EQ(IAMD03(file, 1), before) << c.name;
      EXPECT_TRUE(anyContains(iwLines(), " *** ERROR RETURN FROM ALLP81")) << c.name;
      continue;
    }
    const Int ip41 = ICDR00(c.array, c.word);
    ASSERT_GT(ip41, 0) << c.name;
    EXPECT_EQ(readBack(ip41, 12, 3), dense) << c.name;
  }
}

// A second filing replaces the first and gives its space back; ADDP81 then adds a block of the
// same shape block for block.
TEST_F(ElementLoadMatrices, ReplacingReleasesAndAddingSums) {
  std::vector<Real> first, second, third;
  const Int a1 = block(12, 50, 1.0, first);
  const Int a2 = block(12, 50, 3.0, second);
  const Int a3 = block(12, 50, 5.0, third);
  Int ierr = 0;
  ALLP80(kElement, 12, 50, 1, a1, 1, ierr);
  ASSERT_EQ(ierr, 0);
  const Int old = ICDR00(11, 14 * (kElement - 1) + 7);
  Int file = 1;
  const Int freeAfterFirst = IAMD03(file, 1);
  REMD03(1, freeAfterFirst, 1);
  ALLP80(kElement, 12, 50, 1, a2, 1, ierr);
  ASSERT_EQ(ierr, 0);
  const Int now = ICDR00(11, 14 * (kElement - 1) + 7);
  EXPECT_NE(now, old);
  EXPECT_EQ(readBack(now, 12, 50), second);
  // The first matrix's blocks were given back: the next request is served below the second's.
  file = 1;
  EXPECT_LT(IAMD03(file, 1), freeAfterFirst);
  ADDP81(kElement, 1, 12, 50, 1, a3, 1, ierr);
  ASSERT_EQ(ierr, 0);
  std::vector<Real> sum(second.size());
  for (std::size_t k = 0; k < sum.size(); ++k) sum[k] = second[k] + third[k];
  EXPECT_EQ(readBack(ICDR00(11, 14 * (kElement - 1) + 7), 12, 50), sum);
}

}  // namespace
}  // namespace pelmox::testing
