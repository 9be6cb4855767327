// Restart from a save file: the administration blocks taken apart (the saving run's
// identification printed once, the state put back, the last block's identifier), the
// refusals of FADD04, and the loading of free records by ADDF04 with its warnings and errors.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "control/interim_registry.hpp"
#include "datahandling/control_data.hpp"
#include "superelement/final_save_record.hpp"
#include "superelement/save_file_fixture.hpp"

namespace pelmox::testing {
namespace {

class SaveFileRestart : public SaveFileFixture {
 protected:
  // Reads save file 2 back as a restart does; returns the flag.
  Int restart(Int& ID, Int& NLEFT, Int& IPOS) {
    ID = NLEFT = 0;
    IPOS = 4000;
    FADD04(2, ID, IPOS, NLEFT);
    return safe.IERR();
  }
  static int count(const std::vector<std::string>& lines, const std::string& text) {
    int n = 0;
    for (const auto& l : lines) n += l.find(text) != std::string::npos;
    return n;
  }
  // Loads every record of save file 1, free data to their own arrays and files (the system has
  // no matrix-data file, IFILE 0),
  // the directory to array 9 from word 1; returns the flag, NFREE the directory's length.
  static Int loadFree(Int& NFREE) {
    const Int load[2] = {0, 0}, skip[2] = {0, 0};
    Int IPFREE = 1, flag = 0;
    NFREE = 0;
    ADDF04(1, 1, load, 0, skip, -1, 0, 0, -9, IPFREE, NFREE, flag);
    return flag;
  }
};

TEST_F(SaveFileRestart, TwoAdministrationBlocksOneHeadingTheLastBlocksState) {
  openSaveFile(2, 256, "s.dhs");
  const Int first[3] = {1, 5, 51}, second[3] = {2, 5, 51};
  safe.NMARS() = 1;
  FSAV04(2, 2, first, 3);
  safe.NMARS() = 3;
  safe.lastElementNumber() = 6;
  FSAV04(2, 7, second, 3);
  ASSERT_EQ(safe.IERR(), 0);
  safe.NMARS() = 0;
  safe.lastElementNumber() = 0;
  resetIselty();
  Int ID = 0, NLEFT = 0, IPOS = 0;
  ASSERT_EQ(restart(ID, NLEFT, IPOS), 0);
  EXPECT_EQ(ID, 7) << "the last block's identifier";
  EXPECT_EQ(NLEFT, 27 + 5 + kArrays + 3 - 1);
  EXPECT_EQ(IPOS, 4001);
  EXPECT_EQ(safe.NMARS(), 3);
  EXPECT_EQ(safe.lastElementNumber(), 6);
  EXPECT_EQ(iselty.NIAS, 2);
  EXPECT_EQ(iselty.IAIAS, 51);
  const std::vector<std::string> iw = iwLines();
  EXPECT_EQ(count(iw, "     RESTART PERFORMED"), 1);
  EXPECT_EQ(count(iw, "     DATA FETCHED FROM THE FOLLOWING RUN :"), 1);
  EXPECT_TRUE(anyEquals(
      iw,
      "          ACCOUNT NO.    PROJECT NO.    PROG.NAME      RUNID            DATE           ID"));
  // Words 5-7 and 8-10 blank, 11-13 " TOR", "VA", blank, 14-16 the user name, the date.
  const std::string value = std::string(10 + 12 + 3 + 12 + 3, ' ') + " TORVA      " + "   " +
                            "engineer    " + "   " + "2024-03-05";
  EXPECT_TRUE(anyEquals(iw, value + "         2"));
  EXPECT_TRUE(anyEquals(iw, value + "         7"));
  // The file is left before the second dummy block of its end mark, for the next save.
  EXPECT_EQ(saveFileSlotWord(2, kSlotIPOS), 3 * 256);
}

TEST_F(SaveFileRestart, ScanFindsTheAdministrationBlockWhereverTheFileIsReadInPieces) {
  // The scan reads 512 blocks of 256 words at a time: blocks before the administration block
  // end inside, at and past the first piece's end. A file scanned after another one of other
  // contents gives its own blocks, whatever the other left behind.
  struct Case {
    Int dataBlocks;  // data blocks before the administration block
    Int id;
  } cases[] = {{1100, 11}, {0, 12}, {513, 13}, {511, 14}, {512, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dataBlocks);
    const std::string name = "s" + std::to_string(c.dataBlocks) + ".dhs";
    openSaveFile(2, 256, name);
    ASSERT_EQ(safe.IERR(), 0);
    for (Int b = 1; b <= c.dataBlocks; ++b) writeBlock(2, {kDataBlock, b, 253, 1000 + b});
    const Int words[3] = {1, 5, 51};
    FSAV04(2, c.id, words, 3);
    ASSERT_EQ(safe.IERR(), 0);
    Int ID = 0, NLEFT = 0, IPOS = 0;
    EXPECT_EQ(restart(ID, NLEFT, IPOS), 0);
    EXPECT_EQ(ID, c.id);
    EXPECT_EQ(NLEFT, 27 + 5 + kArrays + 3 - 1);
    EXPECT_EQ(saveFileSlotWord(2, kSlotIPOS), (c.dataBlocks + 2) * 256)
        << "left before the second dummy block of the end mark";
    EXPECT_EQ(blockKinds(name, 256).size(), std::size_t(c.dataBlocks + 3));
    SACL04(2);
    ASSERT_EQ(safe.IERR(), 0);
  }
}

TEST_F(SaveFileRestart, FilesThatCannotBeRestartedFrom) {
  struct Case {
    const char* what;
    std::vector<std::vector<Int>> blocks;  // written to save file 2 in order
    Int flag;
    const char* line;
  };
  std::vector<Int> admin(256, 0);
  {
    openSaveFile(2, 256, "model.dhs");
    const Int words[3] = {1, 5, 51};
    FSAV04(2, 2, words, 3);
    ASSERT_EQ(safe.IERR(), 0);
    const std::vector<Int> w = fileWords("model.dhs");
    admin.assign(w.begin(), w.begin() + 256);
    SACL04(2);
  }
  std::vector<Int> otherLayout = admin, noSaveFiles = admin, tooLong = admin;
  otherLayout[26] = kArrays + 1;  // NCDA
  noSaveFiles[24] = 0;            // NSF
  tooLong[3] = 300;               // N beyond the block
  const std::vector<Int> dummy(256, 0);
  const std::vector<Case> cases = {
      {"no administration block", {{1, 0, 1, 1, 13}, dummy, dummy, dummy}, -3, "RESTART INHIBITED"},
      {"an empty file", {}, -3, "NECESSARY DATA NOT FOUND"},
      {"another data handling system",
       {otherLayout, dummy, dummy},
       -6,
       "ANOTHER DATA HANDLING SYSTEM"},
      {"no save file in the saving run",
       {noSaveFiles, dummy, dummy},
       -4,
       "NO SAVEFILE IN PREVIOUS RUN IS IMPOSSIBLE"},
      {"a record longer than its block",
       {tooLong, dummy, dummy},
       -7,
       "DAMAGED ADMINISTRATION BLOCK"},
  };
  for (const Case& c : cases) {
    safe.IERR() = 0;
    openSaveFile(2, 256, std::string("f") + std::to_string(&c - cases.data()) + ".dhs");
    for (const auto& b : c.blocks) writeBlock(2, b);
    ASSERT_EQ(safe.IERR(), 0) << c.what;
    Int ID = 0, NLEFT = 0, IPOS = 0;
    EXPECT_EQ(restart(ID, NLEFT, IPOS), c.flag) << c.what;
    EXPECT_TRUE(anyContains(iwLines(), c.line)) << c.what;
    ASSERT_GE(restartReading.refusal.size(), 2u) << c.what;
    EXPECT_EQ(restartReading.refusal[0], " *** ERROR RETURN FROM FADD04 ***") << c.what;
    safe.IERR() = 0;
    SACL04(2);
  }
}

TEST_F(SaveFileRestart, FreeRecordsLoadPastFaultyOnes) {
  openSaveFile(1, 16, "free.dhs");
  // A control block with NMASK 0 and its data block, an unrecognised block, then a record of
  // four control-data words for array 3 from word 1.
  writeBlock(1, {kControlBlock, 0, 5, 0});
  writeBlock(1, {kDataBlock, 1, 1, 99});
  writeBlock(1, {kDummyBlock});
  writeBlock(1, {77, 1, 2});
  writeRecord(1, 0, 5, {11, 1, 2, 3, 1, 4}, {11, 7, 8, 9, 10});
  ASSERT_EQ(safe.IERR(), 0);
  Int NFREE = 0;
  EXPECT_EQ(loadFree(NFREE), 1) << "the warning of a fault before a control block";
  const std::vector<std::string> iw = iwLines();
  EXPECT_TRUE(anyContains(iw, " *** WARNING FROM ADDF04 ***"));
  EXPECT_TRUE(anyContains(iw, " *** WARNING FROM LCON04 ***"));
  Int loaded[4] = {};
  Int ip = 1;
  NCDR01(3, ip, 4, loaded);
  EXPECT_EQ(std::vector<Int>(loaded, loaded + 4), (std::vector<Int>{7, 8, 9, 10}));
  ASSERT_EQ(NFREE, 6);
  Int item[6] = {};
  ip = 1;
  NCDR01(9, ip, 6, item);
  EXPECT_EQ(std::vector<Int>(item, item + 6), (std::vector<Int>{11, 1, 2, 3, 1, 4}))
      << "the directory of the items loaded";
}

TEST_F(SaveFileRestart, LoadRefusals) {
  struct Case {
    const char* what;
    std::vector<std::vector<Int>> records;  // mark 1, mark 2, then the mask; stream {first}
    Int flag;
    const char* line;
  };
  const std::vector<Case> cases = {
      {"an element-type record of element 4 whose data name element 1",
       {{4, 1, 1}},
       -1,
       " *** ERROR RETURN FROM LTYP04 ***"},
      {"control data aimed at the directory's array",
       {{0, 1, 11, 0, 0, 9, 1, 1}},
       -2,
       " *** ERROR RETURN FROM ADDF04 ***"},
  };
  for (const Case& c : cases) {
    safe.IERR() = 0;
    openSaveFile(1, 16, std::string("r") + std::to_string(&c - cases.data()) + ".dhs");
    for (const auto& r : c.records)
      writeRecord(1, r[0], r[1], std::vector<Int>(r.begin() + 2, r.end()), {r[2], 1});
    ASSERT_EQ(safe.IERR(), 0) << c.what;
    Int NFREE = 0;
    EXPECT_EQ(loadFree(NFREE), c.flag) << c.what;
    EXPECT_TRUE(anyContains(iwLines(), c.line)) << c.what;
    safe.IERR() = 0;
    SACL04(1);
  }
  // More than 1000 records in error (a first data word that is not the item's code).
  safe.IERR() = 0;
  openSaveFile(1, 16, "errors.dhs");
  for (int k = 0; k < 1001; ++k) {
    writeBlock(1, {kControlBlock, 0, 1, 6, 11, 0, 0, 3, 1, 1});
    writeBlock(1, {kDataBlock, 1, 2, 12, 5});
    writeBlock(1, {kDummyBlock});
  }
  writeBlock(1, {kDummyBlock});
  ASSERT_EQ(safe.IERR(), 0);
  Int NFREE = 0;
  EXPECT_EQ(loadFree(NFREE), -6);
  EXPECT_EQ(count(iwLines(), "ERROR WHEN PROCESSING RECORD WITH ID. MARK"), 1001);
}

// A long record read back in pieces: runs of whole data blocks of a sequential file are read at
// once, the rest block by block; either way the words are the stream's, and the block in hand
// after a piece is where the next piece (or the end of the record) continues.
TEST_F(SaveFileRestart, LongStreamsReadBackWordForWordInAnyPieces) {
  constexpr Int kNwsr = 64, kPer = kNwsr - kBlockHeaderWords;
  std::vector<Int> stream(2000);
  for (std::size_t k = 0; k < stream.size(); ++k) stream[k] = static_cast<Int>(k * k % 7919) - 3000;
  struct Case {
    const char* what;
    std::vector<Int> pieces;
  };
  const std::vector<Case> cases = {
      {"all at once", {2000}},
      {"one word, then the rest", {1, 1999}},
      {"whole blocks, then the rest", {kPer, 5 * kPer, 2000 - 6 * kPer}},
      {"pieces across block ends", {7, 500, 3, 2 * kPer + 1, 2000 - 510 - 2 * kPer - 1}},
      {"just below two blocks", {2 * kPer - 1, 2000 - 2 * kPer + 1}},
  };
  int file = 0;
  for (const char* org : {"SEQUENTIAL", "DIRECT"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(org) + ": " + c.what);
      safe.IERR() = 0;
      const std::string name = "long" + std::to_string(++file) + ".sav";
      openSaveFile(1, kNwsr, name, "NEW", org);
      writeRecord(1, 7, 8, {1}, stream);
      TPRW04(1);
      SADM04(1);
      Int ICON = 0, mark[2] = {0, 0};
      LCON04(ICON, mark);
      ASSERT_EQ(safe.IERR(), 0);
      ASSERT_EQ(ICON, 0);
      ASSERT_EQ(mark[0], 7);
      std::vector<Int> got(stream.size(), -1);
      Int at = 0;
      for (Int n : c.pieces) {
        LOAD04(n, 0, 0, got.data() + at, 0);
        ASSERT_EQ(safe.IERR(), 0) << "piece of " << n << " words at word " << at;
        at += n;
      }
      EXPECT_EQ(got, stream);
      // The record ends here: one word more meets the closing dummy block.
      Int extra = 0;
      LOAD04(1, 0, 0, &extra, 0);
      EXPECT_EQ(safe.IERR(), -3);
      safe.IERR() = 0;
      SACL04(1);
    }
  }
}

// A damaged block inside a run of whole data blocks is judged as a block read alone judges it,
// on a sequential file as on a direct one: the flag, and the words of a short but sound block.
TEST_F(SaveFileRestart, DamagedBlockInsideALongStream) {
  constexpr Int kNwsr = 64, kPer = kNwsr - kBlockHeaderWords;
  constexpr Int kDamaged = 11;  // data block 11, the file's block 12
  std::vector<Int> stream(2000);
  for (std::size_t k = 0; k < stream.size(); ++k) stream[k] = static_cast<Int>(k) + 1;
  struct Case {
    const char* what;
    int word;   // header word (0 kind, 1 number, 2 data count)
    Int value;  // what it becomes
    Int flag;   // of LOAD04
  };
  const Case cases[] = {
      {"an administration block", 0, kAdministrationBlock, -3},
      {"a block out of sequence", 1, 99, -4},
      {"a data count beyond the block", 2, kPer + 1, -3},
      {"a negative data count", 2, -1, -3},
      {"a short data block", 2, 30, 0},
  };
  int file = 0;
  for (const char* org : {"SEQUENTIAL", "DIRECT"}) {
    const bool seq = std::string(org) == "SEQUENTIAL";
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(org) + ": " + c.what);
      safe.IERR() = 0;
      const std::string name = "dmg" + std::to_string(++file) + ".sav";
      openSaveFile(1, kNwsr, name, "NEW", org);
      writeRecord(1, 7, 8, {1}, stream);
      SACL04(1);
      ASSERT_EQ(safe.IERR(), 0);
      {
        std::fstream f(path(name), std::ios::in | std::ios::out | std::ios::binary);
        const std::streamoff record = seq ? kNwsr * 8 + 8 : kNwsr * 8;
        f.seekp(kDamaged * record + (seq ? 4 : 0) + c.word * 8);
        f.write(reinterpret_cast<const char*>(&c.value), 8);
      }
      openSaveFile(1, kNwsr, name, "OLD", org);
      SADM04(1);
      Int ICON = 0, mark[2] = {0, 0};
      LCON04(ICON, mark);
      ASSERT_EQ(ICON, 0);
      // A short block gives up the rest of its words: the stream has that many fewer.
      std::vector<Int> want = stream;
      if (c.flag == 0)
        want.erase(want.begin() + (kDamaged - 1) * kPer + c.value, want.begin() + kDamaged * kPer);
      std::vector<Int> got(want.size(), -1);
      LOAD04(static_cast<Int>(want.size()), 0, 0, got.data(), 0);
      EXPECT_EQ(safe.IERR(), c.flag);
      if (c.flag == 0) {
        EXPECT_EQ(got, want);
      } else {
        EXPECT_TRUE(anyContains(iwLines(), " *** ERROR RETURN FROM LOAD04 ***"));
      }
      safe.IERR() = 0;
      SACL04(1);
    }
  }
}

}  // namespace
}  // namespace pelmox::testing
