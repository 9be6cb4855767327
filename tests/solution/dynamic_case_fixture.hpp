// Fixture of the dynamic case-data and result tests: the run-like data handling system with
// superelement 1 (LoadsTest), the case data of a time-domain or frequency-domain analysis
// written into control-data array 78 as the load-history and frequency-response input leave
// them (header, records, lists on the matrix-data file of MDFI word 36), MPLCD word 78 pointing
// at them, retracking records in array 72, and dense writers and readers of supermatrices.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "control/interim_registry.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "loads/loads_fixture.hpp"
#include "superelement/superelement_test_support.hpp"

namespace pelmox::testing {

class DynamicCaseFixture : public LoadsTest {
 protected:
  void SetUp() override {
    LoadsTest::SetUp();
    if (HasFatalFailure()) return;
    resetInterimRegistry();
    clearRetrackingTypes();
  }
  // Array 72 with its type words 1-6 zero: no retracking record until a test makes one. (Reading
  // the commands lays the array down anew: a test that reads them calls this again.)
  static void clearRetrackingTypes() {
    const Int used = IACD03(72, 0) - 1;
    if (used < 40) IACD03(72, 40 - used);
    const std::vector<Int> zeros(40, 0);
    put(72, 1, zeros);
  }
  void TearDown() override {
    resetInterimRegistry();
    LoadsTest::TearDown();
  }

  // A fresh system for every case of a table but the first.
  void fresh() {
    if (!first_) {
      resetAll();
      SetUp();
    }
    first_ = false;
  }

  static void put(Int ia, Int ip, const std::vector<Int>& words) {
    Int at = ip;
    NCDW01(ia, at, static_cast<Int>(words.size()), words.data());
  }
  static std::vector<Int> words(Int ia, Int ip, Int n) {
    std::vector<Int> w(static_cast<std::size_t>(n));
    Int at = ip;
    NCDR01(ia, at, n, w.data());
    return w;
  }
  // A retracking record for calculation type word WORD of array 72 (3 modal harmonic, 4 direct
  // harmonic, 5 time domain); returns its position.
  static Int retrackingRecord(Int word) {
    const Int at = IACD03(72, 4);
    put(72, at, {0, 0, 0, 0});
    put(72, word, {at});
    return at;
  }
  // N reals on the file of MDFI word 36; their file and first word.
  static std::array<Int, 3> fileList(const std::vector<Real>& values) {
    Int file = ICDR00(58, 36);
    const Int n = static_cast<Int>(values.size());
    const Int at = IAMD03(file, std::max<Int>(n, 1));
    Int ip = at;
    if (n > 0) MAWT02(file, ip, n, values.data());
    return {file, at, n};
  }

  // One load-history record as the load-history input writes it (words 1-20).
  struct History {
    Int IDNR = 0, INCO = 0, IRES = 0, NRES = 0, PDVA = 0;
    Int TILO = -1, TOUT = -1, RETR = -1, LOHI = -1, HELP = 0;
    std::array<Int, 3> tilo{0, 0, 0}, tout{0, 0, 0}, sono{0, 0, 0};
  };
  // The time-domain block of HISTORIES at a new KEY in array 78, MPLCD word 78 set to it; the
  // total NRES is the sum of the histories' NRES.
  Int timeCase(const std::vector<History>& histories) {
    const Int n = static_cast<Int>(histories.size());
    const Int key = IACD03(78, 5 + 20 * n);
    Int total = 0;
    for (const History& h : histories) total += h.NRES;
    std::vector<Int> w = {total, n, key + 5, 20, 0};
    for (const History& h : histories) {
      const std::vector<Int> r = {h.IDNR,    h.INCO,    h.IRES,    h.NRES,    h.PDVA,
                                  h.TILO,    h.TOUT,    h.RETR,    h.LOHI,    h.HELP,
                                  0,         h.tilo[0], h.tilo[1], h.tilo[2], h.tout[0],
                                  h.tout[1], h.tout[2], h.sono[0], h.sono[1], h.sono[2]};
      w.insert(w.end(), r.begin(), r.end());
    }
    put(78, key, w);
    setSlot(78, key);
    return key;
  }

  // The frequency-domain block: FREQUENCIES (rad/s), the number of solutions of each, the
  // (load case, amplitude) pair of each solution, and the result case of each solution (empty:
  // word KEY + 2 is -1, solution j is result case j). MPLCD word 78 set to it.
  Int frequencyCase(const std::vector<Real>& frequencies, const std::vector<Int>& counts,
                    const std::vector<std::array<Real, 2>>& pairs,
                    const std::vector<Int>& resultCases = {}) {
    const Int NFR = static_cast<Int>(frequencies.size());
    const Int NLRES = static_cast<Int>(pairs.size());
    std::vector<Real> flat;
    for (const auto& p : pairs) flat.insert(flat.end(), p.begin(), p.end());
    const auto f = fileList(frequencies), l = fileList(flat);
    const Int extra = resultCases.empty() ? 0 : NLRES;
    const Int key = IACD03(78, 10 + NFR + extra);
    std::vector<Int> w = {NLRES, NFR, resultCases.empty() ? -1 : NFR + 11, 1, l[0], l[1],
                          2 * NLRES, f[0], f[1], NFR};
    w.insert(w.end(), counts.begin(), counts.end());
    w.insert(w.end(), resultCases.begin(), resultCases.end());
    put(78, key, w);
    setSlot(78, key);
    return key;
  }

  // Dense helpers: a ROWS x COLS column-major matrix as a type-5 supermatrix in partitions of
  // SUB rows and SUB columns, and a whole supermatrix read back.
  static Int matrix(Int rows, Int cols, const std::vector<Real>& a, Int sub = 2) {
    auto starts = [sub](Int n) {
      std::vector<Int> s;
      for (Int k = 1; k <= n; k += sub) s.push_back(k);
      s.push_back(n + 1);
      return s;
    };
    return writeSupermatrix(5, starts(rows), starts(cols), a);
  }
  static std::vector<Real> dense(Int ip) { return readSupermatrix(ip); }
  static std::vector<Real> dense(Int ip, Int& rows, Int& cols) {
    return readSupermatrix(ip, rows, cols);
  }
  // Row or column partition starts of the supermatrix at IP (COLUMNS true: column starts).
  static std::vector<Int> starts(Int ip, bool columns) {
    std::vector<Int> w;
    EXPECT_TRUE(readMdi(41, ip, w));
    const MdiCopy m{w.data()};
    std::vector<Int> s;
    const Int n = columns ? m.NCP() : m.NRP();
    for (Int p = 1; p <= n + 1; ++p) s.push_back(columns ? m.colStart(p) : m.rowStart(p));
    return s;
  }
  bool messageHas(const std::string& text) { return contains(maintenanceLines(), text); }

 private:
  bool first_ = true;
};

}  // namespace pelmox::testing
