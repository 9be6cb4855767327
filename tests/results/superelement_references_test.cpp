// Tests of the superelement references and the release of data groups with two Keldat files
// open: DSEL73 deletes the output file's groups and leaves the other file's group readable;
// ESEL73 empties its file (which then holds no reference, 7345), gives a table held in
// control data back to its array, and leaves the other file's group readable. A fresh folder
// per test.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "datahandling/control_data.hpp"
#include "direct_files_test_support.hpp"
#include "results/data_group_table.hpp"
#include "results/direct_records.hpp"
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

}  // namespace
}  // namespace pelmox
