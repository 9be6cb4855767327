// Fixture of the ElementLoadDrivers and BeamTrussLoads suites: superelement 1 with NLC load
// cases (NR real ones), eight nodes whose freedom counts a test chooses, basic elements 1 to 3
// (element-table numbers 2 to 4), a load-sum area of 9 x NLC words, and an element-load copy
// table LCOP built from the records a test gives per kind and element. Records, sums and the
// scratch areas lie on matrix-data file 1; files 2 to 4 are open too.
#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/property_index.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "elements/element_load_drivers.hpp"
#include "elements/element_test_support.hpp"
#include "elements/element_warnings.hpp"
#include "elements/membrane_material.hpp"
#include "matrix/supermatrix_transfers.hpp"

namespace pelmox::testing {

// Writes COUNT + W at the end of matrix-data file 1; the address of the count word.
inline Int loadRecordOnFileOne(const std::vector<Real>& w) {
  Int file = 1;
  const Int at = IAMD03(file, static_cast<Int>(w.size()) + 1);
  std::vector<Real> r{static_cast<Real>(w.size())};
  r.insert(r.end(), w.begin(), w.end());
  Int ip = at;
  MAWT02(1, ip, static_cast<Int>(r.size()), r.data());
  return at;
}

class ElementLoadFixture : public ElementDataFixture {
 protected:
  static constexpr Int kIplcop = 101, kIpload = 11, kIp57 = 1, kSumsEntry = 1;
  Int NLC = 3, sumsAt = 0;

  void SetUp() override {
    ElementDataFixture::SetUp();
    // Matrix-data files 1 to 4 ("m1.dhs" .. "m4.dhs" on units 10 to 13).
    const Int mnws[4] = {1, 1, 1, 1}, mmdfu[4] = {0, 0, 0, 0}, flags[4] = {1, 1, 1, 1};
    const Int sizes[4] = {1000000000, 1000000000, 1000000000, 1000000000};
    openControlData(20000, 64, 80, 4, mnws, mmdfu, "NEW");
    ALOP03(64, flags, sizes);
    for (Int f = 1; f <= 4; ++f) {
      std::string name = path("m" + std::to_string(f) + ".dhs"), status = "NEW";
      Int code = 1;
      MAOP02(f, code, 9 + f, name, status);
    }
    propertyIndex.clear();
    resetWarningCounters();
    resetWorkArrays();
    elementLoadRoutineStandIns.clear();
    const std::vector<Int> zeros(400, 0);
    for (Int ia : {11, 12, 13, 14, 15, 57, 61, 67, 68}) words(ia, 1, zeros);
    words(11, 1, {3, 0, 0, 0, NLC});
    put(11, 13, 1);
    // MPLCD slots 13, 14, 15, 57, 61, 67, 68.
    for (auto [slot, base] : std::vector<std::pair<Int, Int>>{
             {13, 1}, {14, 1}, {15, 1}, {57, kIp57}, {61, kIpload}, {67, kSumsEntry}, {68, kIplcop}})
      put(12, slot, base);
    put(13, 1, 8);  // eight nodes
    words(14, 1, {2, 3, 4});
    for (Int e = 2; e <= 4; ++e) put(11, 14 * (e - 1) + 13, 200 + 10 * e);  // their MPLCD blocks
    freedoms({3, 3, 3, 3, 3, 3, 3, 3});
    words(58, 31, {1});
    columns({3, 0, 0, 0});
    Int file = 1;
    sumsAt = IAMD03(file, 9 * NLC);
    Int ip = sumsAt;
    MDAC02(1, ip, 9 * NLC, 0.0);
    words(67, kSumsEntry + 3, {1, sumsAt, 9 * NLC});
    ASSERT_EQ(safe.IERR(), 0);
  }
  void TearDown() override {
    elementLoadRoutineStandIns.clear();
    propertyIndex.clear();
    resetMatdat();
    ElementDataFixture::TearDown();
  }

