// SecbRun: static analyses of the 3-node solid-section beam SECB (GBARM 0.2 x 0.2, MISOSEL E
// 2.1E11, nu 0.3, GUNIVEC (0, 0, 1)). The displacements are checked against the Timoshenko
// cantilever with the square section's torsion-corrected shear modulus 0.843975 G (no 5/6
// factor); the runs complete with the beams' stresses. Bad element data stop the data generation
// with the kernels' lines and status 2.
#include <gtest/gtest.h>

#include <string>

#include "e2e/print_tables.hpp"
#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

// One SECB along X (L 2, middle node at 1), clamped at node 1, tip force 1000 along Z: tip DZ =
// P L^3/(3EI) + P L/(0.843975 G A) = 9.59716E-05, RY = -P L^2/(2EI); at the middle node DZ = P
// a^2 (3L - a)/(6EI) + P a/(0.843975 G A), RY = -P (L a - a^2/2)/(EI) with a = 1.
TEST(SecbRun, CantileverWithTorsionCorrectedShear) {
  ModelRun r;
  runModel(r, "three_node_beams/secb_cantilever");
  const double E = 2.1e11, G = E / 2.6, I = 0.2 * 0.008 / 12, A = 0.04, Gs = 0.843975 * G, P = 1000, L = 2, a = 1;
  const double tip = P * L * L * L / (3 * E * I) + P * L / (Gs * A);
  const double middle = P * a * a * (3 * L - a) / (6 * E * I) + P * a / (Gs * A);
  EXPECT_NEAR(tip, 9.59716e-5, 1e-10);
  EXPECT_EQ(rowMismatch(displacementRow(r.lis, 3, 1), {0, 0, tip, 0, -P * L * L / (2 * E * I), 0}, 1e-4, "tip"), "");
  EXPECT_EQ(rowMismatch(displacementRow(r.lis, 2, 1), {0, 0, middle, 0, -P * (L * a - a * a / 2) / (E * I), 0}, 1e-4,
                        "middle node"),
            "");
  EXPECT_EQ(r.result.status, 0) << r.result.stdErr;
  EXPECT_TRUE(anyLineContains(r.log, "PELMOX COMPLETED"));
  EXPECT_FALSE(anyLineContains(r.mnt, "IS NOT IMPLEMENTED"));
}

// Two SECB along X (L 2, nodes every 0.5), clamped at node 1, with a uniform BELLO2 line load
// q = 1000 along Z on both: tip DZ = q L^4/(8EI) + q L^2/(2 Gs A) = 7.21621E-05 with Gs the
// torsion-corrected 0.843975 G, RY = -q L^3/(6EI); at the clamp FZ = -q L and MY = q L^2/2.
TEST(SecbRun, CantileverUnderUniformLineLoad) {
  ModelRun r;
  runModel(r, "three_node_beams/secb_line_load");
  const double E = 2.1e11, G = E / 2.6, I = 0.2 * 0.008 / 12, A = 0.04, Gs = 0.843975 * G, q = 1000, L = 2;
  const double tip = q * L * L * L * L / (8 * E * I) + q * L * L / (2 * Gs * A);
  EXPECT_NEAR(tip, 7.21621e-5, 1e-10);
  EXPECT_EQ(rowMismatch(displacementRow(r.lis, 5, 1), {0, 0, tip, 0, -q * L * L * L / (6 * E * I), 0}, 1e-2, "tip"), "");
  EXPECT_EQ(rowMismatch(reactionRow(r.lis, 1, 1), {0, 0, -q * L, 0, q * L * L / 2, 0}, 1e-4, "clamp"), "");
  EXPECT_EQ(r.result.status, 0) << r.result.stdErr;
  EXPECT_TRUE(anyLineContains(r.log, "PELMOX COMPLETED"));
}

// A zero section height, an aid point on the beam axis (GUNIVEC along the beam) and three
// points across the height (GELINT): the kernel's lines and ESSE80's report on the maintenance
// file, the data preparation error on the print file, exit status 2.
TEST(SecbRun, BadElementDataStopTheRun) {
  struct Case {
    const char* model;
    const char* kernelLine;
    const char* flagLine;
  };
  const Case cases[] = {
      {"three_node_beams/secb_cantilever/zero_height", " *** ERROR RETURN FROM SECB31 ***", "     ERROR FLAG = -3"},
      {"three_node_beams/secb_cantilever/aid_on_axis", " *** ERROR RETURN FROM LNCB31 ***", "     ERROR FLAG = -3"},
      {"three_node_beams/secb_cantilever/three_points_across", " *** ERROR RETURN FROM SECB31 ***",
       "     ERROR FLAG = -1"},
  };
  for (const Case& c : cases) {
    ModelRun r;
    runModel(r, c.model);
    EXPECT_EQ(r.result.status, 2) << c.model;
    EXPECT_TRUE(anyLineContains(r.mnt, c.kernelLine)) << c.model;
    EXPECT_TRUE(anyLineContains(r.mnt, c.flagLine)) << c.model;
    EXPECT_TRUE(anyLineContains(r.mnt, " *** ERROR RETURN FROM ESSE80")) << c.model;
    EXPECT_TRUE(anyLineContains(r.lis, "  *** Error occurred during data preparation.")) << c.model;
    EXPECT_FALSE(anyLineContains(r.log, "PELMOX COMPLETED")) << c.model;
  }
}

}  // namespace
}  // namespace pelmox::e2e
