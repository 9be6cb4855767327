// BtssRun: static analyses of models of 3-node beams BTSS (square section 0.1 x 0.1: A 0.01,
// Iy = Iz 8.3333333E-6, It 1.406E-5, shear areas 0.01; E 2.1E11, nu 0.3; GUNIVEC (0, 0, 1)).
// The displacements are checked against closed forms; each run completes with the beams' force
// resultants.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "e2e/print_tables.hpp"
#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

constexpr double kE = 2.1e11, kG = kE / 2.6, kI = 8.3333333e-6, kAs = 0.01, kP = 1000.0;

void expectForcesRecovered(const ModelRun& r) {
  EXPECT_EQ(r.result.status, 0) << r.result.stdErr;
  EXPECT_TRUE(anyLineContains(r.log, "PELMOX COMPLETED"));
  EXPECT_FALSE(anyLineContains(r.mnt, "IS NOT IMPLEMENTED"));
  EXPECT_TRUE(anyLineContains(r.lis, "STRESS RESULTANTS  -  3 NDOE BEAM ELEMENTS"));
}

// Cantilever of two BTSS along X (L 2, nodes every 0.5), clamped at x = 0, tip force 1000 along
// Z: the Timoshenko cantilever, exact for the quadratic element: tip P L^3/(3EI) + P L/(G As) =
// 1.52629E-03, middle of the span (node 3) P a^2 (3L - a)/(6EI) + P a/(G As) with a = L/2,
// rotations -P L^2/(2EI) and -P (L a - a^2/2)/EI.
TEST(BtssRun, StraightCantileverTimoshenkoDeflection) {
  ModelRun r;
  runModel(r, "three_node_beams/straight_cantilever");
  const double L = 2.0, a = 1.0;
  const double tip = kP * L * L * L / (3 * kE * kI) + kP * L / (kG * kAs);
  const double middle = kP * a * a * (3 * L - a) / (6 * kE * kI) + kP * a / (kG * kAs);
  EXPECT_NEAR(tip, 1.52629e-3, 1e-8);
  EXPECT_EQ(rowMismatch(displacementRow(r.lis, 5, 1), {0, 0, tip, 0, -kP * L * L / (2 * kE * kI), 0}, 1e-5, "tip"), "");
  EXPECT_EQ(rowMismatch(displacementRow(r.lis, 3, 1), {0, 0, middle, 0, -kP * (L * a - a * a / 2) / (kE * kI), 0},
                        1e-5, "middle of the span"),
            "");
  EXPECT_EQ(rowMismatch(displacementRow(r.lis, 1, 1), {0, 0, 0, 0, 0, 0}, 1e-5, "clamp"), "");
  expectForcesRecovered(r);
}

// Quarter circle R 10 in the XY plane, 8 BTSS, clamped at (R, 0), tip at (0, R); Castigliano
// with bending only (shear and axial parts below 1e-3 relative): a force P along X moves the tip
// (3 pi/4 - 2) P R^3/(EI) along X, one along Y pi P R^3/(4EI) along Y, each within 0.5 %.
TEST(BtssRun, QuarterCircleCantilever) {
  ModelRun r;
  runModel(r, "three_node_beams/quarter_circle");
  const double f = kP * 1000.0 / (kE * kI);
  struct Case {
    int loadCase, component;
    double want;
  };
  const Case cases[] = {{1, 0, (3 * M_PI / 4 - 2) * f}, {2, 1, M_PI / 4 * f}};
  for (const Case& c : cases) {
    const auto row = displacementRow(r.lis, 17, c.loadCase);
    ASSERT_TRUE(row.has_value()) << "load case " << c.loadCase;
    EXPECT_NEAR((*row)[static_cast<std::size_t>(c.component)], c.want, 5e-3 * c.want) << "load case " << c.loadCase;
  }
  expectForcesRecovered(r);
}

// Bad geometry stops data generation with the kernel's lines, the element named on the print
// file and exit status 2: three nodes of the second beam at one point, an axis vector along the
// beam.
TEST(BtssRun, BadGeometryStopsTheRun) {
  struct Case {
    const char* model;
    const char* kernelLine;
    const char* printLine;
  };
  const Case cases[] = {
      {"three_node_beams/straight_cantilever/coincident_nodes",
       "     NON-POSITIVE DETERMINANT IN ELEMENT NUMBER      2",
       "  *** ERROR *** The run terminated for element number       2"},
      {"three_node_beams/straight_cantilever/axis_vector_along_beam",
       "     CHECK GUIDING POINT FOR LOCAL COORDINATE SYSTEM OF ELEMENT NUMBER      1",
       "  *** ERROR *** The run terminated for element number       1"},
  };
  for (const Case& c : cases) {
    ModelRun r;
    runModel(r, c.model);
    EXPECT_EQ(r.result.status, 2) << c.model;
    EXPECT_TRUE(anyLineContains(r.mnt, c.kernelLine)) << c.model;
    EXPECT_TRUE(anyLineContains(r.mnt, " *** ERROR RETURN FROM BTSS31")) << c.model;
    EXPECT_TRUE(anyLineContains(r.lis, c.printLine)) << c.model;
    EXPECT_FALSE(anyLineContains(r.log, "PELMOX COMPLETED")) << c.model;
  }
}

}  // namespace
}  // namespace pelmox::e2e
