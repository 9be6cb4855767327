// Tests of the print module: page marks and page changes, heading blocks and the positions
// of date, time and page numbers (fixed clock), the warning block of over-long lines, line
// moves, the print-file arguments and the fatal reports of misuse. Each test writes the
// print file to a unit opened on a file in a fresh temporary folder and reads it back; the
// expected records are written out by hand from the column layout of the headings.
#include "shell/print_module.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/temporary_folder.hpp"
#include "platform/clock.hpp"
#include "platform/program_stop.hpp"
#include "platform/units.hpp"
#include "shell/argument_parser.hpp"
#include "shell/file_opening.hpp"
#include "shell/orderly_stop.hpp"

namespace pelmox {
namespace {

constexpr int kPrintUnit = 16;
// The mark fills a record of its own and has no leading blank, unlike the text records.
const std::string kMark = "\f";

std::vector<std::string> walkBack() {
  return {"        ",
          "        ",
          " %PROGRAM WALKBACK BY DOMRAK:WALK:",
          " _________________________________",
          "        ",
          " %NOT IMPLEMENTED"};
}

// Misuse reports of the print module go to standard output, while the wind-up and walk-back that
// follow go to the print unit. The tests therefore check the two separately.
std::string usageReport(const std::string& routine, const std::string& message) {
  return "***** ILLEGAL USE OF \"QUELMO\" MODULE *****\n      SUBROUTINE: " + routine +
         "\n     " + message + "\n";
}

// Command arguments, page state, units, the wind-up flag and the clock are shared by the process.
// Loops call TearDown and SetUp by hand so that a case does not inherit the page position or
// arguments of the previous one.
class PrintModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetArguments();
    resetPrintModule();
    resetUnitStore();
    resetWindUpFlag();
    // The headings print date and time, so the clock is fixed at 20-NOV-2008 12:34:56 to make the
    // expected records constant.
    setClock(std::make_shared<FixedClock>());
    UnitOpen opening;
    opening.file = path_;
    // Loops reopen the same path, so an existing file has to be replaced.
    opening.status = OpenStatus::Replace;
    ASSERT_EQ(openUnit(kPrintUnit, opening), 0);
    Int4 input = 5, print = kPrintUnit;
    UNITST(1, input, print);  // the wind-up and the walk-back write here too
  }

  void TearDown() override {
    closeUnit(kPrintUnit);
    setClock(nullptr);
    resetPrintModule();
    resetUnitStore();
    resetWindUpFlag();
    resetArguments();
  }

  // The start-up's settings: defaults, the print unit, NL lines of 132 characters.
  void start(Int4 lines = 58) {
    // INIDEF must come first: INIPAG called before it stops with a report on unit 0. It also sets
    // the unit to 6, which INIUNI then redirects to the test's file.
    INIDEF();
    INIUNI(kPrintUnit);
    INIPAG(lines, 132, 1, 0);
  }

