// Release of the spent top-level matrices: a matrix named by two words is released once and both
// words become 0; a word naming a released matrix is cleared too; saving keeps everything.
#include <map>
#include <string>
#include <vector>

#include "loads/loads_fixture.hpp"
#include "matrix/bordered_supermatrix.hpp"
#include "solution/top_level_release.hpp"
#include "superelement/output_selection.hpp"
#include "superelement/superelement_test_support.hpp"

namespace pelmox::testing {
namespace {

using TopLevelSteps = LoadsTest;

// Reads DECK into T, completes ODIS and makes element 1 a structure with the MPLCD words WORDS
// pointing at new matrices (words given the same letter share one matrix).
void prepare(LoadsTest& t, const std::string& deck,
             const std::vector<std::pair<Int, char>>& words) {
  ASSERT_EQ(t.readCommands(deck + "Z\n"), 0);
  Int ierus = 0, f = 0;
  ODIS80(ierus, f);
  ASSERT_EQ(f, 0);
  t.makeSuperelement({6}, 1);
  std::map<char, Int> matrices;
  for (const auto& [w, m] : words) {
    if (matrices.count(m) == 0) matrices[m] = writeSupermatrix(5, {1, 3}, {1, 2}, {1.0, 2.0});
    t.setSlot(w, matrices[m]);
  }
}

// The release lines of the maintenance file.
std::vector<std::string> releaseLines(const std::vector<std::string>& mnt) {
  std::vector<std::string> out;
  for (const auto& l : mnt)
    if (l.find("IN MPLCD HAS BEEN RELEASED BY RELT80") != std::string::npos) out.push_back(l);
  return out;
}

TEST_F(TopLevelSteps, SharedMatricesAreReleasedOnceAndEveryNameCleared) {
  // 107 and 146 one matrix; 147 and 117 one matrix (117 is not releasable itself); 120 alone;
  // 110 is not releasable and stays.
  prepare(*this, "", {{107, 'a'}, {146, 'a'}, {147, 'b'}, {117, 'b'}, {120, 'c'}, {110, 'd'}});
  Int ierr = 9;
  RELT80(IELT, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(safe.IERR(), 0) << "no matrix was released twice";
  for (Int w : {107, 146, 147, 117, 120}) EXPECT_EQ(slot(w), 0) << "word " << w;
  EXPECT_GT(slot(110), 0);
  EXPECT_EQ(releaseLines(maintenanceLines()),
            (std::vector<std::string>{"     MATRIX 107 IN MPLCD HAS BEEN RELEASED BY RELT80",
                                      "     MATRIX 120 IN MPLCD HAS BEEN RELEASED BY RELT80",
                                      "     MATRIX 146 IN MPLCD HAS BEEN RELEASED BY RELT80",
                                      "     MATRIX 147 IN MPLCD HAS BEEN RELEASED BY RELT80"}));
}

TEST_F(TopLevelSteps, BorderedMatricesGiveBackTheirPartsBlocksOnce) {
  // With generalised freedoms word 145 holds the loads Rg stacked over L (word 112) by reference:
  // releasing 145 gives back L's blocks, so L is left to it; releasing both warned of blocks
  // given back twice.
  prepare(*this, "", {});
  const Int L = writeSupermatrix(5, {1, 3}, {1, 2}, {1.0, 2.0});
  const Int Rg = writeSupermatrix(5, {1, 2}, {1, 2}, {3.0});
  Int stacked = 0, e = 0;
  CMMD80(Rg, 0, L, stacked, 1, 1, e);
  ASSERT_EQ(e, 0);
  setSlot(112, L);
  setSlot(145, stacked);
  Int ierr = 9;
  RELT80(IELT, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(safe.IERR(), 0) << "no block was given back twice";
  for (const auto& l : maintenanceLines()) EXPECT_EQ(l.find("WARNING FROM REMD03"), std::string::npos) << l;
  EXPECT_EQ(slot(112), 0);
  EXPECT_EQ(slot(145), 0);
}

TEST_F(TopLevelSteps, SavingOrAnOutputSelectionKeepsMatrices) {
  const struct {
    const char* name;
    std::string deck;
    std::vector<Int> kept;
  } cases[] = {
      {"SAVE field 1", card("SAVE", {1, 0}), {107, 146, 120}},
      {"ODIS value 1 = -2", card("ODIS", {-2}), {107, 146}},
  };
  for (const auto& c : cases) {
    resetAll();
    SetUp();
    prepare(*this, c.deck, {{107, 'a'}, {146, 'a'}, {120, 'c'}});
    Int ierr = 9;
    RELT80(IELT, ierr);
    EXPECT_EQ(ierr, 0) << c.name;
    for (Int w : c.kept) EXPECT_GT(slot(w), 0) << c.name << ": word " << w;
  }
}

}  // namespace
}  // namespace pelmox::testing
