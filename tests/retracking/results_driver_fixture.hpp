// Test support of the results driver's suite: the retracking results fixture with the record
// writers going to the results file, a superelement's cases and numbering list, and a
// superelement's stored element, reference and beam records for the element loops.
#pragma once
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "control/command_tables.hpp"
#include "control/file_names.hpp"
#include "control/interim_registry.hpp"
#include "elements/element_warnings.hpp"
#include "platform/units.hpp"
#include "retracking/prec74_capture.hpp"
#include "retracking/result_record_output.hpp"
#include "retracking/results_driver.hpp"
#include "retracking/results_file.hpp"
#include "retracking/retracking_results_fixture.hpp"
#include "retracking/element_force_prints.hpp"
#include "retracking/stress_print.hpp"

namespace pelmox::testing {

class ResultsDriver : public RetrackingResultsFixture {
 protected:
  void SetUp() override {
    RetrackingResultsFixture::SetUp();
    prec74Writer = nullptr;
    safe.IPSW07() = 0;
    safe.NMACD() = 16;
    resetInterimRegistry();
    // Arrays 58 (file numbers) and 59 (the structure's descriptors) as the run's working files
    // leave them: no geometric-stiffness request.
    for (Int a : {58, 59}) {
      std::vector<Int> zeros(40, 0);
      Int ip = 1;
      NCDW01(a, ip, 40, zeros.data());
    }
    resetFileNames();
    resetResultsFileState();
    resetResultsDriver();
    // A global ODIS command that keeps the elements' result matrices (word 5 zero).
    globalCommandValues("ODIS", {0, 0, 0, 0, 0});
  }
  // Stores the global command NAME with VALUES (one instance).
  static void globalCommandValues(std::string_view name, const std::vector<Real>& values) {
    std::vector<Real> area = {static_cast<Real>(values.size())};
    area.insert(area.end(), values.begin(), values.end());
    const Int address = store(area);
    Int ip = 1 + 3 * (globalCommandSlot(name) - 1);
    const Int triple[3] = {2, address, static_cast<Int>(area.size())};
    NCDW01(56, ip, 3, triple);
  }
  Int fileCount() const override { return 6; }  // the results file is matrix-data file 6
  void TearDown() override {
    resp91StepScript = nullptr;
    unitWriteRefusal = nullptr;
    closeUnit(3);
    resetFileNames();
    resetResultsFileState();
    resetResultsDriver();
    resetWarningCounters();
    pris78StressRoutine = nullptr;
    priw78NodalForceRoutine = nullptr;
    endPrec74Capture();
    resetInterimRegistry();
    RetrackingResultsFixture::TearDown();
  }