  // Closes the print unit and returns its records.
  std::vector<std::string> records() {
    // Closing brings the written records into the file. The page state can still be checked
    // afterwards, but further lines need a new SetUp.
    closeUnit(kPrintUnit);
    std::ifstream in(path_, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    std::vector<std::string> out;
    std::string line;
    while (std::getline(all, line)) out.push_back(line);
    return out;
  }

  // Runs BODY, which must stop the program; returns the status and the standard output.
  int stopStatus(const std::function<void()>& body, std::string& output) {
    ::testing::internal::CaptureStdout();
    int status = -1;
    try {
      body();
    } catch (const ProgramStop& stop) {
      status = stop.status;
    }
    // The capture is ended after the handler, so it is closed whether BODY stops or returns. A -1
    // in the status means that it returned.
    output = ::testing::internal::GetCapturedStdout();
    return status;
  }

  // path_ is built from folder_, so the folder must be declared first.
  testing::TemporaryFolder folder_{"pelmox-print-"};
  std::string path_ = (folder_ / "PRINT.LIS").string();
};

// The return type turns a braced list into a vector, so that callers can write const auto and
// still pass a vector of lines.
std::vector<std::string> lines(std::initializer_list<std::string> list) { return list; }

std::string text(int n, char c = 'X') { return std::string(static_cast<std::size_t>(n), c); }

// Two main lines and one table line make a heading size of 3. The page mark is a record but not a
// line: five records are written while the line counter stands at 4.
TEST_F(PrintModuleTest, FirstLineFollowsPageMarkAndHeadings) {
  start();
  const auto main = lines({"FIRST MAIN LINE", "SECOND MAIN LINE"});
  const auto table = lines({"  NODE      X      Y"});
  MAIHDG(main, 2, 1);
  TABHDG(table, 1);
  WRLINE(std::string_view("FIRST TEXT"));
  EXPECT_EQ(GETLIN(), 4) << "heading size 3 plus the line";
  const auto r = records();
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(r[0], kMark);
  EXPECT_EQ(r[1].substr(0, 52), " DATE: 20-NOV-2008 TIME: 12:34:56   FIRST MAIN LINE ");
  EXPECT_EQ(r[2], " " + text(35, ' ') + "SECOND MAIN LINE" + text(80, ' '));
  EXPECT_EQ(r[3], "   NODE      X      Y" + text(111, ' ')) << "table line: blank + 131 positions";
  EXPECT_EQ(r[4], " FIRST TEXT");
}

TEST_F(PrintModuleTest, MainAndSubHeadingFieldPositions) {
  start();
  const auto main = lines({"MAIN TITLE"});
  const auto sub = lines({"SUB ONE", "SUB TWO"});
  MAIHDG(main, 1, 1);
  SUBHDG(sub, 2, 1);
  WRLINE(std::string_view("BODY"));
  // A request of 0 forces a new page, on which both the page and the sub-page number go up to 2.
  CHGPAG(0);
  WRLINE(std::string_view("BODY"));
  const auto r = records();
  // Main line: DATE: at 1, date at 7-17, TIME: at 19, time at 25-32, text from 36, PAGE: at
  // W-11 = 121 with the number right-justified in 126-131 and position 132 blank. Record
  // column c holds position c - 1 (column 1 is the blank), so the record is 132 long.
  const std::string main1 = " DATE: 20-NOV-2008 TIME: 12:34:56   MAIN TITLE" + text(75, ' ') +
                            "PAGE:     1";
  const std::string sub1 = " " + text(35, ' ') + "SUB ONE" + text(89, ' ');
  // Last sub line: SUB PAGE: at W-15 = 117, the sub-page number in 126-131.
  const std::string sub2 = " " + text(35, ' ') + "SUB TWO" + text(74, ' ') + "SUB PAGE:     1";
  ASSERT_EQ(r.size(), 10u);
  EXPECT_EQ(r[0], kMark);
  EXPECT_EQ(r[1], main1);
  EXPECT_EQ(r[2], sub1);
  EXPECT_EQ(r[3], sub2);
  EXPECT_EQ(r[4], " BODY");
  EXPECT_EQ(r[5], kMark);
  EXPECT_EQ(r[6].substr(121), "PAGE:     2");
  EXPECT_EQ(r[8].substr(117), "SUB PAGE:     2");
}

// Headings use up lines of the page. With a length of 58, three heading lines leave room for 55
// text lines, so the 56th call opens page 2; without headings it is the 59th.
TEST_F(PrintModuleTest, PageFullStartsNextPageWithHeadings) {
  struct Case {
    int mainLines;      // main heading lines
    int firstOfPage2;   // WRLINE call that starts page 2
  };
  const Case cases[] = {{0, 59}, {1, 58}, {3, 56}};
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    start(58);
    std::vector<std::string> main(static_cast<std::size_t>(c.mainLines), "HEADING");
    MAIHDG(main, c.mainLines, 1);
    for (int i = 1; i <= c.firstOfPage2; ++i) WRLINE(std::string_view("L" + std::to_string(i)));
    EXPECT_EQ(GETLIN(), c.mainLines + 1) << "main lines " << c.mainLines;
    const auto r = records();
    // Page 1: mark, headings, lines 1 .. firstOfPage2-1; page 2: mark, headings, one line.
    const std::size_t page2 = 1 + c.mainLines + (c.firstOfPage2 - 1);
    ASSERT_EQ(r.size(), page2 + 1 + c.mainLines + 1) << "main lines " << c.mainLines;
    EXPECT_EQ(r[page2 - 1], " L" + std::to_string(c.firstOfPage2 - 1)) << "main lines " << c.mainLines;
    EXPECT_EQ(r[page2], kMark) << "main lines " << c.mainLines;
    // Without a main heading no page number is printed, so there is no such record to look at.
    if (c.mainLines > 0) {
      EXPECT_EQ(r[page2 + 1].substr(121), "PAGE:     2");
    }
    EXPECT_EQ(r.back(), " L" + std::to_string(c.firstOfPage2)) << "main lines " << c.mainLines;
  }
}

