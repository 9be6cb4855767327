// Tests of the text packer: header words, word contents in storage order, validity of headers
// on unpacking.
#include "shell/text_packing.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "common/packed_text_words.hpp"

namespace pelmox {
namespace {

using testing::chars;
using testing::word;

TEST(TextPacking, PackGivesHeaderAndWords) {
  struct Case {
    std::string text;
    Int nchar, nword;
    // The header is the number of characters times 256 plus the number of words, the header itself
    // included. "ABCDE" needs two text words, so nword is 3 and the header is 5 * 256 + 3 = 1283.
    // An empty text still takes one blank word, which gives 2.
    Int4 header;
    std::string lastWord;
  };
  const Case cases[] = {
      {"ABCDE", 5, 3, 1283, "E   "},
      {"GCOORD  ", 8, 3, 2051, "RD  "},
      {"", 0, 2, 2, "    "},
      {std::string(72, 'x'), 72, 19, 72 * 256 + 19, "xxxx"},
      {std::string(80, 'y'), 80, 21, 20501, "yyyy"},
      {std::string(100, 'z'), 80, 21, 20501, "zzzz"},
  };
  for (const Case& c : cases) {
    // One header word and 20 words of four characters hold the longest text of 80 characters;
    // longer texts are cut to that.
    std::array<Int4, 21> w{};
    std::string text = c.text;
    Int nchar = -1, nword = -1;
    TXPK73(text, nchar, w.data(), nword, 1);
    EXPECT_EQ(nchar, c.nchar) << "text of length " << c.text.size();
    EXPECT_EQ(nword, c.nword) << "text of length " << c.text.size();
    EXPECT_EQ(w[0], c.header) << "text of length " << c.text.size();
    EXPECT_EQ(chars(w[static_cast<std::size_t>(nword - 1)]), c.lastWord)
        << "text of length " << c.text.size();
  }
}

TEST(TextPacking, FiveLettersPackAndUnpack) {
  std::array<Int4, 21> w{};
  std::string text = "ABCDE";
  Int nchar = 0, nword = 0;
  TXPK73(text, nchar, w.data(), nword, 1);
  EXPECT_EQ(chars(w[1]), "ABCD");
  EXPECT_EQ(chars(w[2]), "E   ");

  std::string out(12, '?');
  TXPK73(out, nchar, w.data(), nword, 2);
  EXPECT_EQ(out, "ABCDE       ");
  EXPECT_EQ(nchar, 5);
  EXPECT_EQ(nword, 3);

  std::string shortOut(3, '?');  // declared length 3: the text is cut
  TXPK73(shortOut, nchar, w.data(), nword, 2);
  EXPECT_EQ(shortOut, "ABC");
  // The count comes from the header, so it stays 5 although just three characters fitted.
  EXPECT_EQ(nchar, 5);
}

TEST(TextPacking, InvalidHeadersUnpackToBlank) {
  struct Case {
    const char* what;
    Int4 header;
    Int nword;
  };
  // The word count is returned even when the header is refused, as the remainder of the division
  // by 256: for -2051 that is -3. Nine characters fail with two words because a single text word
  // holds four.
  const Case cases[] = {
      {"empty text (header 2)", 2, 2},
      {"nine characters in one word", 256 * 9 + 2, 2},
      {"one word only", 256 * 1 + 1, 1},
      {"fewer characters than words", 256 * 2 + 4, 4},
      {"more words than one record holds", 256 * 100 + 26, 26},
      {"negative header", -2051, -3},
  };
  for (const Case& c : cases) {
    std::array<Int4, 21> w{};
    // Recognisable letters in every word would show in the output if an invalid header were
    // unpacked after all.
    w.fill(word("QQQQ"));
    w[0] = c.header;
    std::string out(8, '?');
    Int nchar = 99, nword = 99;
    TXPK73(out, nchar, w.data(), nword, 2);
    EXPECT_EQ(out, "        ") << c.what;
    EXPECT_EQ(nchar, 0) << c.what;
    EXPECT_EQ(nword, c.nword) << c.what;
  }
}

TEST(TextPacking, OtherModesDoNothing) {
  std::array<Int4, 21> w{};
  w[0] = 77;
  std::string text = "KEEP";
  Int nchar = 5, nword = 6;
  TXPK73(text, nchar, w.data(), nword, 3);
  EXPECT_EQ(text, "KEEP");
  EXPECT_EQ(nchar, 5);
  EXPECT_EQ(nword, 6);
  EXPECT_EQ(w[0], 77);
}

TEST(TextPacking, HelpersRoundTrip) {
  std::array<Int4, 21> w{};
  // The return value is the word count with the header: two text words and one more.
  EXPECT_EQ(packText("RVNODDIS", w.data()), 3);
  EXPECT_EQ(unpackText(w.data(), 8), "RVNODDIS");
  EXPECT_EQ(unpackText(w.data(), 10), "RVNODDIS  ");
}

}  // namespace
}  // namespace pelmox
