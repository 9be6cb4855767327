// Test support of the supermatrix tests: the data handling system opened as a run opens it,
// in the test's own temporary folder (control-data files, allocation accounts, four
// matrix-data files with their units), control-data arrays 41 and 42 for the MDI and MA of
// the supermatrices, and helpers that read an MDI or MA back and build dense copies.
#pragma once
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
#include "matrix/supermatrix_control.hpp"
#include "matrix_test_support.hpp"

namespace pelmox::testing {

inline constexpr Int kMdiArray = 41;
inline constexpr Int kMaArray = 42;

class SupermatrixFixture : public MatrixFixture {
 protected:
  static constexpr Int kFiles = 4;
  static constexpr Int kArrays = 45;
  static constexpr Int kBuffer = 64;  // buffer and sector size in words

  void SetUp() override {
    MatrixFixture::SetUp();
    closeAllUnits();
    resetCDPagePool();
    resetLowLevelFiles();
    resetBufferPool();
    resetControlData();
    resetAllocationAccounts();
    openText();
    safe.IPSWAL() = -1;
    safe.IPSWMD() = -1;
    safe.IPSWCD() = -1;
    safe.IPSWSA() = -1;
    safe.IPSW08() = -1;
    safe.MAXSUB() = 42;
  }

  void TearDown() override {
    if (open_) {
      safe.IERR() = 0;
      MACL02(0);
    }
    resetLowLevelFiles();
    closeAllUnits();
    resetCDPagePool();
    resetBufferPool();
    resetControlData();
    resetAllocationAccounts();
    MatrixFixture::TearDown();
  }

  // The IW unit again after closeAllUnits.
  void openText() {
    ASSERT_EQ(openIw(), 0);
    safe.IW() = kMatrixIwUnit;
  }

  // Opens the system with ARRAYS control-data arrays and kFiles matrix-data files of SIZES words
  // each (all of the same kind, each with an account), and opens every file by name.
  void openSystem(std::vector<Int> sizes = {100000000, 100000000, 100000000, 100000000},
                  Int arrays = kArrays) {
    storageControl.LENGT() = 200000;
    Int nsf = 1, nwr = kBuffer, mnwsr[1] = {64};
    const Int mnws[kFiles] = {1, 1, 1, 1};
    const Int mcdfu[2] = {0, 0}, msfu[1] = {0};
    const Int mmdfu[kFiles] = {0, 0, 0, 0};
    OPEN00(arrays, kFiles, nsf, nwr, mnwsr, mnws, mcdfu, mmdfu, msfu);
    ASSERT_EQ(safe.IERR(), 0) << "OPEN00";
    CDOP01(arrays, kBuffer, mcdfu, (dir / "c.dhs").string(), (dir / "d.dhs").string(), "NEW");
    ASSERT_EQ(safe.IERR(), 0) << "CDOP01";
    const Int flags[kFiles] = {1, 1, 1, 1};
    ALOP03(kBuffer, flags, sizes.data());
    ASSERT_EQ(safe.IERR(), 0) << "ALOP03";
    for (Int i = 1; i <= kFiles; ++i) {
      std::string name = (dir / ("m" + std::to_string(i) + ".dhs")).string();
      std::string cstat = "NEW";
      Int code = 1;
      MAOP02(i, code, 9 + i, name, cstat);
      ASSERT_EQ(safe.IERR(), 0) << "MAOP02 " << i;
    }
    open_ = true;
  }

  // Words FIRST..FIRST+COUNT-1 of control-data array IA.
  static std::vector<Int> words(Int ia, Int first, Int count) {
    std::vector<Int> w(static_cast<std::size_t>(count));
    Int ip = first;
    NCDR01(ia, ip, count, w.data());
    return w;
  }
  // The whole MDI at IPMDI of array 41.
  static std::vector<Int> mdi(Int ipmdi) {
    std::vector<Int> w;
    readMdi(kMdiArray, ipmdi, w);
    return w;
  }
  // The MA of the supermatrix at IPMDI: file, 0 and the block entries.
  static std::vector<Int> ma(Int ipmdi) {
    const auto m = mdi(ipmdi);
    const Int n = storedBlockCount(m[2], m[5], m[6]);
    return words(m[3], m[4], n + 2);
  }
  // Lets file F hand out only WORDS more words from the present end of its space (its
  // account's size limit lowered).
  static void limitFile(Int f, Int words) {
    Int ip = 10 * f + 1 + kAccIPL2;
    SCDW00(kAccountArray, ip, handedOut(f) + words);
  }
  // The ten words of file F's allocation account.
  static std::vector<Int> account(Int f) { return words(kAccountArray, 10 * f + 1, 10); }
  // End of the space handed out on file F (its account's IPL1).
  static Int handedOut(Int f) { return ICDR00(kAccountArray, 10 * f + 1 + kAccIPL1); }

 private:
  bool open_ = false;
};

}  // namespace pelmox::testing
