// Tests of file naming, opening by mode and form, the ".bak" generation, renaming, the
// existence test, the unit store and unit close. Every test that touches files works in a
// fresh temporary folder of its own.
#include "shell/file_opening.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/temporary_folder.hpp"
#include "platform/io_status.hpp"
#include "platform/units.hpp"

namespace pelmox {
namespace {

namespace fs = std::filesystem;

// FILNAM drops the trailing blanks of each part, joins the parts and fits the result to the length
// of the output. Leading blanks stay, since they count as part of a name.
TEST(FileNaming, FilnamJoinsTrimmedParts) {
  struct Case {
    std::string prefix, name, extension;
    std::size_t resultLen;
    std::string result;
  };
  // The first case joins 7 + 6 + 4 = 17 characters and fills up with 3 blanks to 20. The same name
  // in an output of 5 is cut without any sign of the loss.
  const Case cases[] = {
      {"C:\\RUN\\", "PELMOX", ".LIS", 20, "C:\\RUN\\PELMOX.LIS   "},
      {"", "PELMOX", ".LIS", 12, "PELMOX.LIS  "},
      {"      ", "PELMOX  ", ".LIS", 10, "PELMOX.LIS"},
      {"C:\\RUN\\", "PELMOX", ".LIS", 5, "C:\\RU"},  // result holds the first characters
      {"/tmp/  ", "  A", "    ", 8, "/tmp/  A"},     // only trailing blanks are dropped
      {"", "", "", 3, "   "},
  };
  for (const Case& c : cases) {
    std::string result(c.resultLen, '#');
    FILNAM(c.prefix, c.name, c.extension, result);
    EXPECT_EQ(result, c.result) << "\"" << c.prefix << "\" + \"" << c.name << "\" + \""
                                << c.extension << "\" into " << c.resultLen;
  }
}

TEST(FileNaming, UnitstKeepsInputAndPrintUnits) {
  // The unit store is shared by the whole program, so the defaults 5 and 6 can be checked only
  // after a reset.
  resetUnitStore();
  Int4 in = 0, pr = 0;
  UNITST(2, in, pr);
  EXPECT_EQ(in, 5) << "input unit before any store";
  EXPECT_EQ(pr, 6) << "print unit before any store";
  Int4 newIn = 15, newPr = 16;
  // Operation 1 stores both numbers and operation 2 fetches them. The same arguments serve both
  // directions, so they have to be variables and not constants.
  UNITST(1, newIn, newPr);
  Int4 x = 99, y = 98;
  UNITST(3, x, y);
  EXPECT_EQ(x, 99) << "operation 3 does nothing";
  EXPECT_EQ(y, 98);
  UNITST(2, in, pr);
  EXPECT_EQ(in, 15);
  EXPECT_EQ(pr, 16);
  // Checks the way back to the defaults and also leaves the store clean for other tests.
  resetUnitStore();
  UNITST(2, in, pr);
  EXPECT_EQ(in, 5);
  EXPECT_EQ(pr, 6);
}

class FileOpeningTest : public ::testing::Test {
 protected:
  static constexpr Int4 kUnit = 31;
  // Also closes the unit when an ASSERT ends a test halfway; otherwise the next test would find
  // the number in use.
  void TearDown() override { closeUnit(kUnit); }
  std::string path(const std::string& name) const { return prefix_ + name; }
  static std::string content(const std::string& p) {
    // Binary mode keeps line ends as they are on disk, so the comparisons see the exact bytes.
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void makeFile(const std::string& p, const std::string& text) {
    // The stream is a temporary that is destroyed at the end of the statement, so the file is
    // written and closed before the caller goes on.
    std::ofstream(p, std::ios::binary) << text;
  }
  // Opens NAME in MODE, writes LINE and closes; returns the opening's status.
  Int4 openWriteClose(const std::string& name, const std::string& mode, const std::string& line) {
    Int4 status = -77;
    OPNFIL(kUnit, prefix_, name, "", mode, "FORMATTED", status);
    // After a failed opening there is no unit to write to; the caller gets the status and decides
    // whether it was expected.
    if (status != 0) return status;
    EXPECT_EQ(writeLine(kUnit, line), 0);
    Int4 closeStatus = -77;
    CLOSUN(kUnit, closeStatus);
    EXPECT_EQ(closeStatus, 0);
    return status;
  }
  testing::TemporaryFolder dir_{"pelmox_open_"};
  // Initialised from dir_, so the order of these two members matters.
  std::string prefix_ = dir_.string() + "/";
};

TEST_F(FileOpeningTest, PrintTwiceKeepsOneBackupGeneration) {
  ASSERT_EQ(openWriteClose("X.LIS", "PRINT", "FIRST"), 0);
  EXPECT_FALSE(fs::exists(path("X.LIS.bak"))) << "nothing to back up on the first opening";
  ASSERT_EQ(openWriteClose("X.LIS", "PRINT", "SECOND"), 0);
  EXPECT_EQ(content(path("X.LIS")), "SECOND\n");
  EXPECT_EQ(content(path("X.LIS.bak")), "FIRST\n");
  // NEW makes a backup just as PRINT does. With only one generation kept, SECOND takes the place
  // of FIRST, which is then gone.
  ASSERT_EQ(openWriteClose("X.LIS", "NEW", "THIRD"), 0);
  EXPECT_EQ(content(path("X.LIS")), "THIRD\n");
  EXPECT_EQ(content(path("X.LIS.bak")), "SECOND\n") << "the older backup is replaced";
}

TEST_F(FileOpeningTest, ModesOldReadAppendUnknownScratch) {
  Int4 status = -77;
  // OLD, READ and APPEND all need an existing file. They share one name, so a mode that created
  // the file by mistake would make the next check fail.
  OPNFIL(kUnit, prefix_, "MISSING", ".DAT", "OLD", "FORMATTED", status);
  EXPECT_EQ(status, ios::kFileNotFound) << "OLD of a missing file";
  OPNFIL(kUnit, prefix_, "MISSING", ".DAT", "READ", "FORMATTED", status);
  EXPECT_EQ(status, ios::kFileNotFound) << "READ of a missing file";
  OPNFIL(kUnit, prefix_, "MISSING", ".DAT", "APPEND", "FORMATTED", status);
  EXPECT_EQ(status, ios::kFileNotFound) << "APPEND of a missing file";

  makeFile(path("A.TXT"), "ONE\nTWO\n");
  // The trailing blanks of the mode must not matter, as they come from texts of fixed length.
  OPNFIL(kUnit, prefix_, "A", ".TXT", "APPEND  ", "FORMATTED", status);
  ASSERT_EQ(status, 0);
  ASSERT_EQ(writeLine(kUnit, "THREE"), 0);
  closeUnit(kUnit);
  EXPECT_EQ(content(path("A.TXT")), "ONE\nTWO\nTHREE\n") << "APPEND writes after the last record";

  OPNFIL(kUnit, prefix_, "A", ".TXT", "READ", "FORMATTED", status);
  ASSERT_EQ(status, 0);
  EXPECT_TRUE(inquireUnit(kUnit).readOnly) << "READ opens read-only";
  std::string line;
  ASSERT_EQ(readLine(kUnit, line), 0);
  EXPECT_EQ(line, "ONE") << "READ starts at the first record";
  // The result is only compared with 0, so the test does not depend on which error number a
  // refused write gives.
  EXPECT_NE(writeLine(kUnit, "NO"), 0) << "a read-only unit refuses writes";
  closeUnit(kUnit);

  OPNFIL(kUnit, prefix_, "A", ".TXT", "OLD", "FORMATTED", status);
  ASSERT_EQ(status, 0);
  EXPECT_FALSE(inquireUnit(kUnit).readOnly);
  ASSERT_EQ(readLine(kUnit, line), 0);
  EXPECT_EQ(line, "ONE") << "OLD starts at the first record";
  closeUnit(kUnit);

  // UNKNOWN creates the file when it is missing and opens it when it is there, so the same call is
  // made twice.
  OPNFIL(kUnit, prefix_, "U", ".TXT", "UNKNOWN", "FORMATTED", status);
  EXPECT_EQ(status, 0) << "UNKNOWN of a missing file";
  closeUnit(kUnit);
  EXPECT_TRUE(fs::exists(path("U.TXT")));
  OPNFIL(kUnit, prefix_, "U", ".TXT", "UNKNOWN", "FORMATTED", status);
  EXPECT_EQ(status, 0) << "UNKNOWN of an existing file";
  closeUnit(kUnit);

  // The other form is used here on purpose, so that the check of formatted below shows a value
  // different from the earlier openings.
  OPNFIL(kUnit, "", "", "", "SCRATCH", "UNFORMATTED", status);
  ASSERT_EQ(status, 0) << "SCRATCH needs no name";
  EXPECT_TRUE(inquireUnit(kUnit).open);
  EXPECT_FALSE(inquireUnit(kUnit).formatted);
  closeUnit(kUnit);
}

TEST_F(FileOpeningTest, FormTextGivesFormAndRecordLength) {
  struct Case {
    // The number behind the equals sign is the record length, and blanks before it are skipped:
    // \"FORMATTED=  80\" gives 80.
    std::string form;
    bool formatted;
    Int recl;  // -1: not checked
  };
  const Case cases[] = {
      {"FORMATTED", true, -1},
      {"UNFORMATTED=512", false, 512},
      {"IEEE-UNFORMATTED", false, -1},
      {"UNFORMATTED", false, -1},
      {"FORMATTED=  80", true, 80},
  };
  int k = 0;
  for (const Case& c : cases) {
    Int4 status = -77;
    // The counter gives each case a new file name, so NEW does not meet the file of the case
    // before and no backup is involved.
    OPNFIL(kUnit, prefix_, "F" + std::to_string(++k), ".BIN", "NEW", c.form, status);
    ASSERT_EQ(status, 0) << c.form;
    const UnitInquiry q = inquireUnit(kUnit);
    EXPECT_EQ(q.formatted, c.formatted) << c.form;
    if (c.recl >= 0) {
      EXPECT_EQ(q.recl, c.recl) << c.form;
    }
    closeUnit(kUnit);
  }
}

TEST_F(FileOpeningTest, RefusalsReportAStatusAndOpenNothing) {
  struct Case {
    std::string name, mode, form;
    Int4 status;
  };
  // With 260 characters the name is over the limit of 255 by itself, whatever the length of the
  // folder path.
  const std::string longName(260, 'N');
  const Case cases[] = {
      {"B.DAT", "CREATE", "FORMATTED", ios::kKeywordValueError},  // mode outside the table
      {"B.DAT", "new", "FORMATTED", ios::kKeywordValueError},     // modes are compared in full
      {"B.DAT", "", "FORMATTED", ios::kKeywordValueError},
      {"B.DAT", "NEW", "BINARY", ios::kKeywordValueError},
      {"B.DAT", "NEW", "UNFORMATTED=ABCD", ios::kKeywordValueError},
      {longName, "NEW", "FORMATTED", ios::kFileNameError},        // over 255 characters
      {"", "NEW", "FORMATTED", ios::kFileNameError},
  };
  for (const Case& c : cases) {
    Int4 status = 0;
    // For the empty name the prefix has to be empty too; otherwise the joined name would be the
    // path of the folder and not blank.
    const std::string prefix = c.name.empty() ? std::string() : prefix_;
    OPNFIL(kUnit, prefix, c.name, "", c.mode, c.form, status);
    EXPECT_EQ(status, c.status) << "mode \"" << c.mode << "\" form \"" << c.form << "\" name of "
                                << c.name.size();
    EXPECT_FALSE(inquireUnit(kUnit).open) << "mode \"" << c.mode << "\"";
  }
  // Also shows that a bad form is found before NEW creates the file, since the name B.DAT was
  // valid in those cases.
  EXPECT_TRUE(fs::is_empty(dir_)) << "no file was created";
}

TEST_F(FileOpeningTest, FailedBackupLeavesFileAndOpeningFails) {
  // A name of 253 characters has no room for ".bak" within 255: the backup cannot be made,
  // the file stays, and the opening of a new file fails.
  const std::string name = "L" + std::string(253 - prefix_.size() - 1, 'x');
  // Pins the length the test depends on: 253 is allowed as a name, but 253 + 4 for the backup is
  // 257.
  ASSERT_EQ(prefix_.size() + name.size(), 253u);
  makeFile(path(name), "KEEP\n");
  Int4 status = 0;
  OPNFIL(kUnit, prefix_, name, "", "PRINT", "FORMATTED", status);
  // The file that could not be moved away is still there, and a new file must not overwrite it, so
  // the opening reports that it exists.
  EXPECT_EQ(status, ios::kFileExists);
  EXPECT_EQ(content(path(name)), "KEEP\n");
}

TEST_F(FileOpeningTest, OpnoldAndOpnred) {
  makeFile(path("R.DAT"), "DATA\n");
  Int4 status = -77;
  // OPNRED changes only the mode OLD into read-only; with NEW, as tried next, the unit stays
  // writable and the old file goes to the backup.
  OPNRED(kUnit, prefix_, "R", ".DAT", "OLD", "FORMATTED", status);
  ASSERT_EQ(status, 0);
  EXPECT_TRUE(inquireUnit(kUnit).readOnly) << "OPNRED makes OLD read-only";
  closeUnit(kUnit);

  OPNRED(kUnit, prefix_, "R", ".DAT", "NEW", "FORMATTED", status);
  ASSERT_EQ(status, 0) << "OPNRED with NEW behaves as OPNFIL with NEW";
  EXPECT_FALSE(inquireUnit(kUnit).readOnly);
  closeUnit(kUnit);
  EXPECT_EQ(content(path("R.DAT.bak")), "DATA\n");

  // The file found here is the empty one that NEW has just created, not the original, which is now
  // R.DAT.bak.
  OPNOLD(kUnit, prefix_, "R", ".DAT", "OLD", "FORMATTED", status);
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(inquireUnit(kUnit).readOnly);
  closeUnit(kUnit);
  // The first 10 characters are UNKNOWN and three blanks, which is a valid mode. Compared in full,
  // the text would not be in the table.
  OPNOLD(kUnit, prefix_, "R", ".DAT", "UNKNOWN   EXTRA", "FORMATTED", status);
  EXPECT_EQ(status, 0) << "OPNOLD keeps the first 10 characters of the mode";
  closeUnit(kUnit);
}

TEST_F(FileOpeningTest, RenfilStatuses) {
  Int4 status = -77;
  RENFIL(path("NONE"), path("OTHER"), status);
  EXPECT_EQ(status, 1) << "no such file";
  EXPECT_TRUE(fs::is_empty(dir_));

  makeFile(path("OLD.TXT"), "OLD\n");
  makeFile(path("NEW.TXT"), "REPLACED\n");
  // The blanks behind both names are dropped. If they were kept, the old name would not be found
  // and the status would be 1.
  RENFIL(path("OLD.TXT") + "   ", path("NEW.TXT") + "   ", status);
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(fs::exists(path("OLD.TXT")));
  EXPECT_EQ(content(path("NEW.TXT")), "OLD\n") << "the new name's file is replaced";

  // A failed rename has to leave the old file under its name, since the caller has no other copy.
  RENFIL(path("NEW.TXT"), path("NOFOLDER/X.TXT"), status);
  EXPECT_EQ(status, -1) << "rename into a missing folder";
  EXPECT_TRUE(fs::exists(path("NEW.TXT")));

  RENFIL(path("NEW.TXT"), std::string(256, 'x'), status);
  EXPECT_EQ(status, -2) << "new name over 255 characters";
  // No file has this name either, yet the answer is -2 and not 1: the length is checked before the
  // existence.
  RENFIL(std::string(256, 'x'), path("Y"), status);
  EXPECT_EQ(status, -2) << "old name over 255 characters";
  EXPECT_TRUE(fs::exists(path("NEW.TXT")));
}

TEST_F(FileOpeningTest, InqfilAnswersWhetherTheFileExists) {
  makeFile(path("HERE.INP"), "X\n");
  bool exists = false;
  INQFIL("ANY-ROLE", prefix_, "HERE", ".INP", exists);
  EXPECT_TRUE(exists);
  // exists is still true from the call before, so the false below must have been written by
  // INQFIL.
  INQFIL("ANY-ROLE", prefix_, "GONE", ".INP", exists);
  EXPECT_FALSE(exists);
  INQFIL("ANY-ROLE", "", "", "", exists);
  EXPECT_FALSE(exists) << "blank name";

  // A name of more than 90 characters is refused rather than cut to another name.
  const std::string longName(95 - prefix_.size(), 'L');
  makeFile(path(longName), "X\n");
  // Makes sure that the file is really there. The false that follows then comes from the length of
  // 95, not from a missing file.
  ASSERT_TRUE(fs::exists(path(longName)));
  INQFIL("ANY-ROLE", prefix_, longName, "", exists);
  EXPECT_FALSE(exists);
}

TEST_F(FileOpeningTest, ClosingAUnitThatIsNotOpenIsNoError) {
  Int4 status = -77;
  CLOSUN(kUnit, status);
  EXPECT_EQ(status, 0);
  // The four routines have the same signature and must behave alike, so one loop covers them by
  // function pointer.
  for (auto close : {CLOSU2, CLOSU3, CLOSU4, CLOSU5}) {
    // UNKNOWN serves every pass, as the file is missing on the first and present on the others;
    // NEW would also make backups.
    ASSERT_EQ(openWriteClose("C.TXT", "UNKNOWN", "L"), 0);
    OPNFIL(kUnit, prefix_, "C.TXT", "", "OLD", "FORMATTED", status);
    ASSERT_EQ(status, 0);
    // The opening has left 0 here, which would hide a close routine that never sets its status.
    status = -77;
    close(kUnit, status);
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(inquireUnit(kUnit).open);
  }
}

}  // namespace
}  // namespace pelmox
