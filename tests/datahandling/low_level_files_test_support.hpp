// Test fixture of the data handling system's storage tests: a fresh temporary folder as the
// current folder and TMPDIR, clean global records, the message unit IW and the print file on
// files of that folder, and the run log sent to IW only.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "datahandling/low_level_files.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "platform/units.hpp"
#include "shell/print_module.hpp"
#include "shell/system_information.hpp"

namespace pelmox::testing {

inline constexpr int kIwUnit = 71;
inline constexpr int kPrintUnit = 72;

class DhsFixture : public ::testing::Test {
 protected:
  std::filesystem::path dir;
  std::filesystem::path oldCwd;

  void SetUp() override {
    char templ[] = "/tmp/pelmox_dhs_XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir = templ;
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
    openText(kIwUnit, "iw.txt");
    openText(kPrintUnit, "print.txt");
    INIUNI(kPrintUnit);
    safe.IW() = kIwUnit;
  }

  void TearDown() override {
    resetLowLevelFiles();
    closeAllUnits();
    resetPrintModule();
    std::filesystem::current_path(oldCwd);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  void openText(int unit, const std::string& name) {
    UnitOpen request;
    request.file = (dir / name).string();
    request.status = OpenStatus::Replace;
    ASSERT_EQ(openUnit(unit, request), 0) << name;
  }

  static std::vector<std::string> fileLines(const std::filesystem::path& p) {
    std::vector<std::string> lines;
    std::ifstream in(p);
    for (std::string s; std::getline(in, s);) lines.push_back(s);
    return lines;
  }

  // Lines written so far on IW (the unit is flushed first).
  std::vector<std::string> iwLines() {
    flushUnit(kIwUnit);
    return fileLines(dir / "iw.txt");
  }
  // Lines written so far on the print file.
  std::vector<std::string> printLines() {
    flushUnit(kPrintUnit);
    return fileLines(dir / "print.txt");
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
};

}  // namespace pelmox::testing
