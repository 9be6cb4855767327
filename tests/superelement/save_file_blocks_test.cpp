// The save file's blocks and records: opening and closing by name, the data blocks a stream
// fills, the dummy blocks between records and at the end, reading a record back word for word
// from a direct and from a sequential file, and the refusals of the block layer.
#include <gtest/gtest.h>

#include <numeric>

#include "superelement/save_file_fixture.hpp"

namespace pelmox::testing {
namespace {

constexpr Int C = kControlBlock, D = kDataBlock, X = kDummyBlock;

class SaveFileBlocks : public SaveFileFixture {};

std::vector<Int> countingStream(Int n, Int from = 1000) {
  std::vector<Int> s(static_cast<std::size_t>(n));
  std::iota(s.begin(), s.end(), from);
  return s;
}

// Reads every record of save file ISF from its start; each stream of the length its first
// word gives... here the caller's LENGTHS, in order.
std::vector<std::vector<Int>> readRecords(Int isf, const std::vector<Int>& lengths,
                                          std::vector<std::array<Int, 2>>& marks) {
  std::vector<std::vector<Int>> out;
  SADM04(isf);
  TPRW04(isf);
  Int icon = 0;
  for (Int n : lengths) {
    Int mark[2] = {0, 0};
    LCON04(icon, mark);
    if (icon != 0) break;
    marks.push_back({mark[0], mark[1]});
    std::vector<Int> words(static_cast<std::size_t>(n), -1);
    LOAD04(n, 0, 0, words.data(), 0);
    out.push_back(words);
  }
  Int mark[2] = {0, 0};
  LCON04(icon, mark);
  EXPECT_EQ(icon, 1) << "the end mark after the last record";
  return out;
}

TEST_F(SaveFileBlocks, StreamsFillWholeDataBlocksAndReadBackWordForWord) {
  // 509 data words fit one block of 512; a stream never leaves an empty data block behind.
  struct Case {
    Int words;
    std::vector<Int> kinds;  // of the record's blocks on the file
  };
  const std::vector<Case> cases = {{0, {C, X}},          {1, {C, D, X}},
                                   {509, {C, D, X}},     {510, {C, D, D, X}},
                                   {1018, {C, D, D, X}}, {1019, {C, D, D, D, X}}};
  for (const Case& c : cases) {
    SCOPED_TRACE("stream of " + std::to_string(c.words) + " words");
    const std::string name = "s" + std::to_string(c.words) + ".dhs";
    openSaveFile(1, 512, name);
    const std::vector<Int> stream = countingStream(c.words);
    writeRecord(1, 0, 7, {11, 0, 0, 3, 1, c.words}, stream);
    ASSERT_EQ(safe.IERR(), 0);
    std::vector<Int> kinds = c.kinds;
    kinds.push_back(X);  // the end mark's second dummy block
    EXPECT_EQ(blockKinds(name, 512), kinds);
    // Data blocks numbered from 1, each full but the last, none empty.
    const std::vector<Int> w = fileWords(name);
    Int number = 0, held = 0;
    for (std::size_t b = 0; b < kinds.size(); ++b) {
      if (kinds[b] != D) continue;
      EXPECT_EQ(w[b * 512 + 1], ++number);
      EXPECT_GT(w[b * 512 + 2], 0);
      held += w[b * 512 + 2];
    }
    EXPECT_EQ(held, c.words);
    std::vector<std::array<Int, 2>> marks;
    const auto records = readRecords(1, {c.words}, marks);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0], stream);
    EXPECT_EQ(marks[0], (std::array<Int, 2>{0, 7}));
    EXPECT_EQ(iworkWord(2), 6) << "NMASK";
    EXPECT_EQ(iworkWord(8), c.words) << "the mask's last word";
    SACL04(1);
    ASSERT_EQ(safe.IERR(), 0);
  }
}

