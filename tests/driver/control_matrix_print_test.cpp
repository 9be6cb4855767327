// Tests of the control-matrix print: the records written for the layouts of the print (header
// only, one and two blocks of columns, no rows), title cutting and right-alignment, and
// values too wide for their field. Expected records are written out by hand from the column
// layout: header 12 + 8 + 15 + 12 characters, column numbers in fields of 13 after 9 blanks,
// rows as a 6-character row number, 3 blanks and fields of 13.
#include "control/control_matrix_print.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "driver/driver_test_support.hpp"

namespace pelmox::testing {
namespace {

class ControlMatrixPrint : public DriverTest {};

TEST_F(ControlMatrixPrint, Layouts) {
  const std::vector<Int> a = {1, 2, 3, 4, 5, 6};
  PRIM80(a.data(), 2, 3, "KCTR", 17);
  PRIM80(a.data(), 2, 0, "KSCTR", 5);
  PRIM80(a.data(), 0, 3, "LCTREK  EM  ", 0);
  const std::vector<std::string> expected = {
      "",
      "    MATRIX:     KCTR        NUMBER:          17",
      " ",
      "                     1            2            3",
      "",
      "     1               1            3            5",
      "     2               2            4            6",
      "",
      "    MATRIX:    KSCTR        NUMBER:           5",
      "",
      "    MATRIX: LCTREK          NUMBER:           0",
      " ",
      "                     1            2            3",
      ""};
  EXPECT_EQ(maintenanceLines(), expected);
}

TEST_F(ControlMatrixPrint, TenColumnsMakeTwoBlocksAndWideValuesShowAsterisks) {
  std::vector<Int> a(10);
  for (Int j = 0; j < 10; ++j) a[std::size_t(j)] = j + 1;
  a[9] = -1234567890123;  // 14 characters: too wide for a field of 13
  PRIM80(a.data(), 1, 10, "MADI", 210);
  const auto lines = maintenanceLines();
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[3], "                     1            2            3            4            5"
                      "            6            7            8            9");
  EXPECT_EQ(lines[3].size(), 126u) << "a record is at most 126 characters";
  EXPECT_EQ(lines[7], "                    10");
  EXPECT_EQ(lines[9], "     1   *************");
}

}  // namespace
}  // namespace pelmox::testing
