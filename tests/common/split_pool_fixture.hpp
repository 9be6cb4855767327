// Fixture of the task-pool tests: a fresh folder entered for the test, the named variables at
// their start values with the mailbox settings of a split run, the maintenance unit 7 and the
// print unit 6 on files of that folder, and an empty pool.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "common/temporary_folder.hpp"
#include "parallel/named_variables.hpp"
#include "parallel/task_pool.hpp"
#include "platform/units.hpp"
#include "shell/print_module.hpp"

namespace pelmox::testing {

class SplitPoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetNamedVariables();
    resetTaskPool();
    putNamedInteger("PARCOM+IUPRINT", 7);
    putNamedInteger("MAILBX1+NWIREC", 26);
    putNamedInteger("MAILBX1+SUNIT", 25);
    for (int unit : {6, 7}) {
      UnitOpen o;
      o.file = (folder.path() / (unit == 6 ? "PRINT.LIS" : "FOR007")).string();
      o.status = OpenStatus::Replace;
      ASSERT_EQ(openUnit(unit, o), 0);
    }
    resetPrintModule();
    INIDEF();
    INIPAG(58, 132, 1, 0);
    INIUNI(6);
  }
  void TearDown() override {
    for (int unit : {6, 7, 25}) closeUnit(unit);
    resetPrintModule();
    resetTaskPool();
    resetNamedVariables();
  }
  // The lines written so far on unit UNIT (6 or 7).
  std::vector<std::string> lines(int unit) {
    flushUnit(unit);
    std::ifstream in(folder.path() / (unit == 6 ? "PRINT.LIS" : "FOR007"));
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
  // Starts the file of unit UNIT (6 or 7) afresh.
  void restart(int unit) {
    UnitOpen o;
    o.file = (folder.path() / (unit == 6 ? "PRINT.LIS" : "FOR007")).string();
    o.status = OpenStatus::Replace;
    ASSERT_EQ(openUnit(unit, o), 0);
  }
  bool has(int unit, const std::string& text) {
    for (const auto& l : lines(unit))
      if (l.find(text) != std::string::npos) return true;
    return false;
  }

  TemporaryFolder folder{"pelmox-pool-", TemporaryFolder::Enter::Yes};
};

}  // namespace pelmox::testing