  // One basic element of the streams: definition (from word 1) and reference record.
  struct StoredElement {
    std::vector<Real> definition, reference;
  };
  // Element ISE of type ELTYP with its type word: nodes 1 and 2, one reference.
  static StoredElement element(Int ise, Int eltyp, Int typeWord = 0) {
    return {{Real(100 + ise), Real(ise), Real(eltyp), Real(typeWord), 1, 2}, {Real(ise), 5}};
  }
  // Superelement 1 (element type 1) with ELEMENTS in its element and reference streams (file
  // 2), the 35-word beam records BEAMS and a PAC list that retracks every element (ipmpac).
  void superelement(const std::vector<StoredElement>& elements,
                    const std::vector<std::vector<Real>>& beams, bool references = true) {
    const Int nse = static_cast<Int>(elements.size());
    createElementType(1, 7, 1, nse);
    std::vector<Real> e, r, b;
    for (const auto& el : elements) {
      e.push_back(static_cast<Real>(el.definition.size()));
      e.insert(e.end(), el.definition.begin(), el.definition.end());
      r.push_back(static_cast<Real>(el.reference.size()));
      r.insert(r.end(), el.reference.begin(), el.reference.end());
    }
    for (auto rec : beams) {
      rec.resize(35, 0.0);
      b.insert(b.end(), rec.begin(), rec.end());
    }
    std::vector<Int> block(600, 0);
    block[18] = 2, block[19] = store(e), block[20] = static_cast<Int>(e.size());
    if (references) block[21] = 2, block[22] = store(r), block[23] = static_cast<Int>(r.size());
    setControlArray(1, 57, block);
    if (!b.empty()) setControlArray(1, 67, {2, store(b), static_cast<Int>(b.size())});
    ipmpac = IACD03(66, nse);
    for (Int k = 0; k < nse; ++k) putWord(66, ipmpac + k, 1);
    // The element-type counts (slot 53) and types (slot 54).
    std::vector<Int> counts(100, 0), types;
    for (const auto& el : elements) {
      const Int t = static_cast<Int>(el.definition[2]);
      ++counts[static_cast<std::size_t>(t - 1)];
      types.push_back(t);
    }
    setControlArray(1, 53, counts);
    setControlArray(1, 54, types);
  }
  // Top superelement 1 (user number 12, level 1, no subelements) with what the opening records
  // of its results file read: an empty input-record directory and a one-node tree.
  void topElement() {
    createElementType(1, 12, 1);
    setControlArray(1, 57, std::vector<Int>(600, 0));
    const Int node[4] = {1, 0, 0, 0};
    for (Int a = 32; a <= 35; ++a) {
      Int ip = 1;
      NCDW01(a, ip, 1, &node[a - 32]);
    }
    setSlot(1, 33, 1);
    setSlot(1, 34, 1);
    // A stored RETR command (slot 5 of the command directory).
    const Int where[3] = {2, store({4, 3, 2, 0, 1}), 5};
    Int ip = 13;
    NCDW01(56, ip, 3, where);
  }
  // One record "RBLODCMB" (case 1) on the current output file, as a result written by the steps.
  static void resultRecord() {
    Int st = 0;
    const Int size[1] = {1};
    PTAB73("RBLODCMB", size, 1, st);
    Real4 rec[7] = {7, 1, 0, 1, 1, 1, 0};
    Int n = 7;
    PRES73("RBLODCMB", 7, rec, n, st);
    ASSERT_EQ(st, 0);
  }
  // RESP91 on top superelement 1 (level 1) with retrack sets of its own, every step scripted:
  // the calls are recorded, and a step answers the flag that FAILS gives for its n-th call.
  void scriptSteps() {
    createElementType(1, 7, 1);
    stepCounts.clear();
    fails.clear();
    resp91StepScript = [this](std::string_view name, Int) {
      calls.emplace_back(name);
      const Int n = ++stepCounts[std::string(name)];
      for (const auto& [step, call, flag] : fails)
        if (step == name && call == n) return flag;
      return Int{0};
    };
  }
  // A retrack set of IPL with result type ID2 and its MACD (word 1 the superelement, words 2 to
  // 16 request marks -1); returns the MACD's position in array 40.
  Int retrackSet(Int ipl, Int id2) {
    const Int ipmacd = IACD03(40, 16);
    std::vector<Int> macd(16, -1);
    macd[0] = 1;
    Int ip = ipmacd;
    NCDW01(40, ip, 16, macd.data());
    const Int p39 = IACD03(39, 1);
    ip = p39;
    SCDW00(39, ip, ipmacd);
    const Int j = setEntry(1, 2, 0, id2);
    ip = 8 * (j - 1) + 2;
    SCDW00(38, ip, ipl);
    SCDW00(38, ip, p39);
    return ipmacd;
  }
  Int run(Int iprint = 2, Int istore = 0, Int iequi = 1) {
    calls.clear();
    Int ierr = -9;
    RESP91(1, 0, 0, iprint, istore, iequi, ierr);
    return ierr;
  }
  std::vector<std::string> calls;
  std::map<std::string, Int> stepCounts;
  std::vector<std::tuple<std::string, Int, Int>> fails;
  // The bytes of file NAME of the test's folder.
  std::string fileText(const std::string& name) {
    std::ifstream f(dir / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), {});
  }
  // Whether a line of the print file contains TEXT.
  bool printed(const std::string& text) {
    for (const auto& l : printLines())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  // Runs PRIS78 with IPRINT 2 and JSTOR 1 through a stress routine that records each call in
  // stressCalls (ELTYP, ISE, beam record word 1, NGELM, GELM word NGELM - 1).
  Int runStressLoop() {
    pris78StressRoutine = [this](Int eltyp, Int ise, const Real* gelm, Int ngelm,
                                 const Real* beam, Int, Int, Int& ierr) {
      stressCalls.push_back({eltyp, ise, beam != nullptr ? Int(beam[0]) : 0, ngelm,
                             Int(gelm[ngelm - 2])});
      ierr = 0;
    };
    Int ierr = 99;
    PRIS78(1, 0, ipmpac, 2, 1, 5, 0, ierr);
    return ierr;
  }
  struct StressCall {
    Int eltyp, ise, beam, ngelm, reference;
    bool operator==(const StressCall&) const = default;
  };
  std::vector<StressCall> stressCalls;
  Int ipmpac = 0;
  // Element 1 with NBLC basic load cases and the numbering list LIST in array 80.
  Int setUpCases(Int nblc, const std::vector<Int>& list) {
    createElementType(1, 7, 1, 2);
    setControlArray(1, 61, {nblc});
    Int ip = IACD03(80, static_cast<Int>(list.size()));
    const Int first = ip;
    NCDW01(80, ip, static_cast<Int>(list.size()), list.data());
    Int st = 0;
    const Int size[1] = {list[0]};
    PTAB73("RBLODCMB", size, 1, st);
    return first;
  }
};

}  // namespace pelmox::testing
