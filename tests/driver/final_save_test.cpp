// The final save of the working files (FSAV91): nothing without "cat.save"; with it the
// administration block on save file 2 and the timing line, a superelement's save once.
#include <gtest/gtest.h>

#include "control/superelement_lookup.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/save_file_open.hpp"
#include "driver/driver_test_support.hpp"
#include "driver/final_save.hpp"

namespace pelmox::testing {
namespace {

class FinalSave : public DriverTest {
 protected:
  // The head card that opens save file 2 as the saving run does.
  void SetUp() override {
    DriverTest::SetUp();
    openDataHandling({"SAVE    0        1."});
  }
  static Int savedWords() { return saveFileSlotWord(2, kSlotHighWater); }
};

TEST_F(FinalSave, WithoutKeptWorkingFilesNothingIsWritten) {
  ASSERT_EQ(readCommands("ITOP    1\nZ\n"), 0);
  Int IERR = 9;
  FSAV91(0, {0, 0, 0}, IERR);
  EXPECT_EQ(IERR, 0);
  EXPECT_EQ(savedWords(), 0);
  EXPECT_FALSE(contains(maintenanceLines(), " WORKING FILES SAVED"));
}

TEST_F(FinalSave, TheRunEveryTimeASuperelementOnce) {
  ASSERT_EQ(readCommands("SAVE    0        1.\nITOP    1\nZ\n"), 0);
  iselty.NIAS = 1;
  Int IERR = 9;
  FSAV91(0, {0, 0, 0}, IERR);
  ASSERT_EQ(IERR, 0);
  // The administration block and the two dummy blocks of the end mark.
  EXPECT_EQ(savedWords(), 3 * 256);
  EXPECT_TRUE(
      contains(maintenanceLines(), " WORKING FILES SAVED                            CPU TIME:"));
  FSAV91(0, {0, 0, 0}, IERR);
  EXPECT_EQ(savedWords(), 4 * 256) << "the run's save runs every time";
  // Superelement 1's final-save vector, requested (word 2 negative).
  const Int first = IACD03(62, 2);
  Int ip = first;
  const Int vector[2] = {0, -1};
  NCDW01(62, ip, 2, vector);
  FSAV91(1, {62, first, 2}, IERR);
  EXPECT_EQ(IERR, 0);
  EXPECT_EQ(savedWords(), 5 * 256);
  EXPECT_EQ(ICDR00(62, first + 1), 1) << "completed";
  FSAV91(1, {62, first, 2}, IERR);
  EXPECT_EQ(savedWords(), 5 * 256) << "not saved again";
}

}  // namespace
}  // namespace pelmox::testing
