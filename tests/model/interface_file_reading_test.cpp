// The work area of the interface-file reader (ALMD81) on T-files larger than its first size: it
// doubles from 1,000,000 words as the cards need, the groups come out as when the same cards are
// read in pieces that fit the first size, and memory running out ends the call with -8 and
// the cards read and the words needed.
#include <new>
#include <string>
#include <vector>

#include "model/interface_file_reading.hpp"
#include "model/model_input_fixture.hpp"
#include "results/data_group_table.hpp"

namespace pelmox::testing {
namespace {

class InterfaceFileReading : public ModelInput {
 protected:
  void TearDown() override {
    almd81WorkAreaGrowth = nullptr;
    ModelInput::TearDown();
  }
};

// Nodes FIRST to LAST as one GNODE card, one GCOORD card and a GELMNT1 record of two cards each.
std::string nodeCards(int first, int last) {
  std::string t;
  for (int k = first; k <= last; ++k) t += cards("GNODE", {double(k), double(k), 6, 0});
  for (int k = first; k <= last; ++k) t += cards("GCOORD", {double(k), 0.5 * k, -1.25 * k, 3});
  for (int k = first; k <= last; ++k)
    t += cards("GELMNT1", {double(k), double(k), 15, 0, double(k), double(k + 1), 0, 0});
  return t;
}

// 62,500 nodes of four cards each and the IDENT card: 250,001 cards, 1,250,005 words of the
// work area, which grows once to 2,000,000 words. The two halves, each read alone, fit the first
// 1,000,000 words and never grow it; the whole file's groups are the halves' records in order.
TEST_F(InterfaceFileReading, QuarterMillionCardsGiveTheGroupsOfTheirPieces) {
  std::vector<Int> sizes;
  almd81WorkAreaGrowth = [&](Int words) { sizes.push_back(words); };
  const int n = 62500;
  const Read first = readFiles(*this, cards("IDENT", {1, 7, 1, 0}) + nodeCards(1, n / 2) + "IEND\n");
  const Read second = readFiles(*this, cards("IDENT", {1, 8, 1, 0}) + nodeCards(n / 2 + 1, n) + "IEND\n");
  ASSERT_EQ(first.ierr, 0);
  ASSERT_EQ(second.ierr, 0);
  EXPECT_TRUE(sizes.empty()) << "pieces that fit the first size read as they always did";
  const Read whole = readFiles(*this, cards("IDENT", {1, 9, 1, 0}) + nodeCards(1, n) + "IEND\n");
  ASSERT_EQ(whole.ierr, 0);
  EXPECT_EQ(whole.isetyp, 9);
  EXPECT_EQ(sizes, std::vector<Int>{2000000});
  for (Int g : {grp::GNODE, grp::GCOORD, grp::GELMNT1}) {
    auto expected = records(first.ip57, g);
    for (auto& r : records(second.ip57, g)) expected.push_back(r);
    const auto got = records(whole.ip57, g);
    ASSERT_EQ(got.size(), std::size_t(n)) << groupName(g);
    EXPECT_TRUE(got == expected) << groupName(g);
    EXPECT_EQ(mladi(whole.ip57)[3 * (g - 1) + 2], n * Int(got[0].size() + 1)) << groupName(g);
  }
}

// Memory that cannot hold the grown area: the IDENT card and 200,000 GCOORD cards need
// 1,000,005 words on line 200,001. The call ends with -8, the two lines on the print file and
// the message file, and the error return lines; nothing of the superelement is stored.
TEST_F(InterfaceFileReading, MemoryRunningOutEndsTheReadingWithTheWordsNeeded) {
  almd81WorkAreaGrowth = [](Int) { throw std::bad_alloc(); };
  std::string t = cards("IDENT", {1, 9, 1, 0});
  const std::string one = cards("GCOORD", {1, 0, 0, 0});
  for (int k = 0; k < 200000; ++k) t += one;
  const Read r = readFiles(*this, t + "IEND\n");
  EXPECT_EQ(r.ierr, -8);
  for (const auto& ls : {printLines(), maintenanceLines()}) {
    EXPECT_TRUE(contains(ls, " *** ERROR *** The interface files of superelement type       9 need a "
                             "work area of     1000005 words"));
    EXPECT_TRUE(contains(ls, "     on line   200001; the memory of the machine cannot hold them."));
  }
  EXPECT_TRUE(contains(maintenanceLines(), " *** ERROR RETURN FROM ALMD81"));
  EXPECT_TRUE(contains(maintenanceLines(), "     ERROR FLAG =  -8"));
  EXPECT_EQ(mladi(r.ip57)[3 * (grp::GCOORD - 1) + 2], 0) << "no group stored";
}

}  // namespace
}  // namespace pelmox::testing
