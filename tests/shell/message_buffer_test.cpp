// Tests of the MESSAG message buffer and of the wind-up that its fatal paths run: template
// lines and their wrapping, "$" fields filled with integers and texts, free text appended,
// issued lines with their severity stars on the log unit, error boxes, misuse reports on the
// print unit (tolerated or fatal), the system-error report and the stand-in of the box mode.
// Print and log units are opened on files in a fresh temporary folder per test; expected
// records are written out by hand from the column rules.
#include "shell/message_buffer.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "common/temporary_folder.hpp"
#include "platform/message_box.hpp"
#include "platform/program_stop.hpp"
#include "platform/units.hpp"
#include "shell/windup.hpp"
#include "shell/file_opening.hpp"
#include "shell/named_values.hpp"
#include "shell/orderly_stop.hpp"

namespace pelmox {
namespace {

// Misuse reports and the wind-up go to unit 16 and issued messages to unit 17, so a test can show
// that one stayed empty while the other was written. SetUp opens both and passes unit 16 to
// UNITST; unit 17 reaches the buffer through initMessageBuffer.
constexpr int kPrintUnit = 16;
constexpr int kLogUnit = 17;

using Records = std::vector<std::string>;

// A fatal path writes these records after the misuse report and before kWalkBack, so the fatal
// tests join the parts in that order.
const Records kWindUp = {" ***** WINDUP ROUTINE FOR RIZODIR CALLED",
                         " Rizodir files saved by \"Rizodir:WINDUP\""};
const Records kWalkBack = {"        ",
                           "        ",
                           " %PROGRAM WALKBACK BY DOMRAK:WALK:",
                           " _________________________________",
                           "        ",
                           " %NOT IMPLEMENTED"};

// The left side is taken by value, so the shared constants stay unchanged when a longer
// expectation is built from them.
Records operator+(Records a, const Records& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Binary mode keeps the bytes as written. Trailing blanks stay in a record, and a final line feed
// adds no empty one. An empty file and one that cannot be opened both give an empty list.
Records readRecords(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  Records out;
  std::string line;
  while (std::getline(all, line)) out.push_back(line);
  return out;
}

// Buffer line I (1-based) without trailing blanks.
std::string bufferLine(int i) {
  // The length is given explicitly, so the text is taken at its fixed width and no terminating
  // null is needed.
  std::string line(messageBuffer.lines[i - 1], kMessageWidth);
  // For a line of blanks the search gives npos, and npos + 1 wraps to 0, so the whole line is
  // erased and "" comes back.
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

// The buffer, the units, the wind-up flag, the named values and the message sink outlive a single
// test, so they are put back both before and after it. The folder belongs to the fixture object
// and is removed after TearDown has closed the units.
class MessageBufferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetMessageBuffer();
    resetUnitStore();
    resetWindUpFlag();
    resetNamedValues();
    boxes_.clear();
    // A box is kept as caption, colon, blank and text, so a box with an empty text reads "Error:
    // ". The lambda holds this fixture's address, which is why TearDown replaces the sink.
    setMessageSink([this](std::string_view caption, std::string_view text) {
      boxes_.push_back(std::string(caption) + ": " + std::string(text));
    });
    UnitOpen opening;
    // Replace lets restart() open the same two paths again although the previous case has already
    // created them.
    opening.status = OpenStatus::Replace;
    opening.file = printPath_;
    ASSERT_EQ(openUnit(kPrintUnit, opening), 0);
    opening.file = logPath_;
    ASSERT_EQ(openUnit(kLogUnit, opening), 0);
    Int4 input = 5, print = kPrintUnit;
    UNITST(1, input, print);
  }

  void TearDown() override {
    closeUnit(kPrintUnit);
    closeUnit(kLogUnit);
    setMessageSink({});
    resetMessageBuffer();
    resetUnitStore();
    resetWindUpFlag();
    resetNamedValues();
  }

  // Table-driven tests call this at the top of their loop, so a case sees emptied files and none
  // of the lines, flags or boxes of the case before it. The folder and paths stay the same.
  void restart() {
    TearDown();
    SetUp();
  }

  // The unit is closed first so that what was written is in the file before it is read. Nothing
  // more can be recorded on it until restart(), so this comes after the calls under test.
  Records printRecords() {
    closeUnit(kPrintUnit);
    return readRecords(printPath_);
  }
  Records logRecords() {
    closeUnit(kLogUnit);
    return readRecords(logPath_);
  }

  // Runs BODY; the exit status of the stop it ends in, or -1 when it returns.
  static int stopStatus(const std::function<void()>& body) {
    // ProgramStop alone is caught; another exception passes through and fails the test. The -1 for
    // a normal return cannot be confused with the status 1 that the fatal paths give.
    try {
      body();
    } catch (const ProgramStop& stop) {
      return stop.status;
    }
    return -1;
  }

  // Members are initialised in the order of declaration, and both paths are built from folder_, so
  // it has to stand before them.
  testing::TemporaryFolder folder_{"pelmox-message-"};
  std::string printPath_ = (folder_ / "PRINT.LIS").string();
  std::string logPath_ = (folder_ / "MESSAGE.LOG").string();
  std::vector<std::string> boxes_;
};

// The misuse report that MSGERR writes for ROUTINE, TEXT and VALUE (8 positions), with the
// buffer lines CONTENTS (none: the buffer is empty).
Records misuseReport(const std::string& routine, const std::string& text, const std::string& value8,
                     const Records& contents) {
  // VALUE8 must come already right-justified in its 8 positions: 24 is passed as six blanks and
  // "24". These records start in column 1, without the leading blank that the wind-up records
  // have.
  Records r = {"***** ILLEGAL USE OF \"MESSAG\" MODULE *****", "      SUBROUTINE: " + routine,
               "      " + text + " " + value8};
  if (contents.empty()) {
    r.push_back("      MESSAGE BUFFER IS EMPTY.");
  } else {
    r.push_back("      CONTENTS OF MESSAGE BUFFER:");
    for (const std::string& line : contents) r.push_back("      " + line);
  }
  // The closing record holds one blank and is not empty; readRecords keeps that difference.
  r.push_back(" ");
  return r;
}

// A line holds 80 characters, and trailing blanks do not count towards them. A longer text gives
// 78 characters plus " &" to the first line. A continuation starts with "& " and takes up to 78
// more if it is the last, or 76 if another follows. So 81 characters split into 78 and 3, and 156
// into 78 and 78.
TEST_F(MessageBufferTest, TemplateLinesAreStoredAndWrapped) {
  std::string alphabet;
  // Neighbouring characters differ, so a character lost or doubled at a split shows up, which a
  // row of equal letters would reveal by its length alone.
  for (int i = 0; i < 200; ++i) alphabet += static_cast<char>('A' + i % 26);
  struct Case {
    std::string text;
    Records lines;
  };
  const Case cases[] = {
      {std::string(80, 'A'), {std::string(80, 'A')}},
      {std::string(80, 'A') + "    ", {std::string(80, 'A')}},
      {std::string(81, 'A'), {std::string(78, 'A') + " &", "& AAA"}},
      {std::string(156, 'B'), {std::string(78, 'B') + " &", "& " + std::string(78, 'B')}},
      // 200 characters: 78, then 76 (characters 79-154), then the last 46.
      {alphabet,
       {alphabet.substr(0, 78) + " &", "& " + alphabet.substr(78, 76) + " &",
        "& " + alphabet.substr(154)}},
      {"", {""}},
  };
  for (const Case& c : cases) {
    restart();
    initMessageBuffer(kLogUnit);
    MSGPUT(c.text);
    // The count is asserted first because the loop below reads that many buffer lines.
    ASSERT_EQ(messageBuffer.lineCount, static_cast<Int4>(c.lines.size())) << c.text;
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      EXPECT_EQ(bufferLine(static_cast<int>(i) + 1), c.lines[i]) << c.text << ", line " << i + 1;
    }
  }
}

TEST_F(MessageBufferTest, WrappedTextIsDroppedWhenBufferFills) {
  initMessageBuffer(kLogUnit);
  for (int i = 0; i < 23; ++i) MSGPUT("LINE");
  MSGPUT(std::string(200, 'X'));  // needs three lines, one is left
  EXPECT_EQ(messageBuffer.lineCount, 24);
  EXPECT_EQ(bufferLine(24), std::string(78, 'X') + " &");
  EXPECT_EQ(printRecords(), Records{}) << "nothing reported";
}

// Integers are right-justified in their field and texts left-justified. A value that does not fit
// turns the whole field into asterisks: -12345 just fills six positions, while 1234567 needs
// seven. Filling removes the "$" signs, so the next call lands in the next field. A full stop with
// no "$" after it stays in the text.
TEST_F(MessageBufferTest, FieldsAreFilledInOrder) {
  struct Case {
    std::string templ;
    std::function<void()> fill;
    std::string line;
  };
  const Case cases[] = {
      {"ILLEGAL NODE NUMBER $$$$$$ ", [] { MSGINT(12); }, "ILLEGAL NODE NUMBER     12"},
      {"ILLEGAL NODE NUMBER $$$$$$ ", [] { MSGINT(1234567); }, "ILLEGAL NODE NUMBER ******"},
      {"ILLEGAL NODE NUMBER $$$$$$ ", [] { MSGINT(-12345); }, "ILLEGAL NODE NUMBER -12345"},
      {"ILLEGAL NODE NUMBER $$$$$$ ", [] { MSGINT(-123456); }, "ILLEGAL NODE NUMBER ******"},
      {"$$ AND $$$", [] { MSGINT(1); MSGINT(22); }, " 1 AND  22"},
      {"ELEMENT $$$$$$$$ OF TYPE $$$$", [] { MSGCHR("BEAM    "); MSGINT(7); },
       "ELEMENT BEAM     OF TYPE    7"},
      {"TYPE $$$.", [] { MSGCHR("BEAMS"); }, "TYPE ***."},
      {"VALUE $$$.$$ UNITS", [] { MSGINT(7); }, "VALUE      7 UNITS"},
      {"AT NODE $$$$.", [] { MSGINT(5); }, "AT NODE    5."},
      {"RENRES:$$$$$$ ", [] { MSGCHR("GRES73"); }, "RENRES:GRES73"},
  };
  for (const Case& c : cases) {
    restart();
    initMessageBuffer(kLogUnit);
    MSGPUT(c.templ);
    c.fill();
    EXPECT_EQ(bufferLine(1), c.line) << c.templ;
    EXPECT_EQ(printRecords(), Records{}) << c.templ << ": nothing reported";
  }
}

// Columns count from 1, and the width includes the point or letter: "$$.$$$" is 6 wide with 3
// decimals. A letter belongs to the field when a "$" follows it, so "$$$ELEMENT" is an integer
// field of width 3, and the full stop in "NO FIELD." does not start one.
TEST_F(MessageBufferTest, FieldSearchFindsTypesAndWidths) {
  struct Case {
    Records lines;
    char type;
    Int4 line, column, width, decimals;
  };
  const Case cases[] = {
      {{"X $$$$"}, 'I', 1, 3, 4, 0},
      {{"X $$.$$$ Y"}, 'F', 1, 3, 6, 3},
      {{"X $E$$"}, 'E', 1, 3, 4, 2},
      {{"X .$$"}, 'F', 1, 3, 3, 2},
      {{"X G$$$"}, 'G', 1, 3, 4, 3},
      {{"X $$$F$"}, 'F', 1, 3, 5, 1},
      {{"X $$$ELEMENT"}, 'I', 1, 3, 3, 0},
      {{"NO FIELD.", "  $$"}, 'I', 2, 3, 2, 0},
  };
  for (const Case& c : cases) {
    restart();
    initMessageBuffer(kLogUnit);
    for (const std::string& l : c.lines) MSGPUT(l);
    const MessageField f = FINDLC();
    EXPECT_EQ(f.type, c.type) << c.lines[0];
    EXPECT_EQ(f.line, c.line) << c.lines[0];
    EXPECT_EQ(f.column, c.column) << c.lines[0];
    EXPECT_EQ(f.width, c.width) << c.lines[0];
    EXPECT_EQ(f.decimals, c.decimals) << c.lines[0];
  }
}

TEST_F(MessageBufferTest, FieldsOfAnEarlierMessageAreNotFound) {
  initMessageBuffer(kLogUnit);
  MSGPUT("OLD $$$$");
  MSGPUT("OLD $$$$");
  // Issuing sets the line count to 0 but leaves the characters in place, so the search has to stop
  // at the lines in use. "NEW" has no field of its own, and the 5 is therefore appended after a
  // blank.
  MSGUSE(0);
  MSGPUT("NEW");
  MSGINT(5);  // the stored second line still holds "$$$$", but it is not in use
  EXPECT_EQ(bufferLine(1), "NEW 5");
  EXPECT_EQ(messageBuffer.lineCount, 1);
}

// This misuse is tolerated: the call reports it, appends the value after one blank without
// padding, and returns. The report is written before the value is added, so the first shows "NO
// FIELDS HERE" and the second already includes the 12.
TEST_F(MessageBufferTest, MissingFieldIsReportedAndValueAppended) {
  initMessageBuffer(kLogUnit);
  MSGPUT("NO FIELDS HERE");
  MSGINT(12);
  MSGCHR("NAME  ");
  EXPECT_EQ(bufferLine(1), "NO FIELDS HERE 12 NAME");
  // Tolerance covers one report at a time. The flag must be back on afterwards, or a later fatal
  // misuse would no longer stop the program.
  EXPECT_TRUE(messageBuffer.abort) << "the next misuse is fatal again";
  EXPECT_EQ(printRecords(),
            misuseReport("FINDLC", "$$ FIELD NOT FOUND, J=", "       1", {"NO FIELDS HERE"}) +
                misuseReport("FINDLC", "$$ FIELD NOT FOUND, J=", "       1",
                             {"NO FIELDS HERE 12"}));
}

// After a decimal part, a closing letter with no "$" behind it makes the field invalid, unlike the
// E of "$$$ELEMENT" directly after an integer field. The report comes first, then the wind-up and
// the walk-back.
TEST_F(MessageBufferTest, FieldEndingInLetterIsFatal) {
  initMessageBuffer(kLogUnit);
  MSGPUT("X $$.$$E");
  EXPECT_EQ(stopStatus([] { MSGINT(1); }), 1);
  EXPECT_EQ(printRecords(), misuseReport("FINDLC", "$$ FIELD MAY NOT END WITH . E F G",
                                         "       0", {"X $$.$$E"}) +
                                kWindUp + kWalkBack);
}

// initMessageBuffer is left out on purpose. MSGPUT and MSGADD run the MSGICK check too, so the
// report names MSGICK whichever routine was called.
TEST_F(MessageBufferTest, UseBeforeInitialisationIsFatal) {
  struct Case {
    std::string what;
    std::function<void()> call;
    bool windUpFlagSet;  // the wind-up flag is cleared before the wind-up runs
  };
  const Case cases[] = {
      {"MSGPUT", [] { MSGPUT("TEXT"); }, false},
      {"MSGADD", [] { MSGADD(1, "TEXT"); }, false},
      {"MSGICK", [] { MSGICK(1); }, false},
      {"MSGPUT, wind-up flag set", [] { MSGPUT("TEXT"); }, true},
  };
  for (const Case& c : cases) {
    restart();
    // With the flag still set, the wind-up would take its second-call path and write other
    // records, as ClosesOnceThenStopsOnSecondCall shows. The expected records are the normal ones.
    if (c.windUpFlagSet) SETWUF();
    EXPECT_EQ(stopStatus(c.call), 1) << c.what;
    EXPECT_EQ(printRecords(),
              misuseReport("MSGICK", "MESSAG HAS NOT BEEN INITIALISED", "       0", {}) + kWindUp +
                  kWalkBack)
        << c.what;
    EXPECT_EQ(logRecords(), Records{}) << c.what;
  }
}

TEST_F(MessageBufferTest, FullBufferIsReportedAndEmptied) {
  initMessageBuffer(kLogUnit);
  for (int i = 1; i <= 24; ++i) MSGPUT("LINE " + std::to_string(i));
  MSGPUT("LINE 25");
  EXPECT_EQ(messageBuffer.lineCount, 1);
  EXPECT_EQ(bufferLine(1), "LINE 25");
  Records contents;
  for (int i = 1; i <= 24; ++i) contents.push_back("LINE " + std::to_string(i));
  EXPECT_EQ(printRecords(), misuseReport("MSGPUT", "CLEARING BUFFER: TOO MANY LINES IN BUFFER:",
                                         "      24", contents));
}

// A text fits when the line, the indent and the text together stay within 73: 60 + 1 + 12 does, 60
// + 1 + 19 does not. In the latter case 12 positions are left, the text breaks at the last blank
// inside them, and "DDDD EEEE" opens a new line. Without a usable blank the whole text moves down.
// A negative indent counts as 0.
TEST_F(MessageBufferTest, FreeTextIsAppendedOrWrapped) {
  const std::string a60(60, 'A'), a73(73, 'A');
  struct Case {
    std::string what;
    std::string start;  // first line ("" and no MSGPUT: empty buffer)
    Int4 indent;
    std::string text;
    Records lines;
  };
  // Star field width 5: usable width U = 73.
  const Case cases[] = {
      {"fits", "VALUE", 1, "IS LARGE", {"VALUE IS LARGE"}},
      {"indent", "VALUE", 3, "X  ", {"VALUE   X"}},
      {"negative indent", "VALUE", -4, "X", {"VALUEX"}},
      {"exactly U", a60, 1, std::string(12, 'B'), {a60 + " " + std::string(12, 'B')}},
      {"wrap at blank", a60, 1, "BBBB CCCC DDDD EEEE", {a60 + " BBBB CCCC", "DDDD EEEE"}},
      {"no blank", a60, 1, std::string(20, 'B'), {a60, std::string(20, 'B')}},
      {"start past U", a73, 1, "B", {a73, "B"}},
      {"empty buffer", "", 0, "FREE", {"FREE"}},
      {"blank text", "VALUE", 1, "    ", {"VALUE"}},
  };
  for (const Case& c : cases) {
    restart();
    initMessageBuffer(kLogUnit);
    // MSGPUT("") would store one blank line, so the empty-buffer case has to skip the call
    // altogether.
    if (!c.start.empty()) MSGPUT(c.start);
    MSGADD(c.indent, c.text);
    ASSERT_EQ(messageBuffer.lineCount, static_cast<Int4>(c.lines.size())) << c.what;
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      EXPECT_EQ(bufferLine(static_cast<int>(i) + 1), c.lines[i]) << c.what << ", line " << i + 1;
    }
  }
}

