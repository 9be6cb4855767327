// Fixture of the load tests: the data handling system open in a fresh folder (IW and the print
// file on files there), 90 control-data arrays and three matrix-data files: file 1 holds the
// interface records, file 2 takes derived groups (control-data array 58 words 2 and 23), file 3
// is the scratch file (word 41). superelement() lays out the control data of one superelement
// (element entry, MPLCD, MPAR, MLADI, MGLADI, subelement list); group() stores records and
// enters them in its MLADI.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/datahandling_test_support.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_files.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "elements/element_warnings.hpp"
#include "elements/property_lookup.hpp"
#include "matrix/work_arrays.hpp"

namespace pelmox::testing {

class LoadFixture : public DhsFixture {
 protected:
  static constexpr Int kMplcdWords = 250;

  void SetUp() override {
    DhsFixture::SetUp();
    resetOpeningRecords();
    safe.IPSW08() = -1;
    const Int mnws[3] = {1, 1, 1}, mmdfu[3] = {0, 0, 0}, flags[3] = {1, 1, 1};
    const Int sizes[3] = {1000000000, 1000000000, 1000000000};
    openControlData(20000, 64, 90, 3, mnws, mmdfu, "NEW");
    ALOP03(64, flags, sizes);
    for (Int f = 1; f <= 3; ++f) {
      std::string name = path("m" + std::to_string(f) + ".dhs"), status = "NEW";
      Int code = 1;
      MAOP02(f, code, 9 + f, name, status);
    }
    ASSERT_EQ(safe.IERR(), 0);
    put(58, 2, 2);
    put(58, 23, 2);
    put(58, 41, 3);
    safe.lastElementNumber() = 10;
    resetWarningCounters();
  }
  void TearDown() override {
    resetWarningCounters();
    DhsFixture::TearDown();
  }

  // The print file's lines without their carriage-control character and page marks.
  std::vector<std::string> printed() {
    std::vector<std::string> out;
    for (auto& l : printLines()) {
      if (!l.empty() && l[0] == '\f') continue;
      out.push_back(l.empty() ? l : l.substr(1));
    }
    return out;
  }

  // The global command directory (array 56) empty but for INRF (slot 25) when INRF is true.
  static void commands(bool inrf) {
    const std::vector<Int> zeros(240, 0);
    Int ip = 1;
    NCDW01(56, ip, 240, zeros.data());
    put(56, 75, inrf ? 3 : 0);
  }

  static void put(Int ia, Int ip, Int value) {
    const Int v[1] = {value};
    NCDW01(ia, ip, 1, v);
  }
  static Int word(Int ia, Int ip) { return ICDR00(ia, ip); }
  static std::vector<Int> words(Int ia, Int ip, Int n) {
    std::vector<Int> w(static_cast<std::size_t>(n));
    NCDR01(ia, ip, n, w.data());
    return w;
  }
  static std::vector<Real> reals(Int file, Int ip, Int n) {
    std::vector<Real> w(static_cast<std::size_t>(n));
    MARD02(file, ip, n, w.data());
    return w;
  }

  // Element IELT: entry word 1 NSE, word 5 NLT, MPLCD at word 250·(IELT-1)+1 of array 12 with
  // slot 13 (MPAR), 14 (subelement list SUBS), 57 (MLADI, 600 words), 67 (MGLADI, 45 words); a
  // load control array CONTROL (IHLC first) when given.
  void element(Int ielt, Int nse, Int nlt, const std::vector<Int>& subs = {},
               const std::vector<Int>& control = {}) {
    const Int e = 14 * (ielt - 1);
    const Int p12 = kMplcdWords * (ielt - 1) + 1;
    const std::vector<Int> zeros(600, 0);
    Int ip = e + 1;
    NCDW01(11, ip, 14, zeros.data());
    put(11, e + 1, nse);
    put(11, e + 5, nlt);
    put(11, e + 13, p12);
    ip = p12;
    NCDW01(12, ip, kMplcdWords, zeros.data());
    put(12, p12 + 12, 36 * (ielt - 1) + 1);
    ip = 36 * (ielt - 1) + 1;
    NCDW01(13, ip, 36, zeros.data());
    put(12, p12 + 56, 600 * (ielt - 1) + 1);
    ip = 600 * (ielt - 1) + 1;
    NCDW01(57, ip, 600, zeros.data());
    const Int g = IACD03(67, 45);
    ip = g;
    NCDW01(67, ip, 45, zeros.data());
    put(12, p12 + 66, g);
    if (!subs.empty()) {
      put(12, p12 + 13, 10 * (ielt - 1) + 1);
      ip = 10 * (ielt - 1) + 1;
      NCDW01(14, ip, static_cast<Int>(subs.size()), subs.data());
    }
    if (!control.empty()) {
      const Int j = IACD03(61, static_cast<Int>(control.size()));
      ip = j;
      NCDW01(61, ip, static_cast<Int>(control.size()), control.data());
      put(12, p12 + 60, j);
    }
    ASSERT_EQ(safe.IERR(), 0);
  }
  static Int mplcd(Int ielt) { return word(11, 14 * (ielt - 1) + 13); }
  static Int mladi(Int ielt) { return word(12, mplcd(ielt) + 56); }

  // Stores RECORDS (data words each; the count word is added) on file 1 as the group IDTYPE of
  // element IELT; returns the address of the first count word.
  static Int group(Int ielt, Int idtype, const std::vector<std::vector<Real>>& records) {
    std::vector<Real> w;
    for (const auto& r : records) {
      w.push_back(static_cast<Real>(r.size()));
      w.insert(w.end(), r.begin(), r.end());
    }
    return rawGroup(ielt, idtype, w);
  }
  // Stores the words W (count words included) as group IDTYPE of element IELT.
  static Int rawGroup(Int ielt, Int idtype, const std::vector<Real>& w) {
    Int file = 1;
    const Int n = static_cast<Int>(w.size());
    const Int a = IAMD03(file, n);
    Int ip = a;
    MAWT02(1, ip, n, w.data());
    const Int entry[3] = {1, a, n};
    ip = mladi(ielt) + 3 * idtype - 3;
    NCDW01(57, ip, 3, entry);
    EXPECT_EQ(safe.IERR(), 0);
    return a;
  }
  // The MLADI entry of group IDTYPE of element IELT.
  static std::vector<Int> entry(Int ielt, Int idtype) {
    return words(57, mladi(ielt) + 3 * idtype - 3, 3);
  }
};

}  // namespace pelmox::testing
