// The final save: the administration block of save file 2 word by word, its end mark, a
// second final save and a record saved after it, and the refusals.
#include <gtest/gtest.h>

#include "datahandling/control_data.hpp"
#include "superelement/final_save_record.hpp"
#include "superelement/save_file_fixture.hpp"

namespace pelmox::testing {
namespace {

class FinalSave : public SaveFileFixture {};

TEST_F(FinalSave, AdministrationBlockHoldsTheRunAndTheFileMarks) {
  openSaveFile(2, 256, "s.dhs");
  safe.NMARS() = 2;
  safe.lastElementNumber() = 9;
  // Array 5 in use up to word 40 (the directory's length word), the CD file's mark as written.
  Int ip = 1;
  CDAC01(5, ip, 40, 7);
  const Int words[3] = {1, 5, 51};
  FSAV04(2, 7, words, 3);
  ASSERT_EQ(safe.IERR(), 0);
  const std::vector<Int> w = fileWords("s.dhs");
  ASSERT_EQ(w.size(), 3u * 256) << "the block and the end mark";
  // 27 words, the marks of the 3 save files and 2 control-data files, 12 array lengths, 3
  // words of /ISELTY/.
  const Int n = 27 + 3 + 2 + 12 + 3;
  const std::vector<Int> head = {3, textWord("CATF"), 7, n};
  EXPECT_EQ(std::vector<Int>(w.begin(), w.begin() + 4), head);
  const Int blank = textWord("");
  const std::vector<Int> id = {blank,
                               blank,
                               blank,
                               blank,
                               blank,
                               blank,
                               textWord(" TOR"),
                               textWord("VA"),
                               blank,
                               textWord("engi"),
                               textWord("neer"),
                               blank,
                               2024,
                               3,
                               5};
  EXPECT_EQ(std::vector<Int>(w.begin() + 4, w.begin() + 19), id) << "run identification";
  EXPECT_EQ(std::vector<Int>(w.begin() + 19, w.begin() + 27),
            (std::vector<Int>{2, 9, 19, 4, 0, 3, 2, kArrays}));
  EXPECT_EQ(w[27 + 1], 0) << "save file 2 had written nothing before";
  EXPECT_EQ(w[27 + 3 + 1], cdPagePool.word(controlData.IFCDAT + 1)) << "the CD file's mark";
  EXPECT_EQ(w[27 + 5 + 4], 40) << "array 5 in use";
  EXPECT_EQ(std::vector<Int>(w.begin() + n - 3, w.begin() + n), (std::vector<Int>{1, 5, 51}));
  EXPECT_EQ(std::vector<Int>(w.begin() + n, w.begin() + 256), std::vector<Int>(256 - n, 0));
  EXPECT_EQ(w[256], 0);
  EXPECT_EQ(w[512], 0) << "two dummy blocks";
  EXPECT_EQ(saveFileSlotWord(2, kSlotIPOS), 256) << "just after the administration block";
}

TEST_F(FinalSave, LaterSavesFollowTheAdministrationBlockDirectly) {
  openSaveFile(2, 256, "s.dhs");
  const Int words[3] = {1, 5, 51};
  FSAV04(2, 2, words, 3);
  FSAV04(2, 3, words, 3);
  writeRecord(2, 0, 4, {11, 0, 0, 3, 1, 2}, {11, 12, 13});
  FSAV04(2, 5, words, 3);
  ASSERT_EQ(safe.IERR(), 0);
  EXPECT_EQ(blockKinds("s.dhs", 256),
            (std::vector<Int>{kAdministrationBlock, kAdministrationBlock, kControlBlock, kDataBlock,
                              kDummyBlock, kAdministrationBlock, kDummyBlock, kDummyBlock}));
}

TEST_F(FinalSave, Refusals) {
  const Int words[3] = {1, 5, 51};
  // 47 words of record in blocks of 32: nothing is written.
  openSaveFile(2, 32, "small.dhs");
  FSAV04(2, 2, words, 3);
  EXPECT_EQ(safe.IERR(), -2);
  EXPECT_TRUE(anyContains(iwLines(), "     BLOCK-LENGTH ON SAVEFILE NO.=   2  IS TO SMALL."));
  EXPECT_TRUE(anyContains(iwLines(), " *** ERROR RETURN FROM FSAV04 ***"));
  EXPECT_TRUE(fileWords("small.dhs").empty());
  // No save file of that number.
  safe.IERR() = 0;
  FSAV04(5, 2, words, 3);
  EXPECT_EQ(safe.IERR(), -1);
  EXPECT_TRUE(anyContains(iwLines(), "     NO SAVEFILE ASSIGNED,SAVING CANNOT BE PERFORMED"));
  // Entered with an error: nothing done.
  safe.IERR() = -3;
  FSAV04(2, 2, words, 3);
  EXPECT_EQ(safe.IERR(), -3);
}

}  // namespace
}  // namespace pelmox::testing
