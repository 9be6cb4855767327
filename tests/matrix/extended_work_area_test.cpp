// Tests of the extended work area: the size rule on the table of settings and limits, the one
// area that every request gets, and the protocol of a user (message, NWORK while lent, NWORK
// restored, no area when the size does not exceed NWORK or the area is lent already).
#include "matrix/extended_work_area.hpp"

#include <gtest/gtest.h>

#include "iw_print_capture.hpp"
#include "datahandling/work_arrays.hpp"
#include "shell/configuration_store.hpp"

namespace pelmox {
namespace {

class ExtendedWorkAreaTest : public testing::IwCaptureFixture {
 protected:
  void SetUp() override {
    IwCaptureFixture::SetUp();
    resetExtendedWorkArea();
    resetConfigurationStore();
    resetWorkArrays();
  }
  void TearDown() override {
    resetExtendedWorkArea();
    resetConfigurationStore();
    resetWorkArrays();
    IwCaptureFixture::TearDown();
  }
};

TEST_F(ExtendedWorkAreaTest, SizeRule) {
  struct Case {
    Int setting, limit, words;
  };
  for (Case c : {Case{2000000000, 0, 250000000}, Case{2000000000, 100000000, 100000000},
                 Case{2000000000, -300000000, 300000000}, Case{0, 0, 0}, Case{0, 5000000, 5000000},
                 Case{0, -7, 7}, Case{4000000, 0, 500000}, Case{15, 0, 1}, Case{-80, 3, 3}})
    EXPECT_EQ(extendedWorkSize(c.setting, c.limit), c.words)
        << "setting " << c.setting << " limit " << c.limit;
}

TEST_F(ExtendedWorkAreaTest, EveryRequestGetsTheSameArea) {
  Real* first = ExtendedAlloc8(1000);
  ASSERT_NE(first, nullptr);
  first[999] = 4.0;  // the whole area is usable
  EXPECT_EQ(ExtendedAlloc8(5), nullptr) << "lent: no second user";
  ExtendedRelease8(first);
  EXPECT_EQ(first, nullptr);
  Real* again = ExtendedAlloc8(50000);
  EXPECT_EQ(again, extendedWorkArea.base) << "same area whatever the size asked";
  EXPECT_EQ(extendedWorkArea.words, 1000);
  EXPECT_EQ(again[999], 4.0);
  ExtendedRelease8(again);
  EXPECT_FALSE(extendedWorkArea.lent);
}

TEST_F(ExtendedWorkAreaTest, LeaseWritesTheSizeAndRestoresNwork) {
  addConfigurationLine("MSIZE=40000000");  // 5,000,000 words
  safe.NWORK() = 1000000;
  {
    WorkAreaLease lease(true);
    EXPECT_TRUE(lease.extended());
    EXPECT_EQ(lease.words(), 5000000);
    EXPECT_EQ(safe.NWORK(), 5000000);
    lease.data()[4999999] = 1.0;
  }
  EXPECT_EQ(safe.NWORK(), 1000000);
  EXPECT_FALSE(extendedWorkArea.lent);
  EXPECT_EQ(
      iwText(),
      (std::vector<std::string>{"     Extended work array allocated     5000000 variables."}));

  // The limit caps the setting; a larger later request keeps the first area's size.
  safe.reductionWord() = 2000000;
  {
    WorkAreaLease lease(true);
    EXPECT_EQ(lease.words(), 2000000);
  }
  safe.reductionWord() = -8000000;
  {
    WorkAreaLease lease(true);
    EXPECT_EQ(lease.words(), 5000000) << "at most the words reserved at the first request";
  }
  EXPECT_EQ(safe.NWORK(), 1000000);
}

TEST_F(ExtendedWorkAreaTest, NoAreaWhenTheSizeDoesNotExceedNwork) {
  struct Case {
    const char* line;
    Int limit;
    bool wanted;
  };
  // 4,000,000 bytes is 500,000 words, below NWORK; no setting and no limit gives 0.
  for (Case c :
       {Case{"MSIZE=4000000", 0, true}, Case{"", 0, true}, Case{"MSIZE=40000000", 0, false}}) {
    resetConfigurationStore();
    if (*c.line) addConfigurationLine(c.line);
    safe.reductionWord() = c.limit;
    safe.NWORK() = 1000000;
    WorkAreaLease lease(c.wanted);
    EXPECT_FALSE(lease.extended()) << c.line;
    EXPECT_EQ(lease.words(), 1000000) << c.line;
    EXPECT_EQ(lease.data(), WORK()) << c.line;
  }
  EXPECT_TRUE(iwText().empty());
}

}  // namespace
}  // namespace pelmox
