// Forward substitution's companions on small host models with the real symbolic phase: the
// equations of the retained freedoms (fixture F: host freedoms 1 and 5, solver equations 4 and
// 5, worked out by hand from the order the symbolic phase leaves).
#include <gtest/gtest.h>

#include <vector>

#include "qfx_test_support.hpp"
#include "solver/substitution/supernode_equations.hpp"
#include "symbolic_host_model.hpp"

namespace pelmox::testing {
namespace {

class ForwardSolve : public QfxTest {};

TEST_F(ForwardSolve, RetainedEquationsOfFixtureF) {
  QfxDataContext data;
  std::vector<Int4> list(4, 0);
  Int4 found = -1, status = 9;
  // No assembly tree yet.
  QFX_SUPERNODE_EQUATIONS(data, 4, found, list.data(), kSolverUnit, status);
  EXPECT_EQ(status, -1);
  EXPECT_TRUE(contains(print_.fresh(), " *** QFX_SUPERNODE_EQUATIONS: no assembly tree"));
  PslControl inst = control(1002);
  Int ierr = 0;
  QFX_INIT(inst, ierr);
  loadHostModel(fixtureF());
  QFX_EndMap(inst, ierr);
  ASSERT_EQ(ierr, 0);
  QFX_SUPERNODE_EQUATIONS(data, 4, found, list.data(), kSolverUnit, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(found, 2);
  EXPECT_EQ(list, (std::vector<Int4>{4, 5, 0, 0}));
  // A list of one: the first equation only, and a refusal.
  list.assign(4, 0);
  QFX_SUPERNODE_EQUATIONS(data, 1, found, list.data(), kSolverUnit, status);
  EXPECT_EQ(status, -2);
  EXPECT_EQ(found, 2);
  EXPECT_EQ(list, (std::vector<Int4>{4, 0, 0, 0}));
}

}  // namespace
}  // namespace pelmox::testing
