// Test support of the control-data and opening tests: opens the data handling system with a
// pool of a chosen size and attaches the two control-data files in the test's folder.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "datahandling/buffer_pool.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/dhs_open.hpp"
#include "datahandling/low_level_files.hpp"
#include "datahandling/safe_parameters.hpp"
#include "low_level_files_test_support.hpp"

namespace pelmox::testing {

class ControlDataFixture : public DhsFixture {
 protected:
  void SetUp() override {
    DhsFixture::SetUp();
    resetBufferPool();
    resetControlData();
    safe.IPSWAL() = -1;
    safe.IPSWMD() = -1;
    safe.IPSWCD() = -1;
    safe.IPSWSA() = -1;
  }

  // Opens the system for NCDA arrays with a pool of LENGT words and buffer size NWR, then
  // the master file "c.dhs" and the CD file "d.dhs" with keyword STATUS. A restart passes the
  // save-file count negated as the run does.
  void openSystem(Int lengt, Int nwr, Int ncda, const std::string& status = "NEW") {
    storageControl.LENGT() = lengt;
    resetBufferPool();
    resetControlData();
    Int nsf = status == "RESTART" ? -1 : 1;
    Int w = nwr, mnwsr[1] = {64};
    const Int mcdfu[2] = {0, 0}, msfu[1] = {0};
    OPEN00(ncda, 0, nsf, w, mnwsr, nullptr, mcdfu, nullptr, msfu);
    ASSERT_EQ(safe.IERR(), 0) << "OPEN00";
    CDOP01(ncda, nwr, mcdfu, path("c.dhs"), path("d.dhs"), status);
    ASSERT_EQ(safe.IERR(), 0) << "CDOP01 " << status;
  }

  // Writes every modified frame back and closes the two control-data files, as the end of a
  // run does; the pool is then forgotten.
  void closeSystem() {
    ASSERT_EQ(flushModifiedFrames(0), 0);
    ICLS00(controlData.IFMAST - 18, 0);
    ICLS00(controlData.IFCDAT - 18, 0);
    resetCDPagePool();
    resetBufferPool();
    resetControlData();
    transferState = TransferState{};
  }

  static Int length(Int ia) { return cdPagePool.word(controlData.IFCDAT + 4 * ia + 1); }
};

}  // namespace pelmox::testing
