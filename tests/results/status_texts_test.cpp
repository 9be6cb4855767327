// Tests of the record layer's status texts: known codes of either sign, undefined codes with
// their number in the nine "$" columns, and the fixed-length assignment.
#include "results/status_texts.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace pelmox {
namespace {

// Fills with blanks up to N characters; resize would also cut a longer string, so N must not be
// less than the length of S.
std::string pad(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

TEST(StatusTexts, EveryCodeHasASixtyCharacterText) {
  struct Case {
    Int code;
    std::string text;
  };
  const Case cases[] = {
      {7301, "End of result file."},
      {-7301, "End of result file."},
      {7304, "Data group longer than buffer."},
      {-7308, "Impossible file type for operation."},
      {7309, "Pointer table is not established."},
      {-7334, "Maximum number of pointer table headers exceeded."},
      {7342, "Result data with same reference already exists."},
      {7347, "Result data with same reference already exists."},
      {-7349, "Error closing direct access results file."},
      {7353, "Record type 5 cannot be extended by PREM73."},
      {-7356, "Record is empty or destroyed."},
      {7320, "ERROR MESSAGE NOT DEFINED,      7320"},
      {-7399, "ERROR MESSAGE NOT DEFINED,     -7399"},
      {7399, "ERROR MESSAGE NOT DEFINED,      7399"},
      {0, "ERROR MESSAGE NOT DEFINED,         0"},
      {7300, "ERROR MESSAGE NOT DEFINED,      7300"},
      {7357, "ERROR MESSAGE NOT DEFINED,      7357"},
      {7355, "ERROR MESSAGE NOT DEFINED,      7355"},
  };
  for (const Case& c : cases) {
    // The text must fill exactly the length asked for, so the same code is checked at two lengths;
    // a width fixed at 60 would fail the second check.
    EXPECT_EQ(resultsStatusText(c.code, 60), pad(c.text, 60)) << "code " << c.code;
    EXPECT_EQ(resultsStatusText(c.code, 80), pad(c.text, 80)) << "code " << c.code << " in 80";
  }
}

TEST(StatusTexts, OnlyTheNineUnusedCodesLackAText) {
  // The codes 7301 to 7356 that the record layer never gives; every other one has its text.
  const std::set<Int> unused = {7320, 7323, 7329, 7330, 7340, 7343, 7348, 7350, 7355};
  for (Int code = 7301; code <= 7356; ++code) {
    const std::string text = resultsStatusText(code, 60);
    const std::string number = std::to_string(code);
    // Rebuilds the fallback text: 27 characters of wording, then the number right-aligned in nine
    // columns. For 7320 that is five blanks and four digits, 36 characters before the padding to
    // 60.
    const std::string undefined =
        pad("ERROR MESSAGE NOT DEFINED, " + std::string(9 - number.size(), ' ') + number, 60);
    // Both directions are checked, so giving one of these codes a text, or taking a text away from
    // another code, fails here until the set is changed too.
    if (unused.count(code)) {
      EXPECT_EQ(text, undefined) << "code " << code;
    } else {
      EXPECT_FALSE(text.starts_with("ERROR MESSAGE NOT DEFINED")) << "code " << code;
      EXPECT_NE(text, std::string(60, ' ')) << "code " << code;
    }
  }
}

// SMSG73 takes its length from the string passed in. At 36 characters the undefined text just fits
// (27 + 9), while the shorter known text needs blanks; the '?' filling would show up in any column
// left unwritten.
TEST(StatusTexts, ShortTextGetsTheFirstCharacters) {
  std::string text(36, '?');
  SMSG73(-7331, text);
  EXPECT_EQ(text, pad("Unknown data group type.", 36));
  std::string undefinedText(36, '?');
  SMSG73(7323, undefinedText);
  EXPECT_EQ(undefinedText, "ERROR MESSAGE NOT DEFINED,      7323");
}

}  // namespace
}  // namespace pelmox
