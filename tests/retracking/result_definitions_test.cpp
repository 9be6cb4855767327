// Result definitions of a retracked superelement: the position of a subelement's entry in the
// retrack index, found from its path through run-length coded children.
#include <gtest/gtest.h>

#include <vector>

#include "retracking/retrack_index_position.hpp"
#include "superelement/superelement_test_support.hpp"

namespace pelmox::testing {
namespace {

class ResultDefinitions : public ElementTypeFixture {
 protected:
  void SetUp() override {
    ElementTypeFixture::SetUp();
    createElementType(3, 60, 2, 3);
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
    if (ierr == 0) EXPECT_EQ(p, c.position) << "path " << c.path[0] << " of " << c.path.size();
  }
  EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR RETURN FROM IMAR78 ***"));
}

}  // namespace
}  // namespace pelmox::testing
