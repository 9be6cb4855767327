// Test support of the direct-access (".ZUN") record tests: the data handling system opened as
// a run opens it (control-data arrays, matrix-data files with allocation accounts) in the
// test's folder, the unit slot table set up for the arrays above the system's own, and Keldat
// files opened by name, closed and reopened.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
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
#include "datahandling/safe_parameters.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "driver/working_files.hpp"
#include "results_test_support.hpp"

namespace pelmox::testing {

class DirectFilesFixture : public ResultsFixture {
 protected:
  static constexpr Int kArrays = 60;
  static constexpr Int kFiles = 4;
  // Control-data arrays to open; fixtures that reach the retracking's arrays ask for more.
  virtual Int arrayCount() const { return kArrays; }
  // Matrix-data files to open; fixtures that reach the results file (file 6) ask for more.
  virtual Int fileCount() const { return kFiles; }

  void SetUp() override {
    ResultsFixture::SetUp();
    resetSafeParameters();
    safe.IW() = kLayerIw;
    resetCDPagePool();
    resetLowLevelFiles();
    resetBufferPool();
    resetControlData();
    resetAllocationAccounts();
    resetRunLog();
    runLog.unit = 0;
    safe.IPSWAL() = -1;
    safe.IPSWMD() = -1;
    safe.IPSWCD() = -1;
    safe.IPSWSA() = -1;
    safe.IPSW08() = -1;
    openSystem();
    // Arrays 1..10 belong to the system; 11..kArrays may be lent out.
    resetUnitSlotTable();
    for (Int i = 1; i <= std::min<Int>(arrayCount(), 99); ++i) {
      unitSlotTable.state[static_cast<std::size_t>(i - 1)] = i <= 10 ? 2 : 0;
      unitSlotTable.owner[static_cast<std::size_t>(i - 1)] = "<NONE>";
    }
  }

  void TearDown() override {
    MACL02(0);
    safe.IERR() = 0;
    resetLowLevelFiles();
    resetCDPagePool();
    resetBufferPool();
    resetControlData();
    resetUnitSlotTable();
    ResultsFixture::TearDown();
  }

  void openSystem() {
    storageControl.LENGT() = 400000;
    Int nsf = 1, w = 1024, mnwsr[1] = {64};
    const Int mcdfu[2] = {0, 0}, msfu[1] = {0};
    const std::vector<Int> mnws(static_cast<std::size_t>(fileCount()), 1);
    const std::vector<Int> mmdfu(static_cast<std::size_t>(fileCount()), 0);
    OPEN00(arrayCount(), fileCount(), nsf, w, mnwsr, mnws.data(), mcdfu, mmdfu.data(), msfu);
    ASSERT_EQ(safe.IERR(), 0) << "OPEN00";
    CDOP01(arrayCount(), 1024, mcdfu, (dir / "c.dhs").string(), (dir / "d.dhs").string(), "NEW");
    ASSERT_EQ(safe.IERR(), 0) << "CDOP01";
    const std::vector<Int> flags(static_cast<std::size_t>(fileCount()), 1);
    const std::vector<Int> sizes(static_cast<std::size_t>(fileCount()), 1000000000);
    ALOP03(1024, flags.data(), sizes.data());
    ASSERT_EQ(safe.IERR(), 0) << "accounts";
  }

  // Opens matrix-data file I on file NAME of this folder with keyword STATUS.
  std::string openKeldat(Int i, const std::string& name, const std::string& status) {
    std::string full = (dir / name).string();
    std::string cstat = status;
    Int nws = 1;
    MAOP02(i, nws, 20 + i, full, cstat);
    EXPECT_EQ(safe.IERR(), 0) << "MAOP02 " << name << " " << status;
    return cstat;
  }

  // Opens matrix-data file 1 on NAME (new) and selects it as the input and the output file.
  void openSelectedKeldat(const std::string& name) {
    openKeldat(1, name, "NEW");
    Int in = 1, out = 1, st = 0;
    SRES73(in, "KELDAT", out, "KELDAT", 0, st);
  }

  static std::vector<unsigned char> fileBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), {});
  }
  static void writeBytes(const std::filesystem::path& p, const std::vector<unsigned char>& b) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
};

}  // namespace pelmox::testing
