// Tests of the static step's decisions before a solution is made: no retracking requested, a
// structure that is not complete, a solution that exists already, and a structure without
// loads, whose warning the step shows on the print file and the maintenance file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/top_level_fixture.hpp"
#include "control/superelement_lookup.hpp"
#include "loads/retrack_store_actions.hpp"
#include "solution/static_solution.hpp"

namespace pelmox {
namespace {

// Structure 1 (two load cases unless changed) with its MPLCD block at word 1 of array 12, its
// load control array at word 1 of array 61, an empty command directory in array 56, and the
// static-solution status triple (59, 4, 3) of MCTR.
class StaticSolution : public testing::TopLevelFixture {
 protected:
  void SetUp() override {
    TopLevelFixture::SetUp();
    resetStaticSolutionState();
    safe.NMPMAR() = 8;
    safe.NMARS() = 0;
    put(11, 1, {1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 1, 200});
    std::vector<Int> mplcd(200, 0);
    mplcd[60] = 1;
    put(12, 1, mplcd);
    put(61, 1, {2, 0, 0});
    put(56, 1, std::vector<Int>(210, 0));
    std::vector<Int> files(40, 0);
    files[18] = files[21] = files[25] = files[35] = 1;
    put(58, 1, files);
    put(59, 1, std::vector<Int>(39, 0));
  }
  // Stores a command's values, count word first.
  void store(std::string_view command, std::vector<Real> values) {
    values.insert(values.begin(), static_cast<Real>(values.size()));
    storeCommand(command, values);
  }
  Int run() {
    Int ielts = 1, ierr = -9;
    STAT91(ielts, ictr, jctr, kctr, ierr);
    return ierr;
  }
  const Int ictr[3] = {59, 4, 3}, jctr[3] = {0, 0, 0}, kctr[3] = {0, 0, 0};
};

TEST_F(StaticSolution, NothingIsDoneWithoutRetrackingOrAnIncompleteStructure) {
  // No RETR command: nothing, even with an SLCO command.
  store("SLCO", {1.0, 7.0, 0.0, 0.0});
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(safe.NMARS(), 0);
  // With RETR, a structure whose entry word 1 is 0, or whose MPAR word 3 is positive.
  store("RETR", {4.0, 0.0, 0.0, 3.0, 0.0});
  put(11, 1, {0});
  EXPECT_EQ(run(), 0);
  put(11, 1, {1});
  put(12, 13, {1});
  put(13, 1, {0, 0, 1});
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(safe.NMARS(), 0);
  EXPECT_TRUE(printLines().empty() || !anyContains(printLines(), "Warning"));
}

TEST_F(StaticSolution, StructureWithoutLoadsIsAWarning) {
  store("RETR", {4.0, 0.0, 0.0, 3.0, 0.0});
  put(61, 1, {0, 0, 0});  // the load control array holds no result case
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(safe.NMARS(), 0) << "no MPMARS entry";
  const std::vector<std::string> print = printLines(), iw = iwLines();
  for (const char* line : {"     Loads are not defined for the top level superelement.",
                           "     Retracking can not be performed."}) {
    EXPECT_TRUE(anyEquals(print, std::string(" ") + line)) << line;
    EXPECT_TRUE(anyEquals(iw, line)) << line;
  }
  EXPECT_TRUE(anyEquals(print, "  *** Warning ***"));
  EXPECT_TRUE(anyEquals(iw, " *** Warning from STAT91 ***"));
}

TEST_F(StaticSolution, AnExistingSolutionIsKeptWithoutSlco) {
  store("RETR", {4.0, 0.0, 0.0, 3.0, 0.0});
  // The entry of structure 1, ID1 0, ID2 5.
  put(38, 1, {1, 0, 0, 0, 0, 5, 0, 0});
  safe.NMARS() = 1;
  EXPECT_EQ(run(), 0);
  const std::vector<std::string> iw = iwLines();
  EXPECT_TRUE(anyEquals(iw, "     MPMARS DOES ALREADY EXIST FOR"));
  EXPECT_TRUE(anyEquals(iw, "     IELTS =        1 ID1 =0 ID2 =  5 IPMARS =  1"));
  EXPECT_TRUE(anyEquals(iw, "     LEAVE STAT91"));
  EXPECT_EQ(safe.NMARS(), 1);
}

TEST_F(StaticSolution, RtypCommandNamesTheStructureToRetrack) {
  // The superelement table holds type 7 as element 2 (an empty entry); the step is entered
  // with element 1. An RTYP command of two values (no RID stored) naming type 7 selects element
  // 2; one naming an unknown type leaves the element as it was.
  resetIselty();
  put(51, 1, {7, 2, 1, 0, 0});
  iselty.NIAS = 1;
  put(11, 15, std::vector<Int>(14, 0));
  for (const auto& [type, want] : {std::pair<Real, Int>{7.0, 2}, {8.0, 1}}) {
    store("RTYP", {type, 0.0});
    Int ielts = 1, ierr = -9;
    STAT91(ielts, ictr, jctr, kctr, ierr);
    EXPECT_EQ(ierr, 0) << type;
    EXPECT_EQ(ielts, want) << type;
  }
  EXPECT_TRUE(anyEquals(iwLines(), " RETRACKING  -  STRUCTURE TYPE    7 (KELDAT ELTYP =    2)"));
  resetIselty();
}

TEST_F(StaticSolution, OutsideDisplacementsCombineOnlyPositiveSolutionWords) {
  // The retrack store's services as fakes: the entry's pointer word is word 5 of array 39.
  RetrackStoreActions store;
  store.INST71 = [](Int, Int& e) { e = 0; };
  store.LOST71 = [](Int, Int, Int, Int, Int& loc, Int& n, Int& e) { loc = 5, n = 1, e = 0; };
  setRetrackStoreActions(store);
  put(39, 1, std::vector<Int>(10, 0));
  put(12, 102, {77});  // the structure's reduced load matrix
  struct Case {
    Int type;                  // type of the L*-matrix
    std::vector<Int> solution; // MACD words 3, 4, 5
    Int word2;                 // MACD word 2 afterwards
  };
  // With -1 in every solution word nothing is combined, whatever the type of L*; with a
  // positive solution word an L* of type 0 replaces word 2 and one of type 1 keeps it.
  const Case cases[] = {{5, {-1, 0, -1}, 77}, {0, {-1, 0, -1}, 77}, {0, {4, 0, -1}, 200},
                        {1, {4, 0, -1}, 77}};
  for (const Case& c : cases) {
    put(41, 200, {0, 0, c.type});
    std::vector<Int> macd(static_cast<std::size_t>(safe.NMACD()), -1);
    std::copy(c.solution.begin(), c.solution.end(), macd.begin() + 2);
    Int ierr = -9;
    RETS91(1, 200, macd.data(), ierr);
    EXPECT_EQ(ierr, 0) << "type " << c.type;
    EXPECT_EQ(macd[0], 1);
    EXPECT_EQ(macd[1], c.word2) << "type " << c.type << " word 3 " << c.solution[0];
    EXPECT_EQ(macd[5], 0);
    const Int stored = ICDR00(39, 5);
    ASSERT_GT(stored, 0);
    EXPECT_EQ(ICDR00(40, stored + 1), c.word2) << "the record entered in the retrack store";
  }
  setRetrackStoreActions({});
}

}  // namespace
}  // namespace pelmox
