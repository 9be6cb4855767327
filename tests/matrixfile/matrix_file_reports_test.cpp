// The report blocks of the matrix routines: the two text lines, up to six labelled values and
// the reporting routine, on the maintenance file (trimmed) and the print file (132 columns).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/datahandling_test_support.hpp"
#include "control/line_helpers.hpp"
#include "matrixfile/matrix_reports.hpp"
#include "shell/message_buffer.hpp"

namespace pelmox::testing {
namespace {

class MatrixFileReports : public DhsFixture {
 protected:
  std::vector<std::string> labels(int n) {
    std::vector<std::string> l;
    for (int k = 1; k <= n; ++k) l.push_back(padded("VALUE " + std::to_string(k) + ":", 60));
    return l;
  }
  const std::vector<Int> values = {11, 22, 33, 44, 55, 66, 77, 88};
};

TEST_F(MatrixFileReports, BoxesShowTheirLinesValuesAndRoutine) {
  struct Case {
    const char* what;
    Int flag, nval;
    std::vector<std::string> lines;  // the whole block on the maintenance file, in order
  } cases[] = {
      {"a warning with two values", 1, 2,
       {"", " ** WARNING ** FIRST LINE", "               SECOND LINE", "               VALUE 1:      11",
        "               VALUE 2:      22", "               THE WARNING WAS REPORTED FROM ROUTINE MATR88", ""}},
      {"an error without values", -5, 0,
       {"", " *** ERROR *** FIRST LINE", "               SECOND LINE",
        "               THE ERROR WAS REPORTED FROM ROUTINE MATR88", ""}},
  };
  for (const Case& c : cases) {
    const auto before = iwLines().size();
    PERR88("MATR88", padded("FIRST LINE", 60), padded("SECOND LINE", 60), labels(c.nval), values.data(), c.nval, c.flag);
    auto lines = iwLines();
    lines.erase(lines.begin(), lines.begin() + static_cast<long>(before));
    for (auto& l : lines) l = std::string(trimmedRight(l));
    EXPECT_EQ(lines, c.lines) << c.what;
  }
  // Eight values give six lines; the print file holds the same lines.
  PERR88("MATR88", "EIGHT", "", labels(8), values.data(), 8, -1);
  EXPECT_TRUE(anyEquals(iwLines(), "               VALUE 6:      66"));
  EXPECT_FALSE(anyContains(iwLines(), "VALUE 7:"));
  EXPECT_TRUE(anyContains(printLines(), "               VALUE 6:      66"));
  EXPECT_TRUE(anyContains(printLines(), " ** WARNING ** FIRST LINE"));
}

// A status of the record layer: both routine names, the status, and its text when it is one of
// the layer's (a positive status leaves the file open).
TEST_F(MatrixFileReports, StatusBoxesNameTheLayerRoutineAndTheStatusText) {
  const std::vector<std::string> names = {"MATR88", "PRES73"};
  struct Case {
    Int status;
    const char* header;
    bool text;
  } cases[] = {{7304, " ** WARNING ** ", true}, {7, " ** WARNING ** ", false}};
  for (const Case& c : cases) {
    const auto before = iwLines().size();
    PSTA88(names, padded("LINE ONE", 60), padded("LINE TWO", 60), labels(1), values.data(), 1, c.status);
    auto lines = iwLines();
    lines.erase(lines.begin(), lines.begin() + static_cast<long>(before));
    ASSERT_GE(lines.size(), 7u) << c.status;
    EXPECT_EQ(lines[1], std::string(c.header) + "LINE ONE") << c.status;
    EXPECT_EQ(lines[4], "               ERROR/WARNING STATUS RETURNED FROM ROUTINE PRES73,");
    EXPECT_EQ(lines[5], "               CALLED FROM MATR88. STATUS FLAG =" + intField(c.status, 8));
    EXPECT_EQ(anyContains(lines, "Data group longer than buffer."), c.text) << c.status;
    EXPECT_EQ(lines.size(), c.text ? 8u : 7u) << c.status;
  }
}

// Failed allocations go through the message buffer: four lines with the array, its dimensions,
// the routine and the status, which comes back negative; a status of 0 gives the blank line.
TEST_F(MatrixFileReports, FailedAllocationsAreReportedThroughTheMessageBuffer) {
  initMessageBuffer(kIwUnit);
  struct Case {
    const char* what;
    bool twoDimensions, real;
    Int stat, back;
    std::vector<std::string> lines;
  } cases[] = {
      {"real vector", false, true, 41, -41,
       {"MEMORY ALLOCATION OF REAL ARRAY WORKV", "WITH DIMENSION     1000 FAILED.",
        "MEMORY ALLOCATION STATUS RETURNED FROM ROUTINE RDSP88", "ALLOCATION STATUS =       41"}},
      {"integer matrix", true, false, -7, -7,
       {"MEMORY ALLOCATION OF INTEGER ARRAY WORKV", "WITH DIMENSIONS     1000,       20 FAILED."}},
      {"no failure", false, false, 0, 0, {}},
  };
  for (const Case& c : cases) {
    const auto before = iwLines().size();
    Int stat = c.stat;
    if (c.twoDimensions) {
      c.real ? AL2R88("RDSP88", "WORKV", 1000, 20, stat) : AL2I88("RDSP88", "WORKV", 1000, 20, stat);
    } else {
      c.real ? ALFR88("RDSP88", "WORKV", 1000, stat) : ALFI88("RDSP88", "WORKV", 1000, stat);
    }
    EXPECT_EQ(stat, c.back) << c.what;
    auto lines = iwLines();
    lines.erase(lines.begin(), lines.begin() + static_cast<long>(before));
    for (const auto& l : c.lines) EXPECT_TRUE(anyContains(lines, l)) << c.what << ": " << l;
    EXPECT_EQ(anyContains(lines, "MEMORY ALLOCATION"), !c.lines.empty()) << c.what;
  }
  resetMessageBuffer();
}

}  // namespace
}  // namespace pelmox::testing
