// Tests of the identification records of a results file: the run's "DATE" record, its layout
// word by word and its job-header lines read back as text.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "common/element_type_fixture.hpp"
#include "control/superelement_lookup.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/work_arrays.hpp"
#include "results/data_group_table.hpp"
#include "results/direct_files_test_support.hpp"
#include "results/direct_records.hpp"
#include "results/text_records.hpp"
#include "retracking/hierarchy_records.hpp"
#include "retracking/identification_records.hpp"
#include "results/record_access.hpp"

namespace pelmox {
namespace {

class HierarchyRecords : public testing::DirectFilesFixture {
 public:
  void SetUp() override {
    DirectFilesFixture::SetUp();
    openSelectedKeldat("R1.ZUN");
    openKeldat(2, "INPUT.DHS", "NEW");
    iselty.IAIAS = 51;
    iselty.NIAS = 0;
  }
  // Element 1 of user LEVEL with an empty input-record directory of 200 entries.
  void element(Int level) {
    testing::createElementType(1, 7, level);
    std::vector<Int> commands(300, 0);  // no global commands
    Int ip = 1;
    NCDW01(56, ip, 300, commands.data());
    directory = testing::setControlArray(1, 57, std::vector<Int>(600, 0));
  }
  // Stores WORDS (records, each led by its word count less one) as data group NAME on file 2.
  void stored(std::string_view name, const std::vector<Real>& words) {
    Int file = 2;
    const Int address = IAMD03(file, static_cast<Int>(words.size()));
    Int ipt = address;
    MAWT02(file, ipt, static_cast<Int>(words.size()), words.data());
    const Int triple[3] = {file, address, static_cast<Int>(words.size())};
    Int ip = directory + 3 * (dataGroupType(name) - 1);
    NCDW01(57, ip, 3, triple);
    ASSERT_EQ(safe.IERR(), 0) << name;
  }
  static Int records(std::string_view name) {
    Int nrec = 0, nref = 0, st = 0;
    Int iref[3] = {0, 0, 0};
    GNRC73(name, nrec, iref, nref, st);
    return st == 0 ? nrec : 0;
  }
  Int directory = 0;
};

TEST_F(HierarchyRecords, DateRecordHoldsFourPackedJobHeaderLines) {
  Int ierr = -9;
  WDAT74(ierr);
  ASSERT_EQ(ierr, 0);
  std::vector<Real4> rec(200, -1.0f);
  Int nwg = 0, st = 0;
  const Int seq[1] = {1};
  GRES73("DATE", nwg, seq, 0, rec.data(), 200, st);
  ASSERT_EQ(st, 0);
  // 5 words, then 4 lines of 72 characters: a header word and 18 text words each.
  EXPECT_EQ(nwg, 81);
  EXPECT_EQ(rec[0], 81.0f);
  EXPECT_EQ(rec[1], 1.0f);
  EXPECT_EQ(rec[2], 0.0f);
  EXPECT_EQ(rec[3], 4.0f);
  EXPECT_EQ(rec[4], 72.0f);
  for (int line = 0; line < 4; ++line) {
    Int4 header = 0;
    std::memcpy(&header, &rec[static_cast<std::size_t>(5 + 19 * line)], 4);
    EXPECT_EQ(header, 72 * 256 + 19) << "line " << line + 1;
  }
  // The lines read back as text; the program line names the program and its version.
  std::string name(80, ' ');
  std::array<std::string, 4> lines;
  lines.fill(std::string(72, ' '));
  Int nt = 0, nl = 0;
  GTXT73("DATE", seq, 0, name, nt, 4, lines.data(), nl, st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(nl, 4);
  EXPECT_NE(lines[1].find("PELMOX"), std::string::npos) << lines[1];
  EXPECT_NE(lines[1].find("8.4-01"), std::string::npos) << lines[1];
}

// Element 1 of LEVEL with geometry, element, load and hierarchy records stored; IIFS74 copies
// them and the records each group has on the results file are compared with WANT.
void copyAndCompare(HierarchyRecords& f, Int level,
                    const std::vector<std::pair<std::string_view, Int>>& want) {
  f.element(level);
  f.stored("GNODE", {4, 1, 1, 6, 1, 4, 2, 2, 6, 1});
  f.stored("GCOORD", {4, 1, 0.5, 0, 0});
  f.stored("GELMNT1", {4, 1, 1, 15, 1});
  f.stored("BNLOAD", {5, 1, 1, 1, 6, 100, 0});
  f.stored("HIERARCH", {7, 1, 1, 1, 1, 0, 2, 3});
  Int ierr = -9;
  IIFS74(1, ierr);
  EXPECT_EQ(ierr, 0) << "level " << level;
  for (const auto& [name, n] : want)
    EXPECT_EQ(HierarchyRecords::records(name), n) << "level " << level << " " << name;
}

TEST_F(HierarchyRecords, FirstLevelInputWithoutLoadSelection) {
  // Geometry and elements yes, loads and hierarchy no, the run's own date record.
  copyAndCompare(*this, 1,
                 {{"GNODE", 2}, {"GCOORD", 1}, {"GELMNT1", 1}, {"BNLOAD", 0}, {"HIERARCH", 0}, {"DATE", 1}});
}

TEST_F(HierarchyRecords, HigherLevelInputKeepsItsHierarchy) {
  // Nodes and hierarchy yes, element data and loads no.
  copyAndCompare(*this, 2,
                 {{"GNODE", 2}, {"GCOORD", 1}, {"GELMNT1", 0}, {"BNLOAD", 0}, {"HIERARCH", 1}, {"DATE", 1}});
}

TEST_F(HierarchyRecords, StoredRecordLongerThanTheWorkArray) {
  element(1);
  stored("GCOORD", {11, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  const Int nwork = safe.NWORK();
  safe.NWORK() = 8;
  Int ierr = 0;
  IIFS74(1, ierr);
  safe.NWORK() = nwork;
  EXPECT_EQ(ierr, -4);
  EXPECT_EQ(records("GCOORD"), 0);
  EXPECT_TRUE(maintenanceHas(" *** IDGR GCOORD   IPMLA"));
  EXPECT_TRUE(maintenanceHas(" *** ERROR RETURN FROM IIFS74"));
}

// Tree tables of NODES (element, subelement count, first subelement node, parent) with the
// run's stored data block (run control word 0), for element 1 as the top.
void treeTables(const std::vector<std::array<Int, 4>>& nodes) {
  for (Int a = 0; a < 4; ++a) {
    std::vector<Int> column;
    for (const auto& n : nodes) column.push_back(n[static_cast<std::size_t>(a)]);
    Int ip = 1;
    NCDW01(32 + a, ip, static_cast<Int>(column.size()), column.data());
  }
  testing::setSlot(1, 33, 1);
  testing::setSlot(1, 34, static_cast<Int>(nodes.size()));
  Int file = 2;
  const std::vector<Real> block = {0, 0, 0, 0};
  const Int address = IAMD03(file, 4);
  Int ipt = address;
  MAWT02(file, ipt, 4, block.data());
  const Int where[3] = {file, address, 4};
  Int ip = 13;
  NCDW01(56, ip, 3, where);
  ASSERT_EQ(safe.IERR(), 0);
}

std::vector<Real4> hierarch(Int u) {
  std::vector<Real4> rec(20, 0.0f);
  Int nwg = 0, st = 0;
  const Int ref[1] = {u};
  GRES73("HIERARCH", nwg, ref, 1, rec.data(), 20, st);
  if (st != 0) return {};
  rec.resize(static_cast<std::size_t>(nwg));
  return rec;
}

TEST_F(HierarchyRecords, HierarchyOfOneFirstLevelSuperelement) {
  element(1);
  treeTables({{1, 0, 0, 0}});
  Int ierr = -9;
  HIER74(1, ierr);
  ASSERT_EQ(ierr, 0);
  // Node 1, user number 7, a first-level top (word 4 1.0), level 1, no parent, nothing listed.
  EXPECT_EQ(hierarch(1), (std::vector<Real4>{8, 1, 7, 1, 1, 0, 0, 0}));
}

TEST_F(HierarchyRecords, TwoLevelTreeAndANodeStandingForAnother) {
  struct Case {
    const char* what;
    std::vector<std::array<Int, 4>> nodes;
    std::vector<std::vector<Real4>> want;  // records 1, 2, ...; empty: no record
  } cases[] = {
      {"level-2 top with three subelements",
       {{1, 3, 2, 0}, {2, 0, 0, 1}, {3, 0, 0, 1}, {4, 0, 0, 1}},
       {{11, 1, 7, 0, 2, 0, 0, 3, 2, 3, 4}, {8, 2, 12, 0, 1, 2, 1, 0}, {8, 3, 13, 0, 1, 3, 1, 0},
        {8, 4, 14, 0, 1, 4, 1, 0}}},
      {"node 3 stands for node 4",
       {{1, 2, 2, 0}, {2, 0, 0, 1}, {5, 1, 4, 1}, {3, 0, 0, 3}},
       {{10, 1, 7, 0, 2, 0, 0, 2, 2, 4}, {8, 2, 12, 0, 1, 2, 1, 0}, {}, {8, 4, 13, 0, 1, 3, 1, 0}}},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    element(2);
    for (Int e = 2; e <= 4; ++e) testing::createElementType(e, 10 + e, 1);
    testing::createElementType(5, 0, 1);  // no IAS entry: stands for another node
    treeTables(c.nodes);
    Int ierr = -9;
    HIER74(1, ierr);
    EXPECT_EQ(ierr, 0) << c.what;
    for (std::size_t u = 0; u < c.want.size(); ++u)
      EXPECT_EQ(hierarch(static_cast<Int>(u + 1)), c.want[u]) << c.what << ", node " << u + 1;
  }
}

TEST_F(HierarchyRecords, HierarchyWordsOfTheInput) {
  element(1);
  Int nwhier = -9, ierr = -9;
  FIHR74(1, nwhier, ierr);  // no stored run block yet
  EXPECT_EQ(ierr, -3);
  EXPECT_TRUE(maintenanceHas(" *** ERROR RETURN FROM FIHR74 ***"));
  treeTables({{1, 0, 0, 0}});
  stored("HIERARCH", {7, 1, 1, 1, 1, 0, 2, 3});
  FIHR74(1, nwhier, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(nwhier, 8);
}

// A results file with the hierarchy of a top (node 1) and its subelement node 2, whose
// "HSUPTRAN" record 2 turns by 90 degrees about z and shifts by (1, 0, 0); PARENT2 is the parent
// that node 2's record names, HSUPTRAN2 its transformation reference.
void hierarchyOfTwo(Int parent2, Int hsuptran2) {
  auto write = [](std::string_view name, std::vector<Real4> words) {
    Int n = static_cast<Int>(words.size()), st = 0;
    PRES73(name, n, words.data(), n, st);
    ASSERT_EQ(st, 0) << name;
  };
  write("HIERARCH", {9, 1, 10, 0, 2, 0, 0, 1, 2});
  write("HIERARCH", {8, 2, 5, 0, 1, static_cast<Real4>(hsuptran2), static_cast<Real4>(parent2), 0});
  write("HSUPTRAN", {18, 2, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1});
}

TEST_F(HierarchyRecords, AccumulatedTransformationOfASubelement) {
  element(1);
  hierarchyOfTwo(1, 2);
  Int ierr = -9;
  RSUP74(1, 2, ierr);
  ASSERT_EQ(ierr, 0);
  // Below the top the product is the unit matrix times node 2's own transformation.
  std::vector<Real4> rec(20, -1.0f);
  Int nwg = 0, st = 0;
  const Int one[1] = {1};
  GRES73("RSUPTRAN", nwg, one, 1, rec.data(), 20, st);
  ASSERT_EQ(st, 0);
  EXPECT_EQ(nwg, 18);
  const std::vector<Real4> want = {18, 1, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1};
  EXPECT_EQ(std::vector<Real4>(rec.begin(), rec.begin() + 18), want);
}

TEST_F(HierarchyRecords, BrokenParentChainsAndTransformations) {
  struct Case { const char* what; Int parent2, hsuptran2, ierr; const char* line; } cases[] = {
      {"node 2 names itself as parent", 2, 2, -3, " Cannot fetch HIERARCH record"},
      {"no HSUPTRAN record 3", 1, 3, -5, " Cannot find HSUPTRAN with ITREF ="},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    element(1);
    hierarchyOfTwo(c.parent2, c.hsuptran2);
    Int ierr = 0;
    RSUP74(1, 2, ierr);
    EXPECT_EQ(ierr, c.ierr) << c.what;
    EXPECT_TRUE(maintenanceHas(" *** ERROR FROM RSUP74 ***")) << c.what;
    EXPECT_TRUE(maintenanceHas(c.line)) << c.what;
  }
}

TEST_F(HierarchyRecords, HierarchyReferencesOfTheInput) {
  // Input records 1, 2 and 4 (reference 3 is a gap). The top (user 7, level 2) lists 4 before
  // 2, so the last record handled (4) leads to a lower tree position (2) than record 2 (3).
  element(2);
  treeTables({{1, 2, 2, 0}, {2, 0, 0, 1}, {3, 0, 0, 1}});
  auto write = [](std::vector<Real4> words) {
    Int n = static_cast<Int>(words.size()), st = 0;
    PRES73("HIERARCH", n, words.data(), n, st);
    ASSERT_EQ(st, 0);
  };
  const Int size[1] = {4};
  Int st = 0;
  PTAB73("HIERARCH", size, 1, st);
  write({10, 1, 7, 0, 2, 0, 0, 2, 4, 2});
  write({8, 2, 12, 0, 1, 2, 1, 0});
  write({8, 4, 13, 0, 1, 4, 1, 0});
  const Int start = IACD03(49, 0);
  Int ierr = -9;
  NEHR74(1, ierr);
  ASSERT_EQ(ierr, 0);
  ASSERT_EQ(testing::slotOf(1, 49), start);
  std::vector<Int> table(12);
  for (Int k = 0; k < 12; ++k) table[static_cast<std::size_t>(k)] = ICDR00(49, start + k);
  // Per position: reference, level, user number, first-level flag.
  EXPECT_EQ(table, (std::vector<Int>{1, 2, 7, 0, 4, 1, 13, 0, 2, 1, 12, 0}));
  EXPECT_EQ(IACD03(49, 0), start + 12) << "reserved up to the highest position written";
}

}  // namespace
}  // namespace pelmox
