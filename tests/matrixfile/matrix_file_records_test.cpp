// The matrix interface file's name and a write cycle that writes only the opening records: a
// formatted file receives IDENT, DATE and the closing IEND, and the print file shows its name
// on a new page.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "control/file_names.hpp"
#include "loads/loads_fixture.hpp"
#include "matrixfile/matrix_interface_file.hpp"

namespace pelmox::testing {
namespace {

class MatrixFileRecords : public LoadsTest {
 protected:
  void TearDown() override {
    resetMatrixInterfaceFileState();
    resetFileNames();
    LoadsTest::TearDown();
  }
};

TEST_F(MatrixFileRecords, NamesCarryTheTypeNumberWithoutBlanks) {
  const std::pair<Int, const char*> cases[] = {{7, "M7"}, {12, "M12"}, {12345678, "M12345678"}, {0, "M0"}};
  for (const auto& [type, name] : cases) EXPECT_EQ(matrixFileName(type), name) << type;
}

TEST_F(MatrixFileRecords, AFormattedCycleWritesTheOpeningRecordsAndEnds) {
  EXPECT_EQ(readCommands("Z\n"), 0);
  makeSuperelement({6}, 1);
  fnames.matrixKind = FNAMES::padTo("FORMATTED", 72);
  Int ierl = 9;
  MINI68(IELT, "NEW    ", ierl);
  ASSERT_EQ(ierl, 0);
  MFIN68("NEW    ", ierl);
  ASSERT_EQ(ierl, 0);
  EXPECT_FALSE(matrixInterfaceFileState.workingFileOpen);
  const auto file = lines("M0.ZUF");
  ASSERT_GE(file.size(), 4u);
  EXPECT_EQ(file[0].substr(0, 10), "IDENT     ");
  EXPECT_TRUE(contains(file, "DATE      1.00000000E+00  0.00000000E+00  4.00000000E+00  7.20000000E+01"));
  EXPECT_EQ(file.back().substr(0, 4), "IEND");
  EXPECT_TRUE(contains(maintenanceLines(), "     Matrix file name: M0.ZUF"));
  EXPECT_TRUE(contains(printLines(), "     Matrix file name: M0.ZUF"));
}

// A failed cycle leaves no file behind: the abandon closes and removes what was begun.
TEST_F(MatrixFileRecords, AnAbandonedCycleRemovesItsFile) {
  EXPECT_EQ(readCommands("Z\n"), 0);
  makeSuperelement({6}, 1);
  Int ierl = 9;
  MINI68(IELT, "NEW    ", ierl);
  ASSERT_EQ(ierl, 0);
  EXPECT_TRUE(std::filesystem::exists("M0.ZUU"));
  abandonMatrixInterfaceFile();
  EXPECT_FALSE(std::filesystem::exists("M0.ZUU"));
  EXPECT_TRUE(contains(maintenanceLines(), "     The incomplete file has been removed."));
}

}  // namespace
}  // namespace pelmox::testing
