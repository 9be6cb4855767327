// Result definitions of a retracked superelement: the position of a subelement's entry in the
// retrack index, found from its path through run-length coded children; the path of an
// occurrence from the "HIERARCH" records of a results file.
#include <gtest/gtest.h>

#include <vector>

#include "results/record_access.hpp"
#include "results/record_layer_state.hpp"
#include "results/results_files.hpp"
#include "retracking/hierarchy_path.hpp"
#include "retracking/retrack_index_position.hpp"
#include "superelement/superelement_test_support.hpp"

namespace pelmox::testing {
namespace {

class ResultDefinitions : public ElementTypeFixture {
 protected:
  void SetUp() override {
    ElementTypeFixture::SetUp();
    resetRecordLayer();
    createElementType(3, 60, 2, 3);
  }
  void TearDown() override {
    resetRecordLayer();
    ElementTypeFixture::TearDown();
  }
  // Selects matrix-data file 4 as the results file read and written.
  static void selectResultsFile() {
    Int in = 4, out = 4, st = -1;
    SRES73(in, "KELDAT", out, "KELDAT", 0, st);
    ASSERT_TRUE(st == 0 || st == 7341) << "SRES73 " << st;  // 7341: a new, empty file
  }
  // Writes one "HIERARCH" record: reference R, parent P, subelements SUBS (type, index and
  // level words 0).
  static void hierarch(Int r, Int p, const std::vector<Int>& subs) {
    std::vector<Real4> rec = {0, static_cast<Real4>(r), 0, 0, 0, 0, static_cast<Real4>(p),
                              static_cast<Real4>(subs.size())};
    for (Int s : subs) rec.push_back(static_cast<Real4>(s));
    rec[0] = static_cast<Real4>(rec.size());
    Int n = static_cast<Int>(rec.size()), st = 0;
    PRES73("HIERARCH", n, rec.data(), n, st);
    ASSERT_EQ(st, 0) << "HIERARCH " << r;
  }
};

TEST_F(ResultDefinitions, RetrackIndexPositionFromThePath) {
  // Position 1 the superelement: three children from position 2 (the first with four children
  // from position 4, then a run of two). Position 4 one child, position 5 a run of three.
  const Int b = setControlArray(3, 33, {3, 4, -2, 0, -3});
  EXPECT_EQ(setControlArray(3, 34, {2, 4, 0, 0, 0}), b);
  setSlot(3, 33, b);
  struct Case {
    std::vector<Int> path;
    Int position, flag;
  } cases[] = {
      {{1}, 2, 0},    {{2}, 3, 0},    {{3}, 3, 0},     // every index of a run: its entry
      {{1, 1}, 4, 0}, {{1, 2}, 5, 0}, {{1, 4}, 5, 0},  // two levels down
      {{0}, 0, -2},   {{4}, 0, -2},   {{2, 1}, 0, -2},  // outside the count; below a run
  };
  for (const auto& c : cases) {
    Int ierr = 9;
    const Int p = IMAR78(3, static_cast<Int>(c.path.size()), c.path.data(), ierr);
    EXPECT_EQ(ierr, c.flag) << "path " << c.path[0] << " of " << c.path.size();
    if (ierr == 0) {
      EXPECT_EQ(p, c.position) << "path " << c.path[0] << " of " << c.path.size();
    }
  }
  EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR RETURN FROM IMAR78 ***"));
}

TEST_F(ResultDefinitions, PathOfAnOccurrenceFromItsHierarchRecords) {
  selectResultsFile();
  // Top 1 with subelements 2, 3, 4; occurrence 4 with subelements 5, 6; 7 claims parent 4
  // but is not listed there; 8 and 9 name each other as parent (a cycle in a damaged file).
  hierarch(1, 0, {2, 3, 4});
  hierarch(2, 1, {});
  hierarch(3, 1, {});
  hierarch(4, 1, {5, 6});
  hierarch(5, 4, {});
  hierarch(6, 4, {});
  hierarch(7, 4, {});
  hierarch(8, 9, {9});
  hierarch(9, 8, {8});
  struct Case {
    Int ihref, room;
    std::vector<Int> path;
    Int flag;
    const char* line;
  } cases[] = {
      {1, 20, {}, 0, nullptr},
      {3, 20, {2}, 0, nullptr},
      {6, 20, {3, 2}, 0, nullptr},  // subelement 2 of subelement 3 of the top
      {6, 1, {}, -4, "     Hierarchy deeper than the path can hold"},
      {8, 20, {}, -4, "     Hierarchy deeper than the path can hold"},
      {7, 20, {}, -3, "     IIHREF is not among the subelements"},
      {12, 20, {}, -2, "     Cannot obtain the HIERARCH record"},
  };
  for (const Case& c : cases) {
    std::vector<Int> path(20, -9);
    Int npath = c.room, ierr = 9;
    EACE74(c.ihref, npath, path.data(), ierr);
    EXPECT_EQ(ierr, c.flag) << "IHREF " << c.ihref;
    if (c.flag == 0) {
      EXPECT_EQ(std::vector<Int>(path.begin(), path.begin() + npath), c.path) << "IHREF " << c.ihref;
      continue;
    }
    EXPECT_EQ(npath, 0) << "IHREF " << c.ihref;
    EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR RETURN FROM EACE74 ***")) << "IHREF " << c.ihref;
    EXPECT_TRUE(anyEquals(iwLines(), c.line)) << "IHREF " << c.ihref;
  }
}

}  // namespace
}  // namespace pelmox::testing