// The warning depends on the length of the text against the width, so 132 passes and 133 does not.
// The record itself, including its leading blank, is limited to 132 positions; that is why 131
// characters of the text appear even when no warning is given.
TEST_F(PrintModuleTest, LinesLongerThanWidthGetWarningAndAreCut) {
  struct Case {
    int length;
    bool warning;
  };
  const Case cases[] = {{131, false}, {132, false}, {133, true}, {200, true}};
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    start();
    WRLINE(std::string_view("BEFORE"));
    WRLINE(text(c.length, 'A') + "");
    const auto r = records();
    const std::string printed = " " + text(131, 'A');
    if (c.warning) {
      char count[8];
      std::snprintf(count, sizeof count, "%4d", c.length);
      ASSERT_EQ(r.size(), 8u) << "length " << c.length;
      EXPECT_EQ(r[2], "");
      EXPECT_EQ(r[3], "");
      EXPECT_EQ(r[4], "");
      EXPECT_EQ(r[5], "  ***WARNING*** FROM PRINT MODULE. ");
      EXPECT_EQ(r[6], std::string(" NEXT LINE HAS ") + count + " CHARACTERS - TRUNCATED TO 132");
      EXPECT_EQ(r[7], printed) << "length " << c.length;
      // One line before, the five records of the block and the cut line make 7.
      EXPECT_EQ(pageState.currentLine, 7) << "warning block counts 5 lines";
    } else {
      ASSERT_EQ(r.size(), 3u) << "length " << c.length;
      EXPECT_EQ(r[2], printed) << "length " << c.length;
      EXPECT_EQ(pageState.currentLine, 2);
    }
  }
}

// The block is kept together: if its five lines would reach the page length, the page changes
// before the first of them. The counter then ends at 5 + 1 = 6.
TEST_F(PrintModuleTest, WarningBlockThatDoesNotFitStartsNewPage) {
  start(58);
  for (int i = 0; i < 53; ++i) WRLINE(std::string_view("L"));
  WRLINE(text(140));  // 53 + 5 is not below 58: the block goes on page 2
  const auto r = records();
  ASSERT_EQ(r.size(), 1u + 53 + 1 + 5 + 1);
  EXPECT_EQ(r[54], kMark);
  EXPECT_EQ(r[58], "  ***WARNING*** FROM PRINT MODULE. ");
  EXPECT_EQ(GETLIN(), 6);
}

// A positive request starts a new page when current line plus request reaches 58: 50 + 8 does, 49
// + 8 does not. Zero starts one unconditionally, and a negative request does nothing.
TEST_F(PrintModuleTest, ChgpagStartsPageOnlyWhenLinesDoNotFit) {
  struct Case {
    int current;
    int request;
    bool newPage;
  };
  const Case cases[] = {{50, 8, true}, {49, 8, false}, {57, 1, true}, {56, 1, false},
                        {10, 0, true}, {57, -3, false}};
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    start(58);
    for (int i = 0; i < c.current; ++i) WRLINE(std::string_view("L"));
    ASSERT_EQ(GETLIN(), c.current);
    CHGPAG(c.request);
    const auto r = records();
    // No headings are set, so a page just started consists of its mark, which is then the last
    // record.
    EXPECT_EQ(r.back() == kMark, c.newPage) << "line " << c.current << ", CHGPAG " << c.request;
    EXPECT_EQ(pageState.currentLine, c.newPage ? 0 : c.current);
  }
}

// The first call opens page 1, since no page exists before it. The second gives up a page that
// holds nothing but its heading, and the number still moves on.
TEST_F(PrintModuleTest, ChgpagOnPageOfOnlyHeadingsStillCounts) {
  start();
  const auto main = lines({"RUN"});
  MAIHDG(main, 1, 1);
  CHGPAG(0);
  EXPECT_EQ(GETLIN(), 1) << "after a page change the current line is the heading size";
  CHGPAG(0);
  const auto r = records();
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[1].substr(121), "PAGE:     1");
  EXPECT_EQ(r[2], kMark);
  EXPECT_EQ(r[3].substr(121), "PAGE:     2");
}