// Severity 3 at width 5 gives the leading blank, two blanks, three stars and a blank. The star
// count is capped by maxSeverity: 9 shows five stars, and 105 with a maximum of 3 shows three.
// Both -1 and 99 use the default of two stars, but 99 also raises a box, whereas 101, with
// severity 1, raises none.
TEST_F(MessageBufferTest, IssuedLinesShowSeverity) {
  struct Case {
    Int4 isev;
    Int4 maxSeverity;
    Int4 starWidth;
    std::string first;  // first log record ("" + second: the continuation record)
    std::string second;
    Records boxes;
  };
  // Records are a blank, then W - s blanks, s stars, a blank and the line; continuation lines
  // W + 1 blanks. Default severity 2, warnings from 1, errors from 2.
  const Case cases[] = {
      {0, 5, 5, "       FIRST LINE", "       SECOND LINE", {}},
      {3, 5, 5, "   *** FIRST LINE", "       SECOND LINE", {}},
      {9, 5, 5, " ***** FIRST LINE", "       SECOND LINE", {}},
      {105, 3, 5, "   *** FIRST LINE", "       SECOND LINE", {"Error: "}},
      {2, 5, 6, "     ** FIRST LINE", "        SECOND LINE", {}},
      {-1, 5, 5, "    ** FIRST LINE", "       SECOND LINE", {}},
      {99, 5, 5, "    ** FIRST LINE", "       SECOND LINE", {"Error: "}},
      {101, 5, 5, "     * FIRST LINE", "       SECOND LINE", {}},
      {100, 5, 5, "       FIRST LINE", "       SECOND LINE", {}},
      {-100, 5, 5, "       FIRST LINE", "       SECOND LINE", {}},
  };
  for (const Case& c : cases) {
    restart();
    initMessageBuffer(kLogUnit);
    messageBuffer.maxSeverity = c.maxSeverity;
    messageBuffer.starWidth = c.starWidth;
    MSGPUT("FIRST LINE");
    MSGPUT("SECOND LINE");
    // 0 means that the message was issued; a suppressed or empty one returns its severity instead.
    EXPECT_EQ(MSGUSE(c.isev), 0) << "ISEV " << c.isev;
    EXPECT_EQ(messageBuffer.lineCount, 0) << "ISEV " << c.isev;
    EXPECT_EQ(logRecords(), (Records{c.first, c.second})) << "ISEV " << c.isev;
    EXPECT_EQ(boxes_, c.boxes) << "ISEV " << c.isev;
    EXPECT_EQ(printRecords(), Records{}) << "ISEV " << c.isev;
  }
}

