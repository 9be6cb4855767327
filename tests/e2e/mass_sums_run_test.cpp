// Mass sums of a whole run: three beams along x to 3 (density 7850, area 0.01) and a point mass
// (100, 100, 100, 10, 10, 10) at the tip, CMAS asking for the sums. By hand: M(1,1) = ρAL + 100
// = 335.5, M(2,6) = ρAL²/2 + 3·100 = 653.25, centroid x = (235.5·1.5 + 100·3)/335.5 = 1.9471.
// The sums are printed by data generation; whether the whole run completes is the static
// analysis suite's concern, so the exit status is not checked here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

TEST(MassSumsRun, TipMassCantileverPrintsItsMassMatrixAndCentroid) {
  RunFolder run;
  run.copyModel("tip_mass_cantilever");
  const RunResult r = runPelmox(run, {}, {}, 120);
  const auto lis = run.lines("PELMOX.LIS");
  const auto mnt = run.lines("FOR007");
  EXPECT_FALSE(anyLineContains(lis, "UNKNOWN RECORD IDENTIFICATION:"));
  EXPECT_FALSE(anyLineContains(lis, " *** Input error ***"));
  EXPECT_TRUE(anyLineContains(mnt, " DATA PREPARATION PERFORMED")) << r.stdErr;
  EXPECT_TRUE(anyLineContains(
      lis, "     *** SUM OF MASSES AND CENTROID FOR SUPERELEMENT TYPE     1  ON LEVEL  1  ***"));
  for (const char* value : {"3.35500E+02", "6.53250E+02", "1.9471E+00", "1.00000E+02",
                            "3.00000E+02"})
    EXPECT_TRUE(anyLineContains(lis, value)) << value;
  // Without INRF no inertia relief is performed.
  EXPECT_FALSE(anyLineContains(lis, "- INERTIA RELIEF PERFORMED"));
}

}  // namespace
}  // namespace pelmox::e2e
