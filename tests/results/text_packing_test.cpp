// Tests of the text packer (header words, word contents in storage order, validity of headers
// on unpacking) and of the byte-order repair of packed words read from a swapped file.
#include "results/text_packing.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "datahandling/low_level_files.hpp"

namespace pelmox {
namespace {

// The four characters of a packed word, in storage order.
std::string chars(Int4 w) {
  // Copying the bytes instead of shifting them out of the integer keeps storage order, so the
  // expected strings hold on machines of either byte order.
  std::string s(4, ' ');
  std::memcpy(s.data(), &w, 4);
  return s;
}

// The inverse of chars; FOUR must point to at least four characters.
Int4 word(const char* four) {
  Int4 w;
  std::memcpy(&w, four, 4);
  return w;
}

TEST(TextPacking, PackGivesHeaderAndWords) {
  struct Case {
    std::string text;
    Int nchar, nword;
    Int4 header;
    std::string lastWord;
  };
  // The header is 256 * characters + words, and the words include the header itself. "ABCDE" needs
  // two text words, so 256 * 5 + 3 = 1283. Trailing blanks count as characters ("GCOORD  " has 8),
  // an empty text still takes one blank word, and a text of 100 is cut to 80: 256 * 80 + 21 =
  // 20501.
  const Case cases[] = {
      {"ABCDE", 5, 3, 1283, "E   "},
      {"GCOORD  ", 8, 3, 2051, "RD  "},
      {"", 0, 2, 2, "    "},
      {std::string(72, 'x'), 72, 19, 72 * 256 + 19, "xxxx"},
      {std::string(80, 'y'), 80, 21, 20501, "yyyy"},
      {std::string(100, 'z'), 80, 21, 20501, "zzzz"},
  };
  for (const Case& c : cases) {
    // 21 words are the largest packed text: the header and 20 words of four characters.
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

  // The output string's own length rules unpacking: the seven columns after the five characters
  // turn blank.
  std::string out(12, '?');
  TXPK73(out, nchar, w.data(), nword, 2);
  EXPECT_EQ(out, "ABCDE       ");
  EXPECT_EQ(nchar, 5);
  EXPECT_EQ(nword, 3);

  std::string shortOut(3, '?');  // declared length 3: the text is cut
  TXPK73(shortOut, nchar, w.data(), nword, 2);
  EXPECT_EQ(shortOut, "ABC");
  // The count comes from the header, so it stays 5 although only three characters were delivered.
  EXPECT_EQ(nchar, 5);
}

TEST(TextPacking, InvalidHeadersUnpackToBlank) {
  struct Case {
    const char* what;
    Int4 header;
    Int nword;
  };
  // A header is refused when its two counts do not fit together: two words hold at most four
  // characters, not nine, and four words are too many for two characters. The word count is still
  // reported as the header's remainder by 256, with its sign: -2051 = -8 * 256 - 3 gives -3.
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
    // Non-blank filling proves that the blank result comes from refusing the header and not from
    // blank words.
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
  EXPECT_EQ(packText("RVNODDIS", w.data()), 3);
  EXPECT_EQ(unpackText(w.data(), 8), "RVNODDIS");
  EXPECT_EQ(unpackText(w.data(), 10), "RVNODDIS  ");
}

class ByteOrderRepair : public ::testing::Test {
 protected:
  // The swap state set by ISWP00 outlives a test, so it is cleared before and after; otherwise a
  // file marked as swapped would stay so for the next test.
  void SetUp() override { resetLowLevelFiles(); }
  void TearDown() override { resetLowLevelFiles(); }
};

TEST_F(ByteOrderRepair, NativeFileIsLeftAlone) {
  std::array<Int4, 21> w{};
  packText("DCBAHGFE", w.data());
  const auto before = w;
  EXPECT_EQ(BSWP73(3, w.data()), 0);
  EXPECT_EQ(w, before);
}

TEST_F(ByteOrderRepair, SwappedFileGetsCharactersBack) {
  for (Int state : {1, 2}) {
    ISWP00(state, 3);
    std::array<Int4, 21> w{};
    packText("DCBAHGFE", w.data());  // as a reversed read delivers "ABCD" "EFGH"
    // The result is the header's word count when a repair was made, and 0 for a native file.
    EXPECT_EQ(BSWP73(3, w.data()), 3) << "state " << state;
    EXPECT_EQ(w[0], 2051) << "the header stays, state " << state;
    EXPECT_EQ(chars(w[1]), "ABCD") << "state " << state;
    EXPECT_EQ(chars(w[2]), "EFGH") << "state " << state;
    EXPECT_EQ(BSWP73(4, w.data()), 0) << "another file is native, state " << state;
  }
}

TEST_F(ByteOrderRepair, NeverWritesBeyondTheBuffer) {
  ISWP00(2, 5);
  std::array<Int4, 4> w{};
  // The third argument of BSWP73 limits the repair to the caller's words, yet the result is still
  // the 21 that the header claims. The fourth word stands as a guard behind the limit.
  w[0] = 256 * 80 + 21;  // claims 21 words, only 3 are the caller's
  w[1] = word("DCBA");
  w[2] = word("HGFE");
  w[3] = word("ZZZZ");
  EXPECT_EQ(BSWP73(5, w.data(), 3), 21);
  EXPECT_EQ(chars(w[1]), "ABCD");
  EXPECT_EQ(chars(w[2]), "EFGH");
  EXPECT_EQ(chars(w[3]), "ZZZZ");
}

}  // namespace
}  // namespace pelmox
