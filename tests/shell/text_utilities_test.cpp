// Tests of the text and number conversion utilities: trimmed lengths, case and in-place
// edits, word extraction, integers and reals written into texts and fields, and texts read
// as numbers with their status codes. Expected texts are written out by hand from the field
// widths and edit rules.
#include "shell/text_utilities.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "common/temporary_folder.hpp"
#include "platform/io_status.hpp"
#include "platform/units.hpp"

namespace pelmox {
namespace {

using namespace std::string_literals;

// Positions count from 1. When there is nothing but blanks or NULs, LENTRM gives 0 and FSTNBL one
// more than the length, so ten blanks give 11. The s suffix on some texts keeps the embedded NULs,
// at which a plain literal would end.
TEST(TextUtilities, TrimmedLengthTreatsBlankAndNulAlike) {
  struct Case {
    std::string text;
    int lentrm;
    int fstnbl;
  };
  const Case cases[] = {
      {"", 0, 1},
      {"          ", 0, 11},
      {"ABC   ", 3, 1},
      {"AB\0\0"s, 2, 1},
      {"A B", 3, 1},
      {"\0 X\0 "s, 3, 3},
      {"   Z", 4, 4},
  };
  for (const Case& c : cases) {
    const int len = static_cast<int>(c.text.size());
    EXPECT_EQ(LENTRM(c.text), c.lentrm) << "LENTRM of \"" << c.text << "\"";
    EXPECT_EQ(LSTNBL(c.text, len), c.lentrm) << "LSTNBL of \"" << c.text << "\"";
    EXPECT_EQ(FSTNBL(c.text, len), c.fstnbl) << "FSTNBL of \"" << c.text << "\"";
  }
}

TEST(TextUtilities, GivenLengthLimitsTheSearch) {
  // Only "AB  " is searched, so the letters behind position 4 do not count.
  EXPECT_EQ(LSTNBL("AB  CD", 4), 2);
  EXPECT_EQ(FSTNBL("    CD", 3), 4) << "no non-blank among the first 3";
  EXPECT_EQ(LSTNBL("AB", 50), 2) << "length beyond the text is limited to it";
  EXPECT_EQ(FSTNBL("  ", 0), 1);
}

TEST(TextUtilities, UpcaseConvertsLettersOnlyWithinLength) {
  // In ASCII '{' comes directly after 'z', so it would change if the range of letters were taken
  // one too far.
  std::string t = "abc xyz 09!{";
  UPCASE(t);
  EXPECT_EQ(t, "ABC XYZ 09!{");
  std::string u = "abcdef";
  UPCASE(u, 3);
  EXPECT_EQ(u, "ABCdef");
  std::string v = "ab";
  UPCASE(v, 10);
  EXPECT_EQ(v, "AB") << "length beyond the text is limited to it";
}

TEST(TextUtilities, TxtedtCommands) {
  struct Case {
    std::string text, command, expected;
  };
  const Case cases[] = {
      {"AB    ", "CENTRE", "  AB  "},
      {"ABC   ", "CENTRE", " ABC  "},       // odd spare blank goes to the right
      {"ABC   ", "CENTREL", "  ABC "},      // ... or to the left when asked
      {"ABC   ", "centrel", "  ABC "},
      {"    AB", "C", "  AB  "},
      {"      ", "CENTRE", "      "},
      {"Hello World", "Upper", "HELLO WORLD"},
      {"HELLO WORLD-X", "INITIAL", "Hello World-x"},
      {"HELLO world", "INITIAL", "HELLO world"},  // holds lower case: unchanged
      {"HeLLo 1", "LOWER", "hello 1"},
      {"   AB C", "LEFT", "AB C   "},
      {"AB C   ", "RIGHT", "   AB C"},
      {"AB C   ", "r", "   AB C"},
      {" A B C ", "+H", " A-B-C "},
      {" A  B  ", "+hyphen", " A--B  "},
      {"-A-B-C-", "-H", "-A B C-"},
      {"\tA\tB  ", "-T", " A B  "},
      {"A,B;C,D", "X:,;", "ABCD   "},
      {"A B C", "X: ", "ABC  "},
      {"ABC", "??", "ABC"},
      {"abc", "LX", "abc"},
      {"abc", "", "abc"},
  };
  for (const Case& c : cases) {
    std::string t = c.text;
    TXTEDT(t, c.command);
    EXPECT_EQ(t, c.expected) << "TXTEDT \"" << c.text << "\" with \"" << c.command << "\"";
  }
}

// Delimiters that follow one another count as one, so the second word of "X,,Y,Z" is Y. Status -1
// means that there is no such word, and the word is then blank. A number below 1 also gives a
// blank word, but with status 0 as long as the text holds some word.
TEST(TextUtilities, NthwrdFindsWordsBetweenDelimiters) {
  struct Case {
    std::string text, delimiter;
    Int4 n;
    std::size_t wordLen;
    std::string word;
    Int4 status;
  };
  const Case cases[] = {
      {"A  BB   C   ", " ", 1, 4, "A   ", 0},
      {"A  BB   C   ", " ", 2, 4, "BB  ", 0},
      {"A  BB   C   ", " ", 3, 4, "C   ", 0},
      {"A  BB   C   ", " ", 4, 4, "    ", -1},
      {"   A BB", " ", 1, 4, "A   ", 0},
      {"   A BB", " ", 2, 4, "BB  ", 0},  // last word runs to the end of the text
      {"   A BB", " ", 0, 4, "    ", 0},  // N below 1: blank word once a word exists
      {"       ", " ", 0, 4, "    ", -1},
      {"ABCDEF", " ", 1, 3, "ABC", 0},    // cut to the word's length
      {"X,,Y,Z", ",", 2, 2, "Y ", 0},
      {"X, Y, Z", ", ", 1, 2, "X ", 0},
      {"X, Y, Z", ", ", 3, 2, " Z", 0},   // the search steps one position past a delimiter
      {"X, Y, Z", ", ", 4, 2, "  ", -1},
      {"", " ", 1, 2, "  ", -1},
      {"ABC", "", 1, 2, "  ", -1},
  };
  for (const Case& c : cases) {
    // The size of the word sets how much of the match is returned: longer matches are cut, shorter
    // ones padded.
    std::string word(c.wordLen, '?');
    Int4 status = 99;
    NTHWRD(c.text, c.n, c.delimiter, word, status);
    EXPECT_EQ(word, c.word) << "word " << c.n << " of \"" << c.text << "\"";
    EXPECT_EQ(status, c.status) << "status of word " << c.n << " of \"" << c.text << "\"";
  }
}

// The count is the width used, which for left-justified output is the number of characters
// written. Centring 42 in 7 leaves five spare blanks, two before and three after. Mode Z keeps the
// sign in front of the zeros, and a value too long for its width gives asterisks.
TEST(TextUtilities, InttxtJustifiesByMode) {
  struct Case {
    Int4 value;
    std::string mode;
    Int4 nw;
    std::string text;  // the whole 10-character text
    Int4 count;
  };
  const Case cases[] = {
      {42, "C", 7, "  42      ", 7},        // digits at positions 3 and 4
      {7, "C", 4, " 7        ", 4},         // odd spare blank to the right
      {42, "R", 6, "    42    ", 6},
      {-5, "R", 4, "  -5      ", 4},
      {42, "Z", 5, "00042     ", 5},
      {-123, "Z", 8, "-0000123  ", 8},
      {-123, "Z", 4, "-123      ", 4},
      {0, "Z", 3, "000       ", 3},
      {42, "L", 5, "42        ", 2},
      {-2147483647 - 1, "LEFT", 1, "**********", 10},  // longer than the text: asterisks
      {42, "c", 7, "42        ", 2},                   // lower case is not a mode
      {123456, "R", 3, "***       ", 3},
      {5, "R", 99, "         5", 10},                  // width limited to the text
  };
  for (const Case& c : cases) {
    // The '#' filling shows that the part behind the requested width is blanked too.
    std::string text(10, '#');
    Int4 count = -1;
    INTTXT(c.value, c.mode, text, c.nw, count);
    EXPECT_EQ(text, c.text) << c.value << " mode " << c.mode << " width " << c.nw;
    EXPECT_EQ(count, c.count) << "count of " << c.value << " mode " << c.mode;
  }
}

// First and last are 1-based and both inclusive, so 3 to 7 is a field of five characters. A field
// that starts before the text, ends behind it or is reversed writes nothing.
TEST(TextUtilities, FmtintWritesRightJustifiedOrAsterisks) {
  struct Case {
    int first, last;
    Int4 value;
    std::string text;
  };
  const Case cases[] = {
      {3, 7, 42, "##   42###"},
      {1, 3, -12, "-12#######"},
      {1, 3, 12345, "***#######"},
      {10, 10, 7, "#########7"},
      {1, 10, -2147483647, "**********"},  // eleven characters do not fit ten
      {0, 3, 1, "##########"},                               // outside the text: untouched
      {5, 11, 1, "##########"},
      {6, 5, 1, "##########"},
  };
  for (const Case& c : cases) {
    std::string text(10, '#');
    FMTINT(text, c.first, c.last, c.value);
    EXPECT_EQ(text, c.text) << c.value << " in " << c.first << ".." << c.last;
  }
  std::string wide(120, ' ');
  // The value 1 would easily fit, but a width of 100 is refused and the whole field filled with
  // asterisks; the text behind position 100 is not touched.
  FMTINT(wide, 1, 100, 1);
  EXPECT_EQ(wide.substr(0, 100), std::string(100, '*')) << "a width of three digits";
  EXPECT_EQ(wide.substr(100), std::string(20, ' '));
}

// The fallback for a field of width w uses w - 7 decimals: 1 for width 8, 2 for 9 and 3 for 10.
// That leaves room for the sign, the first digit, the point and the four characters of the
// exponent.
TEST(TextUtilities, FmtreaFixedScaledAndFallback) {
  struct Case {
    std::string type;
    int w, d;
    Real4 value;
    std::string field;
  };
  const Case cases[] = {
      {"E", 10, 3, 12346.0f, " 1.235E+04"},  // 1P scaled: one digit before the point
      {"E", 10, 3, -0.5f, "-5.000E-01"},
      {"F", 4, 1, 12345.0f, "****"},         // too wide for F: asterisks, no fallback
      {"F", 8, 2, 3.25f, "    3.25"},
      {"F", 8, 2, -3.25f, "   -3.25"},
      {"E", 8, 5, 12345.0f, " 1.2E+04"},     // too narrow: 1PE8.1 fallback
      {"Q", 10, 3, 12346.0f, " 1.235E+04"},  // no such edit: fallback 1PE10.3
      {"F", 9, 100, 1.5f, " 1.50E+00"},      // decimals not describable: fallback 1PE9.2
      {"E", 5, 3, 12345.0f, "*****"},        // no fallback below width 7
  };
  for (const Case& c : cases) {
    // The field lies between two '#' characters, which must survive; a write one place too far on
    // either side would destroy one.
    std::string text(c.w + 2, '#');
    FMTREA(text, 2, c.w + 1, c.type, c.d, c.value);
    EXPECT_EQ(text, "#" + c.field + "#")
        << c.value << " type " << c.type << " width " << c.w << " decimals " << c.d;
  }
}

// Status -2 reports a dropped fraction, cut towards zero, so -7.9 gives -7. Status -1 reports a
// value beyond the range, which is set to plus or minus 2147483647. Status -3 reports a text
// without a number, while a blank or empty text counts as 0 with status 0.
TEST(TextUtilities, TxtintStatuses) {
  struct Case {
    std::string text;
    Int4 value;
    Int4 status;
  };
  const Case cases[] = {
      {"12.5", 12, -2},
      {"-7.9", -7, -2},
      {"1E3", 1000, 0},
      {"  42  ", 42, 0},
      {"1 2", 12, 0},  // blanks inside the field are ignored
      {"3000000000", 2147483647, -1},
      {"-3000000000", -2147483647, -1},
      {"2147483647", 2147483647, 0},
      {"-2147483647", -2147483647, 0},
      {"ABC", 0, -3},
      {"     ", 0, 0},
      {"", 0, 0},
  };
  for (const Case& c : cases) {
    Int4 status = 99;
    EXPECT_EQ(TXTINT(c.text, status), c.value) << "TXTINT of \"" << c.text << "\"";
    EXPECT_EQ(status, c.status) << "status of \"" << c.text << "\"";
  }
}

// These texts hold digits but are malformed. The result is 0 with a positive status, unlike "ABC"
// above, which gives -3.
TEST(TextUtilities, TxtintReadErrorGivesPositiveStatus) {
  for (const std::string text : {"12X", "1.2.3", "--4"}) {
    Int4 status = 0;
    EXPECT_EQ(TXTINT(text, status), 0) << text;
    EXPECT_GT(status, 0) << "status of \"" << text << "\"";
  }
  Int4 status = 0;
  EXPECT_EQ(TXTINT("123456", status, 3), 123) << "only the given length is read";
  EXPECT_EQ(status, 0);
}

TEST(TextUtilities, TxtdblAndTxtreaReadWithoutImpliedDecimals) {
  struct Case {
    std::string text;
    Real value;
    Int4 status;
  };
  const Case cases[] = {
      {"150", 150.0, 0},  // no implied decimals
      {"1.5D2", 150.0, 0},
      {"1.5d2", 150.0, 0},
      {"  -2.5E-1 ", -0.25, 0},
      {"+.5", 0.5, 0},
      {"E", 0.0, -3},
      {"      ", 0.0, 0},
  };
  for (const Case& c : cases) {
    Int4 status = 99;
    EXPECT_EQ(TXTDBL(c.text, status), c.value) << "TXTDBL of \"" << c.text << "\"";
    EXPECT_EQ(status, c.status) << "TXTDBL status of \"" << c.text << "\"";
    // Set back between the two calls, so that TXTREA cannot pass on the status left by TXTDBL.
    status = 99;
    EXPECT_EQ(TXTREA(c.text, status), static_cast<Real4>(c.value)) << "TXTREA of " << c.text;
    EXPECT_EQ(status, c.status) << "TXTREA status of \"" << c.text << "\"";
  }
  Int4 status = 99;
  EXPECT_EQ(TXTDBL("0.1", status), 0.1) << "correctly rounded double";
  EXPECT_EQ(TXTREA("0.1", status), 0.1f) << "correctly rounded single";
  // The largest single value is about 3.4E38. A value beyond it gives 0 and an error status, not
  // infinity.
  EXPECT_EQ(TXTREA("1E39", status), 0.0f) << "out of single range";
  EXPECT_GT(status, 0);
  // The text has 100 characters, one more than can be read. The next case puts its digit exactly
  // at position 99 and is accepted.
  EXPECT_EQ(TXTDBL("1" + std::string(99, '0'), status), 0.0) << "last non-blank beyond 99";
  EXPECT_GT(status, 0);
  EXPECT_EQ(TXTDBL(std::string(98, ' ') + "7", status), 7.0) << "last non-blank at 99";
  EXPECT_EQ(status, 0);
}

// A fresh folder per test that writes files.
class TextUnitTest : public ::testing::Test {
 protected:
  // Runs even when an assertion ends the test early, so the unit is not left open, and it runs
  // before dir_ is destroyed. After a successful test it closes the unit a second time, and the
  // result is ignored.
  void TearDown() override { closeUnit(kUnit); }
  std::string fileContent(const std::string& path) {
    // Binary mode keeps the line ends as they are in the file, since the test compares them
    // exactly.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static constexpr int kUnit = 41;
  testing::TemporaryFolder dir_{"pelmox_txt_"};
};

TEST_F(TextUnitTest, PrttxtWritesTrimmedRecord) {
  const std::string path = (dir_ / "out.txt").string();
  UnitOpen request;
  request.file = path;
  request.status = OpenStatus::New;
  ASSERT_EQ(openUnit(kUnit, request), 0);
  PRTTXT(kUnit, "  AB C   ");
  PRTTXT(kUnit, "        ");
  PRTTXT(kUnit, "");
  PRTTXT(kUnit, "X\0\0"s);
  // The file must be closed before it is read back, so that buffered records have reached it.
  ASSERT_EQ(closeUnit(kUnit), 0);
  // Leading blanks stay and trailing blanks or NULs go. An all-blank and an empty text each give a
  // record of one blank, not an empty line.
  EXPECT_EQ(fileContent(path), "  AB C\n \n \nX\n");
}

}  // namespace
}  // namespace pelmox
