// Test support of the retracking steps that write results: the data handling system with the
// retracking's control-data arrays (100), a Keldat results file "R1.ZUN" on matrix-data file 1
// selected as input and output, matrix-data file 2 for solution data, element types, retrack-set
// entries of array 38, record tables and diagonal supermatrices of array 41, and readers of
// records and numbering lists.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/element_type_fixture.hpp"
#include "control/element_control_data.hpp"
#include "control/superelement_lookup.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "datahandling/work_arrays.hpp"
#include "elements/axisymmetric_control.hpp"
#include "shell/print_module.hpp"
#include "results/direct_files_test_support.hpp"
#include "results/direct_records.hpp"
#include "results/record_access.hpp"

namespace pelmox::testing {

class RetrackingResultsFixture : public DirectFilesFixture {
 protected:
  Int arrayCount() const override { return 100; }
  void SetUp() override {
    DirectFilesFixture::SetUp();
    // The retracking's own arrays are not lent to the record layer.
    for (Int i = 11; i <= 90; ++i) unitSlotTable.state[static_cast<std::size_t>(i - 1)] = 2;
    resetWorkArrays();
    resetAxma();
    resetPrintModule();
    INIDEF();
    openFile(kPrint, "print.txt", true, true);
    INIUNI(kPrint);
    openSelectedKeldat("R1.ZUN");
    openKeldat(2, "DATA.DHS", "NEW");
    iselty.IAIAS = 51;
    iselty.NIAS = 0;
    safe.NMPMAR() = 8;
    safe.NMARS() = 0;
    safe.IPSW09() = 0;
    // Array 56 as the command interpretation leaves it: no global commands stored.
    std::vector<Int> commands(300, 0);
    Int ip = 1;
    NCDW01(56, ip, 300, commands.data());
  }
  void TearDown() override {
    resetIselty();
    resetWorkArrays();
    resetAxma();
    resetSplitMode();
    DirectFilesFixture::TearDown();
    resetPrintModule();
  }
  static constexpr int kPrint = 72;
  // Lines written so far on the print file.
  std::vector<std::string> printLines() {
    flushUnit(kPrint);
    return lines("print.txt");
  }

  // Appends retrack-set entry (IELTS, IPL, IPMAR, NLR, ID1, ID2, IPLOAD, 0); returns its index.
  static Int setEntry(Int ielts, Int nlr, Int id1, Int id2, Int ipload = 0) {
    const Int j = ++safe.NMARS();
    const Int e[8] = {ielts, 1, 0, nlr, id1, id2, ipload, 0};
    Int ip = 8 * (j - 1) + 1;
    NCDW01(38, ip, 8, e);
    EXPECT_EQ(safe.IERR(), 0) << "entry " << j;
    return j;
  }
  static Int entryWord(Int j, Int w) { return ICDR00(38, 8 * (j - 1) + w); }

  // Writes WORDS to matrix-data file 2; returns their address.
  static Int store(const std::vector<Real>& words) {
    Int file = 2;
    const Int address = IAMD03(file, static_cast<Int>(std::max<std::size_t>(words.size(), 1)));
    Int ipt = address;
    if (!words.empty()) MAWT02(file, ipt, static_cast<Int>(words.size()), words.data());
    return address;
  }
  // A record table (type 105) of RECORDS, each WPR words, at MPLCD SLOT of IELT.
  static void recordTable(Int ielt, Int slot, const std::vector<std::vector<Real>>& records, Int wpr) {
    std::vector<Real> words;
    for (auto r : records) {
      r.resize(static_cast<std::size_t>(wpr), 0.0);
      words.insert(words.end(), r.begin(), r.end());
    }
    const Int address = store(words);
    const Int table[7] = {0, 0, 105, 2, address, wpr, static_cast<Int>(records.size())};
    Int ip = IACD03(41, 7);
    const Int first = ip;
    NCDW01(41, ip, 7, table);
    setSlot(ielt, slot, first);
  }
  // A diagonal vector (type 2) of VALUES in row partitions of at most PART values, its MA in
  // array 42, at MPLCD slot 137 of IELT.
  static void diagonal(Int ielt, const std::vector<Real>& values, Int part) {
    const Int n = static_cast<Int>(values.size()), nrp = (n + part - 1) / part;
    std::vector<Int> ma = {2, 0};
    for (Int b = 0; b < nrp; ++b) {
      const Int first = b * part, count = std::min(part, n - first);
      ma.push_back(store(std::vector<Real>(values.begin() + first, values.begin() + first + count)));
    }
    Int ipma = IACD03(42, static_cast<Int>(ma.size()));
    const Int ma0 = ipma;
    NCDW01(42, ipma, static_cast<Int>(ma.size()), ma.data());
    std::vector<Int> mdi = {0, 0, 2, 42, ma0, nrp, -1};
    for (Int b = 0; b <= nrp; ++b) mdi.push_back(std::min(b * part, n) + 1);
    Int ip = IACD03(41, static_cast<Int>(mdi.size()));
    const Int first = ip;
    NCDW01(41, ip, static_cast<Int>(mdi.size()), mdi.data());
    setSlot(ielt, 137, first);
  }
  // Gives node NODE of IELT, its only transformed node, the 3x3 transformation T (column by
  // column): the node list, a block-diagonal supermatrix of one block at MPLCD slot 101.
  static void nodeTransformation(Int ielt, Int node, const std::vector<Real>& T) {
    setMparWord(ielt, mparWord::NIGT, 1);
    setControlArray(ielt, 20, {node});
    const Int block = store(T);
    Int ipma = IACD03(42, 3);
    const Int ma[3] = {2, 0, block}, ma0 = ipma;
    NCDW01(42, ipma, 3, ma);
    Int ipmdi = IACD03(41, 9);
    const Int mdi[9] = {0, 0, 3, 42, ma0, 1, -1, 1, 4}, mdi0 = ipmdi;
    NCDW01(41, ipmdi, 9, mdi);
    setSlot(ielt, 101, mdi0);
  }
  // Words IP..IP+N-1 of control-data array IA.
  static std::vector<Int> words(Int ia, Int ip, Int n) {
    std::vector<Int> w(static_cast<std::size_t>(n));
    for (Int k = 0; k < n; ++k) w[static_cast<std::size_t>(k)] = ICDR00(ia, ip + k);
    return w;
  }
  // The record of NAME with references REFS, empty when it cannot be read.
  static std::vector<Real4> record(std::string_view name, std::vector<Int> refs) {
    std::vector<Real4> rec(60, 0.0f);
    Int nwg = 0, st = 0;
    GRES73(name, nwg, refs.data(), static_cast<Int>(refs.size()), rec.data(), 60, st);
    if (st != 0) return {};
    rec.resize(static_cast<std::size_t>(nwg));
    return rec;
  }
  // Whether data group NAME has a pointer table on the output file.
  static bool hasTable(std::string_view name) {
    Int nrec = 0, nref = 0, st = 0;
    Int iref[3] = {0, 0, 0};
    GNRC73(name, nrec, iref, nref, st);
    return st == 0;
  }
};

}  // namespace pelmox::testing
