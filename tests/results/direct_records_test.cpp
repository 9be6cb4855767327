// Tests of direct-access (".ZUN") interface files at record level: data groups with pointer
// tables written, stored as a superelement reference, selected again and read back by
// reference and in sequence; extension of tables; the file closed by the wind-up and read
// after reopening; a file written with the other byte order read back and refused for
// writing; the directory's limit of 200 data groups. A fresh folder per test.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "datahandling/buffer_pool.hpp"
#include "datahandling/flush_and_close.hpp"
#include "datahandling/low_level_files.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "direct_files_test_support.hpp"
#include "platform/clock.hpp"
#include "results/data_group_table.hpp"
#include "results/direct_records.hpp"
#include "results/key_table.hpp"
#include "results/pointer_tables.hpp"
#include "results/record_access.hpp"
#include "results/results_files.hpp"
#include "results/status_texts.hpp"
#include "results/superelement_references.hpp"
#include "shell/text_packing.hpp"

namespace pelmox {
namespace {

using testing::DirectFilesFixture;

constexpr Int kFile = 1;

// A GCOORD record of node N: 5 words, the node number and three coordinates.
std::array<Real4, 5> gcoord(Int n) {
  return {5.0f, static_cast<Real4>(n), 1.5f * static_cast<Real4>(n), -0.25f * static_cast<Real4>(n), 1000.0f + static_cast<Real4>(n)};
}

class DirectFiles : public DirectFilesFixture {
 protected:
  void SetUp() override {
    DirectFilesFixture::SetUp();
    openKeldat(kFile, "R6.ZUN", "NEW");
    ASSERT_EQ(safe.IERR(), 0);
  }
  // Makes file kFile the output (and the input) file.
  Int selectBoth() {
    Int in = kFile, out = kFile, st = -1;
    SRES73(in, "KELDAT", out, "KELDAT", 0, st);
    return st;
  }
  // Writes the 20 GCOORD records of nodes 1..20.
  void writeNodes(Int count) {
    for (Int n = 1; n <= count; ++n) {
      std::array<Real4, 5> rec = gcoord(n);
      Int nrec = 5, st = -1;
      PRES73("GCOORD", 5, rec.data(), nrec, st);
      ASSERT_EQ(st, 0) << "node " << n;
    }
  }
  // Number of RESULTS records in the key table of FILE.
  Int resultsRecords(Int file) {
    Int count = 0, address = 1;
    for (int step = 0; step < 100; ++step) {
      KeyRecord rec;
      if (!readKeyRecord(file, address, rec)) return -1;
      if (rec.name == "IEND    ") return count;
      if (rec.name == "RESULTS ") ++count;
      address = rec.next();
    }
    return -2;
  }
  // Reads back nodes 1..COUNT by reference and checks every word.
  void expectNodes(Int count) {
    for (Int n = 1; n <= count; ++n) {
      std::array<Real4, 10> back{};
      Int nwg = 0, st = -1;
      const Int ref[1] = {n};
      GRES73("GCOORD", nwg, ref, 1, back.data(), 10, st);
      ASSERT_EQ(st, 0) << "node " << n;
      ASSERT_EQ(nwg, 5) << "node " << n;
      const std::array<Real4, 5> rec = gcoord(n);
      for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ(back[k], rec[k]) << "node " << n << " word " << k + 1;
    }
  }
};

TEST_F(DirectFiles, RoundTripOfTwentyRecordsOfSuperelementSix) {
  EXPECT_EQ(selectBoth(), kNoResultDataBase) << "a new file holds no result data base yet";
  writeNodes(20);
  Int st = -1;
  PSEL73(6, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(resultsRecords(kFile), 1);
  RSEL73(st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(recordLayer.directoryCount, 0);

  Int isel = 6;
  CSEL73(isel, st);
  ASSERT_EQ(st, 0);
  Int nrec = 0, nref = 0;
  Int iref[3] = {};
  GNRC73("GCOORD", nrec, iref, nref, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(nrec, 20);
  EXPECT_EQ(iref[0], 20);
  EXPECT_EQ(nref, 1);
  expectNodes(20);

  // The walk delivers the same records in order, then the end of the group.
  SFIR73("GCOORD", 0, st);
  EXPECT_EQ(st, 0);
  for (Int n = 1; n <= 20; ++n) {
    std::array<Real4, 10> back{};
    std::string name = "GCOORD";
    Int nwg = 0, maxw = 10;
    GREC73(name, nwg, back.data(), maxw, st);
    ASSERT_EQ(st, 0) << "walk " << n;
    EXPECT_EQ(back[1], static_cast<Real4>(n));
  }
  std::array<Real4, 10> back{};
  std::string name = "GCOORD";
  Int nwg = 0, maxw = 10;
  GREC73(name, nwg, back.data(), maxw, st);
  EXPECT_EQ(st, kEndOfDataGroup);

  // A second record of node 3 is refused; a second store of reference 6 replaces the first.
  std::array<Real4, 5> again = gcoord(3);
  again[2] = 99.0f;
  Int five = 5;
  PRES73("GCOORD", 5, again.data(), five, st);
  EXPECT_EQ(st, kRecordExists);
  PSEL73(6, st);
  EXPECT_EQ(st, 7342);
  EXPECT_EQ(resultsRecords(kFile), 1) << "one RESULTS record for reference 6";
  expectNodes(20);
}


TEST_F(DirectFiles, WindUpCloseKeepsWhatWasStoredWithATemporaryTableOpen) {
  selectBoth();
  writeNodes(20);
  Int st = -1;
  PSEL73(6, st);
  ASSERT_EQ(st, 0);
  // A data group without a table: its records go into a temporary table in a scratch array.
  for (Int e = 1; e <= 3; ++e) {
    std::array<Real4, 4> rec = {4.0f, static_cast<Real4>(e), 7.0f, 8.0f};
    Int nrec = 4;
    PRES73("GELREF1", 4, rec.data(), nrec, st);
    ASSERT_EQ(st, 0);
  }
  ASSERT_LT(recordLayer.word(idgrOf(recordLayer.directoryCount), 4), 0) << "the table is temporary";
  CLOS73(0, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(recordLayer.directoryCount, 0);
  EXPECT_EQ(inputFile(), 0);
  EXPECT_EQ(outputFile(), 0);

  openKeldat(kFile, "R6.ZUN", "OLD");
  Int in = kFile, out = 0;
  SRES73(in, "KELDAT", out, "DEFAULT", 0, st);
  EXPECT_EQ(st, 0);
  Int isel = 6;
  CSEL73(isel, st);
  ASSERT_EQ(st, 0);
  expectNodes(20);
  // The group still in its temporary table was never stored under a reference: the wind-up
  // writes nothing, and reading it is answered as a group without a table.
  std::array<Real4, 10> back{};
  Int nwg = 0;
  const Int ref[1] = {1};
  GRES73("GELREF1", nwg, ref, 1, back.data(), 10, st);
  EXPECT_EQ(st, 7309);
}

TEST_F(DirectFiles, ReferenceZeroSelectsTheFirstReference) {
  selectBoth();
  writeNodes(2);
  Int st = -1;
  PSEL73(4, st);
  RSEL73(st);
  writeNodes(3);
  PSEL73(9, st);
  RSEL73(st);
  EXPECT_EQ(resultsRecords(kFile), 2);
  Int isel = 0;
  CSEL73(isel, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(isel, 4);
  isel = 9;
  CSEL73(isel, st);
  Int nrec = 0, nref = 0, iref[3] = {};
  GNRC73("GCOORD", nrec, iref, nref, st);
  EXPECT_EQ(nrec, 3) << "reference 9 holds three nodes";
  isel = 5;
  CSEL73(isel, st);
  EXPECT_EQ(st, kReferenceNotFound);
}

TEST_F(DirectFiles, TwoReferenceTableIsExtendedAndKeepsItsRecords) {
  selectBoth();
  const Int sizes[2] = {2, 5};
  Int st = -1;
  PTAB73("RVSTRESS", sizes, 2, st);
  ASSERT_EQ(st, 0);
  auto rec = [](Int r1, Int r2) {
    return std::array<Real4, 6>{6.0f, static_cast<Real4>(r1), static_cast<Real4>(r2), 0.5f * static_cast<Real4>(r1 * 10 + r2), 2.0f, 3.0f};
  };
  std::array<Real4, 6> a = rec(1, 2), b = rec(3, 7);
  Int n = 6;
  PRES73("RVSTRESS", 6, a.data(), n, st);
  EXPECT_EQ(st, 0);
  PRES73("RVSTRESS", 6, b.data(), n, st);
  EXPECT_EQ(st, 7305) << "references beyond the table extend it";
  Int idgr = 0, nref = 0, irec = 0;
  IDGW73("RVSTRESS", idgr, nref, irec, st);
  EXPECT_EQ(recordLayer.word(idgr, 4), 3);
  EXPECT_EQ(recordLayer.word(idgr, 15), 7);
  Int P = 0;
  ASSERT_TRUE(readTableSlot(idgr, (3 - 1) * 7 + 7, P));
  EXPECT_GT(P, 0) << "record (3, 7) in slot 21";
  // Smaller sizes than the extents in use are refused.
  const Int smaller[2] = {2, 7};
  PTAB73("RVSTRESS", smaller, 2, st);
  EXPECT_EQ(st, 7333);
  for (const auto& r : {a, b}) {
    const Int refs[2] = {nearest(r[1]), nearest(r[2])};
    std::array<Real4, 10> back{};
    Int nwg = 0;
    GRES73("RVSTRESS", nwg, refs, 2, back.data(), 10, st);
    ASSERT_EQ(st, 0);
    ASSERT_EQ(nwg, 6);
    for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(back[k], r[k]);
  }
  const Int missing[2] = {2, 2};
  std::array<Real4, 10> back{};
  Int nwg = 0;
  GRES73("RVSTRESS", nwg, missing, 2, back.data(), 10, st);
  EXPECT_EQ(st, 7306);
  const Int outside[2] = {4, 1};
  GRES73("RVSTRESS", nwg, outside, 2, back.data(), 10, st);
  EXPECT_EQ(st, 7305);
}

// New records of a two-reference group written untraced, whose table slots the writer reads
// ahead in runs and keeps: whatever wrote a slot after the run was read (the layer by another
// way, a data-handling write past the layer, with the watches ended or not, a table extension, a
// new selection), PRES73 of that slot gives what the file's slot says: 7307 where it holds a
// record, the record written where it is empty. Truth: the slot read from the file just before.
TEST_F(DirectFiles, NewRecordsMeetWhatWasWrittenToTheirSlotsInBetween) {
  ASSERT_GE(selectBoth(), 0);
  const Int sizes[2] = {12, 6};
  Int st = -1;
  PTAB73("RVSTRESS", sizes, 2, st);
  ASSERT_EQ(st, 0);
  safe.IPSWMD() = 0, safe.IPSWCD() = 0;
  auto record = [](Int r1, Int r2) {
    return std::array<Real4, 7>{7, static_cast<Real4>(r1), static_cast<Real4>(r2), 1, 35, 0.25f * static_cast<Real4>(r1), -static_cast<Real4>(r2)};
  };
  auto write = [&](Int r1, Int r2, Int& status) {
    std::array<Real4, 7> rec = record(r1, r2);
    Int n = 7;
    PRES73("RVSTRESS", 7, rec.data(), n, status);
  };
  auto entry = [] {
    Int idgr = 0, nref = 0, irec = 0, s = 0;
    IDGW73("RVSTRESS", idgr, nref, irec, s);
    return idgr;
  };
  auto slotOf = [](Int idgr, Int r1, Int r2) { return (r1 - 1) * recordLayer.word(idgr, 15) + r2; };
  // The slot (R1, R2) as the file holds it, past every copy.
  auto fileSlot = [&](Int r1, Int r2) {
    const Int idgr = entry();
    Int value = -1, ip = recordLayer.word(idgr, 2) + slotOf(idgr, r1, r2);
    MARI02(kFile, ip, 1, &value);
    return value;
  };
  auto pointTo = [&](Int r1, Int r2, Int value) {
    const Int idgr = entry();
    Int ip = recordLayer.word(idgr, 2) + slotOf(idgr, r1, r2);
    MAWI02(kFile, ip, 1, &value);
    ASSERT_GE(safe.IERR(), 0);
  };
  struct Case {
    const char* what;
    std::function<void(Int r)> between;  // done to slot (r, 3) or the table
  };
  const Case cases[] = {
      {"nothing", [](Int) {}},
      {"record written before by PRES73", [&](Int r) { Int s = 0; write(r, 3, s); ASSERT_EQ(s, 0); }},
      {"record written by the double-precision twin",
       [&](Int r) {
         const std::array<Real4, 7> single = record(r, 3);
         std::array<Real, 7> rec{};
         for (std::size_t k = 0; k < 7; ++k) rec[k] = single[k];
         Int n = 7, s = 0;
         PRES73_D("RVSTRESS", 7, rec.data(), n, s);
         ASSERT_EQ(s, 0);
       }},
      {"record made by PREM73",
       [&](Int r) {
         std::array<Real4, 2> words = {5.0f, 6.0f};
         const Int ref[2] = {r, 3};
         Int n = 2, s = 0;
         PREM73("RVSTRESS", 7, ref, 2, 6, words.data(), n, s);
         ASSERT_GE(s, 0);
       }},
      {"slot set past the record layer", [&](Int r) { pointTo(r, 3, fileSlot(r, 1)); }},
      {"watches ended, then slot set past the record layer",
       [&](Int r) {
         endMatrixDataWatches();
         pointTo(r, 3, fileSlot(r, 1));
       }},
      {"slot of a record cleared past the record layer",
       [&](Int r) {
         Int s = 0;
         write(r, 3, s);
         ASSERT_EQ(s, 0);
         pointTo(r, 3, 0);
       }},
      {"table extended",
       [&](Int r) {
         const Int larger[2] = {12, 9};
         Int s = 0;
         PTAB73("RVSTRESS", larger, 2, s);
         ASSERT_GE(s, 0);
         write(r, 8, s);
         ASSERT_EQ(s, 0);
       }},
      {"files selected again", [&](Int) { const Int s = selectBoth(); ASSERT_TRUE(s == 0 || s == 7341) << s; }},
  };
  for (std::size_t c = 0; c < std::size(cases); ++c) {
    SCOPED_TRACE(cases[c].what);
    const Int r = static_cast<Int>(c) + 1;
    for (Int r2 = 1; r2 <= 2; ++r2) {
      write(r, r2, st);
      ASSERT_EQ(st, 0) << r2;
    }
    Int kept = -1;
    EXPECT_TRUE(keptTableSlot(entry(), slotOf(entry(), r, 3), kept) && kept == 0) << "slot (r, 3) read ahead";
    ASSERT_NO_FATAL_FAILURE(cases[c].between(r));
    const Int before = fileSlot(r, 3);
    write(r, 3, st);
    EXPECT_EQ(st, before > 0 ? 7307 : 0);
    if (before > 0) continue;
    const Int ref[2] = {r, 3};
    std::array<Real4, 10> back{};
    Int nwg = 0;
    GRES73("RVSTRESS", nwg, ref, 2, back.data(), 10, st);
    ASSERT_EQ(st, 0);
    ASSERT_EQ(nwg, 7);
    const std::array<Real4, 7> want = record(r, 3);
    for (std::size_t k = 0; k < 7; ++k) EXPECT_EQ(back[k], want[k]) << "word " << k + 1;
  }
  safe.IPSWMD() = -1, safe.IPSWCD() = -1;
}

// Readers going through the records of consecutive elements, as the force routines read the
// stress routines' records back while they write their own: the stress-point record (1, ISE)
// and the stress records (1..4, ISE) of 1,500 elements, tables of more slots than the kept runs
// hold, read element by element among writes of another group, then in reverse. Each read
// gives its own record to the word (its words name its references), and the same as it gives
// with the runs kept forgotten before every read.
TEST_F(DirectFiles, ReadersOfAlternatingGroupsGetEachRecordOwnWords) {
  ASSERT_GE(selectBoth(), 0);
  constexpr Int kElements = 1500;
  const Int points[2] = {2, kElements}, stresses[2] = {4, kElements};
  Int st = -1;
  PTAB73("RDPOINTS", points, 2, st);
  ASSERT_EQ(st, 0);
  PTAB73("RVSTRESS", stresses, 2, st);
  ASSERT_EQ(st, 0);
  PTAB73("RVFORCES", stresses, 2, st);
  ASSERT_EQ(st, 0);
  safe.IPSWMD() = 0, safe.IPSWCD() = 0;
  auto record = [](Int r1, Int r2, Int salt) {
    return std::array<Real4, 6>{6, static_cast<Real4>(r1), static_cast<Real4>(r2), 1, static_cast<Real4>(salt),
                                0.5f * static_cast<Real4>(r2 + salt)};
  };
  auto write = [&](const char* name, Int r1, Int r2, Int salt) {
    std::array<Real4, 6> rec = record(r1, r2, salt);
    Int n = 6, s = -1;
    PRES73(name, 6, rec.data(), n, s);
    ASSERT_EQ(s, 0) << name << " " << r1 << " " << r2;
  };
  for (Int e = 1; e <= kElements; ++e) {
    ASSERT_NO_FATAL_FAILURE(write("RDPOINTS", 1, e, 0));
    for (Int j = 1; j <= 4; ++j) ASSERT_NO_FATAL_FAILURE(write("RVSTRESS", j, e, j));
  }
  auto read = [&](const char* name, Int r1, Int r2, Int salt, bool forget) {
    if (forget) forgetKeptSlots();
    const Int ref[2] = {r1, r2};
    std::array<Real4, 8> back{};
    Int nwg = 0, s = -1;
    GRES73(name, nwg, ref, 2, back.data(), 8, s);
    ASSERT_EQ(s, 0) << name << " " << r1 << " " << r2;
    ASSERT_EQ(nwg, 6);
    const auto want = record(r1, r2, salt);
    for (std::size_t k = 0; k < 6; ++k) ASSERT_EQ(back[k], want[k]) << name << " " << r1 << " " << r2 << " word " << k;
  };
  for (const bool forget : {false, true}) {
    SCOPED_TRACE(forget ? "runs forgotten before every read" : "runs kept");
    for (Int e = 1; e <= kElements; ++e) {
      ASSERT_NO_FATAL_FAILURE(read("RDPOINTS", 1, e, 0, forget));
      for (Int j = 1; j <= 4; ++j) ASSERT_NO_FATAL_FAILURE(read("RVSTRESS", j, e, j, forget));
      if (!forget) {
        for (Int j = 1; j <= 4; ++j) ASSERT_NO_FATAL_FAILURE(write("RVFORCES", j, e, 10 + j));
      }
    }
    for (Int e = kElements; e >= 1; --e)
      for (Int j = 4; j >= 1; --j) {
        ASSERT_NO_FATAL_FAILURE(read("RVFORCES", j, e, 10 + j, forget));
        ASSERT_NO_FATAL_FAILURE(read("RVSTRESS", j, e, j, forget));
      }
  }
  safe.IPSWMD() = -1, safe.IPSWCD() = -1;
}

// The same records written with the transfers counted (every word through the transfer
// routines, each header read and checked before its extents are written) and untraced, as a
// run writes once its files are open (straight into the buffer frames, a header checked before
// written back with its extents in one copy): the files are the same to the byte. The tables
// are extended on the way (new headers elsewhere on the file), and a one-reference group and
// two two-reference groups alternate, as the stress routines write them.
TEST_F(DirectFiles, FilesWrittenThroughTheFramesAreTheCheckedWaysToTheByte) {
  // The files' stamps of date and time are the same for both.
  setClock(std::make_shared<FixedClock>());
  auto write = [&](Int file, const std::string& name, Int switches) {
    resetRecordLayer();
    openKeldat(file, name, "NEW");
    Int in = file, out = file, st = -1;
    SRES73(in, "KELDAT", out, "KELDAT", 0, st);
    safe.IPSWMD() = switches, safe.IPSWCD() = switches;
    const Int stresses[2] = {2, 5}, points[2] = {2, 4};
    PTAB73("RVSTRESS", stresses, 2, st);
    EXPECT_EQ(st, 0);
    PTAB73("RDPOINTS", points, 2, st);
    EXPECT_EQ(st, 0);
    for (Int e = 1; e <= 9; ++e) {
      for (Int i = 1; i <= 3; ++i) {
        std::array<Real4, 8> rec = {8, static_cast<Real4>(i), static_cast<Real4>(e), 1, 35, 0.5f * static_cast<Real4>(e),
                                    -static_cast<Real4>(i), 7};
        Int n = 8;
        PRES73("RVSTRESS", 8, rec.data(), n, st);
        EXPECT_GE(st, 0) << name << ": stresses " << i << ", " << e;
      }
      std::array<Real4, 6> point = {6, 1, static_cast<Real4>(e), 0, 35, 2.5f};
      Int n = 6;
      PRES73("RDPOINTS", 6, point.data(), n, st);
      EXPECT_GE(st, 0) << name << ": points " << e;
      std::array<Real4, 5> node = gcoord(e);
      n = 5;
      PRES73("GCOORD", 5, node.data(), n, st);
      EXPECT_EQ(st, 0) << name << ": node " << e;
    }
    safe.IPSWMD() = -1, safe.IPSWCD() = -1;
    CLOS73(0, st);
    EXPECT_EQ(st, 0) << name;
    return fileBytes(dir / name);
  };
  // One name for both, as the file holds its name.
  const std::vector<unsigned char> counted = write(2, "STRESSES.ZUN", -1);
  std::filesystem::remove(dir / "STRESSES.ZUN");
  const std::vector<unsigned char> untraced = write(2, "STRESSES.ZUN", 0);
  setClock(nullptr);
  ASSERT_GT(counted.size(), 0u);
  ASSERT_EQ(counted.size(), untraced.size());
  for (std::size_t k = 0; k < counted.size(); ++k) ASSERT_EQ(counted[k], untraced[k]) << "byte " << k;
}

TEST_F(DirectFiles, LongRecordWrittenInPartsAndGrown) {
  selectBoth();
  const Int sizes[1] = {4};
  Int st = -1;
  PTAB73("HIERARCH", sizes, 1, st);
  std::vector<Real4> rec(2000);
  rec[0] = 2000.0f;
  rec[1] = 2.0f;  // reference 2
  for (std::size_t k = 2; k < rec.size(); ++k) rec[k] = static_cast<Real4>(k) * 0.5f;
  Int nrec = 1000;
  PRES73("HIERARCH", 2000, rec.data(), nrec, st);
  EXPECT_EQ(st, kLongerThanBuffer);
  const Int ref[1] = {2};
  PREM73("HIERARCH", 2000, ref, 1, 1001, rec.data() + 1000, nrec, st);
  EXPECT_EQ(st, 0);
  std::vector<Real4> back(2100);
  Int nwg = 0;
  GRES73("HIERARCH", nwg, ref, 1, back.data(), 2100, st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(nwg, 2000);
  back.resize(2000);
  EXPECT_EQ(back, rec);
  // Reading a part from word 1991 on.
  Int maxw = 100;
  GREM73("HIERARCH", nwg, ref, 1, 1991, back.data(), maxw, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(nwg, 10);
  EXPECT_EQ(back[0], rec[1990]);
  GREM73("HIERARCH", nwg, ref, 1, 2001, back.data(), maxw, st);
  EXPECT_EQ(st, 7332);
  // Growing to 2010 words: the record moves, word 1 says 2010, the old words stay.
  Real4 tail[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  Int ten = 10;
  PREM73("HIERARCH", 2010, ref, 1, 2001, tail, ten, st);
  EXPECT_EQ(st, 0);
  back.assign(2100, 0.0f);
  GRES73("HIERARCH", nwg, ref, 1, back.data(), 2100, st);
  ASSERT_EQ(nwg, 2010);
  EXPECT_EQ(back[0], 2010.0f);
  EXPECT_EQ(back[1999], rec[1999]);
  EXPECT_EQ(back[2009], 10.0f);
  // Deleting it: the slot is cleared, a second deletion finds nothing.
  DREC73("HIERARCH", nwg, ref, 1, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(nwg, 2010);
  DREC73("HIERARCH", nwg, ref, 1, st);
  EXPECT_EQ(st, 7305) << "the last record went, so reference 2 lies beyond the extent";
}

TEST_F(DirectFiles, GrowingARecordOnAWriteProtectedFileIsRefusedAsSuch) {
  selectBoth();
  // A data group without a table: its slots lie in a scratch array in memory.
  std::array<Real4, 4> rec = {4.0f, 1.0f, 7.0f, 8.0f};
  Int nrec = 4, st = -1;
  PRES73("GELREF1", 4, rec.data(), nrec, st);
  ASSERT_EQ(st, 0);
  // The file becomes protected against writing: space is still handed out and the slot in
  // memory still takes the new address, but copying the old words into the grown record is
  // refused.
  Int& limit = cdPagePool.word(kBlockSpacing * kFile + kFcbKMAX);
  limit = -std::llabs(limit);
  const Int ref[1] = {1};
  Real4 tail[4] = {1, 2, 3, 4};
  Int four = 4;
  PREM73("GELREF1", 10, ref, 1, 7, tail, four, st);
  EXPECT_EQ(st, -7319) << "a refused write is reported as a file that may not be written";
  EXPECT_EQ(safe.IERR(), 0) << "the refusal is cleared from the data handling system's flag";
  EXPECT_TRUE(maintenanceHas("     Writing is not allowed on this file."));
  EXPECT_FALSE(maintenanceHas("     Error writing to addressable results file."));
  EXPECT_TRUE(maintenanceHas(" *** ERROR RETURN FROM PREM73, ERROR FLAG = -7319"));
}

TEST_F(DirectFiles, LoadRecordsOfOneNodeAreChained) {
  selectBoth();
  const Int sizes[1] = {5};
  Int st = -1;
  PTAB73("BNMASS", sizes, 51, st);
  // Two load records of node 3 (class 5, one reference), one of node 1.
  std::array<Real4, 5> first = {5, 3, 1, 0, 0}, second = {5, 3, 2, 0, 0}, other = {5, 1, 9, 9, 9};
  Int n = 5;
  PRES73("BNMASS", 5, first.data(), n, st);
  EXPECT_EQ(st, 0);
  PRES73("BNMASS", 5, second.data(), n, st);
  EXPECT_EQ(st, 0);
  PRES73("BNMASS", 5, other.data(), n, st);
  EXPECT_EQ(st, 0);
  SFIR73("BNMASS", 0, st);
  const Real4 expected[3][2] = {{1, 9}, {3, 1}, {3, 2}};
  const Int statuses[3] = {kLastRecordSameId, kMoreRecordsSameId, kLastRecordSameId};
  for (int i = 0; i < 3; ++i) {
    std::array<Real4, 10> back{};
    std::string name = "BNMASS";
    Int nwg = 0, maxw = 10;
    GREC73(name, nwg, back.data(), maxw, st);
    EXPECT_EQ(st, statuses[i]) << "record " << i;
    EXPECT_EQ(back[1], expected[i][0]) << "record " << i;
    EXPECT_EQ(back[2], expected[i][1]) << "record " << i;
  }
  std::array<Real4, 10> back{};
  std::string name = "BNMASS";
  Int nwg = 0, maxw = 10;
  GREC73(name, nwg, back.data(), maxw, st);
  EXPECT_EQ(st, kEndOfDataGroup);
  // Deleting node 3 gives back both records of its chain.
  const Int ref[1] = {3};
  DREC73("BNMASS", nwg, ref, 1, st);
  EXPECT_EQ(st, 0);
  GRES73("BNMASS", nwg, ref, 1, back.data(), 10, st);
  EXPECT_EQ(st, 7305) << "node 3 was the highest: the extent in use falls to 2";
  const Int one[1] = {1};
  GRES73("BNMASS", nwg, one, 1, back.data(), 10, st);
  EXPECT_EQ(st, kLastRecordSameId);
  EXPECT_EQ(back[2], 9.0f);
}

TEST_F(DirectFiles, DoublePrecisionGroupRoundTrip) {
  selectBoth();
  const Int sizes[2] = {2, 3};
  Int st = -1;
  PTAB73("RVNODDIS", sizes, 202, st);
  ASSERT_EQ(st, 0);
  std::array<Real4, 7> rec = {7, 2, 3, 0.1f, 0.2f, 0.3f, 1e-7f};
  Int n = 7;
  PRES73("RVNODDIS", 7, rec.data(), n, st);
  ASSERT_EQ(st, 0);
  Int ISEL = 1;
  PSEL73(ISEL, st);
  RSEL73(st);
  CSEL73(ISEL, st);
  ASSERT_EQ(st, 0);
  const Int refs[2] = {2, 3};
  std::array<Real4, 10> back{};
  Int nwg = 0;
  GRES73("RVNODDIS", nwg, refs, 2, back.data(), 10, st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(nwg, 7);
  for (std::size_t k = 0; k < 7; ++k) EXPECT_EQ(back[k], rec[k]) << "word " << k + 1;
}

TEST_F(DirectFiles, TwoHundredAndFirstDataGroupIsRefused) {
  selectBoth();
  Int st = -1;
  for (Int g = 1; g <= 200; ++g) {
    const Int sizes[1] = {2};
    PTAB73("G" + std::to_string(g), sizes, 1, st);
    ASSERT_EQ(st, 0) << "group " << g;
  }
  const Int sizes[1] = {2};
  PTAB73("G201", sizes, 1, st);
  EXPECT_EQ(st, -7334);
  EXPECT_TRUE(maintenanceHas("     Too many pointer tables. IDGR: G201"));
  EXPECT_EQ(recordLayer.directoryCount, 200);
  std::array<Real4, 4> rec = {4, 1, 5, 6};
  Int n = 4;
  PRES73("G200", 4, rec.data(), n, st);
  EXPECT_EQ(st, 0) << "the first 200 stay usable";
  std::array<Real4, 10> back{};
  Int nwg = 0;
  const Int ref[1] = {1};
  GRES73("G200", nwg, ref, 1, back.data(), 10, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(back[2], 5.0f);
}

TEST_F(DirectFiles, FileOfTheOtherByteOrderIsReadAndNotWritten) {
  selectBoth();
  writeNodes(20);
  // A text data group record: reference 1, a name of 8 characters and one line of 12.
  std::vector<Real4> text(20, 0.0f);
  text[1] = 1.0f;
  text[2] = 108.0f;
  text[3] = 112.0f;
  Int k = 5;
  for (const char* t : {"LOADCASE", "FIRST RESULT"}) {
    Int4 w[21];
    const Int nw = packText(t, w);
    std::memcpy(&text[static_cast<std::size_t>(k - 1)], w, static_cast<std::size_t>(nw) * 4);
    k += nw;
  }
  text[0] = static_cast<Real4>(k - 1);
  Int nrec = k - 1, st = -1;
  PRES73("TDRESREF", nrec, text.data(), nrec, st);
  ASSERT_EQ(st, 0);
  PSEL73(6, st);
  ASSERT_EQ(st, 0);
  CLOS73(0, st);
  ASSERT_EQ(st, 0);

  // What a computer of the other byte order would have written: every number's four bytes
  // reversed, the characters as they stand.
  std::vector<unsigned char> bytes = fileBytes(dir / "R6.ZUN");
  auto printable = [](unsigned char c) { return c >= 0x20 && c < 0x7f; };
  for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
    if (printable(bytes[i]) && printable(bytes[i + 1]) && printable(bytes[i + 2]) && printable(bytes[i + 3]))
      continue;
    std::swap(bytes[i], bytes[i + 3]);
    std::swap(bytes[i + 1], bytes[i + 2]);
  }
  writeBytes(dir / "R6.ZUN", bytes);

  openKeldat(kFile, "R6.ZUN", "OLD");
  ASSERT_GT(ISWP00(0, kFile), 0) << "the other byte order is detected";
  Int in = kFile, out = kFile;
  SRES73(in, "KELDAT", out, "KELDAT", 0, st);
  Int isel = 6;
  CSEL73(isel, st);
  ASSERT_EQ(st, 0);
  expectNodes(20);
  std::vector<Real4> back(40);
  Int nwg = 0;
  const Int ref[1] = {1};
  GRES73("TDRESREF", nwg, ref, 1, back.data(), 40, st);
  ASSERT_EQ(st, 0);
  Int4 w[21] = {};
  std::memcpy(w, &back[4], 3 * 4);
  EXPECT_EQ(unpackText(w, 8), "LOADCASE");
  std::memcpy(w, &back[7], 4 * 4);
  EXPECT_EQ(unpackText(w, 12), "FIRST RESULT");

  std::array<Real4, 5> rec = gcoord(21);
  Int five = 5;
  PRES73("GCOORD", 5, rec.data(), five, st);
  EXPECT_EQ(st, -7319);
  EXPECT_TRUE(maintenanceHas("     Writing is not allowed on this file."));
}

}  // namespace
}  // namespace pelmox