// The illegal value does not lose the message: it is reported with the buffer still filled, then
// the text goes out with the default two stars.
TEST_F(MessageBufferTest, IllegalSeverityIsReportedAndDefaultUsed) {
  initMessageBuffer(kLogUnit);
  MSGPUT("TEXT");
  EXPECT_EQ(MSGUSE(-5), 0);
  EXPECT_EQ(logRecords(), Records{"    ** TEXT"});
  EXPECT_EQ(printRecords(), misuseReport("MSGUSE", "ILLEGAL VALUE OF ISEV=", "      -5", {"TEXT"}));
}

// Entry 4 of the table suppresses severity 4. The buffer is still emptied and the search position
// returns to 1, so the next message starts afresh.
TEST_F(MessageBufferTest, SuppressedOrEmptyMessageReturnsSeverity) {
  initMessageBuffer(kLogUnit);
  messageBuffer.severityTable[4] = 1;
  MSGPUT("HIDDEN $$");
  EXPECT_EQ(MSGUSE(4), 4);
  EXPECT_EQ(messageBuffer.lineCount, 0) << "a suppressed message leaves the buffer empty";
  EXPECT_EQ(messageBuffer.searchPosition, 1);
  EXPECT_EQ(MSGUSE(3), 3) << "empty buffer";
  EXPECT_EQ(logRecords(), Records{});
}

