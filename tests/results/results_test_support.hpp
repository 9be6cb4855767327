// Test fixture of the record layer: a fresh temporary folder as the current folder, a clean
// record layer and /SAFE/, the maintenance unit IW on a file of that folder, and helpers to
// open sequential interface files and read the maintenance lines back.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/temporary_folder.hpp"
#include "datahandling/safe_parameters.hpp"
#include "platform/units.hpp"
#include "results/record_layer_state.hpp"
#include "results/results_files.hpp"

namespace pelmox::testing {

inline constexpr int kLayerIw = 71;

class ResultsFixture : public ::testing::Test {
 protected:
  TemporaryFolder dir{"pelmox_results_", TemporaryFolder::Enter::Yes};

  void SetUp() override {
    closeAllUnits();
    resetSafe();
    resetRecordLayer();
    UnitOpen request;
    request.file = (dir / "iw.txt").string();
    request.status = OpenStatus::Replace;
    ASSERT_EQ(openUnit(kLayerIw, request), 0);
    safe.IW() = kLayerIw;
  }

  void TearDown() override {
    resetRecordLayer();
    closeAllUnits();
    resetSafe();
  }

  // Opens UNIT on NAME in this folder, formatted or not, new (writing) or old (reading).
  void openFile(int unit, const std::string& name, bool formatted, bool fresh) {
    UnitOpen request;
    request.file = (dir / name).string();
    request.status = fresh ? OpenStatus::Replace : OpenStatus::Old;
    request.formatted = formatted;
    ASSERT_EQ(openUnit(unit, request), 0) << name;
  }

  // Selects UNIT of FORM as the output file (input side left alone).
  Int selectOutput(Int unit, const char* form) {
    Int in = 0, out = unit, st = -1;
    SRES73(in, "DEFAULT", out, form, 0, st);
    return st;
  }
  // Releases the output slot of UNIT and selects UNIT of FORM as the input file.
  Int selectInput(Int unit, const char* form) {
    Int in = 0, out = -unit, st = -1;
    SRES73(in, "DEFAULT", out, form, 0, st);
    in = unit;
    out = 0;
    SRES73(in, form, out, "DEFAULT", 0, st);
    return st;
  }

  // The lines of file NAME of this folder.
  std::vector<std::string> lines(const std::string& name) {
    flushUnit(kLayerIw);
    std::ifstream f(dir / name);
    std::vector<std::string> out;
    for (std::string l; std::getline(f, l);) out.push_back(l);
    return out;
  }
  // Whether the maintenance file holds a line that contains TEXT.
  bool maintenanceHas(const std::string& text) {
    for (const std::string& l : lines("iw.txt"))
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
};

}  // namespace pelmox::testing