// The page number goes up when a main heading is printed. It runs 1, 2, 3, returns to 1 after the
// odd flag, and stays there once the heading is removed. The final line goes onto the page that
// the last CHGPAG opened.
TEST_F(PrintModuleTest, OddFlagRestartsPageNumberingAndZeroLinesRemoveHeading) {
  start();
  const auto main = lines({"A"});
  MAIHDG(main, 1, 1);
  CHGPAG(0);
  CHGPAG(0);
  MAIHDG(main, 1, 0);  // even flag: numbering goes on
  CHGPAG(0);
  MAIHDG(main, 1, 3);  // odd flag: numbering restarts
  CHGPAG(0);
  MAIHDG(main, 0, 0);  // no main heading: no date, time or page number
  CHGPAG(0);
  WRLINE(std::string_view("LAST"));
  EXPECT_EQ(pageState.pageNumber, 1) << "the page number stops counting without a heading";
  const auto r = records();
  ASSERT_EQ(r.size(), 10u);
  EXPECT_EQ(r[1].substr(121), "PAGE:     1");
  EXPECT_EQ(r[3].substr(121), "PAGE:     2");
  EXPECT_EQ(r[5].substr(121), "PAGE:     3");
  EXPECT_EQ(r[7].substr(121), "PAGE:     1");
  EXPECT_EQ(r[8], kMark) << "a page without headings is its mark alone";
  EXPECT_EQ(r[9], " LAST");
}

TEST_F(PrintModuleTest, PageNumberOfMoreThanSixDigitsShowsAsterisks) {
  start();
  const auto main = lines({"A"});
  MAIHDG(main, 1, 1);
  // The next page would be number 1000000, seven digits for a field of six, so the field is filled
  // with asterisks.
  pageState.pageNumber = 999999;
  CHGPAG(0);
  const auto r = records();
  EXPECT_EQ(r[1].substr(121), "PAGE:******");
}

TEST_F(PrintModuleTest, ChglinMovesAndFillsLines) {
  start(58);
  for (int i = 0; i < 30; ++i) WRLINE(std::string_view("L"));
  CHGLIN(-20);  // line 20 is passed: new page, 19 blank records
  WRLINE(std::string_view("TWENTY"));
  EXPECT_EQ(GETLIN(), 20);
  CHGLIN(3);
  CHGLIN(0);
  EXPECT_EQ(GETLIN(), 23);
  CHGLIN(-30);  // ahead on the same page: records for lines 24 to 29
  EXPECT_EQ(GETLIN(), 29);
  const auto r = records();
  ASSERT_EQ(r.size(), 1u + 30 + 1 + 19 + 1 + 3 + 6);
  EXPECT_EQ(r[31], kMark);
  for (int i = 32; i < 51; ++i) EXPECT_EQ(r[i], " ") << "record " << i;
  EXPECT_EQ(r[51], " TWENTY");
  for (std::size_t i = 52; i < r.size(); ++i) EXPECT_EQ(r[i], " ") << "record " << i;
}

TEST_F(PrintModuleTest, ChglinPastEndOfPageStartsNewPage) {
  start(58);
  for (int i = 0; i < 57; ++i) WRLINE(std::string_view("L"));
  CHGLIN(2);
  const auto r = records();
  ASSERT_EQ(r.size(), 1u + 57 + 1 + 1 + 1);
  EXPECT_EQ(r[58], " ");
  EXPECT_EQ(r[59], kMark);
  EXPECT_EQ(r[60], " ");
  EXPECT_EQ(pageState.currentLine, 1);
}

TEST_F(PrintModuleTest, TwoLineFeedsPerLine) {
  start(10);
  INIPAG(10, 132, 2, 0);
  for (int i = 1; i <= 6; ++i) WRLINE(std::string_view("L" + std::to_string(i)));
  const auto r = records();
  // Each call writes its text and one record holding a blank: five calls fill lines 1 to 10
  // and the sixth starts page 2.
  ASSERT_EQ(r.size(), 1u + 10 + 1 + 2);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(r[1 + 2 * i], " L" + std::to_string(i + 1));
    EXPECT_EQ(r[2 + 2 * i], " ");
  }
  EXPECT_EQ(r[11], kMark);
  EXPECT_EQ(r[12], " L6");
}