// The part after a line feed becomes a record of its own with one leading blank, not the seven of
// a continuation line. A line of blanks shrinks to a single blank.
TEST_F(MessageBufferTest, LogRecordsAreSplitAtLineFeeds) {
  initMessageBuffer(kLogUnit);
  MSGPUT("ONE\nTWO");
  MSGPUT("   ");
  MSGUSE(0);
  EXPECT_EQ(logRecords(), (Records{"       ONE", " TWO", " "}));
}

// Issuing to a closed unit still counts as done and returns 0, and the unit is not opened as a
// side effect.
TEST_F(MessageBufferTest, LogUnitThatIsNotOpenGetsNothing) {
  initMessageBuffer(40);
  MSGPUT("TEXT");
  EXPECT_EQ(MSGUSE(0), 0);
  EXPECT_FALSE(inquireUnit(40).open);
}

// The heading is placed above the lines already buffered, so "DISK FULL" appears as its
// continuation, followed by a blank record. The print unit gets the wind-up and walk-back without
// a misuse report.
TEST_F(MessageBufferTest, SystemErrorIsIssuedAndStops) {
  initMessageBuffer(kLogUnit);
  MSGPUT("DISK FULL");
  EXPECT_EQ(stopStatus([] { SYSERR("DAXFER"); }), 1);
  EXPECT_EQ(logRecords(), (Records{" ***** SYSTEM ERROR IN ROUTINE: DAXFER *****",
                                   "       DISK FULL", " "}));
  EXPECT_EQ(boxes_, Records{"Error: "});
  EXPECT_EQ(printRecords(), kWindUp + kWalkBack);
  EXPECT_EQ(messageBuffer.lineCount, 0);
}

