// Robustness smoke test of the interface-file readers: a direct-access (ZUN), a formatted (ZUF)
// and an unformatted (ZUU) results file are written, then damaged in a few hundred ways (fixed
// seeds) and read back in a child process each. Every case must end in time, without a crash,
// with the statuses the readers document; a file cut short must never read back as complete.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "common/fuzz_support.hpp"
#include "results/direct_files_test_support.hpp"
#include "results/direct_records.hpp"
#include "results/record_access.hpp"
#include "results/status_texts.hpp"
#include "results/superelement_references.hpp"
#include "shell/print_module.hpp"

namespace pelmox {
namespace {

using testing::DirectFilesFixture;
using testing::FuzzRandom;

constexpr Int kNodes = 12;
constexpr int kSequentialUnit = 31;
constexpr int kPrintUnit = 72;
constexpr unsigned kCaseSeconds = 20;

// Child exit codes: the file read back whole and equal, an error status, and a read that ended
// as if complete but with records missing or changed.
constexpr int kReadWhole = 0, kErrorReported = 1, kReadDifferent = 2;

std::array<Real4, 5> gcoord(Int n) {
  return {5.0f, static_cast<Real4>(n), 0.5f * static_cast<Real4>(n), -2.0f, 3.0f + static_cast<Real4>(n)};
}

class FuzzSmoke : public DirectFilesFixture {
 protected:
  // The print file on a unit of its own, as in a run, for the messages the readers print there.
  void SetUp() override {
    DirectFilesFixture::SetUp();
    resetPrintModule();
    INIDEF();
    UnitOpen request;
    request.file = (dir / "print.txt").string();
    request.status = OpenStatus::Replace;
    ASSERT_EQ(openUnit(kPrintUnit, request), 0);
    INIUNI(kPrintUnit);
  }
  void TearDown() override {
    resetPrintModule();
    DirectFilesFixture::TearDown();
  }

  // The statuses that the readers give: 0, their documented warnings, or an error.
  static bool knownStatus(Int st) {
    return st <= 0 || (st >= 7300 && st <= 7399);
  }

  void writeNodes() {
    for (Int n = 1; n <= kNodes; ++n) {
      std::array<Real4, 5> rec = gcoord(n);
      Int nrec = 5, st = -1;
      PRES73("GCOORD", 5, rec.data(), nrec, st);
      ASSERT_EQ(st, 0);
    }
  }

  // The good direct-access file: the nodes and a two-reference group as reference 6.
  std::vector<unsigned char> goodDirectFile() {
    openKeldat(1, "GOOD.ZUN", "NEW");
    Int in = 1, out = 1, st = -1;
    SRES73(in, "KELDAT", out, "KELDAT", 0, st);
    writeNodes();
    const Int sizes[2] = {2, 3};
    PTAB73("RVSTRESS", sizes, 2, st);
    std::array<Real4, 6> a = {6, 2, 3, 7, 8, 9};
    Int n = 6;
    PRES73("RVSTRESS", 6, a.data(), n, st);
    PSEL73(6, st);
    EXPECT_EQ(st, 0);
    CLOS73(0, st);
    return fileBytes(dir / "GOOD.ZUN");
  }

  // The good sequential file of FORM ("FORMATTED" or "UNFORMATTED"): the nodes, then IEND.
  std::vector<unsigned char> goodSequentialFile(const char* form, const std::string& name) {
    openFile(kSequentialUnit, name, std::string(form) == "FORMATTED", true);
    EXPECT_EQ(selectOutput(kSequentialUnit, form), 0);
    writeNodes();
    std::vector<Real4> iend = {2.0f, 0.0f, 0.0f, 0.0f};
    Int n = 2, st = -1;
    PRES73("IEND", n, iend.data(), n, st);
    Int in = 0, out = -kSequentialUnit;
    SRES73(in, "DEFAULT", out, form, 0, st);
    closeUnit(kSequentialUnit);
    return fileBytes(dir / name);
  }

  // Child: reads the damaged direct-access file "CASE.ZUN" by reference.
  int readDirect() {
    std::string cstat = "OLD", name = (dir / "CASE.ZUN").string();
    Int nws = 1;
    MAOP02(1, nws, 21, name, cstat);
    if (safe.IERR() < 0) return kErrorReported;
    Int in = 1, out = 0, st = -1;
    SRES73(in, "KELDAT", out, "DEFAULT", 0, st);
    if (!knownStatus(st)) return 100;
    Int isel = 6;
    CSEL73(isel, st);
    if (!knownStatus(st)) return 101;
    if (st != 0) return kErrorReported;
    bool same = true, error = false;
    for (Int n = 1; n <= kNodes; ++n) {
      std::array<Real4, 12> back{};
      Int nwg = 0;
      const Int ref[1] = {n};
      GRES73("GCOORD", nwg, ref, 1, back.data(), 10, st);
      if (!knownStatus(st)) return 102;
      if (st < 0) error = true;
      const auto rec = gcoord(n);
      same = same && st == 0 && nwg == 5 && std::equal(rec.begin(), rec.end(), back.begin());
    }
    SFIR73("GCOORD", 0, st);
    for (int guard = 0; guard < 1000 && st >= 0 && st != kEndOfDataGroup; ++guard) {
      std::array<Real4, 12> back{};
      std::string name = "GCOORD";
      Int nwg = 0, maxw = 10;
      GREC73(name, nwg, back.data(), maxw, st);
      if (!knownStatus(st)) return 103;
    }
    if (st < 0) error = true;
    return error ? kErrorReported : same ? kReadWhole : kReadDifferent;
  }

