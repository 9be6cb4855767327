// Tests of the asynchronous transfers: buffered files served by the matrix-data transfers,
// item addresses and sector checks of direct files, reads beyond the written data, writes
// beyond the limit, the caller's array moved for its items only, and the start-and-check
// protocol with the file's own record and with spare transfer records.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "datahandling/asynchronous_transfers.hpp"
#include "common/datahandling_test_support.hpp"

namespace pelmox::testing {
namespace {

class AsynchronousTransfers : public MatrixDataFixture {
 protected:
  void SetUp() override {
    MatrixDataFixture::SetUp();
    openSystem(300000, 1024);
    ASSERT_EQ(openFile(1, "NEW"), "EMPTY");
    openFile(2, "NEW", -1024);  // direct, sector 1024
    ASSERT_EQ(safe.IERR(), 0);
  }
  static std::vector<Real> ramp(Int n, Real s) {
    std::vector<Real> v(static_cast<std::size_t>(n));
    for (Int k = 0; k < n; ++k) v[static_cast<std::size_t>(k)] = s + k;
    return v;
  }
};

TEST_F(AsynchronousTransfers, BufferedFilesAreServedByTheMatrixDataTransfers) {
  const std::vector<Real> v = ramp(300, 1.0);
  Int ipt = 1025;
  EXPECT_EQ(IAWT02(1, ipt, 300, v.data()), 0);
  EXPECT_EQ(ipt, 1325);
  std::vector<Real> in(300);
  ipt = 1025;
  EXPECT_EQ(IARD02(1, ipt, 300, in.data()), 0);
  EXPECT_EQ(ipt, 1325);
  EXPECT_EQ(in, v);
  ICHK02(1);
  EXPECT_EQ(safe.IERR(), 0);
}

TEST_F(AsynchronousTransfers, DirectFileAddressesAndLimits) {
  const std::vector<Real> v = ramp(2000, 0.5);
  // Items from 1025 on: 1000 items end inside the second sector, IPT goes to its end.
  Int ipt = 1025;
  const Int indt = IAWT02(2, ipt, 1000, v.data());
  EXPECT_EQ(indt, block(2) - 18) << "the file's own record";
  EXPECT_EQ(ipt, 2049);
  EXPECT_EQ(mrc(2), 2024);
  struct Case {
    const char* what;
    Int ipt;
    Int nw;
    Int status;
    Int iptAfter;
  };
  const Case reads[] = {{"the data written", 1025, 1000, block(2) - 18, 2049},
                        {"a start inside a sector", 1000, 10, -2, 1000},
                        {"beyond the written data", 1025, 1001, -3, 1025},
                        {"nothing", 5, 0, 0, 5}};
  for (const Case& c : reads) {
    std::vector<Real> in(static_cast<std::size_t>(std::max<Int>(c.nw, 1)), -1.0);
    Int p = c.ipt;
    EXPECT_EQ(IARD02(2, p, c.nw, in.data()), c.status) << c.what;
    EXPECT_EQ(p, c.iptAfter) << c.what;
    if (c.status > 0) {
      EXPECT_TRUE(std::equal(in.begin(), in.end(), v.begin())) << c.what;
    }
  }
  // Beyond the size limit nothing is written.
  P(block(2) + kFcbKMAX) = 4096;
  const Int before = mrc(2);
  ipt = 3073;
  EXPECT_EQ(IAWT02(2, ipt, 1025, v.data()), -7);
  EXPECT_EQ(mrc(2), before);
  EXPECT_TRUE(anyContains(iwLines(), "Maximum file size limit exceeded."));
}

TEST_F(AsynchronousTransfers, TheCallersArrayIsMovedForItsItemsOnly) {
  // 10 items in a sector of 1024 words: the read fills 10 values and not one more.
  const std::vector<Real> v = ramp(1024, 7.0);
  Int ipt = 1;
  IAWT02(2, ipt, 1024, v.data());
  std::vector<Real> in(11, -99.0);
  ipt = 1;
  EXPECT_GT(IARD02(2, ipt, 10, in.data()), 0);
  EXPECT_TRUE(std::equal(in.begin(), in.begin() + 10, v.begin()));
  EXPECT_EQ(in[10], -99.0) << "the word after the caller's items is untouched";
  EXPECT_EQ(ipt, 1025);
}

TEST_F(AsynchronousTransfers, StartAndCheckThroughTheFilesOwnRecord) {
  dhsParameters.LASY = true;
  const std::vector<Real> v = ramp(2048, 1.0);
  Int ipt = 1;
  const Int r1 = IAWT02(2, ipt, 1024, v.data());
  EXPECT_EQ(r1, block(2) - 18);
  EXPECT_EQ(P(block(2) + kFcbPending), 1024) << "outstanding";
  // The second transfer through the same record collects the first.
  const Int r2 = IAWT02(2, ipt, 1024, v.data() + 1024);
  EXPECT_EQ(r2, block(2) - 18);
  EXPECT_EQ(P(block(2) + kFcbPending), 1024);
  ICHK02(2);
  EXPECT_EQ(safe.IERR(), 0);
  EXPECT_EQ(P(block(2) + kFcbPending), 0) << "collected";
  std::vector<Real> in(2048);
  ipt = 1;
  MARD02(2, ipt, 2048, in.data());
  EXPECT_EQ(in, v);
  EXPECT_FALSE(anyContains(iwLines(), "Incomplete asynchronous transfer"));
}

TEST_F(AsynchronousTransfers, SeveralOutstandingTransfersOnSpareRecords) {
  dhsParameters.LASY = true;
  dhsParameters.LMASY = true;
  const std::vector<Real> v = ramp(4096, 2.0);
  Int ipt = 1;
  std::vector<Int> records;
  for (int k = 0; k < 4; ++k) records.push_back(IAWT02(2, ipt, 1024, v.data() + 1024 * k));
  EXPECT_EQ(records[0], block(2) - 18) << "the first transfer after the open uses the file's record";
  for (int k = 1; k < 4; ++k) {
    EXPECT_GT(records[static_cast<std::size_t>(k)], block(2)) << "spare record " << k;
    EXPECT_EQ(P(records[static_cast<std::size_t>(k)] + 18 + kFcbPending), 1024);
  }
  ICHK02(2);
  EXPECT_EQ(safe.IERR(), 0);
  EXPECT_EQ(P(block(2)), block(2)) << "every spare record released";
  EXPECT_EQ(P(block(2) - 1), block(2));
  EXPECT_EQ(mrc(2), 4096);
  std::vector<Real> in(4096);
  ipt = 1;
  MARD02(2, ipt, 4096, in.data());
  EXPECT_EQ(in, v);
}

TEST_F(AsynchronousTransfers, ReleasingRecords) {
  // The file's control block stays; its pending words come back and are cleared.
  P(block(2) + kFcbPending) = 17;
  EXPECT_EQ(IARL02(block(2)), 17);
  EXPECT_EQ(P(block(2) + kFcbPending), 0);
  // A spare record that links to itself is a broken chain.
  const Int x = IXTR02(block(2));
  ASSERT_GT(x, 0);
  P(x - 1) = x;
  EXPECT_EQ(IARL02(x), -1);
  EXPECT_TRUE(anyContains(iwLines(), "Pointer error in chain of I/O packets."));
}

}  // namespace
}  // namespace pelmox::testing