TEST_F(PrintModuleTest, ExtraLineFeedMayEndPageOnePastItsLength) {
  start(9);
  INIPAG(9, 132, 2, 0);
  for (int i = 0; i < 5; ++i) WRLINE(std::string_view("L"));
  EXPECT_EQ(GETLIN(), 10) << "line 9 is written and its extra record counts as line 10";
}

// WRLINE can blank the caller's string, keeping its length, once the record is written. Odd
// includes negative values: in C++ -1 % 2 is -1, so comparing the remainder with 1 would miss the
// -1 that INIDEF sets.
TEST_F(PrintModuleTest, BlankAfterWriteFollowsOddFlag) {
  struct Case {
    Int4 flag;
    bool blanked;
  };
  const Case cases[] = {{-1, true}, {1, true}, {3, true}, {0, false}, {2, false}};
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    start();
    INIPAG(58, 132, 1, c.flag);
    std::string line = "KEEP ME";
    WRLINE(line);
    EXPECT_EQ(line, c.blanked ? std::string(7, ' ') : "KEEP ME") << "flag " << c.flag;
    EXPECT_EQ(records().back(), " KEEP ME") << "flag " << c.flag;
  }
}

// At width 80 the record is 81 long: the leading blank and 80 positions. All 80 characters of a
// full line are therefore printed, unlike at width 132. The one of 81 characters gets the
// five-record warning block and is cut to 80.
TEST_F(PrintModuleTest, NarrowLineWidthCutsTextAndHeadings) {
  start();
  INIPAG(58, 80, 1, 0);
  const auto main = lines({text(30, 'M')});  // W - 50 = 30 characters fit
  MAIHDG(main, 1, 1);
  WRLINE(text(80, 'B'));
  WRLINE(text(81, 'C'));
  const auto r = records();
  ASSERT_EQ(r.size(), 1u + 1 + 1 + 5 + 1);
  EXPECT_EQ(r[1], " DATE: 20-NOV-2008 TIME: 12:34:56   " + text(30, 'M') + text(3, ' ') +
                      "PAGE:     1 ")
      << "PAGE: at W-11 = 69, number in 74-79, position 80 blank";
  EXPECT_EQ(r[2], " " + text(80, 'B'));
  EXPECT_EQ(r[7], " NEXT LINE HAS   81 CHARACTERS - TRUNCATED TO  80");
  EXPECT_EQ(r[8], " " + text(80, 'C'));
}

// FORTRAN in any of the three letter cases tried selects "1" as the mark. Other values, as well as
// no argument, leave the form feed in place, so an unknown value does not stop printing.
TEST_F(PrintModuleTest, PrintFormfeedSelectsPageMark) {
  struct Case {
    std::string argument;  // command text, empty for none
    std::string mark;
  };
  const Case cases[] = {{"", "\f"},
                        {"/PRINT-FORMFEED=FORTRAN", "1"},
                        {"/PRINT-FORMFEED=fortran", "1"},
                        {"/PRINT-FORMFEED=Fortran", "1"},
                        {"/PRINT-FORMFEED=ASCII", "\f"},
                        {"/PRINT-FORMFEED=CARRIAGE", "\f"}};
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    std::string ignored;
    ::testing::internal::CaptureStdout();  // the parser reports unknown values there
    ParseCmdLine("PELMOX", 2, {"PELMOX", c.argument});
    ignored = ::testing::internal::GetCapturedStdout();
    start();
    WRLINE(std::string_view("ONE"));
    CHGPAG(0);
    const auto r = records();
    ASSERT_EQ(r.size(), 3u) << c.argument;
    EXPECT_EQ(r[0], c.mark) << c.argument;
    EXPECT_EQ(r[2], c.mark) << c.argument;
  }
}

TEST_F(PrintModuleTest, PrintPagesizeSetsLinesPerPage) {
  struct Case {
    std::string argument;
    Int4 lines;
  };
  const Case cases[] = {{"", 60},
                        {"/PRINT-PAGESIZE=40", 40},
                        {"/PRINT-PAGESIZE=0", 100000},
                        {"/PRINT-PAGESIZE=-5", 100000}};
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    ::testing::internal::CaptureStdout();
    ParseCmdLine("PELMOX", 2, {"PELMOX", c.argument});
    ::testing::internal::GetCapturedStdout();
    // The argument has to be parsed before INIDEF, which turns it into the page length: 40 is
    // taken as it is, while 0 and -5 become 100000.
    INIDEF();
    EXPECT_EQ(pageState.NLPAGE, c.lines) << c.argument;
    EXPECT_EQ(pageState.printUnit, 6) << c.argument;
    EXPECT_EQ(pageState.lineWidth, 132);
    EXPECT_EQ(pageState.blankAfterWrite, -1);
    // The counter starts at 100000, at or beyond these page lengths, so the first line written
    // finds the page full and puts out the mark and headings.
    EXPECT_EQ(pageState.currentLine, 100000);
  }
}