TEST_F(SaveFileBlocks, RecordsAreSeparatedByOneDummyBlockAndTheFileEndsWithTwo) {
  openSaveFile(1, 16, "three.dhs");
  writeRecord(1, 0, 1, {11, 0, 0, 3, 1, 20}, countingStream(20));
  writeRecord(1, 0, 2, {13, 0, 0, 0, 0, 0}, {});
  writeRecord(1, 0, 3, {11, 0, 0, 3, 1, 5}, countingStream(5, 50));
  ASSERT_EQ(safe.IERR(), 0);
  // 13 data words to a block of 16: 20 words take two data blocks.
  EXPECT_EQ(blockKinds("three.dhs", 16), (std::vector<Int>{C, D, D, X, C, X, C, D, X, X}));
  // After SDUM04, SDUM04 and TPMB04 the position lies one block before the end.
  EXPECT_EQ(saveFileSlotWord(1, kSlotIPOS), 9 * 16);
  EXPECT_EQ(saveFileSlotWord(1, kSlotHighWater), 10 * 16);
  std::vector<std::array<Int, 2>> marks;
  const auto records = readRecords(1, {20, 0, 5}, marks);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0], countingStream(20));
  EXPECT_EQ(records[2], countingStream(5, 50));
  EXPECT_EQ(marks[1], (std::array<Int, 2>{0, 2}));
}

