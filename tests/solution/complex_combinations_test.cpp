// Complex load combinations of the top level: a combination that takes a complex load case gets
// an imaginary column carrying the factor of that case's real part at its imaginary load case,
// joined behind the real columns into one L*-matrix (against the matrix written out by hand).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datahandling/control_data.hpp"
#include "loads/loads_fixture.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "solution/top_level_loads.hpp"

namespace pelmox::testing {
namespace {

using ComplexCombinations = LoadsTest;

// Three internal load cases: user case 1 real, user case 2 complex with its imaginary part in
// internal case 3. SLCO with two combinations: LCOM 1 = 2.0·case 1 - 0.5·case 2 (complex),
// LCOM 3 = case 1 (real); RID 7. L* (rows: internal cases, columns: result cases after the
// reordering of real and imaginary parts): combination 1 real (2, -0.5, 0), its imaginary part (0, 0, -0.5),
// combination 2 (1, 0, 0).
TEST_F(ComplexCombinations, ImaginaryColumnsFollowTheirRealParts) {
  makeSuperelement({6, 6}, 3, 2, {0, 3});
  ASSERT_EQ(readCommands(card("SLCO", {7, 0, 1, 1, 3}) + card("LCOM", {1, 2, 1, 1, 2}) +
                         card("SCAL", {2, 0, 1, 2.0, -0.5}) + card("LCOM", {3, 0, 1, 1}) + "Z\n"),
            0);
  Int IPLSTA = 0, IDSLCO = 0, IPLOUT = 0, IERR = -9;
  SLCO78(IELT, ICDR00(58, 4), IPLSTA, IDSLCO, IPLOUT, IERR);
  ASSERT_EQ(IERR, 0);
  EXPECT_EQ(IDSLCO, 7);
  EXPECT_EQ(ICDR00(41, IPLSTA + 2), 5);
  std::vector<Real> a(9, -1.0), wsub(static_cast<std::size_t>(safe.MAXSUB() * safe.MAXSUB()));
  Int f = 0;
  TRAM82(a.data(), 41, IPLSTA, 1, 1, 3, 3, wsub, -1, f);
  ASSERT_GE(f, 0);
  EXPECT_EQ(a, (std::vector<Real>{2.0, -0.5, 0.0, 0.0, 0.0, -0.5, 1.0, 0.0, 0.0}));
  // The load control array of the result cases: combination 1 complex, combination 2 real.
  EXPECT_EQ(ICDR00(61, IPLOUT + 1), 1);
  EXPECT_EQ(ICDR00(61, IPLOUT + 2), 0);
}

}  // namespace
}  // namespace pelmox::testing
