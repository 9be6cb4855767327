// Tests of the module start and end, the banner layouts (the "LONG" banner line by line),
// the large letters, the job header and the batch-mode test. The clock, computer, user and
// process id are fixed; every test works in a fresh temporary folder of its own.
#include "shell/program_start_stop.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/temporary_folder.hpp"
#include "platform/clock.hpp"
#include "platform/environment.hpp"
#include "platform/message_box.hpp"
#include "platform/program_stop.hpp"
#include "platform/units.hpp"
#include "shell/argument_parser.hpp"
#include "shell/configuration_store.hpp"
#include "shell/file_opening.hpp"
#include "shell/named_values.hpp"
#include "shell/system_information.hpp"

namespace pelmox {
namespace {

namespace fs = std::filesystem;

// Any unit other than 5 and 6 serves here: on unit 6 BANNER adds a blank line after the banner,
// which would upset the line counts of the layout tests.
constexpr Int4 kBannerUnit = 21;

// Works in both directions: a shorter text is filled with blanks and a longer one is cut, so
// padded("PELMOX", 10) ends in four blanks and padded("PELMOX", 3) is "PEL".
std::string padded(std::string_view text, std::size_t length) {
  std::string out(text);
  out.resize(length, ' ');
  return out;
}

std::string upper(std::string text) {
  // The cast is needed because toupper is undefined for negative values, which a plain char can
  // hold for bytes above 127.
  for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// A banner line built from texts placed at 1-based columns, without trailing blanks (a
// blank line is one blank, as the banner writes it).
std::string placed(std::initializer_list<std::pair<int, std::string>> parts) {
  std::string line;
  for (const auto& [column, text] : parts) {
    // The line must reach the end of the part before the replace, since replace throws when the
    // position lies past the end. A part only lengthens the line, so parts may come in any order;
    // a later one overwrites an earlier one where they overlap.
    if (line.size() < std::size_t(column - 1) + text.size())
      line.resize(std::size_t(column - 1) + text.size(), ' ');
    line.replace(std::size_t(column - 1), text.size(), text);
  }
  const std::size_t last = line.find_last_not_of(' ');
  return last == std::string::npos ? std::string(" ") : line.substr(0, last + 1);
}

// A file that cannot be opened gives an empty list, just as an empty file does, so tests assert
// the number of lines before they index into the result.
std::vector<std::string> readLines(const fs::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The identification texts of the program, blank-padded to their declared lengths.
struct Identification {
  std::string program = padded("PELMOX", 10);
  std::string title = padded("Superelement Structural Analysis", 100);
  std::string version = padded("8.4-01", 10);
  // Update and remark are blank by default: the banner then shows its "Impl. update" label without
  // a value and has no section of special notes. Tests that need a remark or a longer title
  // overwrite the field in their own copy.
  std::string update = std::string(10, ' ');
  std::string remark = std::string(100, ' ');
  std::string date = padded("20-NOV-2008", 11);
};

// Fixture that replaces process-wide state (clock, environment values, message sink, TORVA_CONFIG
// and the stores behind the shell functions) and puts it back afterwards. Because that state is
// global, tests in one process depend on SetUp and TearDown staying in step: whatever one
// overrides, the other must release.
class ProgramStartStopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The old value is copied before the variable is removed, because the pointer from getenv need
    // not stay valid after unsetenv.
    if (const char* old = std::getenv("TORVA_CONFIG")) oldConfig_ = old;
    ::unsetenv("TORVA_CONFIG");
    setClock(std::make_shared<FixedClock>());  // 20 November 2008, 12:34:56
    overrideEnvironment("HOSTA", "analyst", 4321);
    // The sink holds a pointer to this fixture, so TearDown must take it out again before the
    // object is destroyed.
    setMessageSink([this](std::string_view caption, std::string_view text) {
      boxes_.emplace_back(caption, text);
    });
    // Runs after the overrides, so that values worked out from here on come from the fixed clock,
    // computer and user.
    resetAll();
  }
  void TearDown() override {
    // Units are closed before the unit store is reset, and before the temporary folder holding
    // their files goes away with the fixture. The Int4 casts give the braced list a single element
    // type, which the loop needs.
    for (Int4 unit : {Int4(5), Int4(6), kBannerUnit}) closeUnit(unit);
    setClock(nullptr);
    overrideEnvironment(std::nullopt, std::nullopt, std::nullopt);
    setMessageSink({});
    resetAll();
    if (oldConfig_) ::setenv("TORVA_CONFIG", oldConfig_->c_str(), 1);
    else ::unsetenv("TORVA_CONFIG");
  }
  // Also called at the start of each case in tests that loop over PGMBEG. It forgets named values,
  // arguments and units, so a case must set or open its own after this call. The clock, the
  // environment overrides, TORVA_CONFIG and boxes_ are left as they are.
  static void resetAll() {
    resetNamedValues();
    resetSystemInformation();
    resetConfigurationStore();
    resetBatchModeFlag();
    resetArguments();
    resetUnitStore();
  }
  void useConfig(const std::string& text) {
    const fs::path file = dir_ / "torva.cfg";
    // The stream is a temporary that closes at the end of the statement, so the text is on file
    // before anything reads the configuration.
    std::ofstream(file) << text;
    ::setenv("TORVA_CONFIG", file.c_str(), 1);
    // Both stores are emptied so that neither can answer from an earlier configuration. Named
    // values and arguments are untouched, so this may be called before or after they are set.
    resetConfigurationStore();
    resetSystemInformation();
  }
  void openOn(Int4 unit, const fs::path& file) {
    UnitOpen request;
    request.file = file.string();
    request.status = OpenStatus::Replace;
    // A failed ASSERT leaves only this helper, not the calling test. Opening with Replace lets a
    // test call banner() several times on the same file without old lines remaining.
    ASSERT_EQ(openUnit(unit, request), 0);
  }
  // The banner of ID in LAYOUT as written on a unit other than the print unit.
  std::vector<std::string> banner(std::string_view layout, const Identification& id = {}) {
    const fs::path file = dir_ / "banner.txt";
    openOn(kBannerUnit, file);
    BANNER(kBannerUnit, id.program, id.title, id.version, id.update, id.remark, id.date, layout);
    // The unit is closed before the file is read back, so the whole banner has been written out.
    closeUnit(kBannerUnit);
    return readLines(file);
  }
  // Columns holding an asterisk on LINE (1-based).
  static std::vector<int> starColumns(const std::string& line) {
    std::vector<int> columns;
    for (std::size_t j = 0; j < line.size(); ++j)
      if (line[j] == '*') columns.push_back(int(j + 1));
    return columns;
  }
  // Both ends are included: range(19, 61) gives 43 columns, the full width of a small box.
  static std::vector<int> range(int first, int last) {
    std::vector<int> r;
    for (int j = first; j <= last; ++j) r.push_back(j);
    return r;
  }

  // The folder is the current folder of the test.
  testing::TemporaryFolder dir_{"pelmox_start_", testing::TemporaryFolder::Enter::Yes};
  // Empty when TORVA_CONFIG was not set at all, which TearDown must tell apart from a variable set
  // to an empty text.
  std::optional<std::string> oldConfig_;
  // Caption and text of each message box in the order shown. resetAll does not clear the list, so
  // a test that counts boxes per case clears it itself.
  std::vector<std::pair<std::string, std::string>> boxes_;
};

TEST_F(ProgramStartStopTest, LongBannerLineByLine) {
  // The trailing blank is deliberate input: a blank-padded keyword must select the same layout as
  // "LONG".
  const std::vector<std::string> lines = banner("LONG ");
  ASSERT_EQ(lines.size(), 53u);
  // These texts depend on the machine running the test, so the expected values come from the same
  // functions, cut to the 25 characters the banner has room for.
  const std::string processor = processorText().substr(0, 25);
  const std::string system = osText().substr(0, 25);
  std::array<std::string, kBigTextRows> letters;
  Int4 used = 0;
  // The expected letters come from BIGTXT itself, so this test checks where they are placed; their
  // shapes are checked in the BIGTXT test. Six letters of 7 columns and five gaps of 2 make 52,
  // which centred in the frame of columns 32 to 98 starts at column 39.
  BIGTXT("PELMOX", '*', letters, used, 131);
  ASSERT_EQ(used, 52);
  const std::string frameTopBottom = placed({{32, std::string(67, '*')}});
  const std::string frameSides = placed({{32, "**"}, {97, "**"}});

  // Lines not assigned below are expected to be a single blank. Index i is banner line i, whereas
  // the lines read back start at index 0.
  std::vector<std::string> expected(54, " ");  // index 0 unused
  expected[1] = "1";
  expected[20] = expected[21] = expected[36] = expected[37] = frameTopBottom;
  for (int i : {22, 23, 31, 32, 34, 35}) expected[i] = frameSides;
  for (int r = 0; r < 7; ++r)
    expected[24 + r] = placed({{32, "**"}, {39, letters[std::size_t(r)].substr(0, 52)}, {97, "**"}});
  // The title has 32 characters; centred on column 65 it starts 16 columns earlier, at 49.
  expected[33] = placed({{32, "**"}, {49, "Superelement Structural Analysis"}, {97, "**"}});
  expected[44] = placed({{16, "Program id   : 8.4-01"}, {80, "Computer         : " + processor}});
  expected[45] = placed({{16, "Release date : 20-NOV-2008"}, {80, "Impl. update     :"}});
  expected[46] = placed({{16, "Access time  : 20-NOV-2008 12:34:56"},
                         {80, "Operating system : " + system}});
  expected[47] = placed({{16, "User id      : analyst"}});
  // Without an INSTALLATION setting a comma stands before the computer name; with one, the
  // configured text takes its place, as the upper-case test shows.
  expected[48] = placed({{80, "Installation     : , HOSTA"}});

  for (int i = 1; i <= 53; ++i) {
    if (i >= 7 && i <= 16) {
      // The family name: ten rows of large asterisk letters from column 32.
      const std::string& line = lines[std::size_t(i - 1)];
      EXPECT_NE(line.find('*'), std::string::npos) << "line " << i;
      EXPECT_EQ(line.find_first_not_of(' '), line.find('*')) << "line " << i;
      // Index 31 is column 32. Together with the size limit of 98 this keeps the family name
      // within the width of the frame below it.
      EXPECT_GE(line.find('*'), 31u) << "line " << i;
      EXPECT_LE(line.size(), 98u) << "line " << i;
      EXPECT_EQ(line.find_first_not_of(" *"), std::string::npos) << "line " << i;
      continue;
    }
    EXPECT_EQ(lines[std::size_t(i - 1)], expected[std::size_t(i)]) << "line " << i;
  }
}

TEST_F(ProgramStartStopTest, BannerOnThePrintUnitIsFollowedByABlankLine) {
  const std::vector<std::string> other = banner("LONG");
  const fs::path file = dir_ / "PELMOX.LIS";
  openOn(6, file);
  const Identification id;
  BANNER(6, id.program, id.title, id.version, id.update, id.remark, id.date, "LONG");
  closeUnit(6);
  std::vector<std::string> onPrint = readLines(file);
  ASSERT_EQ(onPrint.size(), other.size() + 1);
  EXPECT_EQ(onPrint.back(), " ");
  // With the extra line removed the rest must match exactly, so the print unit changes nothing
  // else about the banner.
  onPrint.pop_back();
  EXPECT_EQ(onPrint, other);
}

TEST_F(ProgramStartStopTest, NoneWritesNothing) {
  EXPECT_TRUE(banner("NONE").empty());
  EXPECT_FALSE(batchModeFlag.known) << "returns before the batch mode is asked";
}

TEST_F(ProgramStartStopTest, ShortBannerBoxIsWideEnoughForTheTitle) {
  const std::vector<std::string> lines = banner("SHORT");
  ASSERT_GE(lines.size(), 26u);
  EXPECT_NE(lines[0], "1") << "no page eject";
  // Columns 19 to 61 leave 41 inside the box, enough for the 32-character title. Line n of the
  // banner is at index n - 1 throughout.
  EXPECT_EQ(starColumns(lines[15]), range(19, 61)) << "top line 16";
  EXPECT_EQ(starColumns(lines[21]), range(19, 61)) << "bottom line 22";
  // The name and title lines fall in this range too; their letters contain no asterisk, so only
  // the two sides are found.
  for (int i = 17; i <= 21; ++i)
    EXPECT_EQ(starColumns(lines[std::size_t(i - 1)]), (std::vector<int>{19, 61})) << "line " << i;
  EXPECT_TRUE(starColumns(lines[22]).empty()) << "line 23";
  // The name is spread with one blank between letters: 6 letters and 5 blanks take 11 columns, 34
  // to 44.
  EXPECT_EQ(lines[17], placed({{19, "*"}, {34, "P E L M O X"}, {61, "*"}})) << "name line 18";
  EXPECT_EQ(lines[19], placed({{19, "*"}, {24, "Superelement Structural Analysis"}, {61, "*"}}))
      << "title line 20";
  EXPECT_EQ(lines[25].substr(0, 23), "  Program id   : 8.4-01") << "facts from line 26";
  EXPECT_EQ(lines[25].substr(42, 19), "Computer         : ");
  for (const std::string& line : lines) EXPECT_LE(line.size(), 79u) << line;
  for (int i = 4; i <= 13; ++i) EXPECT_NE(lines[std::size_t(i - 1)].find('*'), std::string::npos) << "family line " << i;
}

TEST_F(ProgramStartStopTest, NarrowSmallBoxSpansLines3To15) {
  const std::vector<std::string> lines = banner("NARROW/SMALL");
  ASSERT_GE(lines.size(), 16u);
  EXPECT_EQ(lines[0], "1");
  EXPECT_TRUE(starColumns(lines[1]).empty()) << "line 2";
  EXPECT_EQ(starColumns(lines[2]), range(19, 61)) << "top line 3";
  EXPECT_EQ(starColumns(lines[14]), range(19, 61)) << "bottom line 15";
  EXPECT_TRUE(starColumns(lines[15]).empty()) << "line 16";
  // Here the family name is spaced text inside the box rather than large letters, with two blanks
  // between letters: 5 + 4 * 2 = 13 columns.
  EXPECT_EQ(lines[5], placed({{19, "*"}, {33, "T  O  R  V  A"}, {61, "*"}})) << "family line 6";
  EXPECT_EQ(lines[8], placed({{19, "*"}, {34, "P E L M O X"}, {61, "*"}})) << "name line 9";
  EXPECT_EQ(lines[11], placed({{19, "*"}, {24, "Superelement Structural Analysis"}, {61, "*"}}))
      << "title line 12";
  // A second size check, because the first one only covers the lines up to the bottom of the box.
  ASSERT_GE(lines.size(), 23u);
  EXPECT_EQ(lines[22].substr(0, 15), "  Program id   ") << "facts from line 23 (15 + 4 + 4)";
  EXPECT_EQ(lines[21], " ");
}

TEST_F(ProgramStartStopTest, OtherKeywordsFollowTheBatchMode) {
  struct Case {
    std::optional<std::string> runMode;
    std::string same;
  };
  // BATCH is recognised in any mixture of cases; another value, or no argument at all, counts as
  // interactive.
  const Case cases[] = {
      {std::nullopt, "SHORT"},
      {"BATCH", "LONG"},
      {"batch", "LONG"},
      {"Batch", "LONG"},
      {"interactive", "SHORT"},
  };
  for (const Case& c : cases) {
    resetArguments();
    // RUNMOD keeps its first answer, so without this reset each case would repeat the mode of the
    // first one.
    resetBatchModeFlag();
    if (c.runMode) SetArg("RUN-MODE", *c.runMode);
    // Both calls write the same file, but each reads it back before returning, so the order in
    // which they are evaluated does not matter.
    EXPECT_EQ(banner("PLAIN"), banner(c.same)) << "RUN-MODE " << c.runMode.value_or("(none)");
    EXPECT_EQ(RUNMOD(), c.same == "LONG") << "RUN-MODE " << c.runMode.value_or("(none)");
  }
}

// Because the answer is kept, RUN-MODE must be set before the first call that asks for the mode,
// and that includes a banner with a keyword such as "PLAIN".
TEST_F(ProgramStartStopTest, RunmodIsAskedOnceAndKept) {
  EXPECT_FALSE(RUNMOD());
  SetArg("RUN-MODE", std::string("BATCH"));
  EXPECT_FALSE(RUNMOD()) << "the first answer holds";
  resetBatchModeFlag();
  EXPECT_TRUE(RUNMOD());
}

TEST_F(ProgramStartStopTest, RemarkIsCutIntoPiecesOf50) {
  Identification id;
  // 120 characters, more than the usual 100, give two full pieces and a rest of 20. The distinct
  // letters show that nothing is lost or repeated at the cuts.
  const std::string remark = std::string(50, 'a') + std::string(50, 'b') + std::string(20, 'c');
  id.remark = remark;
  const std::vector<std::string> lines = banner("LONG", id);
  ASSERT_EQ(lines.size(), 59u) << "last piece on line 54, F = 57, two more lines";
  EXPECT_EQ(lines[50], placed({{16, "Special notes for this program version :"}}));
  EXPECT_EQ(lines[51], placed({{19, std::string(50, 'a')}}));
  EXPECT_EQ(lines[52], placed({{19, std::string(50, 'b')}}));
  EXPECT_EQ(lines[53], placed({{19, std::string(20, 'c')}}));
}

TEST_F(ProgramStartStopTest, LongTitlesAndLocalAddresses) {
  useConfig("LOCAL-ADDRESSES=Quay-1 Box-7\n");
  Identification id;
  id.title = padded("Part one", 80) + padded("Part two", 80) + padded("Part three", 95);
  const std::vector<std::string> lines = banner("LONG", id);
  ASSERT_EQ(lines.size(), 57u);
  EXPECT_EQ(lines[32], placed({{32, "**"}, {61, "Part one"}, {97, "**"}}));
  EXPECT_EQ(lines[39], placed({{61, "Part two"}})) << "line 40, centred on 65";
  EXPECT_EQ(lines[45].substr(15, 21), "Program id   : 8.4-01") << "facts from line 46";
  EXPECT_EQ(lines[52], placed({{16, "Part three"}})) << "line F = 50 + 3";
  EXPECT_EQ(lines[53], placed({{19, "Quay-1"}}));
  EXPECT_EQ(lines[54], placed({{19, "Box-7"}}));
}

TEST_F(ProgramStartStopTest, LetterCaseUpperRaisesTheWholeBanner) {
  useConfig("LETTER-CASE=UPPER\nINSTALLATION=Offshore dept\n");
  const std::vector<std::string> lines = banner("LONG");
  ASSERT_EQ(lines.size(), 53u);
  EXPECT_EQ(lines[46], placed({{16, "USER ID      : ANALYST"}}));
  EXPECT_EQ(lines[47], placed({{80, "INSTALLATION     : OFFSHORE DEPT HOSTA"}}));
  // Covers the lines not compared by text above, so a label or value left in lower case anywhere
  // would be found.
  for (const std::string& line : lines) EXPECT_EQ(line, upper(line));
}

TEST_F(ProgramStartStopTest, BigtxtDrawsBlockCapitalsOfTheFont) {
  std::array<std::string, kBigTextRows> block;
  // Starts at a value that no drawing can give, so a call that failed to set the width would show.
  Int4 used = -1;
  BIGTXT("A", '*', block, used, 20);
  EXPECT_EQ(used, 7);
  const char* rowsOfA[] = {" *****", "*     *", "*     *", "*******", "*     *", "*     *", "*     *"};
  for (int r = 0; r < 7; ++r)
    EXPECT_EQ(block[std::size_t(r)], padded(rowsOfA[r], 20)) << "row " << r + 1 << " of A";
  BIGTXT(".", 'o', block, used, 5);
  EXPECT_EQ(used, 5);
  for (int r = 0; r < 7; ++r)
    EXPECT_EQ(block[std::size_t(r)], r < 4 ? "     " : " ooo ") << "row " << r + 1 << " of .";

  struct Case {
    std::string text;
    Int4 blockWidth, used;
  };
  // The width is the sum of the letters plus 2 per gap: "KA" is 6 + 2 + 7 = 15. Trailing blanks
  // are dropped, while a blank between letters counts. In 30 columns three letters take 25 and a
  // fourth would need 34, so it is left out whole.
  const Case cases[] = {
      {"PELMOX", 131, 52},  // six letters of 7 and five gaps of 2
      {"pelmox", 131, 52},  // lower case drawn as upper case
      {"PELMOX   ", 131, 52},
      {"K", 131, 6},
      {"1", 131, 5},
      {"KA", 131, 15},
      {"A-B", 131, 16},     // characters outside the font take no room
      {"A B", 131, 25},     // the blank is a glyph of 7 columns
      {"PELMOX", 30, 25},   // cut at the last whole letter
      {"PELMOX", 3, 0},
      {"", 131, 0},
  };
  for (const Case& c : cases) {
    BIGTXT(c.text, '#', block, used, c.blockWidth);
    EXPECT_EQ(used, c.used) << "\"" << c.text << "\" in " << c.blockWidth;
    // The block is reused from case to case, so these checks also show that earlier letters are
    // wiped. Where the width used is 0, every row must be entirely blank.
    for (const std::string& row : block) {
      EXPECT_EQ(row.size(), std::size_t(c.blockWidth)) << c.text;
      const std::size_t last = row.find_last_not_of(' ');
      const int drawnTo = last == std::string::npos ? 0 : int(last) + 1;
      EXPECT_LE(drawnTo, c.used) << "\"" << c.text << "\": nothing drawn past the width used";
    }
  }
  BIGTXT("pelmox", '#', block, used, 131);
  std::array<std::string, kBigTextRows> upperBlock;
  BIGTXT("PELMOX", '#', upperBlock, used, 131);
  EXPECT_EQ(block, upperBlock);
}

TEST_F(ProgramStartStopTest, JobHeaderLines) {
  // Prefilled with a mark that the header does not contain, so a column JOBHDR failed to write
  // would differ from the blank-padded expectation.
  std::vector<std::string> lines(4, std::string(80, '#'));
  Int4 n = 4;
  const Identification id;
  JOBHDR(id.program, id.version, id.date, n, lines);
  EXPECT_EQ(n, 4);
  const std::string processor = processorText().substr(0, 16);
  // The computer field runs from column 19 to just before the next label at 39, hence the cut at
  // 20. A processor text of the full 16 characters leaves room for the blank and three characters
  // of the system name.
  const std::string computer = upper((processor + " " + padded(osText().substr(0, 16), 16)).substr(0, 20));
  const std::string expected[] = {
      placed({{9, "DATE:"}, {19, "20-NOV-2008"}, {39, "TIME:"}, {53, "12:34:56"}}),
      placed({{9, "PROGRAM:"}, {19, "TORVA PELMOX"}, {39, "VERSION:"}, {53, "8.4-01 20-NOV-2008"}}),
      placed({{9, "COMPUTER:"}, {19, computer}, {39, "INSTALLATION:"}, {53, ", HOSTA"}}),
      placed({{9, "USER:"}, {19, "ANALYST"}, {39, "ACCOUNT:"}}),
  };
  for (int i = 0; i < 4; ++i) EXPECT_EQ(lines[std::size_t(i)], padded(expected[i], 80)) << "line " << i + 1;
}

TEST_F(ProgramStartStopTest, JobHeaderTooSmallIsLeftBlank) {
  struct Case {
    const char* what;
    int count, length;
    Int4 n;
  };
  // Each case breaks one limit: fewer than 4 lines, lines shorter than 72, or a count below 4
  // although the array is larger. The count must come back unchanged.
  const Case cases[] = {
      {"three lines", 3, 72, 3},
      {"lines of 71 characters", 4, 71, 4},
      {"count below the array", 5, 72, 2},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines(std::size_t(c.count), std::string(std::size_t(c.length), '#'));
    Int4 n = c.n;
    JOBHDR("PELMOX", "8.4-01", "20-NOV-2008", n, lines);
    EXPECT_EQ(n, c.n) << c.what;
    // Only lines covered by both the count and the array are checked; for the last case these are
    // the first 2 of 5.
    for (int i = 0; i < std::min<int>(c.n, c.count); ++i)
      EXPECT_EQ(lines[std::size_t(i)], std::string(std::size_t(c.length), ' ')) << c.what;
  }
}

TEST_F(ProgramStartStopTest, PgmbegWithNoopenPrintsTheBannerAndPublishesTheInstallation) {
  struct Case {
    std::string config, installation;
  };
  // The value is limited to 80 characters: 60 + 1 + 19 in the last case. Lines that continue a
  // setting are joined with single blanks.
  const Case cases[] = {
      {"INSTALLATION=A B C\n", "A B C"},
      {"INSTALLATION=A\n B\n C\n", "A B C"},  // three one-letter lines
      {"", ""},                               // none: the value stays unset
      {"INSTALLATION=" + std::string(60, 'x') + " " + std::string(30, 'y') + "\n",
       std::string(60, 'x') + " " + std::string(19, 'y')},  // cut at 80
  };
  for (const Case& c : cases) {
    // Must come first in the case, since it would undo the named value and the open print unit set
    // up below.
    resetAll();
    useConfig(c.config);
    // With NOOPEN PGMBEG leaves unit 6 alone, so the banner goes to the file opened by the test.
    NAMVAL("PUT", "OUTNAME", std::string_view("NOOPEN"));
    const fs::path print = dir_ / "PELMOX.LIS";
    openOn(6, print);
    const Identification id;
    bool startOk = false;
    PGMBEG(id.program, id.title, id.version, id.update, id.remark, id.date, "LONG ", startOk);
    EXPECT_TRUE(startOk);
    std::string module(20, ' ');
    MODNAM("GET", module);
    EXPECT_EQ(module, padded("PELMOX", 20));
    // Ten characters wider than the limit of 80 and filled with marks, so both the cut and the
    // blank padding are visible.
    std::string value(90, '#');
    NAMVAL("GET", "INSTALLATION", value);
    EXPECT_EQ(value, padded(c.installation, 90)) << c.config;
    PGMEND(id.program);
    EXPECT_EQ(inquireUnit(6).file, "") << "PGMEND closes the print unit (back to the console)";
    EXPECT_EQ(readLines(print).size(), 54u) << "banner and a blank line";
    EXPECT_FALSE(fs::exists(dir_ / "PELMOX.MLG")) << "NOOPEN opens no log file";
  }
}

TEST_F(ProgramStartStopTest, PgmbegOpensTheLogFileThatOutnameNames) {
  struct Case {
    std::string outname, file;
  };
  // Without OUTNAME the log name is built from the program name. Both names are relative and land
  // in the temporary folder because it is the current folder.
  const Case cases[] = {
      {"", "PELMOX.MLG"},
      {"custom.log", "custom.log"},
  };
  for (const Case& c : cases) {
    resetAll();
    if (!c.outname.empty()) NAMVAL("PUT", "OUTNAME", std::string_view(c.outname));
    const Identification id;
    bool startOk = false;
    PGMBEG(id.program, id.title, id.version, id.update, id.remark, id.date, "LONG", startOk);
    PGMEND(id.program);
    EXPECT_TRUE(startOk);
    const std::vector<std::string> lines = readLines(dir_ / c.file);
    ASSERT_EQ(lines.size(), 54u) << c.file;
    EXPECT_EQ(lines[0], "1") << c.file;
    EXPECT_TRUE(boxes_.empty());
  }
}

TEST_F(ProgramStartStopTest, AFileThatDoesNotOpenStopsAfterOneOrTwoBoxes) {
  struct Case {
    const char* what;
    std::string name, value;
    bool batch;
    std::size_t boxes;
  };
  // The parent folder does not exist, so the log file cannot be created either.
  const std::string missing = (dir_ / "no-such-folder" / "x.log").string();
  const Case cases[] = {
      {"log file", "OUTNAME", missing, false, 2},
      {"log file in batch", "OUTNAME", missing, true, 1},
      {"input file", "INPNAME", (dir_ / "absent.inp").string(), false, 2},
      {"input file in batch", "INPNAME", (dir_ / "absent.inp").string(), true, 1},
  };
  for (const Case& c : cases) {
    resetAll();
    boxes_.clear();
    if (c.batch) SetArg("RUN-MODE", std::string("BATCH"));
    // Without NOOPEN the log file would be opened as well; turning it off leaves the input file as
    // the only one involved.
    if (std::string(c.name) == "INPNAME") NAMVAL("PUT", "OUTNAME", std::string_view("NOOPEN"));
    NAMVAL("PUT", c.name, std::string_view(c.value));
    const Identification id;
    bool startOk = false;
    // Stays at -1 if PGMBEG returns normally, so a missing stop is told apart from a stop with
    // status 1.
    int status = -1;
    try {
      PGMBEG(id.program, id.title, id.version, id.update, id.remark, id.date, "NONE", startOk);
    } catch (const ProgramStop& stop) {
      status = stop.status;
    }
    EXPECT_EQ(status, 1) << c.what;
    EXPECT_FALSE(startOk) << c.what;
    ASSERT_EQ(boxes_.size(), c.boxes) << c.what;
    EXPECT_EQ(boxes_[0].first, "Error") << c.what;
    EXPECT_EQ(boxes_[0].second, "Error opening " + c.value) << c.what;
    // The second box, with the detail text, appears only in interactive mode; batch mode shows the
    // first box alone.
    if (c.boxes == 2) {
      EXPECT_EQ(boxes_[1].first, "Error") << c.what;
      EXPECT_NE(boxes_[1].second.find(':'), std::string::npos) << c.what << ": " << boxes_[1].second;
    }
  }
}

TEST_F(ProgramStartStopTest, InputFileIsOpenedReadOnlyAndClosedWhenInpfileIsSet) {
  const fs::path input = dir_ / "model.inp";
  std::ofstream(input) << "FIRST LINE\n";
  NAMVAL("PUT", "OUTNAME", std::string_view("NOOPEN"));
  NAMVAL("PUT", "INPNAME", std::string_view(input.string()));
  const Identification id;
  bool startOk = false;
  PGMBEG(id.program, id.title, id.version, id.update, id.remark, id.date, "NONE", startOk);
  ASSERT_EQ(inquireUnit(5).file, input.string());
  EXPECT_TRUE(inquireUnit(5).readOnly);
  std::string record;
  EXPECT_EQ(readLine(5, record), 0);
  EXPECT_EQ(record, "FIRST LINE");
  PGMEND(id.program);
  EXPECT_EQ(inquireUnit(5).file, input.string()) << "without INPFILE the input unit stays open";
  // The full path in INPNAME is what PGMBEG opened; whether PGMEND closes unit 5 depends on
  // INPFILE, so the same call now has a different effect.
  NAMVAL("PUT", "INPFILE", std::string_view("model.inp"));
  PGMEND(id.program);
  EXPECT_EQ(inquireUnit(5).file, "") << "closed: back to the console";
}

TEST_F(ProgramStartStopTest, VrsdomFillsTheModuleVersionRecord) {
  // The length of each text before the call is the length of its field: VRSDOM fills it to that
  // size, which is why a version field of 4 receives "8.2-" and the marks must all be gone.
  std::string name(12, '#'), title(100, '#'), version(4, '#'), update(11, '#'), remark(100, '#'),
      date(11, '#');
  VRSDOM(name, title, version, update, remark, date);
  EXPECT_EQ(name, padded("DOMRAK", 12));
  EXPECT_EQ(title, padded("Utility module", 100));
  EXPECT_EQ(version, "8.2-");
  EXPECT_EQ(update, std::string(11, ' '));
  EXPECT_EQ(remark, std::string(100, ' '));
  EXPECT_EQ(date, "20-NOV-2008");
}

}  // namespace
}  // namespace pelmox