TEST_F(SaveFileBlocks, SequentialAndDirectFilesGiveTheSameWords) {
  openSaveFile(1, 16, "direct.dhs", "NEW", "DIRECT");
  openSaveFile(3, 16, "tape.dhs", "NEW", "SEQUENTIAL");
  ASSERT_EQ(safe.IERR(), 0);
  EXPECT_EQ(saveFileSlotWord(3, kSlotIPOS), -1) << "sequential";
  EXPECT_EQ(saveFileSlotWord(3, kSlotMaxLength), 1000000000);
  for (Int f : {1, 3}) {
    writeRecord(f, 0, 1, {11, 0, 0, 3, 1, 30}, countingStream(30));
    writeRecord(f, 4, 2, {1}, countingStream(3, 7));
  }
  ASSERT_EQ(safe.IERR(), 0);
  std::vector<std::array<Int, 2>> directMarks, tapeMarks;
  const auto direct = readRecords(1, {30, 3}, directMarks);
  const auto tape = readRecords(3, {30, 3}, tapeMarks);
  EXPECT_EQ(direct, tape);
  EXPECT_EQ(directMarks, tapeMarks);
  ASSERT_EQ(direct.size(), 2u);
  EXPECT_EQ(direct[0], countingStream(30));
  // The tape holds one unformatted record per block: a 4-byte frame of 128 bytes before and
  // after each of its blocks, which are the direct file's blocks.
  SACL04(0);
  ASSERT_EQ(safe.IERR(), 0);
  std::ifstream in(path("tape.dhs"), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  std::ifstream din(path("direct.dhs"), std::ios::binary);
  const std::string directBytes((std::istreambuf_iterator<char>(din)), {});
  ASSERT_EQ(bytes.size() % 136, 0u);
  ASSERT_EQ(bytes.size() / 136, directBytes.size() / 128);
  for (std::size_t b = 0; b < bytes.size() / 136; ++b) {
    std::uint32_t head = 0, tail = 0;
    std::memcpy(&head, bytes.data() + b * 136, 4);
    std::memcpy(&tail, bytes.data() + b * 136 + 132, 4);
    EXPECT_EQ(head, 128u);
    EXPECT_EQ(tail, 128u);
    EXPECT_EQ(bytes.substr(b * 136 + 4, 128), directBytes.substr(b * 128, 128)) << "block " << b;
  }
}

TEST_F(SaveFileBlocks, OpeningAndClosingRefusals) {
  struct Case {
    const char* what;
    Int isf, unit;
    const char* status;
    const char* org;
    Int flag;
    const char* line;  // on IW, "" for none
  };
  const std::vector<Case> cases = {
      {"unit 0 does nothing", 1, 0, "NEW", "DIRECT", 0, ""},
      {"file number above NSF", 4, 24, "NEW", "DIRECT", -2, "*** FILE NUMBER IS WRONG"},
      {"unknown status", 1, 21, "NOVEL", "DIRECT", -2, "*** STATUS OR ORGANISATION IS WRONG"},
      {"unknown organisation", 1, 21, "NEW", "CARDS", -2, "*** STATUS OR ORGANISATION IS WRONG"},
      {"an old file that does not exist", 1, 21, "OLD", "DIRECT", -1,
       "*** ERROR OPENING SAVE-FILE. ISF:"},
  };
  for (const Case& c : cases) {
    safe.IERR() = 0;
    SAOP04(c.isf, 64, c.unit, path("x.dhs"), c.status, c.org);
    EXPECT_EQ(safe.IERR(), c.flag) << c.what;
    if (*c.line) {
      EXPECT_TRUE(anyContains(iwLines(), c.line)) << c.what;
    }
    EXPECT_EQ(saveFileSlotWord(1, kSlotMaxLength), 0) << c.what << ": still closed";
  }
  safe.IERR() = 0;
  SACL04(0);
  EXPECT_EQ(safe.IERR(), 0) << "closing all with none open";
  SACL04(2);
  EXPECT_EQ(safe.IERR(), 409) << "closing one that is not open";
  safe.IERR() = 0;
  SACL04(4);
  EXPECT_EQ(safe.IERR(), -402);

  // A file in use is open; a direct file still at position 0 is closed all the same, so that
  // it opens again.
  safe.IERR() = 0;
  openSaveFile(1, 64, "a.dhs");
  writeBlock(1, {0});
  openSaveFile(1, 64, "b.dhs");
  EXPECT_EQ(safe.IERR(), -8);
  EXPECT_TRUE(anyContains(iwLines(), "*** FILE IS OPEN, ISF:"));
  safe.IERR() = 0;
  TPRW04(1);
  SACL04(1);
  openSaveFile(1, 64, "b.dhs");
  EXPECT_EQ(safe.IERR(), 0) << "closed at position 0, opened again";
  // So is a sequential file.
  openSaveFile(3, 64, "t.dhs", "NEW", "SEQUENTIAL");
  writeBlock(3, {0});
  SACL04(3);
  openSaveFile(3, 64, "t.dhs", "OLD", "SEQUENTIAL");
  EXPECT_EQ(safe.IERR(), 0) << "a sequential file closed, opened again";
}

TEST_F(SaveFileBlocks, ReadOnlyFileAndPositionsThatDoNotExist) {
  openSaveFile(1, 64, "r.dhs");
  writeBlock(1, {0});
  writeBlock(1, {0});
  SACL04(1);
  SAOP04(1, 64, 21, path("r.dhs"), "READ", "DIRECT");
  ASSERT_EQ(safe.IERR(), 0);
  EXPECT_LT(saveFileSlotWord(1, kSlotMaxLength), 0) << "read only";
  writeBlock(1, {0});
  EXPECT_EQ(safe.IERR(), -5);
  EXPECT_TRUE(anyContains(iwLines(), "IS TOO SMALL ( ASSIGNED WITH"));
  // There is no block before the first.
  safe.IERR() = 0;
  TPRW04(1);
  TPMB04(1);
  EXPECT_EQ(safe.IERR(), -1);
  // Reading past the end is the physical end (-3); a block cut short is damage (-1).
  safe.IERR() = 0;
  std::vector<Int> block(64);
  TPRD04(1, block.data());
  TPRD04(1, block.data());
  TPRD04(1, block.data());
  EXPECT_EQ(safe.IERR(), -3);
  SACL04(1);
  {
    std::ofstream cut(path("cut.dhs"), std::ios::binary);
    cut << std::string(64 * 8 + 100, '\0');
  }
  safe.IERR() = 0;
  SAOP04(1, 64, 21, path("cut.dhs"), "READ", "DIRECT");
  TPRD04(1, block.data());
  TPRD04(1, block.data());
  EXPECT_EQ(safe.IERR(), -1);
  EXPECT_TRUE(anyContains(iwLines(), "ENDS INSIDE THE BLOCK AT WORD"));
}

TEST_F(SaveFileBlocks, MaskLongerThanTheControlBlockIsRefusedBeforeAnythingIsWritten) {
  openSaveFile(1, 8, "small.dhs");
  const Int mark[2] = {0, 1};
  const std::vector<Int> mask = {11, 0, 0, 3, 1};  // 4 + 5 words in a block of 8
  SADM04(1);
  SCON04(mark, static_cast<Int>(mask.size()), mask.data());
  EXPECT_EQ(safe.IERR(), -2);
  EXPECT_EQ(saveFileSlotWord(1, kSlotHighWater), 0) << "nothing written";
  safe.IERR() = 0;
  SCON04(mark, 0, mask.data());
  EXPECT_EQ(safe.IERR(), -2) << "NMASK 0";
}

}  // namespace
}  // namespace pelmox::testing
