// Tests of direct-access record files (record size, transfers, end of file, backup on NEW)
// and of the status texts. Files live in a fresh temporary folder per test.
#include "shell/direct_access_files.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/temporary_folder.hpp"
#include "platform/io_status.hpp"
#include "platform/units.hpp"

namespace pelmox {
namespace {

namespace fs = std::filesystem;

// The tests open a unit with DAOPEN, move whole records with DAXFER, and check the status after
// each step and the file size once the unit is closed. All of them share one unit number, so a
// unit must be closed before the next opening. The status text tests need neither unit nor folder
// and do not use this fixture.
class DirectAccessTest : public ::testing::Test {
 protected:
  static constexpr Int4 kUnit = 33;
  // Runs even when an ASSERT has left the test early, so the unit number is free for the next
  // test. It also runs before the members are destroyed, so the unit is closed before dir_ goes.
  void TearDown() override { closeUnit(kUnit); }
  testing::TemporaryFolder dir_{"pelmox_da_"};
  // Built from dir_, so it must stay declared after it. The slash is needed because prefix, name
  // and extension are joined as they are.
  std::string prefix_ = dir_.string() + "/";
};

TEST_F(DirectAccessTest, RecordsOfNWordsAreFourNBytes) {
  constexpr Int4 N = 128;
  // No check expects -77, so a routine that leaves the status unset is noticed.
  Int4 status = -77;
  DAOPEN(kUnit, prefix_, "POOL", ".ADM", "NEW", N, "UNFORMATTED", status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(inquireUnit(kUnit).recl, 512);

  std::vector<Int4> rec1(N), rec2(N), back(N);
  for (Int4 i = 0; i < N; ++i) {
    rec1[i] = i + 1;
    // These values are zero or negative while those of rec1 are positive, so the two records
    // differ in every word and a mix-up cannot go unseen.
    rec2[i] = -7 * i;
  }
  // Record 2 is written before record 1 to show that the record number, not the order of the
  // calls, decides the place in the file.
  DAXFER("W", kUnit, 2, rec2.data(), N, status);
  ASSERT_EQ(status, 0);
  DAXFER("W", kUnit, 1, rec1.data(), N, status);
  ASSERT_EQ(status, 0);
  DAXFER("R", kUnit, 2, back.data(), N, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(back, rec2);
  DAXFER("R", kUnit, 1, back.data(), N, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(back, rec1);

  // back holds rec1 at this point. The comparison after the unknown operation therefore also shows
  // that this failed read left the buffer alone.
  DAXFER("R", kUnit, 3, back.data(), N, status);
  EXPECT_EQ(status, -3) << "record past the end of the file";
  DAXFER("X", kUnit, 1, back.data(), N, status);
  EXPECT_EQ(status, -999) << "unknown operation";
  EXPECT_EQ(back, rec1) << "nothing moved by an unknown operation";
  // The size is taken after closing, when everything written has reached the file. Two records of
  // 4 * 128 bytes give 1024, so the failed read of record 3 did not lengthen it.
  closeUnit(kUnit);
  EXPECT_EQ(fs::file_size(prefix_ + "POOL.ADM"), 1024u) << "two records of 512 bytes";
}

TEST_F(DirectAccessTest, ModesAndBackup) {
  constexpr Int4 N = 4;
  Int4 data[N] = {1, 2, 3, 4};
  Int4 status = -77;
  DAOPEN(kUnit, prefix_, "F", ".DA", "OLD", N, "UNFORMATTED", status);
  EXPECT_EQ(status, ios::kFileNotFound) << "OLD of a missing file";

  DAOPEN(kUnit, prefix_, "F", ".DA", "NEW", N, "UNFORMATTED", status);
  ASSERT_EQ(status, 0);
  DAXFER("W", kUnit, 1, data, N, status);
  ASSERT_EQ(status, 0);
  closeUnit(kUnit);

  // The second NEW finds the file written above. It has to move the old record (4 words, 16 bytes)
  // to the backup and start with an empty file.
  DAOPEN(kUnit, prefix_, "F", ".DA", "NEW", N, "UNFORMATTED", status);
  ASSERT_EQ(status, 0) << "NEW on an existing file";
  closeUnit(kUnit);
  EXPECT_EQ(fs::file_size(prefix_ + "F.DA.bak"), 16u) << "the old file is kept as .bak";
  EXPECT_EQ(fs::file_size(prefix_ + "F.DA"), 0u);

  // Giving .DA.bak as the extension opens the backup like any other file, which allows its content
  // to be checked as well as its size.
  DAOPEN(kUnit, prefix_, "F", ".DA.bak", "OLD", N, "UNFORMATTED", status);
  ASSERT_EQ(status, 0);
  // Zeros differ from the data 1 to 4, so a read that reports success but moves nothing fails the
  // comparison.
  Int4 back[N] = {};
  DAXFER("R", kUnit, 1, back, N, status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(std::memcmp(back, data, sizeof data), 0);
  closeUnit(kUnit);

  DAOPEN(kUnit, "", "", "", "SCRATCH", N, "UNFORMATTED", status);
  ASSERT_EQ(status, 0) << "SCRATCH";
  // Record 3 is the first one written to an empty file: records need not be filled from 1 upwards.
  DAXFER("W", kUnit, 3, data, N, status);
  EXPECT_EQ(status, 0);
  closeUnit(kUnit);
}

TEST_F(DirectAccessTest, RefusalsReportAStatus) {
  struct Case {
    std::string name, mode, form;
    Int4 n;
    Int4 status;
  };
  const Case cases[] = {
      {"A.DA", "APPEND", "UNFORMATTED", 4, ios::kKeywordValueError},
      {"A.DA", "NEW", "BINARY", 4, ios::kKeywordValueError},
      {"A.DA", "NEW", "UNFORMATTED", 0, ios::kKeywordValueError},
      {std::string(300, 'N'), "NEW", "UNFORMATTED", 4, ios::kFileNameError},
  };
  for (const Case& c : cases) {
    // Starts at the success value, so a refusal that forgets to set the status fails.
    Int4 status = 0;
    DAOPEN(kUnit, prefix_, c.name, "", c.mode, c.n, c.form, status);
    EXPECT_EQ(status, c.status) << c.mode << " " << c.form << " N " << c.n;
    EXPECT_FALSE(inquireUnit(kUnit).open);
  }
  // A refusal has to come before any file is created, otherwise one of the NEW cases would leave a
  // file behind.
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST(StatusTexts, IostxtTable) {
  struct Case {
    Int4 number;
    std::size_t length;
    std::string text;  // then blanks to the length
  };
  // 29 characters of words, a blank, the number in positions 31 to 36.
  const std::string os = "OPERATING SYSTEM MESSAGE NO.:";
  // Listed numbers stand right-aligned in six positions before a colon. Others give the general
  // text with the number behind it: length 36 just holds it, length 35 drops the number entirely,
  // and 1234567 has seven digits and turns into asterisks.
  const Case cases[] = {
      {29, 72, "    29:FILE NOT FOUND"},
      {21, 72, "    21:DUPLICATE FILE SPECIFICATIONS"},
      {27, 72, "    27:TOO MANY RECORDS IN I/O STATEMEMT"},
      {48, 72, "    48:INVALID ARGUMENT TO FORTRAN RUN-TIME LIBRARY"},
      {616, 72, "   616:INVALID NUMBER IN INPUT"},
      {613, 131, "   613:END OF FILE ENCOUNTERED"},
      {29, 9, "    29:FI"},
      {58, 72, os + "     58"},
      {65, 36, os + "     65"},
      {0, 72, os + "      0"},
      {-1, 72, os + "     -1"},
      {1234567, 72, os + " ******"},
      {58, 35, os},
      {58, 10, "OPERATING "},
  };
  for (const Case& c : cases) {
    std::string text(c.length, '#');
    IOSTXT(c.number, text);
    std::string expected = c.text;
    // Fills or cuts the expected text to the length of the output, so the table can leave out
    // trailing blanks.
    expected.resize(c.length, ' ');
    EXPECT_EQ(text, expected) << "IOSTXT of " << c.number << " into " << c.length;
  }
}

TEST(StatusTexts, IostxtCoversEveryListedNumber) {
  // The numbers 58 and 65 are left out on purpose: the table test expects the general text for
  // them.
  const Int4 listed[] = {21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34,
                         35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48,
                         49, 50, 51, 52, 53, 54, 55, 56, 57, 59, 60, 61, 62, 63,
                         64, 66, 67, 68, 600, 601, 602, 603, 605, 607, 608, 612, 613, 616};
  // Guards the list itself, so that an entry lost in editing does not quietly reduce what is
  // tested.
  EXPECT_EQ(std::size(listed), 56u);
  for (Int4 n : listed) {
    std::string text(72, ' ');
    IOSTXT(n, text);
    // Exactly six positions, the colon and the closing NUL.
    char head[8];
    std::snprintf(head, sizeof head, "%6d:", n);
    // The general text begins with a word, so this comparison tells a listed message from the
    // fallback.
    EXPECT_EQ(text.substr(0, 7), head) << "number " << n;
    EXPECT_NE(text[7], ' ') << "message of " << n;
  }
}

TEST(StatusTexts, SysErrorTextCopiesAndFillsWithNul) {
  // Taken from the C library, since the wording of the message differs between systems.
  const std::string expected = std::strerror(ENOENT);
  char text[80];
  std::memset(text, 'x', sizeof text);
  SysErrorText(ENOENT, text, 80);
  EXPECT_EQ(std::string(text), expected);
  // The whole rest must be NUL, not just the one character that ends the string; the 'x' filling
  // makes any position left out visible.
  for (std::size_t i = expected.size(); i < 80; ++i) ASSERT_EQ(text[i], '\0') << "position " << i;

  // Five characters are offered and the sixth is a guard. The cut text has no closing NUL, so the
  // string below is built with an explicit length.
  char shortText[6] = {'x', 'x', 'x', 'x', 'x', '#'};
  SysErrorText(ENOENT, shortText, 5);
  EXPECT_EQ(std::string(shortText, 5), expected.substr(0, 5));
  EXPECT_EQ(shortText[5], '#') << "nothing written beyond the length";
}

}  // namespace
}  // namespace pelmox