TEST_F(PrintModuleTest, UnlimitedPageHasOnlyItsFirstPageMark) {
  ::testing::internal::CaptureStdout();
  ParseCmdLine("PELMOX", 2, {"PELMOX", "/PRINT-PAGESIZE=0"});
  ::testing::internal::GetCapturedStdout();
  // start() is not used here because its INIPAG would overwrite the page length taken from the
  // argument.
  INIDEF();
  INIUNI(kPrintUnit);
  for (int i = 0; i < 500; ++i) WRLINE(std::string_view("L"));
  const auto r = records();
  ASSERT_EQ(r.size(), 501u);
  EXPECT_EQ(r[0], kMark);
  EXPECT_EQ(std::count(r.begin(), r.end(), kMark), 1);
}

TEST_F(PrintModuleTest, HeadingLineLengthLimits) {
  struct Case {
    std::string routine;
    int length;
    bool accepted;
  };
  // Limits at W = 132: main W-50 = 82, sub W-54 = 78, table W = 132.
  const Case cases[] = {{"MAIHDG", 82, true},  {"MAIHDG", 83, false}, {"SUBHDG", 78, true},
                        {"SUBHDG", 79, false}, {"TABHDG", 132, true}, {"TABHDG", 133, false}};
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    start();
    // Trailing blanks do not count: the text is padded beyond the limit.
    const auto heading = lines({text(c.length, 'H') + "     "});
    std::string out;
    // Accepted headings return, giving -1 and no output. For the others, the reported length
    // leaves out the five padding blanks, so 83 is shown and not 88.
    const int status = stopStatus(
        [&] {
          if (c.routine == "MAIHDG") MAIHDG(heading, 1, 1);
          if (c.routine == "SUBHDG") SUBHDG(heading, 1, 1);
          if (c.routine == "TABHDG") TABHDG(heading, 1);
        },
        out);
    const std::string what = c.routine + " " + std::to_string(c.length);
    if (c.accepted) {
      EXPECT_EQ(status, -1) << what;
      EXPECT_EQ(out, "") << what;
    } else {
      EXPECT_EQ(status, 1) << what;
      const std::string message = c.routine == "MAIHDG"   ? "MAIN HEADING LINE TOO LONG"
                                  : c.routine == "SUBHDG" ? "SUB HEADING LINE IS TOO LONG"
                                                          : "TABLE HEADING LINE TOO LONG";
      EXPECT_EQ(out, usageReport(c.routine, message + " " + std::to_string(c.length))) << what;
    }
  }
}