TEST_F(MessageBufferTest, BoxModeReportsMissingTextOutputOnce) {
  initMessageBuffer(kLogUnit);
  messageBuffer.boxSwitch = 1;
  // Severity 0 lies above a threshold of -1, so even a plain message takes the box path. That path
  // ends in the system-error report for KEXLTX, which goes to the log as plain lines; going
  // through box mode again would repeat it.
  messageBuffer.boxThreshold = -1;
  MSGPUT("HELLO");
  EXPECT_EQ(stopStatus([] { MSGUSE(0); }), 1);
  EXPECT_EQ(logRecords(), (Records{" ***** SYSTEM ERROR IN ROUTINE: KEXLTX *****", "       HELLO",
                                   "       This routine was missing when linking",
                                   "       this program.", " "}));
  EXPECT_EQ(printRecords(), kWindUp + kWalkBack);
}

// With the threshold at 3, severity 2 is written as usual and the program goes on, although the
// box switch is on.
TEST_F(MessageBufferTest, BoxThresholdKeepsLowSeveritiesPlain) {
  initMessageBuffer(kLogUnit);
  messageBuffer.boxSwitch = 1;
  messageBuffer.boxThreshold = 3;
  MSGPUT("LOW");
  EXPECT_EQ(MSGUSE(2), 0) << "severity 2 is below the box threshold";
  EXPECT_EQ(logRecords(), Records{"    ** LOW"});
}

// The wind-up runs on the same print unit set-up.
class WindupTest : public MessageBufferTest {};

// The first call returns and leaves the flag at -1; the second finds it set, writes the save-error
// records and stops with status 1. No walk-back follows here, unlike after a misuse.
TEST_F(WindupTest, ClosesOnceThenStopsOnSecondCall) {
  WINDUP();
  Int flag = 0;
  GETWUF(flag);
  EXPECT_EQ(flag, -1);
  EXPECT_EQ(stopStatus([] { WINDUP(); }), 1);
  const Records second = {" ***** WINDUP ROUTINE FOR RIZODIR CALLED",
                          " ***** ERROR WHEN SAVING MODEL FILE",
                          "       Terminated by Rizodir:WINDUP"};
  EXPECT_EQ(printRecords(), kWindUp + second);
  EXPECT_FALSE(inquireUnit(kPrintUnit).open) << "the end of the module closes the print unit";
}

}  // namespace
}  // namespace pelmox
