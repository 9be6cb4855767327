// Tests of the numbered units' write-behind: the same script of writes, rewinds, backspaces,
// rewrites, cuts and reads, on sequential formatted, sequential unformatted and direct-access
// units, run with the writer thread (slowed down, so that an operation that did not wait for it
// would see the file short) and with plain writes, gives the same statuses, the same bytes read
// back by every route and the same files; and a write that fails on the writer thread (a full
// device, a file-size limit in a child process) is named and turns into the status that the
// unit's caller sees.
#include "platform/unit_write_behind.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/temporary_folder.hpp"
#include "platform/failed_writes.hpp"
#include "platform/io_status.hpp"
#include "platform/message_box.hpp"
#include "platform/units.hpp"

namespace pelmox {
namespace {

namespace fs = std::filesystem;

std::string slurp(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string digest(std::string_view bytes) {
  return std::to_string(bytes.size()) + "/" + std::to_string(std::hash<std::string_view>{}(bytes));
}

// The bytes of record or line I of the script: lengths and contents vary with I.
std::string pattern(int i, std::size_t length) {
  std::string s(length, ' ');
  for (std::size_t k = 0; k < length; ++k) s[k] = char('A' + (std::size_t(i) * 7 + k * 13) % 26);
  return s;
}

class UnitWriteBehind : public ::testing::Test {
 protected:
  void SetUp() override { resetUnits(); }
  void TearDown() override {
    resetUnits();
    unitWriteBehindStarts = nullptr;
    unitWritesBehind = true;
    setMessageSink({});
  }

  // Runs the script in DIR and gives its transcript: each operation's status and what it read,
  // in order. Every file the script leaves is compared by the caller.
  static std::vector<std::string> script(const fs::path& dir) {
    std::vector<std::string> t;
    auto note = [&](const std::string& what, const std::string& value) {
      t.push_back(what + ": " + value);
    };
    auto st = [&](const std::string& what, int status) { note(what, std::to_string(status)); };
    auto open = [&](int unit, const std::string& name, bool formatted, Access access, Int recl,
                    bool readOnly = false) {
      UnitOpen o;
      o.file = (dir / name).string();
      o.status = readOnly ? OpenStatus::Old : OpenStatus::Replace;
      o.formatted = formatted;
      o.access = access;
      o.recl = recl;
      o.readOnly = readOnly;
      st("open " + std::to_string(unit) + " " + name, openUnit(unit, o));
    };
    auto lines = [&](int unit, int from, int count) {
      int bad = 0;
      for (int i = from; i < from + count; ++i)
        bad += writeLine(unit, pattern(i, std::size_t(20 + i % 117))) != 0;
      st("lines " + std::to_string(from) + "+" + std::to_string(count), bad);
    };
    auto readLines = [&](int unit, int count, const std::string& what) {
      std::string all, line;
      int s = 0, n = 0;
      while (n < count && (s = readLine(unit, line)) == 0) {
        all += line + "\n";
        ++n;
      }
      note(what, digest(all) + " lines " + std::to_string(n) + " last " + std::to_string(s));
    };

    // Formatted sequential: several gather buffers, a look by another route after a flush,
    // backspaces and a rewrite that ends the file, a read after a rewind, a cut by endfile.
    open(21, "print.txt", true, Access::Sequential, 0);
    lines(21, 0, 40000);
    note("size 21", std::to_string(unitFileSize(21)));
    st("flush 21", flushUnit(21));
    note("print.txt after flush", digest(slurp((dir / "print.txt").string())));
    lines(21, 40000, 20000);
    for (int k = 0; k < 3; ++k) st("backspace 21", backspaceUnit(21));
    st("rewrite 21", writeLine(21, "rewritten over three lines"));
    lines(21, 60000, 15000);
    // A second unit opened on the file meanwhile sees what the first one handed to it.
    open(25, "print.txt", true, Access::Sequential, 0, true);
    readLines(25, 1 << 30, "print.txt by unit 25");
    st("close 25", closeUnit(25));
    st("rewind 21", rewindUnit(21));
    readLines(21, 100, "first lines of 21");
    lines(21, 75000, 30000);
    note("refreshed size 21", std::to_string(refreshedUnitFileSize(21)));
    for (int k = 0; k < 5; ++k) st("backspace 21", backspaceUnit(21));
    st("endfile 21", endfileUnit(21));
    st("rewind 21", rewindUnit(21));
    readLines(21, 1 << 30, "all lines of 21");

    // Unformatted sequential: records small and large (one beyond a gather buffer), backspaces
    // over them, a rewrite, a read of everything after a rewind.
    open(22, "records.bin", false, Access::Sequential, 0);
    int bad = 0;
    for (int i = 0; i < 60; ++i) {
      const std::size_t n = i == 17 ? (std::size_t{3} << 19) : std::size_t(100 + (i * 5011) % 300000);
      const std::string r = pattern(i, n);
      bad += writeRecord(22, r.data(), r.size()) != 0;
    }
    st("records 22", bad);
    std::vector<unsigned char> rec;
    for (int k = 0; k < 2; ++k) st("backspace 22", backspaceUnit(22));
    st("read 22", readRecord(22, rec));
    note("record read", digest(std::string_view(reinterpret_cast<const char*>(rec.data()), rec.size())));
    const std::string again = pattern(99, 200000);
    for (int k = 0; k < 12; ++k) bad += writeRecord(22, again.data(), again.size()) != 0;
    st("rewrites 22", bad);
    st("rewind 22", rewindUnit(22));
    std::string all;
    int s = 0, n = 0;
    while ((s = readRecord(22, rec)) == 0) {
      all.append(reinterpret_cast<const char*>(rec.data()), rec.size());
      ++n;
    }
    note("records of 22", digest(all) + " count " + std::to_string(n) + " last " + std::to_string(s));

    // Records of one size read back by the scatter reads after a rewind.
    open(24, "even.bin", false, Access::Sequential, 0);
    bad = 0;
    for (int i = 0; i < 3000; ++i) {
      const std::string r = pattern(i, 1000);
      bad += writeRecord(24, r.data(), r.size()) != 0;
    }
    st("records 24", bad);
    st("rewind 24", rewindUnit(24));
    std::vector<char> heads(3000 * 8), data(3000 * 992);
    st("peek 24", peekSplitRecords(24, 3000, 1000, 8, heads.data(), data.data()));
    note("peeked", digest(std::string_view(heads.data(), heads.size())) + " " +
                       digest(std::string_view(data.data(), data.size())));
    st("skip 24", skipRecords(24, 3000, 1000));

    // Direct access: a run of records in order, then records out of order over them (a later
    // write of a record lands after the earlier one), reads of single records and of runs.
    constexpr Int kRecl = 4096;
    open(23, "direct.bin", false, Access::Direct, kRecl);
    bad = 0;
    for (int r = 1; r <= 600; ++r) {
      const std::string b = pattern(r, std::size_t(kRecl - r % 50));
      bad += writeDirect(23, r, b.data(), b.size()) != 0;
    }
    for (int k = 0; k < 60; ++k) {
      const int r = 1 + (k * 211) % 700;
      const std::string b = pattern(1000 + k, std::size_t(100 + k));
      bad += writeDirect(23, r, b.data(), b.size()) != 0;
    }
    st("direct 23", bad);
    for (int r : {1, 5, 212, 599, 650, 700, 701}) {
      std::string b(std::size_t(kRecl), '\0');
      st("read direct " + std::to_string(r), readDirect(23, r, b.data(), b.size()));
      note("record " + std::to_string(r), digest(b));
    }
    std::string run(std::size_t(600 * kRecl), '\0');
    st("read run 23", readDirectRecords(23, 1, 600, run.data()));
    note("run of 23", digest(run));
    for (int r = 701; r <= 1500; ++r) {
      const std::string b = pattern(r, std::size_t(kRecl));
      bad += writeDirect(23, r, b.data(), b.size()) != 0;
    }
    st("direct 23 on", bad);
    note("size 23", std::to_string(unitFileSize(23)));

    // Records longer than a gather buffer go straight to the file: after the buffers of the
    // same records that are still in flight.
    constexpr Int kLongRecl = Int{3} << 19;
    open(26, "long.bin", false, Access::Direct, kLongRecl);
    const std::string head = pattern(7, 100), whole = pattern(8, std::size_t(kLongRecl));
    st("long 26 head", writeDirect(26, 1, head.data(), head.size()));
    st("long 26 second", writeDirect(26, 2, head.data(), head.size()));
    st("long 26 whole", writeDirect(26, 1, whole.data(), whole.size()));
    std::string back(std::size_t(kLongRecl), '\0');
    st("read long 26", readDirect(26, 1, back.data(), back.size()));
    note("long record", digest(back));

    // Units left open and full: the run's end writes them out.
    lines(21, 200000, 9000);
    for (int r = 1501; r <= 1900; ++r) {
      const std::string b = pattern(r, std::size_t(kRecl));
      bad += writeDirect(23, r, b.data(), b.size()) != 0;
    }
    closeAllUnits();
    return t;
  }
};

TEST_F(UnitWriteBehind, BothWaysWriteTheSameFilesAndReadTheSameBytes) {
  testing::TemporaryFolder plainDir{"pelmox-plain-"}, behindDir{"pelmox-behind-"};
  unitWritesBehind = false;
  const std::vector<std::string> plain = script(plainDir.path());
  // The writer takes its time with each write (30 ms for a whole buffer): an operation that
  // did not wait for it would find the file short, a write that did not follow it overwritten.
  std::atomic<int> writes[100] = {};
  unitWriteBehindStarts = [&](int unit, std::size_t bytes) {
    ++writes[unit];
    std::this_thread::sleep_for(std::chrono::microseconds(bytes * 30 / 1024));
  };
  unitWritesBehind = true;
  const std::vector<std::string> behind = script(behindDir.path());
  unitWriteBehindStarts = nullptr;
  for (int unit : {21, 22, 23, 24, 26}) EXPECT_GT(writes[unit].load(), 0) << "unit " << unit << " wrote behind";
  ASSERT_EQ(behind.size(), plain.size());
  for (std::size_t k = 0; k < plain.size(); ++k) EXPECT_EQ(behind[k], plain[k]) << "step " << k;
  for (const char* name : {"print.txt", "records.bin", "even.bin", "direct.bin", "long.bin"}) {
    const std::string a = slurp((plainDir.path() / name).string());
    const std::string b = slurp((behindDir.path() / name).string());
    EXPECT_GT(a.size(), std::size_t{1} << 20) << name;
    EXPECT_TRUE(a == b) << name << ": " << digest(a) << " written plainly, " << digest(b) << " behind";
  }
}

// A write of the writer that a full device refuses: both ways, the unit's caller meets
// ios::kWriteError before the unit is closed or at its close, and the device is named with the
// system's reason, as the first failed write of the run and once on standard error for the
// print file.
TEST_F(UnitWriteBehind, AFailedWriteOfTheWriterIsNamedAndReturnedToTheUnit) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  for (bool behind : {false, true}) {
    SCOPED_TRACE(behind ? "written behind" : "written plainly");
    resetUnits();
    unitWritesBehind = behind;
    std::vector<std::string> boxes;
    setMessageSink([&](std::string_view caption, std::string_view text) {
      boxes.push_back(std::string(caption) + ": " + std::string(text));
    });
    UnitOpen o;
    o.file = "/dev/full";
    o.status = OpenStatus::Old;
    ASSERT_EQ(openUnit(31, o), 0);
    watchPrintUnit(31);
    std::atomic<int> writerWrites{0};
    unitWriteBehindStarts = [&](int, std::size_t) { ++writerWrites; };
    int first = 0;
    for (int i = 0; i < 60000; ++i) {
      const int s = writeLine(31, pattern(i, 80));
      if (s != 0 && first == 0) first = s;
    }
    const int closed = closeUnit(31);
    if (first == 0) first = closed;
    unitWriteBehindStarts = nullptr;
    EXPECT_EQ(writerWrites.load() > 0, behind) << "the writer thread met the full device";
    EXPECT_EQ(first, ios::kWriteError);
    EXPECT_EQ(lastUnitWriteError(), ENOSPC);
    EXPECT_TRUE(printUnitFailed());
    EXPECT_EQ(failedWriteReason(), "The file /dev/full could not be written: No space left on device.");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "PELMOX: *** ERROR *** The print file /dev/full could not be written: "
                        "No space left on device.");
    setMessageSink({});
  }
}

// A file that outgrows the process's file-size limit in a child of fork (made while this
// process's writer runs: the child starts its own): the write the writer makes fails with
// EFBIG, the unit's caller meets ios::kWriteError and the file is named with the reason.
TEST_F(UnitWriteBehind, AFileBeyondTheSizeLimitInAForkedChildIsNamed) {
  testing::TemporaryFolder dir{"pelmox-limit-"};
  const std::string file = (dir.path() / "big.bin").string();
  {
    // This process's writer at work, so that the child inherits one.
    UnitOpen o;
    o.file = (dir.path() / "parent.bin").string();
    o.status = OpenStatus::Replace;
    o.formatted = false;
    ASSERT_EQ(openUnit(33, o), 0);
    const std::string r = pattern(1, 300000);
    for (int i = 0; i < 10; ++i) ASSERT_EQ(writeRecord(33, r.data(), r.size()), 0);
  }
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipeFds[0]);
    ::alarm(60);  // a child that waits for its parent's writes ends by SIGALRM
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t{3} << 19;  // a buffer and a half
    ::setrlimit(RLIMIT_FSIZE, &limit);
    UnitOpen o;
    o.file = file;
    o.status = OpenStatus::Replace;
    o.formatted = false;
    int first = openUnit(32, o);
    const std::string r = pattern(2, 65536);
    for (int i = 0; i < 64 && first == 0; ++i) first = writeRecord(32, r.data(), r.size());
    const int closed = closeUnit(32);
    if (first == 0) first = closed;
    const std::string report = std::to_string(first) + " " + std::to_string(lastUnitWriteError()) +
                               " " + failedWriteReason();
    ssize_t ignored = ::write(pipeFds[1], report.data(), report.size());
    (void)ignored;
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  std::string report;
  char chunk[512];
  ssize_t k;
  while ((k = ::read(pipeFds[0], chunk, sizeof chunk)) > 0) report.append(chunk, std::size_t(k));
  ::close(pipeFds[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(report, std::to_string(ios::kWriteError) + " " + std::to_string(EFBIG) + " The file " +
                        file + " could not be written: File too large.");
  // The parent's own unit is untouched by the child.
  EXPECT_EQ(closeUnit(33), 0);
  EXPECT_EQ(fs::file_size(dir.path() / "parent.bin"), 10u * (300000u + 8u));
}

}  // namespace
}  // namespace pelmox