  // Child: reads the damaged sequential file NAME of FORM record by record.
  int readSequential(const char* form, const std::string& name) {
    openFile(kSequentialUnit, name, std::string(form) == "FORMATTED", false);
    if (selectInput(kSequentialUnit, form) < 0) return kErrorReported;
    std::vector<Real4> rec(64);
    Int nodes = 0;
    bool same = true;
    for (int guard = 0; guard < 2000; ++guard) {
      std::string record;
      Int nwg = 0, maxw = 64, st = 0;
      GREC73(record, nwg, rec.data(), maxw, st);
      if (!knownStatus(st)) return 104;
      if (st < 0) return kErrorReported;
      if (st == kEndOfResultFile) return same && nodes == kNodes ? kReadWhole : kReadDifferent;
      if (record.rfind("GCOORD", 0) == 0) {
        ++nodes;
        const auto good = gcoord(nodes);
        same = same && nwg == 5 && std::equal(good.begin(), good.end(), rec.begin());
      } else if (record.rfind("IEND", 0) != 0) {
        same = false;
      }
    }
    return 105;  // no end of the file after 2000 records of a file of 13
  }

  // Damages GOOD CASES times from SEED, writes each as NAME and reads it with READ in a child.
  // A cut before byte LASTRECORD (the start of the file's last record; 0: no such check) loses
  // a record and must not read back as whole.
  void sweep(const std::vector<unsigned char>& good, const std::string& name, std::uint64_t seed,
             int cases, const std::function<int()>& read, std::size_t lastRecord) {
    FuzzRandom r(testing::fuzzSeed(seed));
    for (int k = 0; k < cases; ++k) {
      std::vector<unsigned char> bad = good;
      const std::string what = testing::damage(bad, r);
      writeBytes(dir / name, bad);
      const testing::IsolatedEnd end = testing::runIsolated(read, kCaseSeconds);
      const std::string label = name + " seed " + std::to_string(seed) + " case " + std::to_string(k) + " (" + what + ")";
      ASSERT_TRUE(end.exited) << label << ": " << testing::describe(end);
      EXPECT_TRUE(end.code == kReadWhole || end.code == kErrorReported || end.code == kReadDifferent ||
                  end.code == testing::kOrderlyStop)
          << label << ": " << testing::describe(end) << " (a status the readers do not document)";
      // A cut that loses a record must show: the file is not read as complete.
      if (what.rfind("cut", 0) == 0 && bad.size() < lastRecord) {
        EXPECT_NE(end.code, kReadWhole) << label << ": a file cut short read back as whole";
      }
    }
  }
};

TEST_F(FuzzSmoke, DamagedDirectAccessResultsFile) {
  const std::vector<unsigned char> good = goodDirectFile();
  ASSERT_FALSE(good.empty());
  writeBytes(dir / "CASE.ZUN", good);
  ASSERT_EQ(testing::runIsolated([&] { return readDirect(); }, kCaseSeconds).code, kReadWhole)
      << "the undamaged file reads back whole";
  // A direct-access file keeps room behind its data, so a cut may lose nothing: only crashes,
  // hangs and undocumented statuses count here.
  sweep(good, "CASE.ZUN", 1311, testing::fuzzCases(200), [&] { return readDirect(); }, 0);
}

TEST_F(FuzzSmoke, DamagedSequentialResultsFiles) {
  for (const char* form : {"FORMATTED", "UNFORMATTED"}) {
    const std::string name = std::string(form) == "FORMATTED" ? "CASE.ZUF" : "CASE.ZUU";
    const std::vector<unsigned char> good = goodSequentialFile(form, "GOOD" + name.substr(4));
    ASSERT_FALSE(good.empty()) << form;
    writeBytes(dir / name, good);
    auto read = [&, form, name] { return readSequential(form, name); };
    ASSERT_EQ(testing::runIsolated(read, kCaseSeconds).code, kReadWhole)
        << form << ": the undamaged file reads back whole";
    // The start of the IEND record, the last one.
    const std::string iend = "IEND";
    const auto last = std::find_end(good.begin(), good.end(), iend.begin(), iend.end());
    ASSERT_NE(last, good.end()) << form;
    sweep(good, name, std::string(form) == "FORMATTED" ? 1312 : 1313, testing::fuzzCases(200), read,
          static_cast<std::size_t>(last - good.begin()));
  }
}

}  // namespace
}  // namespace pelmox
