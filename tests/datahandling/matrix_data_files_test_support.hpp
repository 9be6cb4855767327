// Test support of the matrix-data tests: opens the data handling system as a run does
// (OPEN00, CDOP01 with the master file "c.dhs" and the CD file "d.dhs", the allocation
// accounts) in the test's folder, opens matrix-data files by name, closes everything, and
// gives the words on a file's disk.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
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
#include "low_level_files_test_support.hpp"

namespace pelmox::testing {

class MatrixDataFixture : public DhsFixture {
 protected:
  static constexpr Int kFiles = 4;
  static constexpr Int kArrays = 12;

  void SetUp() override {
    DhsFixture::SetUp();
    resetBufferPool();
    resetControlData();
    resetAllocationAccounts();
    quiet();
  }

  static void quiet() {
    safe.IPSWAL() = -1;
    safe.IPSWMD() = -1;
    safe.IPSWCD() = -1;
    safe.IPSWSA() = -1;
    safe.IPSW08() = -1;
  }

  // Opens the system for kArrays control-data arrays and kFiles matrix-data files (block-size
  // codes MNWS, all reserved) with a pool of LENGT words and buffer size NWR; STATUS "NEW"
  // opens new accounts, "RESTART" adjusts the kept ones.
  void openSystem(Int lengt, Int nwr, const std::string& status = "NEW",
                  std::vector<Int> mnws = {1, 1, 1, 1}) {
    storageControl.LENGT() = lengt;
    resetBufferPool();
    resetControlData();
    Int nsf = status == "RESTART" ? -1 : 1;
    Int w = nwr, mnwsr[1] = {64};
    const Int mcdfu[2] = {0, 0}, msfu[1] = {0};
    const Int mmdfu[kFiles] = {0, 0, 0, 0};
    OPEN00(kArrays, kFiles, nsf, w, mnwsr, mnws.data(), mcdfu, mmdfu, msfu);
    ASSERT_EQ(safe.IERR(), 0) << "OPEN00";
    CDOP01(kArrays, nwr, mcdfu, path("c.dhs"), path("d.dhs"), status);
    ASSERT_EQ(safe.IERR(), 0) << "CDOP01 " << status;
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
