// Test support of the top-level steps: the data handling system opened with 80 control-data
// arrays and one matrix-data file (m1.dhs) in the test's folder, a clean interim registry and
// /AXMA/, and writers of control words and of a global command's stored values.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "common/datahandling_test_support.hpp"
#include "control/command_tables.hpp"
#include "control/interim_registry.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_files.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/axisymmetric_control.hpp"

namespace pelmox::testing {

class TopLevelFixture : public DhsFixture {
 protected:
  void SetUp() override {
    DhsFixture::SetUp();
    resetOpeningRecords();
    resetInterimRegistry();
    resetAxma();
    const Int mnws[1] = {1}, mmdfu[1] = {0};
    openControlData(400000, 64, 80, 1, mnws, mmdfu, "NEW");
    const Int flags[1] = {1}, sizes[1] = {100000000};
    ALOP03(64, flags, sizes);
    Int code = 1;
    std::string status = "NEW";
    std::string name = (dir / "m1.dhs").string();
    MAOP02(1, code, 10, name, status);
    ASSERT_EQ(safe.IERR(), 0);
    safe.NMPCD() = 14;
  }
  void TearDown() override {
    safe.IERR() = 0;
    MACL02(0);
    resetInterimRegistry();
    resetAxma();
    DhsFixture::TearDown();
  }
  static void put(Int ia, Int ip, std::vector<Int> words) {
    NCDW01(ia, ip, static_cast<Int>(words.size()), words.data());
  }
  // Stores WORDS on file 1 as the stored data of global command COMMAND (its triple in array
  // 56); STORED overrides the number of stored words.
  static void storeCommand(std::string_view command, const std::vector<Real>& words,
                           Int stored = -1) {
    Int file = 1;
    const Int at = IAMD03(file, static_cast<Int>(words.size()));
    Int ip = at;
    MAWT02(1, ip, static_cast<Int>(words.size()), words.data());
    put(56, 1 + 3 * (globalCommandSlot(command) - 1),
        {1, at, stored >= 0 ? stored : static_cast<Int>(words.size())});
  }
};

}  // namespace pelmox::testing
