// Tests of the dense matrix print PRMA05: block cutting, headings, page ejects, the value
// layout and the dimension line of matrices too large or empty.
#include "matrix/dense_matrix_print.hpp"

#include "matrix_test_support.hpp"

namespace pelmox {
namespace {

using testing::MatrixFixture;

class DenseMatrixPrintTest : public MatrixFixture {};

std::vector<std::string> headingsOf(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines)
    if (l.rfind("     Matrix number:", 0) == 0 || l == "1" || l.rfind("       Column:", 0) == 0)
      out.push_back(l);
  return out;
}

// M = 3, N = 9: two blocks, the second " (Continued)", no page eject; the whole print by hand.
TEST_F(DenseMatrixPrintTest, ThreeByNineInTwoBlocks) {
  std::vector<Real> a(27);
  for (Int j = 0; j < 9; ++j)
    for (Int i = 0; i < 3; ++i) a[i + j * 3] = (i + 1) + 0.1 * (j + 1);
  PRMA05(a.data(), 3, 9, 12);
  const std::vector<std::string> expect = {
      "",
      "     Matrix number:     12",
      "       Column:     1              2              3              4              5"
      "              6              7              8",
      "  Row:",
      "     1     1.1000000E+00  1.2000000E+00  1.3000000E+00  1.4000000E+00  1.5000000E+00"
      "  1.6000000E+00  1.7000000E+00  1.8000000E+00",
      "     2     2.1000000E+00  2.2000000E+00  2.3000000E+00  2.4000000E+00  2.5000000E+00"
      "  2.6000000E+00  2.7000000E+00  2.8000000E+00",
      "     3     3.1000000E+00  3.2000000E+00  3.3000000E+00  3.4000000E+00  3.5000000E+00"
      "  3.6000000E+00  3.7000000E+00  3.8000000E+00",
      "",
      "     Matrix number:     12 (Continued)",
      "       Column:     9",
      "  Row:",
      "     1     1.9000000E+00",
      "     2     2.9000000E+00",
      "     3     3.9000000E+00",
      "",
      "",
  };
  EXPECT_EQ(iwLines(), expect);
}

// Block order and page ejects: M = 20, N = 1 one block after an eject; M = 120, N = 10 six
// blocks, rows 1-50, 51-100, 101-120 for columns 1-8, then for columns 9-10.
TEST_F(DenseMatrixPrintTest, BlockOrderAndPageEjects) {
  {
    std::vector<Real> a(20, 1.0);
    PRMA05(a.data(), 20, 1, 1);
    const auto h = headingsOf(iwLines());
    ASSERT_EQ(h.size(), 3u);
    EXPECT_EQ(h[0], "1");
    EXPECT_EQ(h[1], "     Matrix number:      1");
  }
  clearIw();
  std::vector<Real> a(1200, 0.0);
  PRMA05(a.data(), 120, 10, 7);
  const auto lines = iwLines();
  const auto h = headingsOf(lines);
  ASSERT_EQ(h.size(), 18u);
  for (int b = 0; b < 6; ++b) {
    EXPECT_EQ(h[3 * b], "1") << "block " << b;
    EXPECT_EQ(h[3 * b + 1], b == 0 ? "     Matrix number:      7"
                                   : "     Matrix number:      7 (Continued)")
        << "block " << b;
    EXPECT_EQ(h[3 * b + 2].substr(0, 20), b < 3 ? "       Column:     1" : "       Column:     9")
        << "block " << b;
  }
  // First row numbers of the three row blocks of the first column block.
  std::vector<std::string> firstRows;
  for (std::size_t k = 0; k + 1 < lines.size(); ++k)
    if (lines[k] == "  Row:") firstRows.push_back(lines[k + 1].substr(0, 6));
  const std::vector<std::string> expect = {"     1", "    51", "   101",
                                           "     1", "    51", "   101"};
  EXPECT_EQ(firstRows, expect);
}

// 100,000 values are printed; 100,001 and an empty matrix give the dimension line only.
TEST_F(DenseMatrixPrintTest, DimensionLineForLargeOrEmpty) {
  std::vector<Real> a(101000, 0.0);
  PRMA05(a.data(), 1000, 101, 3);
  EXPECT_EQ(iwLines(), (std::vector<std::string>{
                           "", "     Matrix number:      3",
                           "     Dimension:   1000 Rows     101 Columns"}));
  clearIw();
  PRMA05(a.data(), 0, 5, 4);
  EXPECT_EQ(iwLines(), (std::vector<std::string>{"", "     Matrix number:      4",
                                                 "     Dimension:      0 Rows       5 Columns"}));
}

// 1000 by 100, just within the limit: printed whole, in 13 column blocks of at most 8 columns,
// the last of columns 97 to 100 ending with row 1000 (values by hand: row i, column j holds
// i + j/1000).
TEST_F(DenseMatrixPrintTest, LargestPrintEndsWithTheLastRowOfTheLastColumns) {
  std::vector<Real> a(100000);
  for (Int j = 0; j < 100; ++j)
    for (Int i = 0; i < 1000; ++i) a[i + j * 1000] = (i + 1) + 0.001 * (j + 1);
  PRMA05(a.data(), 1000, 100, 5);
  const auto lines = iwLines();
  ASSERT_GT(lines.size(), 13000u);
  EXPECT_EQ(lines[lines.size() - 3],
            "  1000     1.0000970E+03  1.0000980E+03  1.0000990E+03  1.0001000E+03");
  EXPECT_EQ(lines[lines.size() - 2], "");
  EXPECT_EQ(lines[lines.size() - 1], "");
  std::size_t rows = 0, lastColumns = 0;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (lines[k].size() == 6 + 3 + 15 * 8 || lines[k].size() == 6 + 3 + 15 * 4) ++rows;
    if (lines[k].rfind("       Column:    97", 0) == 0) lastColumns = k;
  }
  EXPECT_EQ(rows, 13000u) << "every row of every column block";
  ASSERT_GT(lastColumns, 0u);
  EXPECT_EQ(lines[lastColumns], "       Column:    97             98             99            100");
}

}  // namespace
}  // namespace pelmox
