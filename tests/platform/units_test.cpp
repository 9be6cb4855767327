// Tests of the numbered-unit file layer: opening by status, formatted lines, framed
// unformatted records, direct-access records, positioning, the console units 5 and 6 and the
// statuses of misuse. Every test works in a fresh temporary folder and starts with all units
// closed.
#include "platform/units.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/temporary_folder.hpp"
#include "platform/io_status.hpp"
#include "platform/message_box.hpp"

namespace pelmox {
namespace {

namespace fs = std::filesystem;

// Fixture shared by the suites below, which are aliases of it, so that a suite's name only sorts
// its tests. The units are reached by number through free functions, so their state outlives a
// test: the fixture resets them before and after each one. A test puts input on disk with spit,
// opens it with openAt, drives the unit and looks at the result with slurp, which goes round the
// unit. TearDown runs before the members are destroyed, so the units are let go of before the
// folder goes.
class UnitFixture : public ::testing::Test {
 protected:
  void SetUp() override { resetUnits(); }
  void TearDown() override { resetUnits(); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  // Reads the file through a stream of its own, so it shows what has reached the file and not what
  // a unit still holds in its buffer; the flush and close checks rest on that. A missing file
  // gives an empty string just as an empty file does, so tests that must tell the two apart ask
  // fileExists.
  static std::string slurp(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Binary mode keeps CR, LF and NUL bytes as given, and old content is dropped. The stream closes
  // on return, so the bytes are in the file before a unit opens it.
  static void spit(const std::string& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
  }

  // Opens NAME of the test folder on UNIT.
  int openAt(int unit, const std::string& name, OpenStatus status, bool formatted = true,
             Access access = Access::Sequential, Int recl = 0, bool readOnly = false,
             bool append = false) {
    // The status is handed back unchecked, because many tests expect a refusal. With the defaults
    // the unit is formatted, sequential, writable and placed at the start; a RECL of 0 will do
    // there but is refused for direct access.
    UnitOpen o;
    o.file = path(name);
    o.status = status;
    o.formatted = formatted;
    o.access = access;
    o.recl = recl;
    o.readOnly = readOnly;
    o.append = append;
    return openUnit(unit, o);
  }

  // All lines of UNIT from its position to the end of the file.
  static std::vector<std::string> readAll(int unit) {
    // The loop stops at any nonzero status, so the check after it is what tells a true end of file
    // from a read error. The unit is left at its end: a caller that wants the lines again must
    // rewind first.
    std::vector<std::string> lines;
    std::string line;
    int st;
    while ((st = readLine(unit, line)) == 0) lines.push_back(line);
    EXPECT_EQ(st, ios::kEndOfFile);
    return lines;
  }

  // Made anew with each test's fixture object, so the same file names can be used by several tests
  // without meeting.
  testing::TemporaryFolder dir_{"pelmox-units-"};
};

// Bytes of an unformatted record of N bytes as the file holds it (little-endian lengths).
std::string framed(const std::string& data) {
  // The length counts the data alone and stands both before and after it. framed("abc") is 03 00
  // 00 00, a b c, 03 00 00 00: 11 bytes for 3 of data. The shifts give this order whatever the
  // byte order of the machine, so the expected bytes do not depend on how the unit builds them.
  std::uint32_t n = std::uint32_t(data.size());
  std::string len{char(n & 0xff), char((n >> 8) & 0xff), char((n >> 16) & 0xff),
                  char((n >> 24) & 0xff)};
  return len + data + len;
}

// A length by itself, so that a test can put together frames whose two lengths disagree, or leave
// one out. le32(3) is 03 00 00 00.
std::string le32(std::uint32_t n) {
  return {char(n & 0xff), char((n >> 8) & 0xff), char((n >> 16) & 0xff), char((n >> 24) & 0xff)};
}

// ---------------------------------------------------------------------------------------------

using UnitOpenTest = UnitFixture;

TEST_F(UnitOpenTest, StatusesAgainstExistingAndMissingFiles) {
  struct Case {
    const char* what;
    OpenStatus status;
    bool exists;      // the file exists with "old\n" before the opening
    bool readOnly;
    int expected;     // status of the opening
    const char* after;  // content afterwards ("<none>" when the file must not exist)
    const char* firstLine;  // first line read after a successful opening ("" = end of file)
  };
  // The refusals must leave the disk as it was: OLD on a missing file creates nothing, NEW on an
  // existing one keeps its bytes, and REPLACE combined with read-only is refused before the file
  // is emptied. UNKNOWN takes both roles, creating a missing file and keeping an existing one.
  const Case cases[] = {
      {"OLD missing", OpenStatus::Old, false, false, ios::kFileNotFound, "<none>", ""},
      {"OLD existing", OpenStatus::Old, true, false, 0, "old\n", "old"},
      {"OLD read-only", OpenStatus::Old, true, true, 0, "old\n", "old"},
      {"NEW existing", OpenStatus::New, true, false, ios::kFileExists, "old\n", ""},
      {"NEW missing", OpenStatus::New, false, false, 0, "", ""},
      {"UNKNOWN missing", OpenStatus::Unknown, false, false, 0, "", ""},
      {"UNKNOWN existing keeps content", OpenStatus::Unknown, true, false, 0, "old\n", "old"},
      {"REPLACE existing", OpenStatus::Replace, true, false, 0, "", ""},
      {"REPLACE missing", OpenStatus::Replace, false, false, 0, "", ""},
      {"REPLACE read-only", OpenStatus::Replace, true, true, ios::kKeywordValueError, "old\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string p = path("f.txt");
    // The cases share one name, so what the case before left is removed first; removing a file
    // that does not exist is no error here.
    fs::remove(p);
    if (c.exists) spit(p, "old\n");
    EXPECT_EQ(openAt(11, "f.txt", c.status, true, Access::Sequential, 0, c.readOnly),
              c.expected);
    if (c.expected == 0) {
      UnitInquiry q = inquireUnit(11);
      EXPECT_TRUE(q.open);
      EXPECT_EQ(q.file, p);
      EXPECT_EQ(q.readOnly, c.readOnly);
      std::string line;
      int st = readLine(11, line);
      // An empty firstLine can stand for the end of file because no case has an empty line at the
      // start of its file.
      if (*c.firstLine) {
        EXPECT_EQ(st, 0);
        EXPECT_EQ(line, c.firstLine);
      } else {
        EXPECT_EQ(st, ios::kEndOfFile);
      }
    } else {
      EXPECT_FALSE(inquireUnit(11).open);
    }
    // Holds for the refused openings too, since closing a unit that is not open gives 0. The close
    // comes before the look at the file, so nothing of the unit's is pending.
    EXPECT_EQ(closeUnit(11), 0);
    // The marker is needed because slurp gives "" for a missing file, which is also the right
    // answer for one newly created or emptied.
    if (std::string(c.after) == "<none>")
      EXPECT_FALSE(fileExists(p));
    else
      EXPECT_EQ(slurp(p), c.after);
  }
}

TEST_F(UnitOpenTest, BadNamesAndKeywords) {
  fs::create_directory(dir_ / "sub");
  struct Case {
    const char* what;
    std::string file;
    OpenStatus status;
    Access access;
    Int recl;
    int expected;
  };
  // The 5000-character name is beyond the 4096 bytes Linux takes for a path, and the 300-character
  // one beyond the usual 255 for a single component. The name with NUL is built with an explicit
  // length, for the literal alone would end at "a". A missing folder is reported as a file not
  // found even under UNKNOWN, which would create a missing file in a folder that exists.
  const Case cases[] = {
      {"empty name", "", OpenStatus::Unknown, Access::Sequential, 0, ios::kFileNameError},
      {"blank name", "     ", OpenStatus::Unknown, Access::Sequential, 0, ios::kFileNameError},
      {"path longer than the system takes", path(std::string(5000, 'a')), OpenStatus::Unknown,
       Access::Sequential, 0, ios::kFileNameError},
      {"name component too long", path(std::string(300, 'b')), OpenStatus::Unknown,
       Access::Sequential, 0, ios::kFileNameError},
      {"name with NUL", std::string("a\0b", 3), OpenStatus::Unknown, Access::Sequential, 0,
       ios::kFileNameError},
      {"a folder", path("sub"), OpenStatus::Old, Access::Sequential, 0, ios::kOpenFailure},
      {"missing folder", path("nowhere/x.txt"), OpenStatus::Unknown, Access::Sequential, 0,
       ios::kFileNotFound},
      {"direct without record length", path("d.bin"), OpenStatus::Unknown, Access::Direct, 0,
       ios::kKeywordValueError},
      {"direct with negative record length", path("d.bin"), OpenStatus::Unknown,
       Access::Direct, -8, ios::kKeywordValueError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The options are filled in directly because openAt puts the test folder before the name,
    // which would turn the empty and the blank name into something else.
    UnitOpen o;
    o.file = c.file;
    o.status = c.status;
    o.access = c.access;
    o.recl = c.recl;
    EXPECT_EQ(openUnit(12, o), c.expected);
    EXPECT_FALSE(inquireUnit(12).open);
  }
  // UNKNOWN creates a missing file, so its absence shows that the record length was judged before
  // anything was created.
  EXPECT_FALSE(fileExists(path("d.bin")));
}

// The blanks are dropped when the name is taken, so the inquiry gives the short name back;
// fileExists drops them in the same way, and a padded name finds the same file in both.
TEST_F(UnitOpenTest, TrailingBlanksOfANameAreIgnored) {
  spit(path("padded.txt"), "x\n");
  UnitOpen o;
  o.file = path("padded.txt") + "      ";
  o.status = OpenStatus::Old;
  ASSERT_EQ(openUnit(13, o), 0);
  EXPECT_EQ(inquireUnit(13).file, path("padded.txt"));
  EXPECT_TRUE(fileExists(path("padded.txt") + "   "));
}

// The unit number is judged before anything else, so each operation gives the same status whatever
// its other arguments. The inquiry and the size have no status to return and answer with "not
// open" and -1.
TEST_F(UnitOpenTest, UnitsOutsideOneToNinetyNine) {
  std::string line;
  std::vector<unsigned char> rec;
  char buf[4] = {};
  for (int unit : {0, -1, 100, 1000}) {
    SCOPED_TRACE("unit " + std::to_string(unit));
    EXPECT_EQ(openAt(unit, "f.txt", OpenStatus::Unknown), ios::kInvalidUnit);
    EXPECT_EQ(closeUnit(unit), ios::kInvalidUnit);
    EXPECT_EQ(writeLine(unit, "x"), ios::kInvalidUnit);
    EXPECT_EQ(readLine(unit, line), ios::kInvalidUnit);
    EXPECT_EQ(writeRecord(unit, buf, 4), ios::kInvalidUnit);
    EXPECT_EQ(readRecord(unit, rec), ios::kInvalidUnit);
    EXPECT_EQ(writeDirect(unit, 1, buf, 4), ios::kInvalidUnit);
    EXPECT_EQ(readDirect(unit, 1, buf, 4), ios::kInvalidUnit);
    EXPECT_EQ(rewindUnit(unit), ios::kInvalidUnit);
    EXPECT_EQ(backspaceUnit(unit), ios::kInvalidUnit);
    EXPECT_EQ(endfileUnit(unit), ios::kInvalidUnit);
    EXPECT_EQ(flushUnit(unit), ios::kInvalidUnit);
    EXPECT_FALSE(inquireUnit(unit).open);
    EXPECT_EQ(unitFileSize(unit), -1);
  }
  // UNKNOWN would have created the file, so the refused openings stopped before touching the disk.
  EXPECT_FALSE(fileExists(path("f.txt")));
  // The ends of the range are units.
  EXPECT_EQ(openAt(1, "one.txt", OpenStatus::New), 0);
  EXPECT_EQ(openAt(99, "ninety-nine.txt", OpenStatus::New), 0);
}

// Unit 7 is used because units 5 and 6 answer as the console while no file is open on them. An
// operation that needs a connection gives kNotOpen; a close has nothing to do and succeeds, with
// or without deletion.
TEST_F(UnitOpenTest, OperationsOnAUnitThatIsNotOpen) {
  std::string line;
  std::vector<unsigned char> rec;
  char buf[4] = {};
  EXPECT_EQ(writeLine(7, "x"), ios::kNotOpen);
  EXPECT_EQ(readLine(7, line), ios::kNotOpen);
  EXPECT_EQ(writeRecord(7, buf, 4), ios::kNotOpen);
  EXPECT_EQ(readRecord(7, rec), ios::kNotOpen);
  EXPECT_EQ(writeDirect(7, 1, buf, 4), ios::kNotOpen);
  EXPECT_EQ(readDirect(7, 1, buf, 4), ios::kNotOpen);
  EXPECT_EQ(rewindUnit(7), ios::kNotOpen);
  EXPECT_EQ(backspaceUnit(7), ios::kNotOpen);
  EXPECT_EQ(endfileUnit(7), ios::kNotOpen);
  EXPECT_EQ(flushUnit(7), ios::kNotOpen);
  EXPECT_FALSE(inquireUnit(7).open);
  EXPECT_EQ(closeUnit(7), 0) << "closing a unit that is not open is no error";
  EXPECT_EQ(closeUnit(7, true), 0);
}

TEST_F(UnitOpenTest, OpeningAnOpenUnitClosesItFirst) {
  ASSERT_EQ(openAt(20, "a.txt", OpenStatus::New), 0);
  ASSERT_EQ(writeLine(20, "first file"), 0);
  ASSERT_EQ(openAt(20, "b.txt", OpenStatus::New), 0);
  // No flush or close was asked for, so the line can only be in the file because the second
  // opening wrote out the first connection's buffer.
  EXPECT_EQ(slurp(path("a.txt")), "first file\n") << "buffered line written at the implicit close";
  EXPECT_EQ(inquireUnit(20).file, path("b.txt"));
  ASSERT_EQ(writeLine(20, "second file"), 0);
  // A failed opening still closes what was open.
  EXPECT_EQ(openAt(20, "missing.txt", OpenStatus::Old), ios::kFileNotFound);
  EXPECT_FALSE(inquireUnit(20).open);
  EXPECT_EQ(slurp(path("b.txt")), "second file\n");
}

TEST_F(UnitOpenTest, ScratchFileIsNamelessAndVanishes) {
  std::optional<std::string> oldTmp;
  // Copied into a string because the pointer from getenv may no longer hold the old value once
  // setenv has run. The optional keeps "was not set" apart from "was set to nothing", so the right
  // one of the two is restored.
  if (const char* t = std::getenv("TMPDIR")) oldTmp = t;
  ::setenv("TMPDIR", dir_.path().c_str(), 1);
  UnitOpen o;
  o.file = "ignored.txt";
  o.status = OpenStatus::Scratch;
  // The status is kept and checked only after TMPDIR is back as it was: a failed ASSERT leaves the
  // test at once and would carry the changed variable into later tests.
  int st = openUnit(30, o);
  if (oldTmp)
    ::setenv("TMPDIR", oldTmp->c_str(), 1);
  else
    ::unsetenv("TMPDIR");
  ASSERT_EQ(st, 0);
  UnitInquiry q = inquireUnit(30);
  EXPECT_TRUE(q.open);
  EXPECT_EQ(q.file, "");
  for (int i = 0; i < 3; ++i) ASSERT_EQ(writeLine(30, "scratch " + std::to_string(i)), 0);
  ASSERT_EQ(flushUnit(30), 0);
  // The three lines have been flushed by now, so the data exists somewhere, yet the folder that
  // TMPDIR named at the opening shows no entry. The name given in the options is ignored too,
  // which is why the inquiry gives an empty one.
  EXPECT_TRUE(fs::is_empty(dir_)) << "the scratch file has no name in TMPDIR";
  EXPECT_FALSE(fileExists(path("ignored.txt")));
  ASSERT_EQ(rewindUnit(30), 0);
  EXPECT_EQ(readAll(30), (std::vector<std::string>{"scratch 0", "scratch 1", "scratch 2"}));
  // Asking for deletion on a unit whose file has no name is accepted.
  EXPECT_EQ(closeUnit(30, true), 0);
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(UnitOpenTest, ReadOnlyRefusesEveryWrite) {
  spit(path("ro.txt"), "keep\n");
  ASSERT_EQ(openAt(14, "ro.txt", OpenStatus::Old, true, Access::Sequential, 0, true), 0);
  EXPECT_EQ(writeLine(14, "no"), ios::kWriteToReadOnly);
  EXPECT_EQ(endfileUnit(14), ios::kWriteToReadOnly);
  std::string line;
  // The refused write and the refused endfile left the position alone, so the first line is still
  // the next one.
  EXPECT_EQ(readLine(14, line), 0);
  EXPECT_EQ(line, "keep");
  EXPECT_EQ(closeUnit(14), 0);

  spit(path("ro.bin"), framed("abc"));
  ASSERT_EQ(openAt(15, "ro.bin", OpenStatus::Old, false, Access::Sequential, 0, true), 0);
  EXPECT_EQ(writeRecord(15, "xyz", 3), ios::kWriteToReadOnly);
  EXPECT_EQ(closeUnit(15), 0);

  // The same file is taken as records of 4 bytes. Three bytes fit such a record, so neither the
  // length nor the kind of access can be the cause of the refusal, only the read-only opening.
  ASSERT_EQ(openAt(16, "ro.bin", OpenStatus::Old, false, Access::Direct, 4, true), 0);
  EXPECT_EQ(writeDirect(16, 1, "xyz", 3), ios::kWriteToReadOnly);
  EXPECT_EQ(closeUnit(16), 0);
  EXPECT_EQ(slurp(path("ro.txt")), "keep\n");
  EXPECT_EQ(slurp(path("ro.bin")), framed("abc"));
}

TEST_F(UnitOpenTest, AppendWritesAfterTheLastRecord) {
  struct Case {
    const char* what;
    // Empty here means that the file does not exist, which is a different case from a file that
    // exists with no bytes.
    std::optional<std::string> before;
    std::string after;
  };
  // A last line without its LF is completed before the new one goes in: "A\nB" becomes "A\nB\nC\n"
  // and not "A\nBC\n". Append alone creates nothing special: it is UNKNOWN that lets the missing
  // file be made, and OLD below still refuses it.
  const Case cases[] = {
      {"lines ending in LF", std::string("A\nB\n"), "A\nB\nC\n"},
      {"last line without LF", std::string("A\nB"), "A\nB\nC\n"},
      {"empty file", std::string(""), "C\n"},
      {"missing file", std::nullopt, "C\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(path("log.txt"));
    if (c.before) spit(path("log.txt"), *c.before);
    ASSERT_EQ(openAt(17, "log.txt", OpenStatus::Unknown, true, Access::Sequential, 0, false,
                     true),
              0);
    std::string line;
    EXPECT_EQ(readLine(17, line), ios::kEndOfFile) << "positioned at the end";
    ASSERT_EQ(writeLine(17, "C"), 0);
    ASSERT_EQ(closeUnit(17), 0);
    EXPECT_EQ(slurp(path("log.txt")), c.after);
  }
  // Unformatted: the appended record follows the existing ones.
  spit(path("rec.bin"), framed("one"));
  ASSERT_EQ(openAt(18, "rec.bin", OpenStatus::Old, false, Access::Sequential, 0, false, true),
            0);
  ASSERT_EQ(writeRecord(18, "two", 3), 0);
  ASSERT_EQ(closeUnit(18), 0);
  EXPECT_EQ(slurp(path("rec.bin")), framed("one") + framed("two"));
  // OLD with append on a missing file fails as OLD does.
  EXPECT_EQ(openAt(19, "none.txt", OpenStatus::Old, true, Access::Sequential, 0, false, true),
            ios::kFileNotFound);
}

TEST_F(UnitOpenTest, MixedAccessIsRefused) {
  std::string line;
  std::vector<unsigned char> rec;
  char buf[8] = {};
  ASSERT_EQ(openAt(21, "f.txt", OpenStatus::New), 0);
  ASSERT_EQ(openAt(22, "u.bin", OpenStatus::New, false), 0);
  ASSERT_EQ(openAt(23, "d.bin", OpenStatus::New, false, Access::Direct, 8), 0);
  // Formatted and direct at once: the line operations must refuse this unit because of its access,
  // although its form would suit them.
  ASSERT_EQ(openAt(24, "df.txt", OpenStatus::New, true, Access::Direct, 8), 0);
  struct Case {
    const char* what;
    int got;
  };
  // The calls run here, in the order written, while the table is being filled; the loop below only
  // compares. The 8 bytes passed equal the record length of the direct units, so a wrong length
  // cannot hide a missing check of the access.
  const Case cases[] = {
      {"record write on formatted", writeRecord(21, buf, 8)},
      {"record read on formatted", readRecord(21, rec)},
      {"direct write on sequential", writeDirect(21, 1, buf, 8)},
      {"direct read on sequential", readDirect(22, 1, buf, 8)},
      {"line write on unformatted", writeLine(22, "x")},
      {"line read on unformatted", readLine(22, line)},
      {"line write on direct", writeLine(24, "x")},
      {"line read on direct", readLine(24, line)},
      {"record write on direct", writeRecord(23, buf, 8)},
      {"record read on direct", readRecord(23, rec)},
      {"rewind on direct", rewindUnit(23)},
      {"backspace on direct", backspaceUnit(23)},
      {"endfile on direct", endfileUnit(23)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, ios::kMixedAccess) << c.what;
  // A formatted direct unit takes direct records of characters.
  EXPECT_EQ(writeDirect(24, 1, "ABCDEFGH", 8), 0);
}

TEST_F(UnitOpenTest, CloseDeletesAndCloseAllFlushes) {
  ASSERT_EQ(openAt(31, "gone.txt", OpenStatus::New), 0);
  ASSERT_EQ(writeLine(31, "x"), 0);
  EXPECT_EQ(closeUnit(31, true), 0);
  EXPECT_FALSE(fileExists(path("gone.txt")));

  ASSERT_EQ(openAt(32, "a.txt", OpenStatus::New), 0);
  ASSERT_EQ(openAt(33, "b.bin", OpenStatus::New, false), 0);
  ASSERT_EQ(openAt(34, "c.bin", OpenStatus::New, false, Access::Direct, 4), 0);
  ASSERT_EQ(writeLine(32, "line"), 0);
  ASSERT_EQ(writeRecord(33, "rec", 3), 0);
  ASSERT_EQ(writeDirect(34, 2, "abcd", 4), 0);
  // None of the three units was flushed, so their files are complete only if this call writes the
  // buffers out before letting go of the units.
  closeAllUnits();
  for (int unit : {32, 33, 34}) EXPECT_FALSE(inquireUnit(unit).open) << unit;
  EXPECT_EQ(slurp(path("a.txt")), "line\n");
  EXPECT_EQ(slurp(path("b.bin")), framed("rec"));
  // Record 2 of 4 bytes starts at offset 4. Record 1 was not written, and the gap reads as four
  // zero bytes.
  EXPECT_EQ(slurp(path("c.bin")), std::string(4, '\0') + "abcd");
}

TEST_F(UnitOpenTest, InquiryDescribesTheConnection) {
  ASSERT_EQ(openAt(40, "d.bin", OpenStatus::New, false, Access::Direct, 512), 0);
  UnitInquiry q = inquireUnit(40);
  EXPECT_TRUE(q.open);
  EXPECT_EQ(q.file, path("d.bin"));
  EXPECT_FALSE(q.formatted);
  EXPECT_EQ(q.access, Access::Direct);
  EXPECT_EQ(q.recl, 512);
  EXPECT_FALSE(q.readOnly);
  EXPECT_TRUE(fileExists(path("d.bin")));
  EXPECT_FALSE(fileExists(path("other.bin")));
  EXPECT_FALSE(fileExists(""));
}

// ---------------------------------------------------------------------------------------------

using UnitFormattedTest = UnitFixture;

TEST_F(UnitFormattedTest, LinesReadFromLfAndCrLfFiles) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
  };
  // An LF ends a line rather than separating two, so "a\nbb\n" has two lines and no empty third,
  // while "\n\n" has two empty ones. One CR directly before the LF, or before the end of the file,
  // belongs to the line end; a further CR is text, so "x\r\r\n" reads as "x\r".
  const Case cases[] = {
      {"LF lines", "a\nbb\n", {"a", "bb"}},
      {"CR LF lines", "a\r\nbb\r\n", {"a", "bb"}},
      {"last line without LF", "a\nbb", {"a", "bb"}},
      {"last line CR without LF", "a\r", {"a"}},
      {"empty file", "", {}},
      {"empty lines", "\n\n", {"", ""}},
      {"only one CR is a line end", "x\r\r\n", {"x\r"}},
      {"CR inside a line stays", "a\rb\n", {"a\rb"}},
      {"blanks kept", "  a  \n", {"  a  "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    spit(path("in.txt"), c.bytes);
    ASSERT_EQ(openAt(8, "in.txt", OpenStatus::Old, true, Access::Sequential, 0, true), 0);
    EXPECT_EQ(readAll(8), c.lines);
    std::string line = "unchanged";
    EXPECT_EQ(readLine(8, line), ios::kEndOfFile) << "end of file stays the end";
    EXPECT_EQ(closeUnit(8), 0);
  }
}

TEST_F(UnitFormattedTest, ManyLinesAcrossBufferBoundaries) {
  // Line I has I % 97 characters of a pattern; one line is longer than any buffer.
  auto lineText = [](int i) {
    std::string s(std::size_t(i % 97), ' ');
    for (std::size_t k = 0; k < s.size(); ++k) s[k] = char('A' + (i + int(k)) % 26);
    return s;
  };
  const int kLines = 300000;
  const std::string longLine(200000, 'L');
  std::string expected;
  ASSERT_EQ(openAt(9, "print.lis", OpenStatus::New), 0);
  for (int i = 0; i < kLines; ++i) {
    std::string s = i == kLines / 2 ? longLine : lineText(i);
    expected += s;
    expected += '\n';
    ASSERT_EQ(writeLine(9, s), 0) << "line " << i;
  }
  // Asked before the close: the size counts the lines written so far, including those the unit may
  // still hold in memory.
  EXPECT_EQ(unitFileSize(9), Int(expected.size()));
  ASSERT_EQ(closeUnit(9), 0);
  ASSERT_EQ(slurp(path("print.lis")), expected);

  ASSERT_EQ(openAt(9, "print.lis", OpenStatus::Old, true, Access::Sequential, 0, true), 0);
  std::string line;
  for (int i = 0; i < kLines; ++i) {
    ASSERT_EQ(readLine(9, line), 0) << "line " << i;
    ASSERT_EQ(line, i == kLines / 2 ? longLine : lineText(i)) << "line " << i;
  }
  EXPECT_EQ(readLine(9, line), ios::kEndOfFile);
}

// A rewind by itself cuts nothing: the three lines are still read after it. The cut comes with the
// next write. After "l1" has been read the position is byte 3, the write of "X" goes there, and l2
// and l3 are gone.
TEST_F(UnitFormattedTest, RewindAndWriteEndsTheFile) {
  ASSERT_EQ(openAt(10, "f.txt", OpenStatus::New), 0);
  for (const char* s : {"l1", "l2", "l3"}) ASSERT_EQ(writeLine(10, s), 0);
  ASSERT_EQ(rewindUnit(10), 0);
  EXPECT_EQ(readAll(10), (std::vector<std::string>{"l1", "l2", "l3"}));
  ASSERT_EQ(rewindUnit(10), 0);
  std::string line;
  ASSERT_EQ(readLine(10, line), 0);
  ASSERT_EQ(writeLine(10, "X"), 0) << "a write after a read replaces the rest of the file";
  ASSERT_EQ(rewindUnit(10), 0);
  EXPECT_EQ(readAll(10), (std::vector<std::string>{"l1", "X"}));
  ASSERT_EQ(closeUnit(10), 0);
  EXPECT_EQ(slurp(path("f.txt")), "l1\nX\n");
}

// The read stops at the end of the file without meeting an LF. The write has to supply that LF
// first, or the two lines would join into "ab".
TEST_F(UnitFormattedTest, WriteAfterALastLineWithoutLf) {
  spit(path("f.txt"), "a");
  ASSERT_EQ(openAt(10, "f.txt", OpenStatus::Old), 0);
  std::string line;
  ASSERT_EQ(readLine(10, line), 0);
  EXPECT_EQ(line, "a");
  ASSERT_EQ(writeLine(10, "b"), 0);
  ASSERT_EQ(closeUnit(10), 0);
  EXPECT_EQ(slurp(path("f.txt")), "a\nb\n");
}

TEST_F(UnitFormattedTest, BackspaceStepsBackOneLine) {
  const std::string longLine(20000, 'x');  // longer than the backward scan's chunk
  struct Case {
    const char* what;
    std::string bytes;
    int reads;       // lines read before backspacing
    int backspaces;
    const char* next;  // the line read afterwards
  };
  // The position is counted in lines that were really read. In the last case the third read meets
  // the end of the file and moves nothing, so one backspace goes back over "two". A backspace at
  // the start of the file stays there and still gives 0, which is why three of them after one read
  // end at "one".
  const Case cases[] = {
      {"after the last line", "one\ntwo\nthree\n", 3, 1, "three"},
      {"two back", "one\ntwo\nthree\n", 3, 2, "two"},
      {"back to the first", "one\ntwo\nthree\n", 2, 2, "one"},
      {"beyond the first stays there", "one\ntwo\n", 1, 3, "one"},
      {"at the start", "one\ntwo\n", 0, 1, "one"},
      {"last line without LF", "a\nb", 2, 1, "b"},
      {"CR LF lines", "a\r\nb\r\nc\r\n", 3, 2, "b"},
      {"empty lines", "\n\nz\n", 2, 1, ""},
      {"over a long line", "a\n" + longLine + "\nb\n", 3, 2, longLine.c_str()},
      {"after the end of file", "one\ntwo\n", 3, 1, "two"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    spit(path("b.txt"), c.bytes);
    ASSERT_EQ(openAt(11, "b.txt", OpenStatus::Old), 0);
    std::string line;
    // The status is left alone because one case reads past the end on purpose.
    for (int i = 0; i < c.reads; ++i) readLine(11, line);
    for (int i = 0; i < c.backspaces; ++i) ASSERT_EQ(backspaceUnit(11), 0);
    ASSERT_EQ(readLine(11, line), 0);
    EXPECT_EQ(line, c.next);
    ASSERT_EQ(closeUnit(11), 0);
    EXPECT_EQ(slurp(path("b.txt")), c.bytes) << "backspace and read change nothing";
  }
}

// Nothing is flushed between the writes and the backspace, so stepping back has to find the start
// of "3" although that line may not have reached the file yet. The new line then takes its place.
TEST_F(UnitFormattedTest, BackspaceAfterWriteReplacesTheLastLine) {
  ASSERT_EQ(openAt(12, "f.txt", OpenStatus::New), 0);
  for (const char* s : {"1", "2", "3"}) ASSERT_EQ(writeLine(12, s), 0);
  ASSERT_EQ(backspaceUnit(12), 0);
  ASSERT_EQ(writeLine(12, "X"), 0);
  ASSERT_EQ(closeUnit(12), 0);
  EXPECT_EQ(slurp(path("f.txt")), "1\n2\nX\n");
}

TEST_F(UnitFormattedTest, EndfileCutsAtThePosition) {
  spit(path("f.txt"), "1\n2\n3\n");
  ASSERT_EQ(openAt(13, "f.txt", OpenStatus::Old), 0);
  std::string line;
  // Reading "1" and its LF leaves the position at byte 2. The endfile cuts there, which gives the
  // size of 2 and makes the next read meet the end.
  ASSERT_EQ(readLine(13, line), 0);
  ASSERT_EQ(endfileUnit(13), 0);
  EXPECT_EQ(readLine(13, line), ios::kEndOfFile);
  EXPECT_EQ(unitFileSize(13), 2);
  ASSERT_EQ(closeUnit(13), 0);
  EXPECT_EQ(slurp(path("f.txt")), "1\n");
}

// A print file that the disk refuses says so once on the message sink (standard error), with
// its name and the system's reason, and the run knows its print was lost; another unit's
// failure is that unit's caller's to report.
TEST_F(UnitFormattedTest, FailedPrintFileWritesAreSaidOnce) {
  std::vector<std::string> boxes;
  // The sink keeps a reference to the local list, so it has to be taken off again before the list
  // goes out of scope.
  setMessageSink([&](std::string_view caption, std::string_view text) {
    boxes.push_back(std::string(caption) + ": " + std::string(text));
  });
  // The condition matches both files, though only unit 15 is watched. That is how the test shows
  // that the failure on unit 16 adds no message.
  unitWriteRefusal = [](std::string_view p) { return p.ends_with(".LIS"); };
  ASSERT_EQ(openAt(15, "PELMOX.LIS", OpenStatus::New), 0);
  ASSERT_EQ(openAt(16, "other.LIS", OpenStatus::New), 0);
  watchPrintUnit(15);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(writeLine(15, "a line of the print"), 0);
  // The writes before gave 0 because the lines were only gathered; the refusal shows when the
  // buffer is handed to the file. A later writeLine gives 0 again for the same reason.
  EXPECT_NE(flushUnit(15), 0);
  ASSERT_EQ(writeLine(15, "another line"), 0);
  ASSERT_EQ(writeLine(16, "not the print"), 0);
  closeAllUnits();
  unitWriteRefusal = nullptr;
  setMessageSink({});
  EXPECT_TRUE(printUnitFailed());
  // Two texts from one failure: the named cause, then what it means for the run. The second line
  // and the closing of both units meet the refusal again and add nothing.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], "PELMOX: *** ERROR *** The print file " + path("PELMOX.LIS") +
                          " could not be written: No space left on device.");
  EXPECT_EQ(boxes[1], "PELMOX: The print from this point on is lost; the run ends with status 2.");
  // The mark of a failed print stays after the units are closed, so it is cleared here by itself
  // to keep it from later tests.
  resetPrintUnitWatch();
  EXPECT_FALSE(printUnitFailed());
}

TEST_F(UnitFormattedTest, FlushMakesLinesVisible) {
  ASSERT_EQ(openAt(14, "f.txt", OpenStatus::New), 0);
  ASSERT_EQ(writeLine(14, "visible"), 0);
  ASSERT_EQ(flushUnit(14), 0);
  EXPECT_EQ(slurp(path("f.txt")), "visible\n");
  ASSERT_EQ(writeLine(14, "more"), 0);
  ASSERT_EQ(flushUnit(14), 0);
  EXPECT_EQ(slurp(path("f.txt")), "visible\nmore\n");
}

// ---------------------------------------------------------------------------------------------

TEST_F(UnitFormattedTest, ErrorTrailTakesTheLinesThatSayErrorOrError) {
  // A line holding "ERROR" or "Error" anywhere, and no other, counts as an error line (the
  // expected counts by reading the lines; each line goes alone, after a blank that closes any
  // passage).
  struct Case {
    const char* line;
    bool error;
  } cases[] = {{" *** ERROR RETURN FROM SVLH78", true},
               {"Error flag", true},
               {"   1.000E+03  2.000E-01  ERRORS", true},
               {"EERROR", true},
               {"EError at the end: Error", true},
               {"ERRO", false},
               {"EROR ERRR Erro", false},
               {"error in lower case", false},
               {"1.000E+03 -2.500E-04 E", false},
               {"E", false},
               {"", false}};
  resetErrorTrails();
  ASSERT_EQ(openAt(21, "trail.txt", OpenStatus::New), 0);
  watchErrorLines(21);
  // The count is compared after each line and runs on across the cases, so a line counted wrongly
  // shows at its own text. "EError at the end: Error" holds the word twice and adds one, since
  // lines are counted and not words.
  Int expected = 0;
  for (const Case& c : cases) {
    ASSERT_EQ(writeLine(21, " "), 0);
    ASSERT_EQ(writeLine(21, c.line), 0);
    if (c.error) ++expected;
    EXPECT_EQ(errorTrailOf(21).errorLines, expected) << c.line;
  }
  resetErrorTrails();
}

using UnitUnformattedTest = UnitFixture;

TEST_F(UnitUnformattedTest, RecordsAreFramedLittleEndian) {
  ASSERT_EQ(openAt(15, "r.bin", OpenStatus::New, false), 0);
  std::string big(70000, '\0');  // larger than a unit's read-ahead
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = char(i * 7 + 1);
  std::string huge(1200000, '\0');  // larger than its write-behind
  for (std::size_t i = 0; i < huge.size(); ++i) huge[i] = char(i * 5 + 3);
  // The sizes go from an empty record, which is a frame of 8 bytes, to one that no buffer of the
  // unit holds whole. The small record after the huge one checks that the order is kept when
  // gathered and large writes alternate.
  const std::vector<std::string> records = {"", "A", std::string(258, 'q'), big, huge, "tail"};
  for (const std::string& r : records) ASSERT_EQ(writeRecord(15, r.data(), r.size()), 0);
  ASSERT_EQ(flushUnit(15), 0);
  std::string expected;
  for (const std::string& r : records) expected += framed(r);
  const std::string bytes = slurp(path("r.bin"));
  ASSERT_EQ(bytes, expected);
  // The 258-byte record's length is 02 01 00 00, written the same on any machine.
  EXPECT_EQ(bytes.substr(8 + 9, 4), std::string("\x02\x01\x00\x00", 4));

  ASSERT_EQ(rewindUnit(15), 0);
  std::vector<unsigned char> got;
  for (const std::string& r : records) {
    ASSERT_EQ(readRecord(15, got), 0);
    EXPECT_EQ(std::string(got.begin(), got.end()), r) << "record of " << r.size() << " bytes";
  }
  EXPECT_EQ(readRecord(15, got), ios::kEndOfFile);

  // Backspace through the trailing lengths.
  ASSERT_EQ(backspaceUnit(15), 0);
  ASSERT_EQ(backspaceUnit(15), 0);
  ASSERT_EQ(backspaceUnit(15), 0);
  ASSERT_EQ(readRecord(15, got), 0);
  EXPECT_EQ(got.size(), big.size());
  ASSERT_EQ(backspaceUnit(15), 0);
  ASSERT_EQ(writeRecord(15, "new", 3), 0) << "replaces the big record and what follows";
  ASSERT_EQ(closeUnit(15), 0);
  EXPECT_EQ(slurp(path("r.bin")),
            framed("") + framed("A") + framed(std::string(258, 'q')) + framed("new"));
}

// Record K (0-based) of a run of equal records: BYTES bytes, each naming its record and place.
std::string patternRecord(int k, std::size_t bytes) {
  std::string r(bytes, '\0');
  for (std::size_t i = 0; i < bytes; ++i) r[i] = char((k * 31 + int(i) * 7 + 1) & 0xff);
  return r;
}

TEST_F(UnitUnformattedTest, RewrittenRecordsEndTheFileBeforeAnyFlush) {
  // Ten records, rewritten from record START by COUNT records of another size: reads, the
  // file's length and, after the flush, the file's bytes end with the last record written,
  // whatever the file held past it.
  struct Case {
    const char* what;
    int start, count;
    std::size_t bytes;
  };
  // A frame adds 8 bytes, so the first ten records take 10080. Two of 100 from the start leave 216
  // bytes, one of 10 after four old ones leaves 4 * 1008 + 18 = 4050, and three of 3000 after
  // eight old ones leave 8064 + 9024 = 17088. The ends thus fall both short of the old end and
  // past it.
  const Case cases[] = {
      {"shorter records from the start", 0, 2, 100},
      {"one short record in the middle", 4, 1, 10},
      {"longer records past the old end", 8, 3, 3000},
      {"records of the same size", 0, 10, 1000},
      {"one record larger than the write-behind", 1, 1, 1500000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(openAt(18, "w.bin", OpenStatus::Replace, false), 0);
    std::string expected;
    for (int k = 0; k < 10; ++k) {
      const std::string r = patternRecord(k, 1000);
      ASSERT_EQ(writeRecord(18, r.data(), r.size()), 0);
      if (k < c.start) expected += framed(r);
    }
    // The ten records must be in the file itself before the rewrite; only then are there old bytes
    // past the new end for the unit to hide and later cut off.
    ASSERT_EQ(flushUnit(18), 0);
    ASSERT_EQ(rewindUnit(18), 0);
    std::vector<unsigned char> got;
    for (int k = 0; k < c.start; ++k) ASSERT_EQ(readRecord(18, got), 0);
    for (int k = 0; k < c.count; ++k) {
      // Numbers from 100 on give other contents than the old records, so even in the case of equal
      // sizes an old record left in place would be noticed.
      const std::string r = patternRecord(100 + k, c.bytes);
      ASSERT_EQ(writeRecord(18, r.data(), r.size()), 0);
      expected += framed(r);
    }
    // Asked while the new records may still be in memory: the length is already that of the
    // rewritten file, not that of the longer file on disk.
    EXPECT_EQ(unitFileSize(18), Int(expected.size()));
    // Back over the last record written: it reads whole, and nothing follows it.
    ASSERT_EQ(backspaceUnit(18), 0);
    ASSERT_EQ(readRecord(18, got), 0);
    EXPECT_EQ(std::string(got.begin(), got.end()), patternRecord(100 + c.count - 1, c.bytes));
    EXPECT_EQ(readRecord(18, got), ios::kEndOfFile);
    ASSERT_EQ(flushUnit(18), 0);
    EXPECT_EQ(slurp(path("w.bin")), expected) << "flushed";
    ASSERT_EQ(closeUnit(18), 0);
    EXPECT_EQ(slurp(path("w.bin")), expected) << "closed";
  }
}

TEST_F(UnitFormattedTest, LinesRewrittenEndTheFileBeforeAnyFlush) {
  // A long text rewritten by a short one from its second line: read after a backspace, the
  // text ends with the last line written, though the file still holds the old bytes past it.
  ASSERT_EQ(openAt(19, "t.txt", OpenStatus::New), 0);
  for (int k = 0; k < 2000; ++k) ASSERT_EQ(writeLine(19, "old line " + std::to_string(k)), 0);
  ASSERT_EQ(flushUnit(19), 0);
  ASSERT_EQ(rewindUnit(19), 0);
  std::string line;
  ASSERT_EQ(readLine(19, line), 0);
  ASSERT_EQ(writeLine(19, "new"), 0);
  ASSERT_EQ(backspaceUnit(19), 0);
  EXPECT_EQ(readAll(19), std::vector<std::string>{"new"});
  ASSERT_EQ(closeUnit(19), 0);
  EXPECT_EQ(slurp(path("t.txt")), "old line 0\nnew\n");
}

TEST_F(UnitUnformattedTest, DamagedFramesAreRefused) {
  struct Case {
    const char* what;
    std::string bytes;
    int expected;  // status of the first read
  };
  // Only a file with no bytes left is an end of file; a frame that begins and does not hold
  // together is an error. In the big-endian case the bytes 00 00 00 03 are read as 0x03000000,
  // about 50 million, in a file of 11 bytes. The strings holding zero bytes carry their length,
  // since a plain literal would end at the first zero.
  const Case cases[] = {
      {"empty file", "", ios::kEndOfFile},
      {"good record", framed("xyz"), 0},
      {"length cut short", std::string("\x05\x00", 2), ios::kIllegalUnformatted},
      {"huge length", le32(0xFFFFFFF0u) + "abcd", ios::kIllegalUnformatted},
      {"length beyond the file", le32(0x7FFFFFFFu) + std::string(100, 'z'),
       ios::kIllegalUnformatted},
      {"trailing length differs", le32(3) + "xyz" + le32(4), ios::kIllegalUnformatted},
      {"trailing length missing", le32(3) + "xyz", ios::kIllegalUnformatted},
      {"trailing length cut short", le32(3) + "xyz" + std::string("\x03\x00", 2),
       ios::kIllegalUnformatted},
      {"big-endian length", std::string("\x00\x00\x00\x03", 4) + "xyz" +
                                std::string("\x00\x00\x00\x03", 4),
       ios::kIllegalUnformatted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    spit(path("bad.bin"), c.bytes);
    ASSERT_EQ(openAt(16, "bad.bin", OpenStatus::Old, false, Access::Sequential, 0, true), 0);
    std::vector<unsigned char> got;
    EXPECT_EQ(readRecord(16, got), c.expected);
    // The length in the file has to be compared with the bytes that are there before the vector is
    // sized by it. Otherwise a few damaged bytes could ask for gigabytes, as the length 0x7FFFFFFF
    // would.
    EXPECT_LE(got.size(), c.bytes.size()) << "no allocation beyond the file";
    ASSERT_EQ(closeUnit(16), 0);
  }
}

TEST_F(UnitUnformattedTest, BackspaceOverADamagedTrailer) {
  struct Case {
    const char* what;
    std::string bytes;
    int expected;
  };
  // A step back trusts the trailing length only as far as the file bears it out. A trailer of 1000
  // would lead to before the start of an 11-byte file. A trailer of 3 leads back 3 + 8 = 11 bytes
  // to the header, which says 2 and so contradicts it. Three bytes in total cannot hold even the
  // two lengths of an empty record.
  const Case cases[] = {
      {"trailer longer than the file", le32(3) + "xyz" + le32(1000), ios::kIllegalUnformatted},
      {"trailer and header differ", le32(2) + "xyz" + le32(3), ios::kIllegalUnformatted},
      {"file shorter than a frame", "abc", ios::kIllegalUnformatted},
      {"sound record", framed("xyz"), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    spit(path("bad.bin"), c.bytes);
    // Opened with append, so that the position is behind the last byte and the backspace meets the
    // trailer first, without a read before it. Append goes together with read-only here because it
    // only sets the position.
    ASSERT_EQ(openAt(17, "bad.bin", OpenStatus::Old, false, Access::Sequential, 0, true, true),
              0);
    EXPECT_EQ(backspaceUnit(17), c.expected);
    ASSERT_EQ(closeUnit(17), 0);
  }
}

TEST_F(UnitUnformattedTest, SplitReadsOfRecordsMatchTheRecordsOneByOne) {
  // 600 records are more than one scatter transfer takes; the records are still in the unit's
  // write buffer when they are read.
  constexpr int kCount = 600;
  // A record of 40 bytes is parted into its first 8 and the other 32. The call puts the first
  // parts of all records next to each other in one array and the rest in another, leaving the
  // lengths of the frames out.
  constexpr std::size_t kBytes = 40, kHead = 8;
  ASSERT_EQ(openAt(18, "s.bin", OpenStatus::New, false), 0);
  for (int k = 0; k < kCount; ++k) {
    const std::string r = patternRecord(k, kBytes);
    ASSERT_EQ(writeRecord(18, r.data(), r.size()), 0);
  }
  ASSERT_EQ(writeRecord(18, "tail", 4), 0);
  ASSERT_EQ(rewindUnit(18), 0);
  std::vector<unsigned char> got;
  ASSERT_EQ(readRecord(18, got), 0);  // the split read starts at record 2

  struct Case {
    const char* what;
    int count;
    std::size_t head;
  };
  // The two extremes leave one of the arrays empty: with a head of 0 the whole record goes to the
  // data, with a head of 40 to the heads. The counts stop at kCount - 1 because the first record
  // has been read already.
  const Case cases[] = {{"heads and bodies", kCount - 1, kHead},
                        {"bodies only", kCount - 1, 0},
                        {"heads only", 5, kBytes},
                        {"one record", 1, kHead}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Filled with '?' so that a place the call does not reach stays visible in the comparison.
    std::string heads(std::size_t(c.count) * c.head, '?');
    std::string data(std::size_t(c.count) * (kBytes - c.head), '?');
    ASSERT_EQ(peekSplitRecords(18, c.count, kBytes, c.head, heads.data(), data.data()), 0);
    std::string wantHeads, wantData;
    // Starts at 1 since record 0 was consumed by the read above. Each case starts there again,
    // which works only because peeking does not move the unit.
    for (int k = 1; k <= c.count; ++k) {
      const std::string r = patternRecord(k, kBytes);
      wantHeads += r.substr(0, c.head);
      wantData += r.substr(c.head);
    }
    EXPECT_EQ(heads, wantHeads);
    EXPECT_EQ(data, wantData);
  }
  // Peeking left the position alone; skipping moves past the records as reads would.
  ASSERT_EQ(skipRecords(18, kCount - 1, kBytes), 0);
  ASSERT_EQ(readRecord(18, got), 0);
  EXPECT_EQ(std::string(got.begin(), got.end()), "tail");
  EXPECT_EQ(readRecord(18, got), ios::kEndOfFile);
  ASSERT_EQ(closeUnit(18), 0);
}

TEST_F(UnitUnformattedTest, SplitReadsRefuseOtherRecordsAndLeaveThePosition) {
  const std::string good = framed(patternRecord(0, 16)) + framed(patternRecord(1, 16));
  struct Case {
    const char* what;
    std::string bytes;
    int count;
    int expected;
  };
  // Three frames of 16 bytes need 3 * 24 = 72 bytes, and the status follows from what is there.
  // With 48 or 68 bytes left the request meets the end of the file. With 72 or more the frames are
  // there to be compared, and a wrong length in front or behind is an illegal record. The record
  // cut short gives exactly 72 bytes, but text stands where its trailing length belongs.
  const Case cases[] = {
      {"sound records", good + framed(patternRecord(2, 16)), 3, 0},
      {"a shorter record", good + framed(std::string(12, 'x')) + framed(patternRecord(3, 16)), 3,
       ios::kIllegalUnformatted},
      {"a shorter last record", good + framed(std::string(12, 'x')), 3, ios::kEndOfFile},
      {"a trailer that differs", good + le32(16) + std::string(16, 'x') + le32(17), 3,
       ios::kIllegalUnformatted},
      {"fewer records than asked", good, 3, ios::kEndOfFile},
      {"a record cut short at the end", good + le32(16) + std::string(20, 'x'), 3,
       ios::kIllegalUnformatted},
      {"a record of another length that fills the rest", good + framed(std::string(24, 'x')), 3,
       ios::kIllegalUnformatted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    spit(path("bad.bin"), c.bytes);
    ASSERT_EQ(openAt(19, "bad.bin", OpenStatus::Old, false, Access::Sequential, 0, true), 0);
    // 4 bytes of head and 12 of data for each of the 16-byte records asked for.
    std::string heads(std::size_t(c.count) * 4, '\0'), data(std::size_t(c.count) * 12, '\0');
    EXPECT_EQ(peekSplitRecords(19, c.count, 16, 4, heads.data(), data.data()), c.expected);
    std::vector<unsigned char> got;
    // Holds after the successful peek as well as after the refused ones, so a caller can fall back
    // to reading record by record.
    ASSERT_EQ(readRecord(19, got), 0) << "the position stays at the first record";
    EXPECT_EQ(std::string(got.begin(), got.end()), patternRecord(0, 16));
    ASSERT_EQ(closeUnit(19), 0);
  }
  // The unit was closed in the loop, so the status comes back before the null arrays matter.
  EXPECT_EQ(peekSplitRecords(19, 1, 16, 4, nullptr, nullptr), ios::kNotOpen);
}

// ---------------------------------------------------------------------------------------------

using UnitDirectTest = UnitFixture;

TEST_F(UnitDirectTest, RecordsHolesAndLimits) {
  ASSERT_EQ(openAt(25, "d.bin", OpenStatus::New, false, Access::Direct, 16), 0);
  // Record 3 is the first one written. It starts at byte 32 and is filled up to its 16 bytes, so
  // the file's length is 48 at once, although only 5 bytes were given.
  ASSERT_EQ(writeDirect(25, 3, "ABCDE", 5), 0);
  EXPECT_EQ(unitFileSize(25), 48);
  char rec[16];
  struct Case {
    const char* what;
    Int rec;
    int expected;
    std::string content;  // of a successful read
  };
  // Two kinds of refusal: a record number that is possible but past the end meets the end of the
  // file, while one below 1, or so large that its offset cannot be expressed, is outside the
  // range. The largest Int times 16 would overflow, so the number has to be judged before the
  // offset is computed.
  const Case cases[] = {
      {"hole before the record", 1, 0, std::string(16, '\0')},
      {"second hole", 2, 0, std::string(16, '\0')},
      {"written record, zero-filled", 3, 0, "ABCDE" + std::string(11, '\0')},
      {"beyond the end", 4, ios::kEndOfFile, ""},
      {"far beyond the end", 1000000, ios::kEndOfFile, ""},
      {"record zero", 0, ios::kRecordOutsideRange, ""},
      {"negative record", -1, ios::kRecordOutsideRange, ""},
      {"offset past any file", std::numeric_limits<Int>::max(), ios::kRecordOutsideRange, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The marker shows that the zeros of a hole were put there by the read and were not in the
    // array before.
    std::memset(rec, '#', sizeof rec);
    EXPECT_EQ(readDirect(25, c.rec, rec, sizeof rec), c.expected);
    if (c.expected == 0) {
      EXPECT_EQ(std::string(rec, sizeof rec), c.content);
    }
  }
  EXPECT_EQ(writeDirect(25, 0, "x", 1), ios::kRecordOutsideRange);
  EXPECT_EQ(writeDirect(25, std::numeric_limits<Int>::max(), "x", 1), ios::kRecordOutsideRange);
  // A record may be given fewer bytes than its length but not more; the 17th byte would fall into
  // the next record. The temporary string lives until the call has ended, so passing its data is
  // valid.
  EXPECT_EQ(writeDirect(25, 1, std::string(17, 'y').data(), 17),
            ios::kInconsistentRecordLength);
  char big[17];
  EXPECT_EQ(readDirect(25, 1, big, sizeof big), ios::kInconsistentRecordLength);
  // A shorter read takes the record's first bytes.
  char head[3];
  ASSERT_EQ(readDirect(25, 3, head, 3), 0);
  EXPECT_EQ(std::string(head, 3), "ABC");
  // Rewriting a record with fewer bytes zero-fills it again.
  ASSERT_EQ(writeDirect(25, 3, "zz", 2), 0);
  ASSERT_EQ(closeUnit(25), 0);
  // The "CDE" of the earlier text is gone: the shorter write sets the rest of its record to zeros
  // and does not leave the old bytes there.
  EXPECT_EQ(slurp(path("d.bin")), std::string(32, '\0') + "zz" + std::string(14, '\0'));

  ASSERT_EQ(openAt(25, "d.bin", OpenStatus::Old, false, Access::Direct, 16, true), 0);
  ASSERT_EQ(readDirect(25, 3, rec, sizeof rec), 0);
  EXPECT_EQ(std::string(rec, 2), "zz");
  EXPECT_EQ(readDirect(25, 4, rec, sizeof rec), ios::kEndOfFile);
}

TEST_F(UnitDirectTest, ManyRecordsInAnyOrder) {
  const Int kRecl = 100, kRecords = 5000;
  // Each record carries its own number in disguise: record 1 begins with 7919, is filled with dots
  // and ends in 'b'. A record that lands in another's place therefore differs at both ends.
  auto recordText = [&](Int r) {
    std::string s(std::size_t(kRecl), '.');
    std::string n = std::to_string(r * 7919);
    s.replace(0, n.size(), n);
    s.back() = char('a' + r % 26);
    return s;
  };
  ASSERT_EQ(openAt(26, "many.bin", OpenStatus::New, true, Access::Direct, kRecl), 0);
  // Odd records ascending, then even ones descending: gathered and scattered writes.
  for (Int r = 1; r <= kRecords; r += 2)
    ASSERT_EQ(writeDirect(26, r, recordText(r).data(), std::size_t(kRecl)), 0) << r;
  for (Int r = kRecords; r >= 2; r -= 2)
    ASSERT_EQ(writeDirect(26, r, recordText(r).data(), std::size_t(kRecl)), 0) << r;
  std::string rec(std::size_t(kRecl), ' ');
  // Reads backwards in steps of three, which alternates between records of the ascending and of
  // the descending pass. The records passed over are covered by the comparison of the whole file
  // below.
  for (Int r = kRecords; r >= 1; r -= 3) {
    ASSERT_EQ(readDirect(26, r, rec.data(), rec.size()), 0) << r;
    ASSERT_EQ(rec, recordText(r)) << r;
  }
  ASSERT_EQ(closeUnit(26), 0);
  std::string expected;
  for (Int r = 1; r <= kRecords; ++r) expected += recordText(r);
  EXPECT_EQ(slurp(path("many.bin")), expected);
}

TEST_F(UnitDirectTest, RunsOfRecordsComeInOneTransferAsTheRecordsOneByOne) {
  const Int kRecl = 100, kRecords = 3000;
  auto recordText = [&](Int r) {
    std::string s(std::size_t(kRecl), '-');
    const std::string n = std::to_string(r * 104729);
    s.replace(0, n.size(), n);
    s.back() = char('A' + r % 26);
    return s;
  };
  ASSERT_EQ(openAt(28, "runs.bin", OpenStatus::New, true, Access::Direct, kRecl), 0);
  // The last records are still in the write buffer when the runs are read.
  for (Int r = 1; r <= kRecords; ++r)
    ASSERT_EQ(writeDirect(28, r, recordText(r).data(), std::size_t(kRecl)), 0) << r;
  struct Case {
    const char* what;
    Int rec, count;
    int expected;
  } cases[] = {
      {"three records through the unit's buffer", 5, 3, 0},
      {"a run larger than the buffer", 17, 1000, 0},
      {"the whole file", 1, kRecords, 0},
      {"the last record, still being written", kRecords, 1, 0},
      {"no record", 9, 0, 0},
      {"a run one record past the end", kRecords - 9, 11, ios::kEndOfFile},
      {"a run starting past the end", kRecords + 1, 1, ios::kEndOfFile},
      {"record zero", 0, 2, ios::kRecordOutsideRange},
      {"a run longer than any file", 1, std::numeric_limits<Int>::max() / 50, ios::kRecordOutsideRange},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A refused run gets only 16 bytes of room: the size it asks for may not even be computable,
    // and the call must not hand over the records that do exist before it refuses.
    const std::size_t bytes = c.expected == 0 ? std::size_t(c.count * kRecl) : 16;
    std::string run(bytes, '#');
    EXPECT_EQ(readDirectRecords(28, c.rec, c.count, run.data()), c.expected);
    if (c.expected == 0) {
      std::string expected;
      for (Int r = c.rec; r < c.rec + c.count; ++r) expected += recordText(r);
      EXPECT_TRUE(run == expected) << "the run differs from its records read one by one";
    }
  }
  ASSERT_EQ(closeUnit(28), 0);
  char rec[4];
  EXPECT_EQ(readDirectRecords(28, 1, 1, rec), ios::kNotOpen);
}

TEST_F(UnitDirectTest, RunsOfRecordsSeeWhatAnotherWriterChangedOrAdded) {
  ASSERT_EQ(openAt(29, "shared.bin", OpenStatus::New, true, Access::Direct, 16), 0);
  for (Int r = 1; r <= 4; ++r) ASSERT_EQ(writeDirect(29, r, std::string(16, char('0' + r)).data(), 16), 0);
  char rec[16];
  ASSERT_EQ(readDirect(29, 1, rec, sizeof rec), 0);  // the unit's buffer now holds the file
  {
    // Another writer of the same file: record 2 changed, record 5 added at the end.
    std::fstream f(path("shared.bin"), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(16);
    f << std::string(16, 'x');
    f.seekp(64);
    f << std::string(16, 'y');
  }
  std::string run(32, '#');
  ASSERT_EQ(readDirectRecords(29, 2, 1, run.data()), 0);
  EXPECT_EQ(run.substr(0, 16), std::string(16, 'x')) << "read from the file, not the buffer";
  // Contents and length are treated differently: a changed record is seen at once, but an added
  // one stays out of reach until the unit has asked for the file's length again, which
  // refreshedUnitFileSize does below.
  EXPECT_EQ(readDirectRecords(29, 5, 1, run.data()), ios::kEndOfFile)
      << "the unit's length is the one it knew";
  struct Case {
    const char* what;
    int unit;
    Int expected;
  } cases[] = {
      {"the length another writer left", 29, 80},
      {"a unit that is not open", 31, -1},
      {"the console", 6, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(refreshedUnitFileSize(c.unit), c.expected) << c.what;
  ASSERT_EQ(readDirectRecords(29, 4, 2, run.data()), 0);
  EXPECT_EQ(run, std::string(16, '4') + std::string(16, 'y'));
  // A record of this unit's own still in its write buffer is counted (and written first).
  ASSERT_EQ(writeDirect(29, 6, "zz", 2), 0);
  // Record 6 ends at byte 96. The look at the file behind it shows that the size was not merely
  // added up: asking for it wrote the waiting record, zeros included.
  EXPECT_EQ(refreshedUnitFileSize(29), 96);
  EXPECT_EQ(slurp(path("shared.bin")).substr(80), "zz" + std::string(14, '\0'));
  ASSERT_EQ(closeUnit(29), 0);
}

TEST_F(UnitDirectTest, ShortLastRecordReadsAsZerosBeyondTheFile) {
  // 19 bytes: one whole record and 3 bytes of the second. A record that has at least begun is
  // read, with zeros for what is not there; record 3 would begin at byte 32 and meets the end of
  // the file.
  spit(path("short.bin"), std::string(16, 'a') + "bbb");
  ASSERT_EQ(openAt(27, "short.bin", OpenStatus::Old, false, Access::Direct, 16, true), 0);
  char rec[16];
  ASSERT_EQ(readDirect(27, 2, rec, sizeof rec), 0);
  EXPECT_EQ(std::string(rec, sizeof rec), "bbb" + std::string(13, '\0'));
  EXPECT_EQ(readDirect(27, 3, rec, sizeof rec), ios::kEndOfFile);
}

// ---------------------------------------------------------------------------------------------

// Points descriptor FD at the file PATH for the lifetime of the object.
class FdRedirect {
 public:
  FdRedirect(int fd, const std::string& path, int flags) : fd_(fd) {
    // Text still in stdout's buffer belongs to the old target and has to leave before the
    // descriptor is turned, or it would end up in the test's file. The duplicate keeps the old
    // target open, for dup2 closes what the descriptor held.
    std::fflush(stdout);
    saved_ = ::dup(fd);
    int f = ::open(path.c_str(), flags, 0644);
    ::dup2(f, fd);
    ::close(f);
  }
  ~FdRedirect() {
    // The reverse order of the constructor: what was printed meanwhile goes to the test's file
    // first, then the old target returns. The end-of-file mark of stdin belongs to the stream and
    // not to the descriptor, so it has to be cleared by itself or later reads of stdin would stop
    // at once.
    std::fflush(stdout);
    ::dup2(saved_, fd_);
    ::close(saved_);
    std::clearerr(stdin);
  }

 private:
  int fd_;
  // A descriptor owned by the object and closed by the destructor after it has been put back.
  int saved_;
};

using UnitConsoleTest = UnitFixture;

TEST_F(UnitConsoleTest, UnitSixWritesStandardOutputUntilOpened) {
  UnitInquiry q = inquireUnit(6);
  EXPECT_TRUE(q.open);
  EXPECT_EQ(q.file, "");
  {
    // The scope ends before the file is read, so that the redirection is undone and its output
    // flushed by then.
    FdRedirect out(1, path("stdout.txt"), O_WRONLY | O_CREAT | O_TRUNC);
    ASSERT_EQ(writeLine(6, "to the console"), 0);
    ASSERT_EQ(flushUnit(6), 0);
    ASSERT_EQ(openAt(6, "six.txt", OpenStatus::New), 0);
    ASSERT_EQ(writeLine(6, "to the file"), 0);
    // Closing the file gives unit 6 back to standard output rather than leaving it closed, so the
    // next line goes to the console's text behind the first one.
    ASSERT_EQ(closeUnit(6), 0);
    ASSERT_EQ(writeLine(6, "console again"), 0);
    ASSERT_EQ(flushUnit(6), 0);
    // The console takes no positioning and no binary records.
    EXPECT_EQ(rewindUnit(6), 0);
    EXPECT_EQ(backspaceUnit(6), 0);
    EXPECT_EQ(writeRecord(6, "x", 1), ios::kMixedAccess);
    std::string line;
    EXPECT_EQ(readLine(6, line), ios::kReadError);
  }
  EXPECT_EQ(slurp(path("stdout.txt")), "to the console\nconsole again\n");
  EXPECT_EQ(slurp(path("six.txt")), "to the file\n");
}

TEST_F(UnitConsoleTest, UnitFiveReadsStandardInputUntilOpened) {
  spit(path("stdin.txt"), "first\r\nsecond\n");
  spit(path("five.txt"), "from file\n");
  {
    FdRedirect in(0, path("stdin.txt"), O_RDONLY);
    std::string line;
    ASSERT_EQ(readLine(5, line), 0);
    EXPECT_EQ(line, "first");
    ASSERT_EQ(openAt(5, "five.txt", OpenStatus::Old), 0);
    ASSERT_EQ(readLine(5, line), 0);
    EXPECT_EQ(line, "from file");
    ASSERT_EQ(closeUnit(5), 0);
    // The console is taken up where it was left: the line after "first" has neither been lost nor
    // read again while the unit was on a file.
    ASSERT_EQ(readLine(5, line), 0);
    EXPECT_EQ(line, "second");
    EXPECT_EQ(readLine(5, line), ios::kEndOfFile);
    EXPECT_EQ(writeLine(5, "x"), ios::kWriteToReadOnly);
  }
  EXPECT_TRUE(inquireUnit(5).readOnly);
}

// ---------------------------------------------------------------------------------------------

using UnitFormatTest = UnitFixture;

TEST_F(UnitFormatTest, FormattedTransfersThroughTheEngine) {
  ASSERT_EQ(openAt(41, "fmt.txt", OpenStatus::New), 0);
  const std::string name = "ABCD";
  const Int n = 42;
  std::vector<FmtItem> items{FmtItem(name), FmtItem(n)};
  // A4 gives "ABCD" and I5 the number in five places, "   42", which makes the first line of the
  // file.
  ASSERT_EQ(writeUnit(41, "(A4,I5)", items), 0);
  const Int a = 1, b = -2, c = 3;
  std::vector<FmtItem> three{FmtItem(a), FmtItem(b), FmtItem(c)};
  ASSERT_EQ(writeUnit(41, "(I3)", three), 0) << "format reversion: one record per item";
  ASSERT_EQ(flushUnit(41), 0);
  EXPECT_EQ(slurp(path("fmt.txt")), "ABCD   42\n  1\n -2\n  3\n");

  ASSERT_EQ(rewindUnit(41), 0);
  std::string readName(4, ' ');
  Int readN = 0;
  // The items refer to the variables, and the read stores through them, so the variables must live
  // as long as the list.
  std::vector<FmtItem> in{FmtItem(readName), FmtItem(readN)};
  ASSERT_EQ(readUnit(41, "(A4,I5)", in), 0);
  EXPECT_EQ(readName, "ABCD");
  EXPECT_EQ(readN, 42);
  Int x = 0, y = 0, z = 0;
  std::vector<FmtItem> in3{FmtItem(x), FmtItem(y), FmtItem(z)};
  ASSERT_EQ(readUnit(41, "(I3)", in3), 0) << "one record per item";
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, -2);
  EXPECT_EQ(z, 3);
  // The file held four records, one from the first write and three from the second, and the two
  // reads have used them up.
  EXPECT_EQ(readUnit(41, "(I3)", in3), ios::kEndOfFile);

  ASSERT_EQ(openAt(42, "u.bin", OpenStatus::New, false), 0);
  EXPECT_EQ(writeUnit(42, "(I3)", three), ios::kMixedAccess);
  EXPECT_EQ(readUnit(42, "(I3)", in3), ios::kMixedAccess);
  EXPECT_EQ(writeUnit(43, "(I3)", three), ios::kNotOpen);
  // The unit is open and fits the transfer, so the missing closing parenthesis is the only thing
  // left to refuse.
  EXPECT_EQ(writeUnit(41, "(I3", three), ios::kFormatSyntax);
}

}  // namespace
}  // namespace pelmox

namespace pelmox {
namespace {

using UnitHoldTest = UnitFixture;

// The same writes on a formatted, an unformatted and a direct unit, made at once in folder A and
// held and released in folder B, leave the same bytes; held, nothing reaches the files, and a
// dropped hold writes nothing. The expected bytes are those of the writes made directly.
TEST_F(UnitHoldTest, ReleasedWritesEqualDirectOnesAndDroppedOnesVanish) {
  // The same three unit numbers serve each tag. Opening a unit that is open closes it first, so
  // the files of one tag are finished when the next set is opened.
  auto openThree = [&](const std::string& tag) {
    ASSERT_EQ(openAt(11, tag + ".txt", OpenStatus::Replace), 0);
    ASSERT_EQ(openAt(12, tag + ".bin", OpenStatus::Replace, false), 0);
    ASSERT_EQ(openAt(13, tag + ".dir", OpenStatus::Replace, false, Access::Direct, 8), 0);
  };
  // The slash in the format starts a new record, so this one call makes two lines: " N =  42" with
  // I4 and " X =  1.50" with F6.2. The direct write goes to record 2 and leaves the 8 bytes of
  // record 1 as a hole.
  auto writeAll = [] {
    const Real x = 1.5;
    const Int n = 42;
    const FmtItem items[] = {FmtItem(n), FmtItem(x)};
    EXPECT_EQ(writeLine(11, " FIRST LINE"), 0);
    EXPECT_EQ(writeUnit(11, "(' N =',I4,/,' X =',F6.2)", items), 0);
    EXPECT_EQ(writeRecord(12, "abcdef", 6), 0);
    EXPECT_EQ(writeDirect(13, 2, "12345678", 8), 0);
    EXPECT_EQ(writeLine(11, " LAST LINE"), 0);
  };
  openThree("a");
  writeAll();
  {
    openThree("b");
    UnitWritesHeld held;
    writeAll();
    // The six are the first line, the two of the format, the unformatted record, the direct record
    // and the last line; one hold gathers the writes of different units.
    EXPECT_EQ(held.held(), 6);  // the formatted write held as its two lines
    // A flush during the hold succeeds but does not let the held lines through, as the empty file
    // shows.
    ASSERT_EQ(flushUnit(11), 0);
    EXPECT_EQ(slurp(path("b.txt")), "");
    held.release();
    EXPECT_EQ(held.held(), 0);
  }
  {
    openThree("c");
    UnitWritesHeld held;
    writeAll();
    held.drop();
    // Dropping discards what was held up to then and nothing after it: this line still arrives,
    // and it is the whole of c.txt.
    EXPECT_EQ(writeLine(11, " AFTER THE DROP"), 0);
  }
  closeAllUnits();
  EXPECT_EQ(slurp(path("a.txt")), " FIRST LINE\n N =  42\n X =  1.50\n LAST LINE\n");
  for (const char* ext : {".txt", ".bin", ".dir"})
    EXPECT_EQ(slurp(path(std::string("b") + ext)), slurp(path(std::string("a") + ext))) << ext;
  EXPECT_EQ(slurp(path("c.txt")), " AFTER THE DROP\n");
  EXPECT_EQ(slurp(path("c.bin")), "");
}

// A hold keeps only its own thread's writes: a line written meanwhile on another thread lands
// at once, before the held ones.
TEST_F(UnitHoldTest, AnotherThreadWritesThrough) {
  ASSERT_EQ(openAt(11, "t.txt", OpenStatus::Replace), 0);
  {
    UnitWritesHeld held;
    EXPECT_EQ(writeLine(11, " HELD"), 0);
    std::thread other([] { EXPECT_EQ(writeLine(11, " OTHER THREAD"), 0); });
    // Waiting for the other thread before the release fixes the order, so the result does not
    // depend on timing. The count of 1 shows that the other thread's line did not enter this hold.
    other.join();
    EXPECT_EQ(held.held(), 1);
    held.release();
  }
  closeAllUnits();
  EXPECT_EQ(slurp(path("t.txt")), " OTHER THREAD\n HELD\n");
}

}  // namespace
}  // namespace pelmox
