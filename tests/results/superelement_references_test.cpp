// Tests of the superelement references and the release of data groups with two Keldat files
// open: DSEL73 deletes the output file's groups and leaves the other file's group readable;
// ESEL73 empties its file (which then holds no reference, 7345), gives a table held in
// control data back to its array, and leaves the other file's group readable. A fresh folder
// per test.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>
#include <string>

#include "datahandling/control_data.hpp"
#include "direct_files_test_support.hpp"
#include "results/data_group_table.hpp"
#include "results/direct_records.hpp"
#include "results/pointer_tables.hpp"
#include "results/record_access.hpp"
#include "results/record_layer_state.hpp"
#include "results/results_files.hpp"
#include "results/status_texts.hpp"
#include "results/superelement_references.hpp"

namespace pelmox {
namespace {

using testing::DirectFilesFixture;

// A GCOORD record of node N: 5 words, the node number and three coordinates.
std::array<Real4, 5> gcoord(Int n) {
  return {5.0f, static_cast<Real4>(n), 2.0f * static_cast<Real4>(n), -1.0f, 0.5f};
}

class SuperelementReferences : public DirectFilesFixture {
 protected:
  void SetUp() override {
    DirectFilesFixture::SetUp();
    openKeldat(1, "A.ZUN", "NEW");
    openKeldat(2, "B.ZUN", "NEW");
  }
  // Makes FILE the input and the output file.
  void select(Int file) {
    Int in = file, out = file, st = -1;
    SRES73(in, "KELDAT", out, "KELDAT", 0, st);
    ASSERT_GE(st, 0) << "file " << file;
  }
  void writeNodes(Int count) {
    for (Int n = 1; n <= count; ++n) {
      std::array<Real4, 5> rec = gcoord(n);
      Int nrec = 5, st = -1;
      PRES73("GCOORD", 5, rec.data(), nrec, st);
      ASSERT_EQ(st, 0) << "node " << n;
    }
  }
  // Whether the nodes 1..COUNT of the input file's reference ISEL read back word for word.
  void expectNodes(Int isel, Int count) {
    Int st = -1;
    CSEL73(isel, st);
    ASSERT_EQ(st, 0) << "reference " << isel;
    for (Int n = 1; n <= count; ++n) {
      std::array<Real4, 10> back{};
      Int nwg = 0;
      const Int ref[1] = {n};
      GRES73("GCOORD", nwg, ref, 1, back.data(), 10, st);
      ASSERT_EQ(st, 0) << "node " << n;
      ASSERT_EQ(nwg, 5);
      const auto rec = gcoord(n);
      for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ(back[k], rec[k]) << "node " << n;
    }
  }
  // Stores nodes 1..COUNT on FILE as reference ISEL.
  void storeReference(Int file, Int isel, Int count) {
    select(file);
    writeNodes(count);
    Int st = -1;
    PSEL73(isel, st);
    ASSERT_EQ(st, 0);
  }
};

TEST_F(SuperelementReferences, DeletingTheOutputFilesGroupsLeavesTheOtherFilesGroup) {
  storeReference(1, 6, 4);
  select(2);
  writeNodes(3);  // a group of file 2 in the directory beside none of file 1
  Int st = -1;
  DSEL73(st);
  EXPECT_EQ(st, 0);
  Int idgr = 0, nref = 0, irec = 0;
  IDGW73("GCOORD", idgr, nref, irec, st);
  EXPECT_NE(st, 0) << "file 2's group is gone from the directory";
  select(1);
  expectNodes(6, 4);
}

TEST_F(SuperelementReferences, EmptyingAFileGivesBackItsControlDataTableAndSparesTheOther) {
  storeReference(1, 6, 4);
  select(2);
  const Int base = recordLayer.scratchBase;
  ASSERT_GT(base, 0);
  const Int before = IACD03(base, 0);
  // A two-reference table of sizes not known yet is held in control data.
  const Int sizes[2] = {0, 0};
  Int st = -1;
  PTAB73("XTWOREF", sizes, 12, st);
  ASSERT_EQ(st, 0);
  Int idgr = 0, nref = 0, irec = 0;
  IDGW73("XTWOREF", idgr, nref, irec, st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(recordLayer.word(idgr, 1), base) << "the table lies in the scratch base array";
  ASSERT_GT(IACD03(base, 0), before);
  writeNodes(2);
  PSEL73(7, st);
  ASSERT_EQ(st, 0);

  ESEL73(2, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(IACD03(base, 0), before) << "the control-data words of the table are given back";
  EXPECT_EQ(safe.IERR(), 0);

  // The emptied file holds no reference any more; the other file's reference reads back.
  Int in = 2, out = 0;
  SRES73(in, "KELDAT", out, "DEFAULT", 0, st);
  Int isel = 7;
  CSEL73(isel, st);
  EXPECT_EQ(st, 7345);
  select(1);
  expectNodes(6, 4);
}

// Completion of temporary tables of several references (PTCL73): the records written before
// the sizes were known are sorted into a table of the extents in use; a second record of the
// same references is reported (7307), a reference of 0 is passed over with its line, and the
// chained records of a type-5 group stay chained.
class TableCompletion : public SuperelementReferences {
 protected:
  // Writes the record of REFS with the two values A and B to data group NAME.
  Int put(const char* name, std::vector<Int> refs, Real4 a, Real4 b) {
    std::vector<Real4> rec = {static_cast<Real4>(refs.size() + 3)};
    for (Int r : refs) rec.push_back(static_cast<Real4>(r));
    rec.push_back(a);
    rec.push_back(b);
    Int n = static_cast<Int>(rec.size()), st = -1;
    PRES73(name, n, rec.data(), n, st);
    return st;
  }
  // The two values of the record of REFS, or {-1, -1} with the status in ST.
  std::pair<Real4, Real4> get(const char* name, std::vector<Int> refs, Int& st) {
    std::array<Real4, 12> back{};
    Int nwg = 0;
    GRES73(name, nwg, refs.data(), static_cast<Int>(refs.size()), back.data(), 12, st);
    if (st < 0 || nwg != static_cast<Int>(refs.size()) + 3) return {-1.0f, -1.0f};
    return {back[refs.size() + 1], back[refs.size() + 2]};
  }
};

TEST_F(TableCompletion, TwoAndThreeReferenceTablesAreSortedByReference) {
  select(1);
  struct Case {
    const char* name;
    Int code;  // type code given to PTAB73 (sizes not known), 0: a predefined group
    std::vector<std::vector<Int>> refs;
    std::vector<Int> extents;
  } cases[] = {
      {"XTWOREF", 2, {{1, 2}, {3, 1}, {2, 3}}, {3, 3}},
      {"GSETMEMB", 0, {{1, 1, 2}, {2, 3, 1}, {1, 2, 4}}, {2, 3, 4}},
  };
  for (const Case& c : cases) {
    Int st = -1;
    if (c.code != 0) {
      const Int unknown[3] = {0, 0, 0};
      PTAB73(c.name, unknown, c.code, st);
      ASSERT_EQ(st, 0) << c.name;
    }
    for (std::size_t k = 0; k < c.refs.size(); ++k)
      ASSERT_GE(put(c.name, c.refs[k], 10.0f + static_cast<Real4>(k), -1.0f * static_cast<Real4>(k)), 0)
          << c.name << " record " << k;
    Int idgr = 0, nref = 0, irec = 0;
    IDGW73(c.name, idgr, nref, irec, st);
    ASSERT_EQ(recordLayer.word(idgr, 4), -1) << c.name << ": a temporary table";
    PTCL73(c.name, st);
    EXPECT_EQ(st, 0) << c.name;
    EXPECT_GE(recordLayer.word(idgr, 4), 1) << c.name << ": the table is on the file";
    Int nrec = 0, iref[3] = {};
    GNRC73(c.name, nrec, iref, nref, st);
    EXPECT_EQ(nrec, static_cast<Int>(c.refs.size())) << c.name;
    EXPECT_EQ(std::vector<Int>(iref, iref + c.extents.size()), c.extents) << c.name;
    for (std::size_t k = 0; k < c.refs.size(); ++k) {
      const auto v = get(c.name, c.refs[k], st);
      EXPECT_EQ(st, 0) << c.name << " record " << k;
      EXPECT_EQ(v, std::make_pair(10.0f + static_cast<Real4>(k), -1.0f * static_cast<Real4>(k)))
          << c.name << " record " << k;
    }
    std::vector<Int> missing(c.extents.size(), 1);
    missing.back() = 1 + (c.extents.size() == 2 ? 0 : 2);  // (1,1) and (1,1,3) were not written
    get(c.name, missing, st);
    EXPECT_EQ(st, 7306) << c.name << ": a position without a record";
  }
}

TEST_F(TableCompletion, RepeatedAndZeroReferencesAreReported) {
  select(1);
  recordLayer.printSwitch = 1;
  const Int unknown[2] = {0, 0};
  Int st = -1;
  PTAB73("XTWOREF", unknown, 2, st);
  ASSERT_EQ(put("XTWOREF", {1, 2}, 1.0f, 2.0f), 0);
  ASSERT_EQ(put("XTWOREF", {2, 1}, 3.0f, 4.0f), 0);
  ASSERT_GE(put("XTWOREF", {1, 2}, 5.0f, 6.0f), 0);
  EXPECT_EQ(put("XTWOREF", {0, 1}, 7.0f, 8.0f), -7336) << "a reference of 0 is refused";
  PTCL73("XTWOREF", st);
  EXPECT_EQ(st, 7307) << "two records of references (1, 2)";
  EXPECT_TRUE(maintenanceHas("     Record is already established. IDGR:XTWOREF"));
  EXPECT_EQ(get("XTWOREF", {1, 2}, st), std::make_pair(1.0f, 2.0f)) << "the first record holds";
  EXPECT_EQ(get("XTWOREF", {2, 1}, st), std::make_pair(3.0f, 4.0f));
}

TEST_F(TableCompletion, ChainedRecordsOfOneReferencePairStayChained) {
  select(1);
  // BNDISPL: type 5 (records of the same references are chained), references in words 2 and
  // 6, the values here in words 3 and 4.
  auto putChained = [](Int r1, Int r2, Real4 a, Real4 b) {
    std::array<Real4, 7> rec = {7, static_cast<Real4>(r1), a, b, 0, static_cast<Real4>(r2), 0};
    Int n = 7, st = -1;
    PRES73("BNDISPL", 7, rec.data(), n, st);
    return st;
  };
  ASSERT_EQ(putChained(1, 1, 1.0f, 2.0f), 0);
  ASSERT_EQ(putChained(2, 1, 3.0f, 4.0f), 0);
  ASSERT_GE(putChained(1, 1, 5.0f, 6.0f), 0);
  Int idgr = 0, nref = 0, irec = 0, st = -1;
  IDGW73("BNDISPL", idgr, nref, irec, st);
  ASSERT_EQ(irec, 5);
  if (recordLayer.word(idgr, 4) == -1) {
    PTCL73("BNDISPL", st);
    EXPECT_EQ(st, 0);
  }
  // The first record of (1, 1) says that more follow; the walk of the group then meets all
  // three records.
  std::array<Real4, 12> first{};
  Int nwg = 0;
  const Int refs[2] = {1, 1};
  GRES73("BNDISPL", nwg, refs, 2, first.data(), 12, st);
  EXPECT_EQ(st, kMoreRecordsSameId);
  EXPECT_EQ(std::make_pair(first[2], first[3]), std::make_pair(1.0f, 2.0f));
  SFIR73("BNDISPL", 0, st);
  std::vector<std::pair<Real4, Real4>> seen;
  for (int guard = 0; guard < 10; ++guard) {
    std::array<Real4, 12> back{};
    std::string name = "BNDISPL";
    Int nwg = 0, maxw = 12;
    GREC73(name, nwg, back.data(), maxw, st);
    if (st < 0 || st == kEndOfDataGroup) break;
    seen.emplace_back(back[2], back[3]);
  }
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::pair<Real4, Real4>>{{1.0f, 2.0f}, {3.0f, 4.0f}, {5.0f, 6.0f}}));
}

}  // namespace
}  // namespace pelmox
