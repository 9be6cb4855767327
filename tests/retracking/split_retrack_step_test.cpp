// The retracking step of a split-run task (LORE71) on the first-level structure of three line
// elements of the retracking store's fixture: the structure's row from its combined loads and
// the run of its elements from the structure's record, checked against a dense LAPACK solve;
// the saves that let other processes load the result; and the rows it must refuse or pass over.
#include <gtest/gtest.h>

#include <vector>

#include "retracking/split_retracking_step.hpp"
#include "superelement/retrack_store.hpp"
#include "superelement/retrack_table.hpp"
#include "superelement/retracking_driver.hpp"
#include "superelement/retrack_store_fixture.hpp"

namespace pelmox::testing {
namespace {

class SplitRetrackStep : public RetrackStoreChain {
 protected:
  struct SaveCall {
    std::vector<Int> mark, mask;
  };
  void SetUp() override {
    RetrackStoreChain::SetUp();
    resetLore71State();
    lore71SaveSteps.load = [this](Int, Int, const Int*, Int, const Int*, Int, Int, Int, Int, Int&,
                                  Int&, Int&) { ++loads; };
    lore71SaveSteps.save = [this](Int isfile, const Int* mark, Int nmask, const Int* mask, Int& e) {
      EXPECT_EQ(isfile, -1) << "save file 1, supermatrices by their control data";
      saves.push_back({{mark[0], mark[1]}, std::vector<Int>(mask, mask + nmask)});
      e = 0;
    };
  }
  void TearDown() override {
    lore71SaveSteps = {};
    resetLore71State();
    RetrackStoreChain::TearDown();
  }
  // The entry of the static solution (ID1, ID2) with its table and column, nothing retracked.
  void staticEntry(Int id1, Int id2) {
    Int ipmar = 0, nrow = 0, e = 0;
    const std::vector<Int> zeros(150, 0);  // the run's control words: no result-type selection
    Int ip = IACD03(56, 150);
    NCDW01(56, ip, 150, zeros.data());
    INST71(2, e);
    ASSERT_EQ(e, 0);
    LOST71(2, ipl, 0, 0, ipmar, nrow, e);
    ASSERT_EQ(e, 0);
    ASSERT_EQ(nrow, 2);
    const Int at = safe.NMPMAR() * (findMarsEntry(2, ipl) - 1) + 1;
    putWord(ra::MPMARS, at + 4, id1);
    putWord(ra::MPMARS, at + 5, id2);
    putWord(ra::MARS, ipmar, 0);
    putWord(ra::MARS, ipmar + 1, 0);
  }
  int loads = 0;
  std::vector<SaveCall> saves;
};

TEST_F(SplitRetrackStep, StructureThenItsElementsFromTheSavedRecord) {
  staticEntry(7, 5);
  // The structure's task: its row from the combined loads, then saved for the element tasks.
  Int ierr = 0;
  LORE71(1, 2, 1, 0, 0, 0, 3, 2, ierr);
  ASSERT_EQ(ierr, 0);
  auto mars = marsColumn();
  ASSERT_GT(mars[0], 0);
  EXPECT_EQ(mars[1], 0) << "the run of elements is a task of its own";
  const auto structure = words(ra::MACD, mars[0], 16);
  EXPECT_EQ(structure[0], 2);
  ASSERT_GT(structure[3], 0);
  const auto ri = readSupermatrix(structure[3]);
  // ri = Kii^-1 Pi L* (dense LAPACK solve).
  EXPECT_LT(relDiff(ri, denseSolve(kii, product(pi, kLstar, 4, 3, 2), 4, 2)), 1e-12);
  EXPECT_EQ(loads, 1);
  ASSERT_EQ(saves.size(), 2u);
  EXPECT_EQ(saves[0].mark, (std::vector<Int>{2, 1}));
  EXPECT_EQ(saves[0].mask, (std::vector<Int>{3}));
  EXPECT_EQ(saves[1].mark, (std::vector<Int>{2, 107})) << "a static set saves under ID1 + 100";
  EXPECT_EQ(saves[1].mask, (std::vector<Int>{4, 1, 1}));

  // The run's task (element 0: retracked, not saved): three records from the structure's.
  saves.clear();
  LORE71(1, 0, 2, 1, 2, 1, -3, 2, ierr);
  ASSERT_EQ(ierr, 0);
  mars = marsColumn();
  ASSERT_GT(mars[1], 0);
  expectRunRecords(mars[1], ri);
  EXPECT_TRUE(saves.empty());
}

TEST_F(SplitRetrackStep, RowsItMustNotRetrack) {
  staticEntry(1, 5);
  const Int free40 = IACD03(ra::MACD, 0);
  // The run before its mother: refused, nothing stored.
  Int ierr = 0;
  LORE71(1, 0, 2, 1, 2, 1, -3, 2, ierr);
  EXPECT_EQ(ierr, -15);
  EXPECT_EQ(marsColumn(), (std::vector<Int>{0, 0}));
  EXPECT_EQ(IACD03(ra::MACD, 0), free40);
  // An entry of another structure is passed over.
  safe.IERR() = 0;
  const Int at = safe.NMPMAR() * (findMarsEntry(2, ipl) - 1) + 1;
  putWord(ra::MPMARS, at, 9);
  LORE71(1, 2, 1, 0, 0, 0, 3, 2, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(IACD03(ra::MACD, 0), free40);
  EXPECT_TRUE(saves.empty());
}

TEST_F(SplitRetrackStep, SaveMarkFollowsTheResultType) {
  const struct {
    Int id2, want;
  } cases[] = {{5, 103}, {6, 103}, {25, 103}, {1, 203}, {2, 303}, {3, 303}, {4, 303},
               {8, 403}, {7, 1},    {15, 1}};
  for (const auto& c : cases) EXPECT_EQ(retrackSaveMark(3, c.id2), c.want) << "ID2 " << c.id2;
}

}  // namespace
}  // namespace pelmox::testing
