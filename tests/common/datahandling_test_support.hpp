// Test support of the data handling system's tests: fresh temporary folders, text lines of
// files, and three fixtures. DhsFixture makes a fresh temporary folder the current folder and
// TMPDIR, cleans the global records and puts the message unit IW and the print file on files of
// that folder (the run log to IW only). ControlDataFixture opens the system with a pool of a
// chosen size and attaches the two control-data files there; MatrixDataFixture opens it as a
// run does (OPEN00, CDOP01 with the master file "c.dhs" and the CD file "d.dhs", the
// allocation accounts), opens matrix-data files by name, closes everything, and gives the
// words on a file's disk.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <fstream>
#include <string>
#include <vector>

#include "datahandling/allocation_accounts.hpp"
#include "datahandling/buffer_pool.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/dhs_open.hpp"
#include "datahandling/flush_and_close.hpp"
#include "datahandling/low_level_files.hpp"
#include "datahandling/matrix_data_files.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "platform/units.hpp"
#include "shell/print_module.hpp"
#include "shell/system_information.hpp"

namespace pelmox::testing {

// The machine's scratch folder: $TMPDIR when it names a folder, else /tmp.
inline std::filesystem::path tempRoot() {
  std::error_code ec;
  std::filesystem::path root = std::filesystem::temp_directory_path(ec);
  if (ec || !std::filesystem::is_directory(root, ec)) root = "/tmp";
  return root;
}

// A fresh folder PREFIX + six random characters in the scratch folder (empty when none could
// be made).
inline std::filesystem::path makeTempFolder(const std::string& prefix) {
  std::string pattern = (tempRoot() / (prefix + "XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

// The lines of text file FILE (none when it cannot be read).
inline std::vector<std::string> readLines(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string s; std::getline(in, s);) lines.push_back(s);
  return lines;
}

// Opens UNIT on FILE, replacing what the file held.
inline void openReplacing(int unit, const std::filesystem::path& file) {
  UnitOpen request;
  request.file = file.string();
  request.status = OpenStatus::Replace;
  ASSERT_EQ(openUnit(unit, request), 0) << file;
}

// A fresh temporary folder (removed at the end) with IW on print unit UNIT, which writes file
// NAME there; the safe parameters are reset before and after. For the tests of the small
// services, which need no pool.
class PrintFolderTest : public ::testing::Test {
 protected:
  PrintFolderTest(const char* prefix, int unit, const char* name)
      : prefix_(prefix), unit_(unit), name_(name) {}

  void SetUp() override {
    resetSafeParameters();
    folder_ = makeTempFolder(prefix_);
    ASSERT_FALSE(folder_.empty());
    openReplacing(unit_, folder_ / name_);
    safe.IW() = unit_;
  }
  void TearDown() override {
    closeUnit(unit_);
    resetSafeParameters();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  // The lines written so far on UNIT's file NAME of the folder (the unit is closed and opened
  // again on an empty file).
  std::vector<std::string> takeLines(int unit, const std::string& name) {
    closeUnit(unit);
    std::vector<std::string> lines = readLines(folder_ / name);
    openReplacing(unit, folder_ / name);
    return lines;
  }

  std::filesystem::path folder_;

 private:
  std::string prefix_;
  int unit_;
  std::string name_;
};

inline constexpr int kIwUnit = 71;
inline constexpr int kPrintUnit = 72;

class DhsFixture : public ::testing::Test {
 protected:
  std::filesystem::path dir;
  std::filesystem::path oldCwd;
  std::optional<std::string> oldTmpdir;

  void SetUp() override {
    if (const char* t = std::getenv("TMPDIR")) oldTmpdir = t;
    dir = makeTempFolder("pelmox_dhs_");
    ASSERT_FALSE(dir.empty());
    oldCwd = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    setenv("TMPDIR", dir.c_str(), 1);
    closeAllUnits();
    resetSystemInformation();
    resetSafeParameters();
    resetCDPagePool();
    resetLowLevelFiles();
    resetRunLog();
    runLog.unit = 0;
    resetPrintModule();
    INIDEF();
    openReplacing(kIwUnit, dir / "iw.txt");
    openReplacing(kPrintUnit, dir / "print.txt");
    INIUNI(kPrintUnit);
    safe.IW() = kIwUnit;
  }

  void TearDown() override {
    resetLowLevelFiles();
    closeAllUnits();
    resetPrintModule();
    std::filesystem::current_path(oldCwd);
    // TMPDIR pointed into the folder removed below: give the next test the one it had.
    if (oldTmpdir) setenv("TMPDIR", oldTmpdir->c_str(), 1);
    else unsetenv("TMPDIR");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // Lines written so far on IW (the unit is flushed first).
  std::vector<std::string> iwLines() {
    flushUnit(kIwUnit);
    return readLines(dir / "iw.txt");
  }
  // Lines written so far on the print file.
  std::vector<std::string> printLines() {
    flushUnit(kPrintUnit);
    return readLines(dir / "print.txt");
  }
  // Whether some line of LINES contains TEXT.
  static bool anyContains(const std::vector<std::string>& lines, const std::string& text) {
    for (const auto& l : lines)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  // Whether some line of LINES, trailing blanks cut, equals TEXT.
  static bool anyEquals(const std::vector<std::string>& lines, const std::string& text) {
    for (auto l : lines) {
      while (!l.empty() && l.back() == ' ') l.pop_back();
      if (l == text) return true;
    }
    return false;
  }
  std::string path(const std::string& name) const { return (dir / name).string(); }

  // Opens the system (OPEN00) for NCDA arrays and NMDF matrix-data files (block-size codes
  // MNWS, units MMDFU; null for none) with a pool of LENGT words and buffer size NWR, then
  // attaches the master file "c.dhs" and the CD file "d.dhs" (CDOP01) with keyword STATUS. A
  // restart passes the save-file count negated as the run does. With FRESH_RECORDS false the
  // records of the buffer pool and the control data are kept, as a later opening in one run
  // finds them.
  void openControlData(Int lengt, Int nwr, Int ncda, Int nmdf, const Int* mnws,
                       const Int* mmdfu, const std::string& status, bool freshRecords = true) {
    storageControl.LENGT() = lengt;
    if (freshRecords) {
      resetBufferPool();
      resetControlData();
    }
    Int nsf = status == "RESTART" ? -1 : 1;
    Int w = nwr, mnwsr[1] = {64};
    const Int mcdfu[2] = {0, 0}, msfu[1] = {0};
    OPEN00(ncda, nmdf, nsf, w, mnwsr, mnws, mcdfu, mmdfu, msfu);
    ASSERT_EQ(safe.IERR(), 0) << "OPEN00";
    CDOP01(ncda, nwr, mcdfu, path("c.dhs"), path("d.dhs"), status);
    ASSERT_EQ(safe.IERR(), 0) << "CDOP01 " << status;
  }
};

// Clears the records of the buffer pool, the control data and the allocation accounts and
// silences the traces of the system, as the opening tests want them.
inline void resetOpeningRecords() {
  resetBufferPool();
  resetControlData();
  resetAllocationAccounts();
  safe.IPSWAL() = -1;
  safe.IPSWMD() = -1;
  safe.IPSWCD() = -1;
  safe.IPSWSA() = -1;
}

class ControlDataFixture : public DhsFixture {
 protected:
  void SetUp() override {
    DhsFixture::SetUp();
    resetOpeningRecords();
  }

  // Opens the system for NCDA arrays and no matrix-data file (see openControlData).
  void openSystem(Int lengt, Int nwr, Int ncda, const std::string& status = "NEW",
                  bool freshRecords = true) {
    openControlData(lengt, nwr, ncda, 0, nullptr, nullptr, status, freshRecords);
  }

  // Writes every modified frame back and closes the two control-data files, as the end of a
  // run does; the pool is then forgotten, and with FORGET_RECORDS the records of the buffer
  // pool and the control data too.
  void closeSystem(bool forgetRecords = true) {
    ASSERT_EQ(flushModifiedFrames(0), 0);
    ICLS00(controlData.IFMAST - 18, 0);
    ICLS00(controlData.IFCDAT - 18, 0);
    resetCDPagePool();
    if (forgetRecords) {
      resetBufferPool();
      resetControlData();
    }
    transferState = TransferState{};
  }

  static Int length(Int ia) { return cdPagePool.word(controlData.IFCDAT + 4 * ia + 1); }

  // The allocation pointer table that the program keeps in array 10 (word 10 holds its start
  // B; word B + IA - 1 the next free word of array IA), here set from LENGTHS, so that a
  // restart finds the arrays' lengths.
  void writeAllocationTable(const std::vector<Int>& lengths) {
    Int ip = 10;
    SCDW00(10, ip, 11);
    std::vector<Int> pointers(lengths.size());
    for (std::size_t i = 0; i < lengths.size(); ++i) pointers[i] = lengths[i] + 1;
    pointers[9] = std::max<Int>(pointers[9], 11 + Int(lengths.size()));
    ip = 11;
    NCDW01(10, ip, Int(pointers.size()), pointers.data());
    ASSERT_EQ(safe.IERR(), 0);
  }
};

class MatrixDataFixture : public DhsFixture {
 protected:
  static constexpr Int kFiles = 4;
  static constexpr Int kArrays = 12;

  void SetUp() override {
    DhsFixture::SetUp();
    resetOpeningRecords();
    safe.IPSW08() = -1;
  }

  // Opens the system for kArrays control-data arrays and kFiles matrix-data files (block-size
  // codes MNWS, all reserved) with a pool of LENGT words and buffer size NWR; STATUS "NEW"
  // opens new accounts, "RESTART" adjusts the kept ones.
  void openSystem(Int lengt, Int nwr, const std::string& status = "NEW",
                  std::vector<Int> mnws = {1, 1, 1, 1}) {
    const Int mmdfu[kFiles] = {0, 0, 0, 0};
    openControlData(lengt, nwr, kArrays, kFiles, mnws.data(), mmdfu, status);
    if (HasFatalFailure()) return;
    const Int flags[kFiles] = {1, 1, 1, 1};
    const Int sizes[kFiles] = {1000000000, 1000000000, 1000000000, 1000000000};
    if (status == "RESTART") ALRE03(nwr, flags, sizes);
    else ALOP03(nwr, flags, sizes);
    ASSERT_EQ(safe.IERR(), 0) << "accounts";
  }

  // Opens matrix-data file I as "m<I>.dhs" on unit 9 + I with block-size code NWS and
  // keyword STATUS; returns the keyword that comes back.
  std::string openFile(Int i, const std::string& status, Int nws = 1, Int unit = -1) {
    std::string name = fileName(i);
    std::string cstat = status;
    Int code = nws;
    MAOP02(i, code, unit < 0 ? 9 + i : unit, name, cstat);
    return cstat;
  }
  std::string fileName(Int i) const { return path("m" + std::to_string(i) + ".dhs"); }

  // Closes the whole system and forgets the pool, as the end of a run does.
  void closeSystem() {
    MACL02(0);
    ASSERT_EQ(safe.IERR(), 0) << "MACL02(0)";
    resetCDPagePool();
    resetBufferPool();
    resetControlData();
    transferState = TransferState{};
  }

  static Int& P(Int k) { return cdPagePool.word(k); }
  static Int block(Int i) { return kBlockSpacing * i; }
  static Int mrc(Int i) { return P(block(i) + kFcbMRC); }
  static Int account(Int i, Int w) { return ICDR00(kAccountArray, 10 * i + 1 + w); }
  // The ten account words of file I.
  static std::vector<Int> accountWords(Int i) {
    std::vector<Int> w(10);
    Int ip = 10 * i + 1;
    controlData.MODECD = 2;
    NCDR01(kAccountArray, ip, 10, w.data());
    return w;
  }

  // The 4-byte words of a file on disk.
  static std::vector<Int4> diskWords(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::vector<char> b((std::istreambuf_iterator<char>(in)), {});
    std::vector<Int4> w(b.size() / 4);
    std::memcpy(w.data(), b.data(), w.size() * 4);
    return w;
  }
  // The eight characters of the label in 4-byte words K and K+1 (0-based) of W.
  static std::string labelAt(const std::vector<Int4>& w, std::size_t k) {
    std::string s(8, ' ');
    std::memcpy(s.data(), &w[k], 4);
    std::memcpy(s.data() + 4, &w[k + 1], 4);
    return s;
  }
};

}  // namespace pelmox::testing
