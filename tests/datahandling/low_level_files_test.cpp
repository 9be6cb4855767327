// Tests of the low-level file layer: opening units by status and organisation with default
// names, sector transfers with the file end, whole-sector writes that stay inside the caller's
// array, counting of words moved, sequential records, renaming before NEW, a full disk, and
// byte-order detection of ".ZUN" files, scratch files removed by a terminating signal, and the
// writes queued behind: which transfers wait for them, and how a failed one is reported.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <numeric>
#include <optional>
#include <thread>
#include <vector>

#include "datahandling/low_level_files.hpp"
#include "datahandling/safe_parameters.hpp"
#include "platform/failed_writes.hpp"
#include "platform/scratch_files.hpp"
#include "common/fuzz_support.hpp"
#include "common/datahandling_test_support.hpp"

namespace pelmox::testing {
namespace {

namespace fs = std::filesystem;

class LowLevelFiles : public DhsFixture {
 protected:
  void SetUp() override {
    DhsFixture::SetUp();
    storageControl.LENGT() = 2000;
    ASSERT_TRUE(ensureCDPagePool());
  }
  // Opens NAME direct at unit index INDU with sector NWS and status ISTAT; returns ISTAT out.
  Int openDirect(Int indu, Int nws, const std::string& name, Int istat, Int iu = 10) {
    Int mx = 0;
    EXPECT_EQ(ICAT00(indu, nws, mx, iu, name, istat, 2), 0) << name;
    EXPECT_EQ(mx, kDirectFileWords);
    return istat;
  }
  static Int entry(Int indu, Int k) { return cdPagePool.word(indu + k); }
  static std::vector<unsigned char> bytesOf(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(LowLevelFiles, BadArgumentsOfTheOpenGiveTheirStatusAndLines) {
  struct Case {
    const char* what;
    Int indu, nws, istat, iorg, iu, result;
    const char* message;
  } cases[] = {
      {"INDU 0", 0, 8, 3, 2, 10, -1, "INDU less equal 0"},
      {"NWS 0", 1, 0, 3, 2, 10, -2, "NWS less equal 0"},
      {"ISTAT 4", 1, 8, 4, 2, 10, -3, "Illegal ISTAT :"},
      {"ISTAT 7", 1, 8, 7, 2, 10, -3, "Illegal ISTAT :"},
      {"IORG 3", 1, 8, 3, 3, 10, -4, "Illegal IORG :"},
      {"IU -1", 1, 8, 3, 2, -1, -5, "Negative unit number :"},
      {"INDU beyond the pool", 1999, 8, 3, 2, 10, -1, "INDU beyond the unit table"},
  };
  for (const Case& c : cases) {
    Int mx = -77, istat = c.istat;
    cdPagePool.word(2) = 4242;  // an entry word that a failed open must leave alone
    EXPECT_EQ(ICAT00(c.indu, c.nws, mx, c.iu, "x.dat", istat, c.iorg), c.result) << c.what;
    EXPECT_EQ(istat, c.istat) << c.what;
    EXPECT_EQ(cdPagePool.word(2), 4242) << c.what;
    EXPECT_TRUE(anyContains(printLines(), c.message)) << c.what;
  }
  EXPECT_TRUE(anyEquals(iwLines(), "  ** ERROR **, ICAT00 has detected an error"));
  EXPECT_FALSE(fs::exists(path("x.dat")));
}

TEST_F(LowLevelFiles, BlankNamesBecomeDefaultNamesAndScratchFilesVanishAtClose) {
  Int mx = 0, istat = 1;
  ASSERT_EQ(ICAT00(1, 8, mx, 12, "", istat, 2), 0);
  EXPECT_EQ(istat, 4) << "an empty file opened NEW";
  EXPECT_TRUE(fs::exists(path("DHS0012")));

  istat = 5;
  ASSERT_EQ(ICAT00(20, 8, mx, 7, "   ", istat, 2), 0);
  EXPECT_EQ(istat, 5);
  std::string prefix(255, ' ');
  TMPNAM(prefix);
  prefix.erase(prefix.find_last_not_of(' ') + 1);
  const std::string scratch = prefix + "SCR0007";
  EXPECT_EQ(scratch.rfind(dir.string(), 0), 0u) << scratch << " lies in TMPDIR";
  EXPECT_TRUE(fs::exists(scratch)) << scratch;
  ICLS00(20, 0);
  EXPECT_FALSE(fs::exists(scratch)) << "a scratch file disappears when closed";
}

// The closing of the whole system removes a scratch file's name at once and keeps its space
// held by one descriptor for the helper that gives it back after the process ends (what the
// descriptor holds is the file's data); a file closed outside that scope, or with the way
// switched off, is removed in place; a reset closes what is held.
TEST_F(LowLevelFiles, ScratchFilesClosedAtTheEndLoseTheirNamesAndLeaveTheirSpaceHeld) {
  struct Case {
    const char* what;
    bool inScope, switchedOn;
    std::size_t held;
  } cases[] = {{"closed at the end", true, true, 1},
               {"closed during the run", false, true, 0},
               {"the way switched off", true, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetLowLevelFiles();
    freeScratchSpaceAfterExit = c.switchedOn;
    Int mx = 0, istat = 5;
    ASSERT_EQ(ICAT00(20, 8, mx, 7, "   ", istat, 2), 0);
    std::string prefix(255, ' ');
    TMPNAM(prefix);
    prefix.erase(prefix.find_last_not_of(' ') + 1);
    const std::string scratch = prefix + "SCR0007";
    ASSERT_TRUE(fs::exists(scratch));
    const std::size_t before = recordedScratchFiles();
    {
      std::optional<ScratchSpaceHoldScope> scope;
      if (c.inScope) scope.emplace();
      ICLS00(20, 0);
    }
    freeScratchSpaceAfterExit = true;
    EXPECT_FALSE(fs::exists(scratch)) << "the name goes at the close";
    EXPECT_EQ(recordedScratchFiles(), before - 1) << "nothing left for the signal handler";
    EXPECT_EQ(heldScratchSpaces(), c.held);
  }
  resetLowLevelFiles();
  EXPECT_EQ(heldScratchSpaces(), 0u);
}

// Scratch names repeat with the last four digits of the process id, and a stopped run leaves
// its scratch files behind: a taken name must neither fail the open nor be written into.
TEST_F(LowLevelFiles, ATakenScratchNameGivesAnotherFileAndLeavesTheTakenOneAlone) {
  std::string prefix(255, ' ');
  TMPNAM(prefix);
  prefix.erase(prefix.find_last_not_of(' ') + 1);
  const std::string taken = prefix + "SCR0007";
  std::ofstream(taken) << "another run's words";
  Int mx = 0, istat = 5;
  ASSERT_EQ(ICAT00(20, 8, mx, 7, "", istat, 2), 0);
  EXPECT_EQ(istat, 5);
  EXPECT_TRUE(fs::exists(taken + "_1")) << "the next free name";
  ICLS00(20, 0);
  EXPECT_FALSE(fs::exists(taken + "_1")) << "the scratch file disappears when closed";
  const std::vector<unsigned char> left = bytesOf(taken);
  EXPECT_EQ(std::string(left.begin(), left.end()), "another run's words");
}

// A run ended by SIGINT or SIGTERM removes its scratch files as a normal end does, and the
// signal still ends the process (its parent sees the signal, not an exit status).
TEST_F(LowLevelFiles, TerminatingSignalsRemoveTheScratchFiles) {
  const fs::path named = dir / "scratch-name.txt";
  for (const int signal : {SIGTERM, SIGINT}) {
    const IsolatedEnd end = runIsolated(
        [&] {
          removeScratchFilesOnSignals();
          Int mx = 0, istat = 5;
          if (ICAT00(20, 8, mx, 7, "", istat, 2) != 0) return 1;
          std::string prefix(255, ' ');
          TMPNAM(prefix);
          prefix.erase(prefix.find_last_not_of(' ') + 1);
          std::ofstream(named) << prefix + "SCR0007";
          if (recordedScratchFiles() != 1) return 2;
          raise(signal);
          return 3;
        },
        20);
    EXPECT_EQ(end.signal, signal) << describe(end);
    std::string scratch;
    std::ifstream(named) >> scratch;
    ASSERT_FALSE(scratch.empty()) << signal;
    EXPECT_FALSE(fs::exists(scratch)) << scratch << " left by signal " << signal;
  }
  // The table forgets a scratch file when it is closed.
  Int mx = 0, istat = 5;
  ASSERT_EQ(ICAT00(20, 8, mx, 7, "", istat, 2), 0);
  EXPECT_EQ(recordedScratchFiles(), 1u);
  ICLS00(20, 0);
  EXPECT_EQ(recordedScratchFiles(), 0u);
}

TEST_F(LowLevelFiles, StatusOnReturnAndFileEndOfDirectOpens) {
  {
    std::ofstream(path("empty.dat"));
    std::ofstream data(path("data.dat"), std::ios::binary);
    const Int w[3] = {1, 2, 3};
    data.write(reinterpret_cast<const char*>(w), sizeof w);
  }
  struct Case {
    const char* name;
    Int istat, istatOut, fileEnd;
  } cases[] = {
      {"empty.dat", 2, 0, -1},  // OLD, empty
      {"empty.dat", 6, 0, -1},  // READ, empty
      {"empty.dat", 3, 4, 0},   // UNKNOWN, empty
      {"data.dat", 2, 3, 3},    // OLD with data
      {"data.dat", 3, 3, 3},    // UNKNOWN with data
      {"new.dat", 3, 4, 0},     // UNKNOWN, created
  };
  for (const Case& c : cases) {
    const Int out = openDirect(1, 8, c.name, c.istat);
    EXPECT_EQ(out, c.istatOut) << c.name << " status " << c.istat;
    EXPECT_EQ(entry(1, kUnitFileEnd), c.fileEnd) << c.name << " status " << c.istat;
    EXPECT_EQ(entry(1, kUnitCounter), -1);
    EXPECT_EQ(entry(1, kUnitOrg), 2);
    ICLS00(1, 0);
  }
  // Reads of an empty file opened OLD find the end of the data at once.
  openDirect(1, 8, "empty.dat", 2);
  Int buf[8];
  EXPECT_EQ(IINP00(1, 8, buf, 0, 1), -3);
}

TEST_F(LowLevelFiles, NewOfAnExistingFileFailsUnlessRenamedFirst) {
  std::ofstream(path("old.dat")) << "previous";
  Int mx = 0, istat = 1;
  EXPECT_EQ(ICAT00(1, 8, mx, 10, path("old.dat"), istat, 2), -1);
  EXPECT_TRUE(anyContains(printLines(), "Direct access CIO OPEN failed, IOSTAT =         -1"));
  EXPECT_TRUE(anyContains(printLines(), "File exists"));

  EXPECT_EQ(DAOP00(path("old.dat"), 1), 0);
  EXPECT_TRUE(fs::exists(path("old.dat.bak")));
  istat = 1;
  EXPECT_EQ(ICAT00(1, 8, mx, 10, path("old.dat"), istat, 2), 0);
  EXPECT_EQ(istat, 4);

  EXPECT_EQ(DAOP00(path("missing.dat"), 1), 0);
  EXPECT_FALSE(fs::exists(path("missing.dat.bak")));
  EXPECT_FALSE(fs::exists(path("missing.dat")));
  EXPECT_EQ(DAOP00(path("old.dat"), 2), 0) << "only a NEW open renames";
  EXPECT_TRUE(fs::exists(path("old.dat")));
}

TEST_F(LowLevelFiles, NamesOverTheLimitAreRefused) {
  const std::string longName = path(std::string(300, 'a') + ".dat");
  Int mx = 0, istat = 3;
  EXPECT_LT(ICAT00(1, 8, mx, 10, longName, istat, 2), 0);
  istat = 3;
  EXPECT_LT(ICAT00(1, 8, mx, 10, longName, istat, 1), 0);
  Int err = 0, st = 0;
  CioRename(std::string(600, 'b'), "c", err, st);
  EXPECT_EQ(st, -17);
}

// A write of NW words that is not a whole number of sectors fills the last sector with zeros
// and never reads past the caller's array: the array here ends at a page that may not be read.
TEST_F(LowLevelFiles, PartialSectorWriteFillsWholeSectorsWithinTheCallersArray) {
  openDirect(1, 1024, "sector.dat", 1);
  const long page = sysconf(_SC_PAGESIZE);
  const std::size_t bytes = 1500 * 8;
  const std::size_t span = ((bytes + page - 1) / page) * page;
  char* base = static_cast<char*>(
      mmap(nullptr, span + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(base, MAP_FAILED);
  ASSERT_EQ(mprotect(base + span, page, PROT_NONE), 0);
  Int* words = reinterpret_cast<Int*>(base + span - bytes);
  std::iota(words, words + 1500, 1);

  EXPECT_EQ(IOUT00(1, 1500, words, 0, 1), 2048);
  EXPECT_GE(entry(1, kUnitFileEnd), 2048);
  munmap(base, span + page);

  std::vector<Int> back(2048, -1);
  EXPECT_EQ(IINP00(1, 2048, back.data(), 0, 1), 2048);
  for (Int i = 0; i < 1500; ++i) ASSERT_EQ(back[i], i + 1) << "word " << i + 1;
  for (Int i = 1500; i < 2048; ++i) ASSERT_EQ(back[i], 0) << "word " << i + 1;
  EXPECT_EQ(fs::file_size(path("sector.dat")), 2048u * 8);
}

TEST_F(LowLevelFiles, ReadsAreLimitedByTheFileEnd) {
  openDirect(1, 1024, "end.dat", 1);
  std::vector<Int> w(3072);  // the three sectors written below
  std::iota(w.begin(), w.end(), 1);
  ASSERT_EQ(IOUT00(1, 2048, w.data(), 0, 1), 2048);
  ASSERT_EQ(IOUT00(1, 1024, w.data() + 2048, 2048, 1), 1024);
  cdPagePool.word(1 + kUnitFileEnd) = 3000;  // a file end inside the last sector
  std::vector<Int> r(1024, 0);
  struct Case {
    Int ip, nw, result;
  } cases[] = {{2048, 1024, 952}, {3072, 1024, -3}, {0, 1024, 1024}};
  for (const Case& c : cases)
    EXPECT_EQ(IINP00(1, c.nw, r.data(), c.ip, 1), c.result) << "IP " << c.ip;
  IINP00(1, 1024, r.data(), 2048, 1);
  EXPECT_EQ(r[951], 3000);
  const auto before = printLines().size();
  EXPECT_EQ(IINP00(1, 1024, r.data(), 3072, 1), -3);
  EXPECT_EQ(printLines().size(), before) << "the end of the data is no error message";
}

TEST_F(LowLevelFiles, EntriesSwapDirectionWithTheSignOfTheIndex) {
  openDirect(1, 4, "dir.dat", 1);
  Int a[4] = {5, 6, 7, 8}, b[4] = {};
  EXPECT_EQ(IINP00(-1, 4, a, 0, 1), 4) << "IINP00 with a negative index writes";
  EXPECT_EQ(IOUT00(-1, 4, b, 0, 1), 4) << "IOUT00 with a negative index reads";
  EXPECT_EQ(std::memcmp(a, b, sizeof a), 0);
}

TEST_F(LowLevelFiles, MisplacedAddressesZeroWordsAndUnopenedEntries) {
  openDirect(1, 8, "mis.dat", 1);
  Int a[16] = {};
  struct Case {
    const char* what;
    Int indu, nw, ip, result;
    const char* message;
  } cases[] = {
      {"address inside a sector", 1, 8, 4, -1, "Transfer address not at start of sector :"},
      {"zero words", 1, 0, 0, 0, "Warning: Called with zero words"},
      {"index 0", 0, 8, 0, -1, "INDU equal 0"},
      {"entry never opened (sector 0)", 40, 8, 0, -1, "not an open direct access unit"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IINP00(c.indu, c.nw, a, c.ip, 1), c.result) << c.what;
    EXPECT_TRUE(anyContains(printLines(), c.message)) << c.what;
  }
  EXPECT_TRUE(anyContains(printLines(), " *** Transfer address not at start of sector :"))
      << "the print file gets the line with ' *** ' first";
  EXPECT_TRUE(anyEquals(iwLines(), " ** ERROR ** : Error detected in IOUT00( module IINP00)"));
  EXPECT_EQ(fs::file_size(path("mis.dat")), 0u) << "nothing moved";
}

TEST_F(LowLevelFiles, CountingCollectsTheWordsMoved) {
  openDirect(1, 1024, "count.dat", 1);
  std::vector<Int> w(1024, 9);
  IRST00(1);
  EXPECT_EQ(IOUT00(1, 1024, w.data(), 0, 1), 1024);
  EXPECT_EQ(IOUT00(1, 1024, w.data(), 1024, 1), 1024);
  EXPECT_EQ(ICHK00(1, 1), 2048);
  EXPECT_EQ(ICHK00(-1, 1), 0) << "collected words are cleared";
  IOUT00(1, 1024, w.data(), 0, 1);
  IWAT00(1);
  EXPECT_EQ(ICHK00(1, 1), 0) << "a unit that is not counting";
}

TEST_F(LowLevelFiles, FullDiskGivesMinus7AndSetsIerr) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  Int mx = 0, istat = 2;
  ASSERT_EQ(ICAT00(1, 8, mx, 10, "/dev/full", istat, 2), 0);
  Int a[8] = {1};
  EXPECT_EQ(IOUT00(1, 8, a, 0, 1), -7);
  EXPECT_EQ(safe.IERR(), -7);
  EXPECT_TRUE(anyContains(printLines(), "Error status from direct access CIO write:"));
  EXPECT_TRUE(anyContains(printLines(), "space left on device"));
  EXPECT_TRUE(anyContains(printLines(), "File: /dev/full")) << "the failed write names its file";
  EXPECT_EQ(entry(1, kUnitFileEnd), -1) << "a failed transfer leaves the file end";
}

TEST_F(LowLevelFiles, SequentialRecordsWriteReadRewindAndBackspace) {
  Int mx = 0, istat = 1;
  ASSERT_EQ(ICAT00(1, 4, mx, 33, path("seq.dat"), istat, 1), 0);
  EXPECT_EQ(mx, kSequentialFileWords);
  EXPECT_EQ(istat, 0);
  Int r1[4] = {1, 2, 3, 4}, r2[4] = {5, 6, 7, 8}, in[4] = {};
  EXPECT_EQ(ITPO00(1, r1), 4);
  EXPECT_EQ(ITPI00(-1, r2), 4) << "ITPI00 with a negative index writes";
  EXPECT_EQ(entry(1, kUnitPosition), 9);
  EXPECT_EQ(entry(1, kUnitFileEnd), 8);
  EXPECT_EQ(ITPR00(1), 0);
  EXPECT_EQ(entry(1, kUnitPosition), 1);
  EXPECT_EQ(ITPB00(1), 0);
  EXPECT_EQ(entry(1, kUnitPosition), 1) << "back at the first record the position stays 1";
  EXPECT_EQ(ITPI00(1, in), 4);
  EXPECT_EQ(std::memcmp(in, r1, sizeof in), 0);
  EXPECT_EQ(ITPO00(-1, in), 4) << "ITPO00 with a negative index reads";
  EXPECT_EQ(std::memcmp(in, r2, sizeof in), 0);
  EXPECT_LT(ITPI00(1, in), 0) << "end of file";
  EXPECT_TRUE(anyContains(printLines(), "Error reading on unit:        33. Status is:"));
  ICLS00(1, 0);

  istat = 6;
  ASSERT_EQ(ICAT00(1, 4, mx, 33, path("seq.dat"), istat, 1), 0);
  EXPECT_EQ(entry(1, kUnitFileEnd), -1) << "READ counts as OLD";
  EXPECT_EQ(ITPI00(1, in), 4);
  EXPECT_EQ(std::memcmp(in, r1, sizeof in), 0);
}

// Runs of records read at once and then stepped past stand where as many ITPI00 reads stand:
// the same words, position, file end and count of words moved.
TEST_F(LowLevelFiles, RunsOfSequentialRecordsStandWhereSingleReadsStand) {
  Int mx = 0, istat = 1;
  ASSERT_EQ(ICAT00(1, 4, mx, 33, path("run.dat"), istat, 1), 0);
  for (Int k = 0; k < 6; ++k) {
    Int r[4] = {10 * k, 10 * k + 1, 10 * k + 2, 10 * k + 3};
    ASSERT_EQ(ITPO00(1, r), 4);
  }
  ICLS00(1, 0);
  istat = 6;
  ASSERT_EQ(ICAT00(1, 4, mx, 33, path("run.dat"), istat, 1), 0);
  IRST00(1);
  Int in[4] = {};
  ASSERT_EQ(ITPI00(1, in), 4);
  // Records 2 to 5 as one run: after them, five reads of four words (from the first word of an
  // existing file, whose end is not known yet).
  Int heads[4] = {}, data[12] = {};
  ASSERT_EQ(peekSequentialRecords(1, 4, 1, heads, data), 0);
  EXPECT_EQ(entry(1, kUnitPosition), 5) << "peeking does not move";
  ASSERT_EQ(skipSequentialRecords(1, 4), 0);
  EXPECT_EQ(std::vector<Int>(heads, heads + 4), (std::vector<Int>{10, 20, 30, 40}));
  EXPECT_EQ(std::vector<Int>(data, data + 12),
            (std::vector<Int>{11, 12, 13, 21, 22, 23, 31, 32, 33, 41, 42, 43}));
  EXPECT_EQ(entry(1, kUnitPosition), 21);
  EXPECT_EQ(entry(1, kUnitFileEnd), -20);
  EXPECT_EQ(entry(1, kUnitCounter), 20);
  // Asking for more records than the file holds reads nothing and moves nothing.
  EXPECT_LT(peekSequentialRecords(1, 2, 1, heads, data), 0);
  EXPECT_LT(skipSequentialRecords(1, 2), 0);
  ASSERT_EQ(ITPI00(1, in), 4);
  EXPECT_EQ(in[0], 50) << "the next read continues after the run";
  EXPECT_LT(peekSequentialRecords(9, 1, 1, heads, data), 0) << "no such unit";
  ICLS00(1, 0);
}

// The label chain that this program writes at the head of a file: the packed label "KELDAT"
// (header word 2051 and the characters in 4-byte words), its record length 7 and data, as
// 4-byte words two to a file word; then ordinary data words.
std::vector<Int> labelledWords() {
  std::vector<Int> w(16, 0);
  const Int4 label[12] = {2051, 0, 0, 7, 0, 2, 2, 4096, 0, 0, 2051, 0};
  std::memcpy(w.data(), label, sizeof label);
  std::memcpy(reinterpret_cast<char*>(w.data()) + 4, "KELD", 4);
  std::memcpy(reinterpret_cast<char*>(w.data()) + 8, "AT  ", 4);
  for (Int i = 8; i < 16; ++i) w[i] = 1000003 * i - 7;
  return w;
}

void writeRaw(const std::string& p, const void* data, std::size_t n) {
  std::ofstream out(p, std::ios::binary);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(n));
}

std::vector<unsigned char> swappedGroups(const std::vector<Int>& w) {
  std::vector<unsigned char> b(w.size() * 8);
  std::memcpy(b.data(), w.data(), b.size());
  for (std::size_t i = 0; i + 4 <= b.size(); i += 4) {
    std::swap(b[i], b[i + 3]);
    std::swap(b[i + 1], b[i + 2]);
  }
  return b;
}

TEST_F(LowLevelFiles, ByteSwappedZunFileIsDetectedReadOnlyAndReadBackRight) {
  const std::vector<Int> native = labelledWords();
  // Written by this program through the unit layer, then every 4-byte group reversed.
  openDirect(1, 8, "model.zun", 1);
  ASSERT_EQ(IOUT00(1, 16, const_cast<Int*>(native.data()), 0, 1), 16);
  ICLS00(1, 0);
  const auto swapped = swappedGroups(native);
  writeRaw(path("SWAP.ZUN"), swapped.data(), swapped.size());

  EXPECT_EQ(openDirect(1, 8, "SWAP.ZUN", 2), 6);
  EXPECT_TRUE(anyEquals(iwLines(), " File is swapped, only read access is allowed."));
  EXPECT_TRUE(anyEquals(iwLines(), " File is swapped (autodetect)"));
  EXPECT_EQ(ISWP00(0, 1), 2);
  std::vector<Int> back(16, 0);
  ASSERT_EQ(IINP00(1, 16, back.data(), 0, 1), 16);
  EXPECT_EQ(back, native) << "every word comes back as written";
  EXPECT_LT(IOUT00(1, 8, back.data(), 0, 1), 0) << "a swapped file opened OLD is read only";
  ICLS00(1, 0);
  EXPECT_EQ(bytesOf(path("SWAP.ZUN")), swapped) << "the file is unchanged";

  // READ: swapped the same way, status kept.
  EXPECT_EQ(openDirect(1, 8, "SWAP.ZUN", 6), 3);
  ASSERT_EQ(IINP00(1, 16, back.data(), 0, 1), 16);
  EXPECT_EQ(back, native);
  ICLS00(1, 0);

  // The file as written (native order) is native, also under a lower-case extension.
  EXPECT_EQ(openDirect(1, 8, "model.zun", 2), 3);
  EXPECT_EQ(ISWP00(0, 1), -2);
  EXPECT_TRUE(anyEquals(iwLines(), " File is native"));
  ASSERT_EQ(IINP00(1, 16, back.data(), 0, 1), 16);
  EXPECT_EQ(back, native);
  ICLS00(1, 0);
}

// A run of sectors read in one transfer gives each piece the words a read of its own gives,
// counted as those reads count; a run that reaches past the end of the data is refused without
// a word, so that its sectors are read one by one. A swapped file's pieces come back as written.
TEST_F(LowLevelFiles, SectorRunsReadAsSingleReadsDo) {
  openDirect(1, 8, "run.dat", 1);
  std::vector<Int> w(40);
  std::iota(w.begin(), w.end(), 1);
  ASSERT_EQ(IOUT00(1, 40, w.data(), 0, 1), 40);
  struct Case {
    const char* what;
    Int ip, count, fileEnd, result;  // fileEnd -1: as the writes left it
  } cases[] = {
      {"three sectors within the data", 8, 3, -1, 24},
      {"up to the end of the data", 24, 2, -1, 16},
      {"past the end of the data", 24, 3, -1, -1},
      {"past a file end inside the run", 0, 4, 30, -1},
      {"inside a sector", 4, 2, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.fileEnd >= 0) cdPagePool.word(1 + kUnitFileEnd) = c.fileEnd;
    std::vector<std::vector<Int>> pieces(std::size_t(c.count), std::vector<Int>(8, -5));
    std::vector<void*> at;
    for (auto& v : pieces) at.push_back(v.data());
    IRST00(1);
    const auto lines = printLines().size();
    EXPECT_EQ(readSectorRun(1, 8, at.data(), c.count, c.ip, 1), c.result);
    EXPECT_EQ(printLines().size(), lines) << "no message";
    EXPECT_EQ(ICHK00(1, 1), std::max<Int>(c.result, 0)) << "words counted";
    for (Int p = 0; p < c.count && c.result > 0; ++p)
      for (Int k = 0; k < 8; ++k) EXPECT_EQ(pieces[std::size_t(p)][std::size_t(k)], c.ip + 8 * p + k + 1);
    cdPagePool.word(1 + kUnitFileEnd) = 40;
  }
  ICLS00(1, 0);
  const std::vector<Int> native = labelledWords();
  const auto swapped = swappedGroups(native);
  writeRaw(path("SWAP.ZUN"), swapped.data(), swapped.size());
  EXPECT_EQ(openDirect(1, 8, "SWAP.ZUN", 6), 3);
  std::vector<Int> a(8), b(8);
  void* both[2] = {a.data(), b.data()};
  ASSERT_EQ(readSectorRun(1, 8, both, 2, 0, 1), 16);
  a.insert(a.end(), b.begin(), b.end());
  EXPECT_EQ(a, native);
  ICLS00(1, 0);
}

TEST_F(LowLevelFiles, ZunDetectionCasesByNameAndHeader) {
  const std::vector<Int> native = labelledWords();
  const auto swapped = swappedGroups(native);
  // A writer of the other byte order: integers reversed, characters in text order.
  std::vector<unsigned char> otherWriter = swapped;
  std::memcpy(otherWriter.data() + 4, "KELD", 4);
  // The header form of an 8-byte integer followed by "KELD" and four blanks.
  std::vector<unsigned char> wordHeader(128, 0);
  const Int big = Int(2051) << 56;
  std::memcpy(wordHeader.data(), &big, 8);
  std::memcpy(wordHeader.data() + 8, "KELD    ", 8);

  struct Case {
    const char* file;
    const std::vector<unsigned char>* bytes;
    Int status, istatOut, slot;
  } cases[] = {
      {"A.ZUN", &swapped, 2, 6, 2},
      {"B.Zun", &otherWriter, 2, 6, 2},
      {"C.ZUN", &wordHeader, 2, 6, 2},
      {"D.DAT", &swapped, 2, 3, -2},  // not a ".ZUN" name: never looked at
      {".ZUN", &swapped, 2, 3, -2},   // a name of just ".ZUN" is not looked at
      {"E.ZUN", &swapped, 3, 3, -2},  // UNKNOWN is not looked at
  };
  for (const Case& c : cases) {
    writeRaw(path(c.file), c.bytes->data(), c.bytes->size());
    EXPECT_EQ(openDirect(20, 8, c.file, c.status), c.istatOut) << c.file;
    EXPECT_EQ(ISWP00(0, 2), c.slot) << c.file;
    ICLS00(20, 0);
  }
  // A slot forced to 1 is reported, but detection does not run and no handle is swapped.
  ISWP00(1, 2);
  writeRaw(path("F.ZUN"), swapped.data(), swapped.size());
  EXPECT_EQ(openDirect(20, 8, "F.ZUN", 2), 3);
  EXPECT_TRUE(anyEquals(iwLines(), " File is swapped (forced)"));
}

TEST_F(LowLevelFiles, TransferStatisticsCountCallsAndWords) {
  storageControl.NWR() = 64;
  safe.IPSWMD() = 2;
  transferState.kind = 1;
  transferState.N = 10;
  transferState.IP = 60;  // word 60: 5 words left in its block of 64
  IOTR00(1);
  IOTR00(2);
  IOTR00(5);
  EXPECT_EQ(transferStatistics.calls[1], 1);
  EXPECT_EQ(transferStatistics.words[1], 5);
  EXPECT_EQ(transferStatistics.words[2], 64);
  EXPECT_EQ(transferStatistics.words[5], 10);
  EXPECT_TRUE(iwLines().empty()) << "no trace below switch 3";
  safe.IPSWMD() = 3;
  IOTR00(1);
  auto lines = iwLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind(" TEXT OP UNIT INDX    N      IP   IA    LAD     IST       MRC", 0), 0u);
  EXPECT_EQ(lines[1].rfind(" IBWT  1", 0), 0u);
}

}  // namespace
}  // namespace pelmox::testing

namespace pelmox::testing {
namespace {

// Writes queued behind a WriteBehindScope: a read of the file waits for them and sees their
// words; a failed one (a full disk) fails the file's next call or the explicit wait, once.
TEST_F(LowLevelFiles, WritesBehindAreOnFileBeforeTheFileIsReadAndFailuresAreReported) {
  std::vector<Real> words(5000);
  std::iota(words.begin(), words.end(), 1.0);
  Int err = 0, handle = -1, length = 0, moved = 0;
  CioOpen(3, err, handle, length, "behind.dat");
  ASSERT_GE(handle, 0);
  {
    WriteBehindScope behind(words.data(), Int(words.size()));
    CioTransfer(handle, 1, 100, 4000, words.data(), err, moved);  // inside the scope: queued
    EXPECT_EQ(moved, 4000);
    CioTransfer(handle, 1, 0, 100, words.data() + 4000, err, moved);
    EXPECT_EQ(moved, 100);
  }
  std::vector<Real> back(4100, 0.0);
  CioTransfer(handle, 2, 0, 4100, back.data(), err, moved);
  EXPECT_EQ(err, 0);
  ASSERT_EQ(moved, 4100);
  EXPECT_TRUE(std::equal(back.begin(), back.begin() + 100, words.begin() + 4000));
  EXPECT_TRUE(std::equal(back.begin() + 100, back.end(), words.begin()));
  EXPECT_EQ(awaitQueuedWrites(), 0);
  Int result = 0;
  CioClose(handle, err, result);

  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  struct Case {
    const char* what;
    bool readFirst;  // the file's next call meets the failure, else the explicit wait
  } cases[] = {{"next call on the file", true}, {"explicit wait", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CioOpen(3, err, handle, length, "/dev/full");
    ASSERT_GE(handle, 0);
    {
      WriteBehindScope behind(words.data(), Int(words.size()));
      CioTransfer(handle, 1, 0, 512, words.data(), err, moved);
      EXPECT_EQ(moved, 512) << "counted as made when queued";
    }
    if (c.readFirst) {
      CioCommit(handle, err, result);
      EXPECT_EQ(result, -1);
      EXPECT_EQ(err, ENOSPC);
    } else {
      EXPECT_EQ(awaitQueuedWrites(), ENOSPC);
    }
    EXPECT_EQ(awaitQueuedWrites(), 0) << "a failure is reported once";
    CioClose(handle, err, result);
    EXPECT_EQ(result, 0);
  }
}

TEST_F(LowLevelFiles, ClearingThePoolZeroesEveryWordWhetherItGrewOrNot) {
  // Cases: the pool cleared at its size, and cleared while growing into a fresh area (only the
  // words copied from the old area are written; the rest must read zero all the same).
  for (const Int grownTo : {Int(2000), Int(600000)}) {
    SCOPED_TRACE(grownTo);
    for (Int k = 2; k <= storageControl.LENGT(); ++k) cdPagePool.word(k) = 1000 + k;
    storageControl.LENGT() = grownTo;
    ASSERT_TRUE(clearCDPagePool());
    Int nonZero = 0;
    for (Int k = 2; k <= grownTo; ++k) nonZero += cdPagePool.word(k) != 0;
    EXPECT_EQ(nonZero, 0);
    EXPECT_EQ(cdPagePool.word(1), kBlockSpacing);
  }
}

}  // namespace
}  // namespace pelmox::testing

namespace pelmox::testing {
namespace {

using namespace std::chrono_literals;

// Holds the writer thread before each queued write until released (or, so that a transfer that
// waits when it should not cannot hang the test, until a few seconds have passed).
class HeldWriter {
 public:
  HeldWriter() {
    writeBehindJobStarts = [this](Int, Int, Int) {
      std::unique_lock<std::mutex> g(m_);
      if (!cv_.wait_for(g, 3s, [&] { return released_; })) timedOut_ = true;
    };
  }
  ~HeldWriter() {
    release();
    awaitQueuedWrites(false);
    writeBehindJobStarts = nullptr;
  }
  void release() {
    {
      std::lock_guard<std::mutex> g(m_);
      released_ = true;
    }
    cv_.notify_all();
  }
  // Whether the writer is still held: neither released nor timed out.
  bool holding() {
    std::lock_guard<std::mutex> g(m_);
    return !released_ && !timedOut_;
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool released_ = false, timedOut_ = false;
};

class WriteBehindSettling : public LowLevelFiles {
 protected:
  static constexpr Int kFileWords = 7000;
  // A file of kFileWords words 0.5, 1.5, ... written without the writer; its handle.
  static Int freshFile(const char* name) {
    Int err = 0, handle = -1, length = 0, moved = 0;
    CioOpen(3, err, handle, length, name);
    EXPECT_GE(handle, 0) << name;
    std::vector<Real> base(kFileWords);
    for (Int k = 0; k < kFileWords; ++k) base[static_cast<std::size_t>(k)] = Real(k) + 0.5;
    CioTransfer(handle, 1, 0, kFileWords, base.data(), err, moved);
    EXPECT_EQ(moved, kFileWords);
    return handle;
  }
  static void close(Int handle) {
    Int err = 0, result = 0;
    CioClose(handle, err, result);
    EXPECT_EQ(result, 0);
  }
};

// A transfer waits only for the queued writes whose words meet its own. Each case queues two
// writes (words 1000..2999 and 5000..5999) with the writer held and makes one transfer of the
// file; a transfer that must not wait returns while the writer is still held, one that must wait
// is made after a helper lets the writer go. The same transfers on a second file without
// writing behind give the words every read must see and the bytes both files must end with.
TEST_F(WriteBehindSettling, TransfersWaitOnlyForQueuedWritesOfTheirOwnWords) {
  enum Kind { Read, Write, Gathered, Scattered };
  struct Case {
    const char* what;
    Kind kind;
    Int offset, nwords;  // gathered and scattered: two pieces of NWORDS words
    bool waits;
  } cases[] = {
      {"read before the queued words", Read, 0, 1000, false},
      {"read between the queued writes", Read, 3000, 2000, false},
      {"read behind both", Read, 6000, 1000, false},
      {"read of the first queued word", Read, 900, 101, true},
      {"read of the last word of the first write", Read, 2999, 1, true},
      {"read within the second queued write only", Read, 5500, 10, true},
      {"read past the end of the file", Read, 6990, 100, false},
      {"write before the queued words", Write, 200, 300, false},
      {"write over the first queued write", Write, 1500, 10, true},
      {"write over the end of the second", Write, 5990, 20, true},
      {"gathered write between the queued writes", Gathered, 3000, 64, false},
      {"gathered write over the first queued write", Gathered, 2936, 64, true},
      {"scattered read just before the queued words", Scattered, 872, 64, false},
      {"scattered read over the second queued write", Scattered, 4900, 64, true},
  };
  std::vector<Real> queued(3000);
  for (std::size_t k = 0; k < queued.size(); ++k) queued[k] = -Real(k) - 1;
  // Words of the case's writes: as many as its largest write takes (gathered: two pieces).
  std::size_t mineWords = 0;
  for (const Case& c : cases) mineWords = std::max(mineWords, std::size_t(2 * c.nwords));
  std::vector<Real> mine(mineWords);
  for (std::size_t k = 0; k < mine.size(); ++k) mine[k] = 1.0e6 + Real(k);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Int behind = freshFile("behind.dat"), plain = freshFile("plain.dat");
    ASSERT_TRUE(behind >= 0 && plain >= 0);
    const Int pieceWords = c.kind == Gathered || c.kind == Scattered ? 2 * c.nwords : c.nwords;
    std::vector<Real> seenBehind(static_cast<std::size_t>(pieceWords), 7.0),
        seenPlain(static_cast<std::size_t>(pieceWords), 7.0);
    // One transfer of the case on HANDLE, reading into SEEN; the words moved.
    auto transfer = [&](Int handle, std::vector<Real>& seen) {
      Int err = 0, moved = 0;
      if (c.kind == Read || c.kind == Write) {
        CioTransfer(handle, c.kind == Write ? 1 : 2, c.offset, c.nwords,
                    c.kind == Write ? mine.data() : seen.data(), err, moved);
      } else if (c.kind == Gathered) {
        const void* pieces[2] = {mine.data(), mine.data() + c.nwords};
        CioWriteGathered(handle, c.offset, c.nwords, pieces, 2, err, moved);
      } else {
        void* pieces[2] = {seen.data(), seen.data() + c.nwords};
        CioReadScattered(handle, c.offset, c.nwords, pieces, 2, err, moved);
      }
      EXPECT_EQ(err, 0);
      return moved;
    };
    Int err = 0, moved = 0;
    for (Int handle : {plain, behind}) {
      std::optional<HeldWriter> held;
      if (handle == behind) held.emplace();
      {
        WriteBehindScope scope(queued.data(), Int(queued.size()));
        CioTransfer(handle, 1, 1000, 2000, queued.data(), err, moved);
        EXPECT_EQ(moved, 2000);
        CioTransfer(handle, 1, 5000, 1000, queued.data() + 2000, err, moved);
        EXPECT_EQ(moved, 1000);
      }
      std::thread letGo;
      if (held && c.waits)
        letGo = std::thread([&] {
          std::this_thread::sleep_for(50ms);
          held->release();
        });
      const Int m = transfer(handle, handle == behind ? seenBehind : seenPlain);
      if (held) {
        EXPECT_EQ(held->holding(), !c.waits) << (c.waits ? "did not wait" : "waited");
        held->release();
      }
      if (letGo.joinable()) letGo.join();
      held.reset();
      EXPECT_EQ(awaitQueuedWrites(), 0);
      if (handle == behind) {
        EXPECT_EQ(m, c.kind == Read ? std::min(c.nwords, kFileWords - c.offset) : pieceWords);
      }
    }
    EXPECT_EQ(std::memcmp(seenBehind.data(), seenPlain.data(), seenPlain.size() * sizeof(Real)), 0)
        << "the words read";
    close(behind);
    close(plain);
    EXPECT_TRUE(bytesOf("behind.dat") == bytesOf("plain.dat")) << "the bytes on file";
    fs::remove("behind.dat");
    fs::remove("plain.dat");
  }
}

// Memory handed to the writer (a scope's releaseAfter, releaseAfterQueuedWrites) goes back only
// once the writes queued before it are made, whether it rides with the last of them or waits in
// a job of its own: while the writer is held the memory stays out of the allocator (a request of
// its size gets other memory, written over at once), and the file gets every word it held.
TEST_F(WriteBehindSettling, MemoryHandedToTheWriterGoesBackOnlyOnceItsWritesAreMade) {
  enum Hand { ScopeOfOneWrite, ScopeOfTwoWrites, AfterTheScope, AfterAReleasingScope };
  struct Case {
    const char* what;
    Hand hand;
  } cases[] = {
      {"the scope of one write", ScopeOfOneWrite},
      {"the scope of two writes", ScopeOfTwoWrites},
      {"releaseAfterQueuedWrites after the scope", AfterTheScope},
      {"behind a scope that releases memory of its own", AfterAReleasingScope},
  };
  constexpr std::size_t n = std::size_t{1} << 18;  // 2 MiB: an area the allocator keeps
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Int handle = freshFile("released.dat");
    Real* area = allocateReals(n);
    Real* first = c.hand == AfterAReleasingScope ? allocateReals(n) : nullptr;
    ASSERT_NE(area, nullptr);
    for (std::size_t k = 0; k < n; ++k) area[k] = Real(k) + 0.25;
    Int err = 0, moved = 0;
    std::vector<Real*> others;
    {
      HeldWriter held;
      if (first) {
        std::copy_n(area, n, first);
        WriteBehindScope scope(first, Int(n));
        CioTransfer(handle, 1, 0, Int(n), first, err, moved);
        scope.releaseAfter(first);
      }
      {
        WriteBehindScope scope(area, Int(n));
        const Int pieces = c.hand == ScopeOfTwoWrites ? 2 : 1, w = Int(n) / pieces;
        for (Int p = 0; p < pieces; ++p) CioTransfer(handle, 1, p * w, w, area + p * w, err, moved);
        if (c.hand != AfterTheScope && c.hand != AfterAReleasingScope) scope.releaseAfter(area);
      }
      if (c.hand == AfterTheScope || c.hand == AfterAReleasingScope) releaseAfterQueuedWrites(area);
      for (int k = 0; k < 3; ++k) {
        others.push_back(allocateReals(n));
        ASSERT_NE(others.back(), nullptr);
        EXPECT_NE(others.back(), area) << "released before its writes were made";
        EXPECT_NE(others.back(), first) << "released before its writes were made";
        std::fill_n(others.back(), n, -1.0);
      }
      EXPECT_TRUE(held.holding());
    }
    EXPECT_EQ(awaitQueuedWrites(), 0);
    for (Real* o : others) releaseReals(o);
    std::vector<Real> back(n);
    CioTransfer(handle, 2, 0, Int(n), back.data(), err, moved);
    ASSERT_EQ(moved, Int(n));
    Int wrong = 0;
    for (std::size_t k = 0; k < n; ++k) wrong += back[k] != Real(k) + 0.25;
    EXPECT_EQ(wrong, 0) << "words on file";
    close(handle);
    fs::remove("released.dat");
  }
}

// A failed queued write (a full disk) is never lost: a transfer of other words that settles
// while it is not made yet goes on without it, one that settles once it is known reports it,
// and the file's commit, a transfer of its words or the explicit wait report it otherwise; each
// failure once.
TEST_F(WriteBehindSettling, AFailedQueuedWriteIsReportedOnceWhereverItIsMet) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  enum Then { Read, Commit, ExplicitWait };
  struct Case {
    const char* what;
    Then then;
    Int readAt;  // first word of the read (the failed write holds words 256..511)
    Int error;   // what the read, commit or wait gives
  } cases[] = {
      {"a read of other words once the failure is known", Read, 0, ENOSPC},
      {"a read of the failed write's words", Read, 300, ENOSPC},
      {"the file's commit", Commit, 0, ENOSPC},
      {"the explicit wait", ExplicitWait, 0, ENOSPC},
  };
  std::vector<Real> words(512, 3.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Int err = 0, handle = -1, length = 0, moved = 0, result = 0;
    CioOpen(3, err, handle, length, "/dev/full");
    ASSERT_GE(handle, 0);
    {
      HeldWriter held;
      {
        WriteBehindScope scope(words.data(), Int(words.size()));
        CioTransfer(handle, 1, 256, 256, words.data(), err, moved);
        EXPECT_EQ(moved, 256) << "counted as made when queued";
      }
      std::vector<Real> back(100, 9.0);
      CioTransfer(handle, 2, 0, 100, back.data(), err, moved);
      EXPECT_EQ(err, 0) << "not made yet: the read of other words goes on";
      EXPECT_EQ(moved, 100);
      EXPECT_TRUE(held.holding());
    }
    std::vector<Real> back(100, 9.0);
    Int got = 0;
    if (c.then == Read) {
      CioTransfer(handle, 2, c.readAt, 10, back.data(), err, moved);
      EXPECT_EQ(moved, -1);
      got = err;
    } else if (c.then == Commit) {
      CioCommit(handle, err, result);
      EXPECT_EQ(result, -1);
      got = err;
    } else {
      got = awaitQueuedWrites();
    }
    EXPECT_EQ(got, c.error);
    EXPECT_EQ(awaitQueuedWrites(), 0) << "a failure is reported once";
    CioTransfer(handle, 2, 0, 100, back.data(), err, moved);
    EXPECT_EQ(err, 0) << "nor again by the file";
    CioClose(handle, err, result);
    EXPECT_EQ(result, 0);
  }
}

// Every way a word file is written records its first failure for the run's end, with the file
// and the system's reason (/dev/full fails each write with ENOSPC): a plain write, one queued
// to the writer thread, a gathered run of sectors; a later failure keeps the first.
TEST_F(WriteBehindSettling, AFailedWriteOfEveryKindNamesItsFileAndReason) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  enum Way { Plain, Behind, Gathered };
  const struct {
    const char* what;
    Way way;
  } cases[] = {{"a plain write", Plain}, {"a write queued behind", Behind}, {"a gathered write", Gathered}};
  std::vector<Real> words(512, 3.0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    resetFailedWrite();
    Int err = 0, handle = -1, length = 0, moved = 0, result = 0;
    CioOpen(3, err, handle, length, "/dev/full");
    ASSERT_GE(handle, 0);
    if (c.way == Plain) {
      CioTransfer(handle, 1, 0, 256, words.data(), err, moved);
      EXPECT_EQ(moved, -1);
    } else if (c.way == Behind) {
      {
        WriteBehindScope scope(words.data(), Int(words.size()));
        CioTransfer(handle, 1, 0, 256, words.data(), err, moved);
      }
      EXPECT_EQ(awaitQueuedWrites(), ENOSPC);
    } else {
      const void* pieces[2] = {words.data(), words.data() + 256};
      CioWriteGathered(handle, 0, 256, pieces, 2, err, moved);
      EXPECT_EQ(moved, -1);
    }
    EXPECT_EQ(failedWriteReason(), "The file /dev/full could not be written: No space left on device.");
    CioClose(handle, err, result);
  }
  // The first failure stays the one named.
  recordFailedWrite("/somewhere/else.DHS", EFBIG);
  EXPECT_EQ(failedWriteReason(), "The file /dev/full could not be written: No space left on device.");
  resetFailedWrite();
  EXPECT_EQ(failedWriteReason(), "");
  recordFailedWrite("/somewhere/else.DHS", EFBIG);
  EXPECT_EQ(failedWriteReason(), "The file /somewhere/else.DHS could not be written: File too large.");
  resetFailedWrite();
}

// A scope opened inside another stands for it until it closes: with the writer held, writes
// from the outer scope's words before, from the inner scope's words within, and from the outer
// scope's words after the inner one closed are all queued (the file still holds its old words
// there while the writer is held), and a write from the inner scope's words after it closed is
// made at once. Once the writer goes, the file holds every word written.
TEST_F(WriteBehindSettling, AScopeInsideAnotherStandsForItUntilItCloses) {
  const Int handle = freshFile("nested.dat");
  ASSERT_GE(handle, 0);
  std::vector<Real> outer(300), inner(100);
  for (std::size_t k = 0; k < outer.size(); ++k) outer[k] = -1.0 - Real(k);
  for (std::size_t k = 0; k < inner.size(); ++k) inner[k] = 1.0e6 + Real(k);
  struct Write {
    const char* what;
    const Real* from;
    Int offset, nwords;
    bool queued;
  } writes[] = {{"outer, before the inner scope", outer.data(), 0, 100, true},
                {"inner", inner.data(), 1000, 100, true},
                {"outer, after the inner scope", outer.data() + 100, 2000, 200, true},
                {"inner's words, after the inner scope", inner.data(), 3000, 100, false}};
  // Word K of the file as a plain file holds it: 0.5, 1.5, ... where nothing was written.
  auto fileWord = [&](const std::vector<unsigned char>& bytes, Int k) {
    Real v = 0;
    std::memcpy(&v, bytes.data() + k * 8, sizeof v);
    return v;
  };
  {
    HeldWriter held;
    Int err = 0, moved = 0;
    {
      WriteBehindScope a(outer.data(), Int(outer.size()));
      CioTransfer(handle, 1, writes[0].offset, writes[0].nwords, const_cast<Real*>(writes[0].from), err, moved);
      {
        WriteBehindScope b(inner.data(), Int(inner.size()));
        CioTransfer(handle, 1, writes[1].offset, writes[1].nwords, const_cast<Real*>(writes[1].from), err, moved);
      }
      CioTransfer(handle, 1, writes[2].offset, writes[2].nwords, const_cast<Real*>(writes[2].from), err, moved);
      CioTransfer(handle, 1, writes[3].offset, writes[3].nwords, const_cast<Real*>(writes[3].from), err, moved);
    }
    const std::vector<unsigned char> meanwhile = bytesOf("nested.dat");
    EXPECT_TRUE(held.holding());
    for (const Write& w : writes)
      EXPECT_EQ(fileWord(meanwhile, w.offset), w.queued ? Real(w.offset) + 0.5 : w.from[0])
          << w.what << (w.queued ? ": not queued" : ": queued");
  }
  EXPECT_EQ(awaitQueuedWrites(), 0);
  close(handle);
  const std::vector<unsigned char> after = bytesOf("nested.dat");
  for (const Write& w : writes)
    for (Int k = 0; k < w.nwords; ++k)
      ASSERT_EQ(fileWord(after, w.offset + k), w.from[k]) << w.what << " word " << k;
  fs::remove("nested.dat");
}

}  // namespace
}  // namespace pelmox::testing
