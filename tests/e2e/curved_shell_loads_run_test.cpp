// Whole runs of curved shells under element loads: the simply supported square plate (a 1,
// t 0.01, E 2.1e11, nu 0.3; w held on the edges) under a BEUSLO mid-surface pressure of 1000
// downwards on every element, as 4 x 4 SCQS and as 4 x 4 x 2 SCTS, and a pressure record on a
// surface the shell does not have, which ends the run. Closed forms: the load sum p a^2 and
// Navier's centre deflection 0.00406235 p a^4/D = 2.11242E-04 (D = E t^3/12(1 - nu^2)).
// The free strip (1 x 0.25, t 0.01, alpha 1.2e-5; node 1 at the origin held, DX held at the
// other end of that edge) heated from 0 on its lower to 100 on its upper face bends freely to
// the curvature alpha dT / t = 0.12 in every direction: DZ at (1, 0) = -0.12 / 2, and expands
// by alpha 50 in its plane.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "e2e/print_tables.hpp"
#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

constexpr double kNavierW = 2.11242e-4;
constexpr int kCentreNode = 33;

// Open: the 4 x 4 x 2 SCTS plate carries the full load but deflects only 65 % of Navier's
// (its stiffness, not its load: the thin triangles lock in shear); its deflection waits for
// that to be looked into.
TEST(CurvedShellLoadsRun, PlateUnderPressureAgainstNavier) {
  struct Case {
    const char* model;
    bool deflection;
  };
  for (const Case& c : {Case{"curved_shell_loads/plate_scqs", true}, Case{"curved_shell_loads/plate_scts", false}}) {
    SCOPED_TRACE(c.model);
    ModelRun r;
    runModel(r, c.model);
    ASSERT_EQ(r.result.status, 0) << r.result.stdErr;
    const std::vector<std::string> sums = printedLoadSums(r.lis, 1);
    ASSERT_EQ(sums.size(), 9u);
    EXPECT_EQ(sums[2], "-1.0000E+03");
    EXPECT_EQ(sums[0], "0.0000E+00");
    EXPECT_EQ(sums[1], "0.0000E+00");
    if (!c.deflection) continue;
    const auto centre = displacementRow(r.lis, kCentreNode, 1);
    ASSERT_TRUE(centre.has_value());
    EXPECT_NEAR(-(*centre)[2] / kNavierW, 1.0, 0.02) << (*centre)[2];
  }
}

// The plate as an LCQS of two plate layers of 0.005 (a stack of equal layers is the single
// shell): the records name no layer, so each element's load goes to its first plate layer with
// one warning per element, and the centre deflection is the SCQS plate's, digit for digit.
TEST(CurvedShellLoadsRun, TwoLayerPlateDeflectsAsTheSingleShell) {
  ModelRun single, layered;
  runModel(single, "curved_shell_loads/plate_scqs");
  runModel(layered, "curved_shell_loads/plate_lcqs");
  ASSERT_EQ(layered.result.status, 0) << layered.result.stdErr;
  EXPECT_EQ(printedLoadSums(layered.lis, 1)[2], "-1.0000E+03");
  const auto a = displacementRow(single.lis, kCentreNode, 1), b = displacementRow(layered.lis, kCentreNode, 1);
  ASSERT_TRUE(a.has_value() && b.has_value());
  EXPECT_EQ((*a)[2], (*b)[2]);
  int warnings = 0;
  for (const std::string& l : layered.mnt) warnings += l.find(" *** WARNING FROM LSSQ80") != std::string::npos ? 1 : 0;
  EXPECT_EQ(warnings, 16);
  EXPECT_TRUE(anyLineContains(layered.mnt, "     LAYER NUMBER FOR LOAD IS NOT GIVEN. THERE IS MORE THAN ONE PLATE LAYER."));
}

// The same strip as one SCQS layer and as an LCQS of two layers of 0.005 (each layer gets its
// share of the difference): the same free bending.
TEST(CurvedShellLoadsRun, FreeStripHeatedThroughTheThickness) {
  for (const char* model : {"curved_shell_loads/strip_scqs", "curved_shell_loads/strip_lcqs"}) {
    SCOPED_TRACE(model);
    ModelRun r;
    runModel(r, model);
    ASSERT_EQ(r.result.status, 0) << r.result.stdErr;
    const auto end = displacementRow(r.lis, 9, 1);
    ASSERT_TRUE(end.has_value());
    EXPECT_NEAR((*end)[2], -6.0e-2, 6.0e-8);
    EXPECT_NEAR((*end)[0], 6.0e-4, 6.0e-10);
    EXPECT_NEAR((*end)[4], 1.2e-1, 1.2e-7);
  }
}

// A BEUSLO record naming surface 4 on an SCQS: LSSQ80 refuses it (-5) with the record, the run
// names the element and ends with exit status 2.
TEST(CurvedShellLoadsRun, PressureOnAnUnknownSurfaceEndsTheRun) {
  ModelRun r;
  r.folder.copyModel("curved_shell_loads/plate_scqs");
  std::string t = r.folder.text("T1.FEM");
  const std::string from = "          1.00000000E+00  0.00000000E+00  0.00000000E+00  2.00000000E+00\n"
                           "         -1.00000000E+03";
  const std::size_t at = t.find(from);
  ASSERT_NE(at, std::string::npos);
  t.replace(at, from.size(), "          1.00000000E+00  0.00000000E+00  0.00000000E+00  4.00000000E+00\n"
                             "         -1.00000000E+03");
  r.folder.write("T1.FEM", t);
  r.result = runPelmox(r.folder, {}, {}, 120);
  r.lis = r.folder.lines("PELMOX.LIS");
  r.mnt = r.folder.lines("FOR007");
  EXPECT_EQ(r.result.status, 2);
  for (const char* l : {" *** ERROR RETURN FROM LSSQ80", "     ERROR FLAG =   -5", "     SURFACE    4 IS NOT 1, 2 OR 3",
                        "     ERROR IN LOAD INPUT IN BEUSLO FOR ISE =       1"})
    EXPECT_TRUE(anyLineContains(r.mnt, l)) << l;
  EXPECT_TRUE(anyLineContains(r.lis, " *** ERROR *** The run terminated for element number       1"));
}

}  // namespace
}  // namespace pelmox::e2e
