// Test support of the solver's entry routines: a fixture that runs in a fresh
// temporary folder with every solver record reset and the print unit captured,
// control records and descriptors built in one line, and fake phases that
// complete a symbolic phase with small, consistent control words.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/temporary_folder.hpp"
#include "solver/calls/condition_estimate.hpp"
#include "solver/calls/harwell_boeing_dump.hpp"
#include "solver/calls/parameter_file.hpp"
#include "solver/calls/partition_store.hpp"
#include "solver/calls/qfx_host_table.hpp"
#include "solver/calls/qfx_lifecycle.hpp"
#include "solver/calls/qfx_phase_table.hpp"
#include "solver/calls/solver_state.hpp"
#include "unit_capture.hpp"

namespace pelmox::testing {

constexpr int kPrintUnit = 31;

// Every solver record back to the state of a fresh process.
inline void resetSolverRecords() {
  resetQfxSolverState();
  resetQfxExchange();
  resetQfxPhaseTable();
  resetQfxHostTable();
  resetPartitionStore();
  resetQfxParameters();
  resetQfxNormCounters();
  resetHwbStore();
}

// A control record of configuration CONFIG, trace level TRACE, print unit
// kPrintUnit.
inline PslControl control(Int4 config, Int4 trace = 0) {
  PslControl inst;
  inst.word(inst::kTrace) = trace;
  inst.word(inst::kUnit) = kPrintUnit;
  inst.word(inst::kConfiguration) = config;
  return inst;
}

// A descriptor of data code CODE with words 4 to 7.
inline PslDescriptor descriptor(Int4 code, Int4 w4 = 0, Int4 w5 = 0, Int4 w6 = 0, Int4 w7 = 0) {
  PslDescriptor d;
  d.word(2) = code;
  d.word(4) = w4;
  d.word(5) = w5;
  d.word(6) = w6;
  d.word(7) = w7;
  return d;
}

inline bool contains(const std::vector<std::string>& lines, const std::string& text) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

// Runs in its own folder with the print unit captured and all solver records
// reset.
class QfxTest : public ::testing::Test {
 protected:
  void SetUp() override { resetSolverRecords(); }
  void TearDown() override { resetSolverRecords(); }
  TemporaryFolder folder_{"pelmox_qfx_", TemporaryFolder::Enter::Yes};
  UnitCapture print_{kPrintUnit};
};

// Fake symbolic phases: msica of 20 words cut with A = 2, B = 3, C = 1, D = 4
// (it needs A + 4B + 2C + D + 3 = 23 words, so QFXSAS asks for 24), an mtree of
// 10 words of which 8 are used, an msifa of 12 words, and INFO(1) = 4 at the
// end.
inline void installSymbolicFakes() {
  QfxPhaseTable& t = qfxPhases;
  t.QFXPRP = [](QfxDataContext&, QfxDim&, QfxInfo& info, Int4& st) {
    info(2) = 20;
    info(35) = 99;  // restored by QFX_EndMap
    st = 0;
  };
  t.QFXSAS = [](QfxDataContext& data, QfxDim&, QfxInfo& info, Int4& st) {
    for (Int k = 0; k < data.msica.size; ++k) data.msica.data[k] = Int4(k + 1);
    info(2) = 24;
    info(5) = 2, info(6) = 3, info(7) = 1, info(8) = 4;
    st = 0;
  };
  t.QFXRNM = [](QfxDataContext&, QfxInfo& info, Int4& st) {
    info(36) = 10;
    st = 0;
  };
  t.QFXTRS = [](QfxDataContext&, QfxInfo& info, Int4* mtree, QfxRealRecord&, Int4& st) {
    for (int k = 0; k < 12; ++k) mtree[k] = 100 + k;
    info(4) = 8;
    info(3) = 12;
    st = 0;
  };
  t.QFXSMB = [](QfxDataContext&, QfxInfo& info, Int4*, Int4* msifa, Int4& st) {
    for (int k = 0; k < 14; ++k) msifa[k] = 200 + k;
    info(1) = 4;
    st = 0;
  };
}

}  // namespace pelmox::testing
