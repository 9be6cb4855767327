// ElementLoadSteps: the column additions the load routines share.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "datahandling/matrix_data_transfers.hpp"
#include "elements/element_load_fixture.hpp"
#include "common/real_bits.hpp"
#include "elements/element_load_steps.hpp"

namespace pelmox::testing {
namespace {

class ElementLoadSteps : public ElementLoadFixture {};

// addToColumn into the driver's area held cleared (its zeros not stored; an earlier hold left
// other words in its memory) gives every word that it gives through the file into words MDAC02
// cleared, bitwise: columns of 10 words (set where untouched, added once touched) and of 4
// (added), in order, out of order and repeated, with values of -0.0 (+0.0 after the addition
// into a zero).
TEST_F(ElementLoadSteps, ColumnsAddedInTheZeroedHeldAreaAsThroughTheFile) {
  safe.IPSWMD() = 0;
  safe.IPSWCD() = 0;
  struct Add {
    Int block, column;  // block 0: 10 rows, block 1: 4 rows behind it
    Real scale;
  };
  struct Case {
    const char* name;
    std::vector<Add> adds;
  };
  const Case cases[] = {{"in order", {{0, 1, 1}, {0, 2, 2}, {0, 3, 3}, {1, 1, 1}, {1, 2, 2}, {1, 3, 3}}},
                        {"short block first", {{1, 2, 1}, {0, 1, 2}, {0, 3, 3}}},
                        {"out of order, repeated", {{0, 3, 1}, {0, 1, 2}, {0, 3, -1}, {1, 3, 1}, {0, 2, 4}}},
                        {"-0.0 values", {{0, 1, -0.0}, {0, 2, 1}, {1, 1, -0.0}, {0, 3, -0.0}}}};
  const Int rows[2] = {10, 4}, area = 14 * NLC;
  for (const Case& c : cases) {
    std::vector<Real> got[2];
    for (const bool hold : {true, false}) {
      Int file = 1;
      const std::vector<Real> junk(static_cast<std::size_t>(area), 6.5);
      const Int other = IAMD03(file, area);
      Int ip = other;
      MAWT02(1, ip, area, junk.data());
      ASSERT_TRUE(holdMatrixDataArea(1, other, area));
      ASSERT_NE(heldItems(1, other, area), nullptr);
      ASSERT_TRUE(releaseHeldArea());
      const Int at = IAMD03(file, area);
      ip = at;
      MDAC02(1, ip, area, 0.0);
      if (hold) {
        ASSERT_TRUE(holdZeroedMatrixDataArea(1, at, area));
      }
      const Int base[2] = {at, at + 10 * NLC};
      for (const Add& a : c.adds) {
        std::vector<Real> v(static_cast<std::size_t>(rows[a.block]));
        for (std::size_t r = 0; r < v.size(); ++r) v[r] = a.scale * (a.scale == 0.0 ? 1.0 : Real(r + 1) / 3.0);
        EXPECT_TRUE(elements::addToColumn(1, base[a.block], rows[a.block], a.column, v.data())) << c.name;
      }
      if (hold) {
        ASSERT_TRUE(releaseHeldArea());
      }
      got[hold ? 0 : 1].resize(static_cast<std::size_t>(area));
      ip = at;
      MARD02(1, ip, area, got[hold ? 0 : 1].data());
      ASSERT_EQ(safe.IERR(), 0) << c.name;
    }
    EXPECT_EQ(bitsOf(got[0]), bitsOf(got[1])) << c.name;
  }
}

}  // namespace
}  // namespace pelmox::testing
