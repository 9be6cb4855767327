// Node loads and prescribed motions: the supermatrix NLOA80 builds block by block against a
// dense assembly of the same records written out by hand, and the refusal of invalid records.
#include "loads/loads_fixture.hpp"
#include "loads/node_loads.hpp"

namespace pelmox::testing {
namespace {

using NodeLoads = LoadsTest;

TEST_F(NodeLoads, MatrixEqualsTheDenseAssemblyOfItsRecords) {
  safe.MAXSUB() = 4;
  // Nodes of 3, 6 and 6 freedoms: rows 1-3, 4-9, 10-15. Load cases 1 and 2 are user cases, the
  // imaginary part of case 1 is internal case 5 (a column of the second column partition).
  makeSuperelement({3, 6, 6}, 5, 2, {5, 0});
  addGroup(grp::BNLOAD, {
      {1, 0, 0, 0, 1, 3, 1.0, 2.0, 3.0},            // node 1, rows 1-3
      {1, 0, 0, 0, 1, 2, 10.0, 20.0},               // adds to rows 1-2
      {2, 0, 0, 0, 2, 6, 1, 2, 3, 4, 5, 6},         // rows 4-9 cross the partition at row 5
      {1, 0, 1, 0, 3, 3, 7, 8, 9, -7, -8, -9},      // complex, 3 of 6 freedoms: rows 10-12
      {2, 0, 0, 0, 3, 6, 0.5},                      // short record: the rest are zeros
  });
  Int ierr = 9;
  NLOA80(IELT, 0, ierr);
  ASSERT_EQ(ierr, 0);
  Int nrow = 0, ncol = 0;
  const std::vector<Real> got = dense(slot(103), nrow, ncol);
  ASSERT_EQ(nrow, 15);
  ASSERT_EQ(ncol, 5);
  // The same records added by hand into a dense 15 x 5 matrix.
  std::vector<Real> want(75, 0.0);
  auto at = [&](Int r, Int c) -> Real& { return want[static_cast<std::size_t>(r - 1 + 15 * (c - 1))]; };
  at(1, 1) = 11.0;
  at(2, 1) = 22.0;
  at(3, 1) = 3.0;
  for (Int j = 0; j < 6; ++j) at(4 + j, 2) = 1.0 + static_cast<Real>(j);
  at(10, 1) = 7;
  at(11, 1) = 8;
  at(12, 1) = 9;
  at(10, 5) = -7;
  at(11, 5) = -8;
  at(12, 5) = -9;
  at(10, 2) = 0.5;
  for (std::size_t k = 0; k < want.size(); ++k)
    EXPECT_EQ(got[k], want[k]) << "row " << k % 15 + 1 << " column " << k / 15 + 1;
  // Displacements of kind 1 only; a kind-3 record is left to its own call.
  addGroup(grp::BNDISPL, {{1, 1, 0, 0, 2, 1, 0.25}, {1, 3, 0, 0, 2, 1, 9.0}});
  NLOA80(IELT, 1, ierr);
  ASSERT_EQ(ierr, 0);
  const std::vector<Real> disp = dense(slot(223), nrow, ncol);
  EXPECT_EQ(disp[3], 0.25);
  EXPECT_EQ(std::count_if(disp.begin(), disp.end(), [](Real v) { return v != 0.0; }), 1);
  EXPECT_EQ(slot(225), 0) << "no acceleration matrix asked for";
}

TEST_F(NodeLoads, InvalidRecordsStopWithTheKindsMessage) {
  makeSuperelement({6}, 1);
  struct Case {
    std::vector<Real> record;
    const char* values;
  };
  const std::vector<Case> cases = {
      {{1, 0, 2, 0, 1, 6}, "     LLC =     1 COMPLX =  2 NODENO =     1 NDOF =  6"},
      {{0, 0, 0, 0, 1, 6}, "     LLC =     0 COMPLX =  0 NODENO =     1 NDOF =  6"},
      {{1, 0, 0, 0, 2, 6}, "     LLC =     1 COMPLX =  0 NODENO =     2 NDOF =  6"},
      {{1, 0, 0, 0, 1, 7}, "     LLC =     1 COMPLX =  0 NODENO =     1 NDOF =  7"},
      {{1, 0, 0, 0, 1}, "     LLC =     1 COMPLX =  0 NODENO =     1 NDOF =  0"},  // header cut
  };
  for (const Case& c : cases) {
    addGroup(grp::BNLOAD, {c.record});
    Int ierr = 9;
    NLOA80(IELT, 0, ierr);
    EXPECT_EQ(ierr, -2) << c.values;
    const auto lis = printLines();
    EXPECT_TRUE(contains(lis, "     Parameter on record for node load (BNLOAD) is wrong.")) << c.values;
    EXPECT_TRUE(contains(lis, c.values)) << c.values;
    EXPECT_TRUE(contains(maintenanceLines(), c.values));
  }
  addGroup(grp::BNDISPL, {{1, 2, 0, 0, 3, 6}});
  Int ierr = 9;
  NLOA80(IELT, 2, ierr);
  EXPECT_EQ(ierr, -2);
  EXPECT_TRUE(contains(printLines(),
                       "     Parameter on record for given velocity '(BNDISPL) is wrong."));
  EXPECT_TRUE(contains(maintenanceLines(), " *** ERROR RETURN FROM NLOA80"));
  // Without records nothing is made.
  addGroup(grp::BNLOAD, {});
  setSlot(103, 0);
  NLOA80(IELT, 0, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(slot(103), 0);
}

}  // namespace
}  // namespace pelmox::testing
