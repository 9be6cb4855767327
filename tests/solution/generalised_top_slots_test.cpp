// The generalised top-level matrices without generalised freedoms: the slots the solutions read
// are the internal-freedom matrices, a diagonal pattern descriptor is made, the dynamic-response
// records are reserved; generalised freedoms are refused.
#include <gtest/gtest.h>

#include <vector>

#include "datahandling/control_data.hpp"
#include "loads/loads_fixture.hpp"
#include "matrix/supermatrix_control.hpp"
#include "solution/generalised_top_matrices.hpp"

namespace pelmox::testing {
namespace {

class GeneralisedTopSlots : public LoadsTest {
 protected:
  void structure(Int ng) {
    EXPECT_EQ(readCommands("Z\n"), 0);
    makeSuperelement({6, 6}, 1);
    const Int used = IACD03(59, 0) - 1;
    if (used < 60) IACD03(59, 60 - used);
    Int at = 1;
    CDAC01(59, at, 60, 0);
    set(13, IPMPAR + 21, ng);
  }
  Int slot(Int k) { return ICDR00(12, E + k - 1); }
};

TEST_F(GeneralisedTopSlots, InternalMatricesServeTheSolutions) {
  structure(0);
  const Int k = MCDE03(4, 12, 12, 6, 6, 41, 42), u = MCDE03(4, 12, 12, 6, 6, 41, 42);
  const Int m = MCDE03(2, 12, 12, 6, 6, 41, 42), c = MCDE03(4, 12, 12, 6, 6, 41, 42);
  const Int r = MCDE03(5, 12, 2, 6, 6, 41, 42);
  setSlot(107, k), setSlot(117, u), setSlot(122, m), setSlot(132, c), setSlot(112, r);
  Int ierr = 9;
  PREG91(IELT, 1, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(slot(146), k);
  EXPECT_EQ(slot(147), u);
  EXPECT_EQ(slot(148), c);
  EXPECT_EQ(slot(150), m);
  EXPECT_EQ(slot(145), r);
  // The pattern: a diagonal vector with the stiffness's two row partitions.
  const Int p = slot(170);
  ASSERT_GT(p, 0);
  EXPECT_EQ(ICDR00(41, p + 2), 2);
  EXPECT_EQ(ICDR00(41, p + 5), 2);
  for (Int w = 1; w <= 5; ++w) EXPECT_EQ(ICDR00(72, w), 8 * w - 1) << w;
  EXPECT_EQ(ICDR00(72, 50), 0);
}

TEST_F(GeneralisedTopSlots, GeneralisedFreedomsAreRefused) {
  structure(3);
  setSlot(107, MCDE03(4, 12, 12, 6, 6, 41, 42));
  Int ierr = 0;
  PREG91(IELT, 1, ierr);
  EXPECT_EQ(ierr, -2);
  EXPECT_EQ(slot(146), 0);
  bool line = false;
  for (const auto& l : maintenanceLines())
    if (l.find(" *** ERROR RETURN FROM PREG91") != std::string::npos) line = true;
  EXPECT_TRUE(line);
}

}  // namespace
}  // namespace pelmox::testing