// The limits are tested at their edges. Line feeds and heading size must both stay below the page
// length: 10 feeds on 10 lines and 5 + 3 heading lines on 8 are refused. CHGLIN reports the target
// line without its sign, and with three heading lines the first one it may aim at is 4.
TEST_F(PrintModuleTest, MisuseIsReportedAndStopsTheProgram) {
  struct Case {
    std::string what;
    std::function<void()> call;
    std::string routine;
    std::string message;  // message, blank and value
  };
  // These vectors are captured by reference in the cases below, so they must live until the loop
  // has run. The same six lines serve the count of -1, where the count is refused whatever the
  // text.
  const std::vector<std::string> six(6, "X"), sixteen(16, "X"), three(3, "X");
  const Case cases[] = {
      {"WRLINE before INIDEF", [] { WRLINE(std::string_view("X")); }, "WRLINE",
       "IMPERMISSIBLE FORTRAN UNIT NO. 0"},
      {"CHGPAG before INIDEF", [] { CHGPAG(0); }, "CHGPAG", "IMPERMISSIBLE FORTRAN UNIT NO. 0"},
      {"INIPAG before INIDEF", [] { INIPAG(58, 132, 1, 0); }, "INIPAG",
       "IMPERMISSIBLE FORTRAN UNIT NO. 0"},
      {"unit 0", [] { INIDEF(); INIUNI(0); }, "INIUNI", "IMPERMISSIBLE FORTRAN UNIT NO. 0"},
      {"unit 100", [] { INIDEF(); INIUNI(100); }, "INIUNI",
       "IMPERMISSIBLE FORTRAN UNIT NO. 100"},
      {"133 characters", [] { INIDEF(); INIPAG(58, 133, 1, 0); }, "INIPAG",
       "TOO MANY CHARACTERS PER LINE 133"},
      {"49 characters", [] { INIDEF(); INIPAG(58, 49, 1, 0); }, "INIPAG",
       "TOO FEW CHARACTERS PER LINE 49"},
      {"no line feed", [] { INIDEF(); INIPAG(58, 132, 0, 0); }, "INIPAG",
       "IMPERMISSIBLE NO. OF LINFEEDS 0"},
      {"line feeds fill page", [] { INIDEF(); INIPAG(10, 132, 10, 0); }, "INIPAG",
       "IMPERMISSIBLE NO. OF LINFEEDS 10"},
      {"page below headings",
       [&] { INIDEF(); TABHDG(three, 3); INIPAG(3, 132, 1, 0); }, "INIPAG",
       "PAGE SIZE LESS THAN HEADING SIZE 3"},
      {"six main lines", [&] { INIDEF(); MAIHDG(six, 6, 0); }, "MAIHDG",
       "TOO MANY LINES IN MAIN HEADING 6"},
      {"negative main lines", [&] { INIDEF(); MAIHDG(six, -1, 0); }, "MAIHDG",
       "TOO MANY LINES IN MAIN HEADING -1"},
      {"six sub lines", [&] { INIDEF(); SUBHDG(six, 6, 0); }, "SUBHDG",
       "TOO MANY LINES IN SUB HEADING 6"},
      {"sixteen table lines", [&] { INIDEF(); TABHDG(sixteen, 16); }, "TABHDG",
       "TOO MANY LINES IN TABLE HEADING 16"},
      {"headings fill page",
       [&] { INIDEF(); INIPAG(8, 132, 1, 0); MAIHDG(six, 5, 0); TABHDG(three, 3); }, "TABHDG",
       "PAGE SIZE LESS THAN HEADING SIZE 8"},
      {"line beyond page", [] { INIDEF(); INIPAG(58, 132, 1, 0); CHGLIN(-59); }, "CHGLIN",
       "LINE NUMBER EXCEEDS NLPAGE 59"},
      {"line within heading",
       [&] { INIDEF(); TABHDG(three, 3); CHGLIN(-3); }, "CHGLIN",
       "LINE NUMBER WITHIN HEADING 3"},
  };
  for (const Case& c : cases) {
    TearDown();
    // The module is left uninitialised here and a case calls INIDEF itself if it needs it. The
    // wind-up still reaches unit 16, because SetUp passes that unit to UNITST independently of the
    // print module.
    SetUp();
    std::string out;
    EXPECT_EQ(stopStatus(c.call, out), 1) << c.what;
    EXPECT_EQ(out, usageReport(c.routine, c.message)) << c.what;
    std::vector<std::string> expected = {" ***** WINDUP ROUTINE FOR RIZODIR CALLED",
                                         " Rizodir files saved by \"Rizodir:WINDUP\""};
    for (const std::string& w : walkBack()) expected.push_back(w);
    // The comparison covers the whole file, so it also shows that no page mark, heading or text
    // was printed before the stop.
    EXPECT_EQ(records(), expected) << c.what << ": wind-up and walk-back on the print unit";
  }
}

// Neither call needs INIDEF. VRSQLM fills its texts to fixed lengths whatever they held before: 12
// for the name, 100 for title and remark, and 11 for version, update and date. For the title that
// is 28 characters and 72 blanks.
TEST_F(PrintModuleTest, RoutinesNeedNoUnitToAnswer) {
  EXPECT_EQ(GETLIN(), 100000) << "GETLIN works before INIDEF";
  std::string name, title, version, update, remark, date;
  VRSQLM(name, title, version, update, remark, date);
  EXPECT_EQ(name, "QUELMO      ");
  EXPECT_EQ(title, "TORVA low-level print module" + text(72, ' '));
  EXPECT_EQ(version, "5.3-04     ");
  EXPECT_EQ(update, text(11, ' '));
  EXPECT_EQ(remark, text(100, ' '));
  EXPECT_EQ(date, "20-NOV-2008");
}

}  // namespace
}  // namespace pelmox