  static void put(Int ia, Int ip, Int value) { SCDW00(ia, ip, value); }
  static void words(Int ia, Int ip, const std::vector<Int>& w) {
    NCDW01(ia, ip, static_cast<Int>(w.size()), w.data());
  }
  // The freedom counts of nodes 1..8.
  static void freedoms(const std::vector<Int>& counts) {
    std::vector<Int> first{1};
    for (Int c : counts) first.push_back(first.back() + c);
    words(15, 1, first);
  }
  // The load-case column table: NR, then the imaginary column of each case.
  static void columns(const std::vector<Int>& table) { words(61, kIpload, table); }
  void gravity(bool on) { put(57, kIp57 + 3 * 61 - 1, on ? 5 : 0); }

  static Int record(const std::vector<Real>& w) { return loadRecordOnFileOne(w); }
  // LCOP of the records RECORDS[kind] (each record's word 5 is its element).
  void loads(const std::map<Int, std::vector<std::vector<Real>>>& records) {
    constexpr Int kPositions[6] = {43, 76, 45, 46, 47, 63};
    words(68, kIplcop, {0, 0, 0, 0, 0, 0});
    Int next = 150;
    for (int g = 0; g < 6; ++g) {
      const auto it = records.find(kPositions[g]);
      if (it == records.end()) continue;
      const Int D = next;
      next += 8;
      put(68, kIplcop + g, D);
      words(68, D, {1, 0, 0, 0});
      for (Int ise = 1; ise <= 3; ++ise) {
        std::vector<Int> list;
        for (const auto& r : it->second)
          if (static_cast<Int>(r[4]) == ise) list.push_back(record(r));
        if (list.empty()) continue;
        put(68, D + ise, next);
        list.insert(list.begin(), static_cast<Int>(list.size()));
        words(68, next, list);
        next += static_cast<Int>(list.size());
      }
    }
    ASSERT_EQ(safe.IERR(), 0);
  }

  // The load matrix of basic element ISE (NROW x NLC), empty when none is recorded.
  std::vector<Real> loadMatrix(Int ise, Int nrow) { return stored(ICDR00(11, 14 * ise + 7), nrow); }
  // Its initial-strain matrix (slot 6 of its MPLCD block) or second load matrix (slot 7).
  std::vector<Real> elementSlotMatrix(Int ise, Int slot, Int nrow) {
    return stored(ICDR00(12, 200 + 10 * (ise + 1) + slot), nrow);
  }
  std::vector<Real> stored(Int ip, Int nrow) {
    if (ip <= 0) return {};
    std::vector<Real> a(static_cast<std::size_t>(nrow * NLC)), wsub(4000);
    Int ierr = 0;
    TRAM82(a.data(), 41, ip, 1, 1, nrow, NLC, wsub, -1, ierr);
    EXPECT_EQ(ierr, 0) << "TRAM82";
    return a;
  }
  // The matrix-data file of the supermatrix whose MDI is at IP (MA word 1).
  static Int matrixFile(Int ip) { return ICDR00(42, ICDR00(41, ip + 4)); }
  // The nine sums of column C.
  std::vector<Real> sums(Int c) {
    std::vector<Real> s(9);
    Int ip = sumsAt + 9 * (c - 1);
    MARD02(1, ip, 9, s.data());
    return s;
  }
  // Every word of file 1 from the load sums (behind its label, which holds the time) up to its
  // next free address, which is reserved and written as one word 0.0 last.
  std::vector<Real> wordsFromTheSums() {
    Int file = 1;
    const Int end = IAMD03(file, 1);
    Int ip = end;
    MDAC02(1, ip, 1, 0.0);
    std::vector<Real> words(static_cast<std::size_t>(end - sumsAt));
    ip = sumsAt;
    MARD02(1, ip, end - sumsAt, words.data());
    return words;
  }
  // The address the next reservation of one word on file 1 gets (given back at once).
  static Int nextAddress() {
    Int file = 1;
    const Int at = IAMD03(file, 1);
    REMD03(1, at, 1);
    return at;
  }
};

}  // namespace pelmox::testing
