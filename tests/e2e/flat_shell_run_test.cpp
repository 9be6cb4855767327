// Whole runs of flat shells: the MacNeal-Harder membrane patch of ten FTRS and of ten FTAS, and
// of five FQUS and five FQAS, on six-freedom nodes (exact linear field), the quarter of a simply
// supported square plate under a central force (Timoshenko's 0.01160 P a^2 / D), the quarter of
// the Scordelis-Lo roof (0.3024 at the free edge's midspan), the warped elements of the twisted
// beam, and bad data ending the run with the element named. A run retracks, prints the
// displacements and the stresses on both surfaces, and ends with exit status 0.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "e2e/print_tables.hpp"
#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

// The run generated and solved its elements and recovered their stresses.
void expectCompleteRun(const ModelRun& r, int eltyp) {
  EXPECT_EQ(r.result.status, 0) << r.result.stdErr;
  EXPECT_FALSE(anyLineContains(r.mnt, "*** ERROR RETURN FROM ESFT80"));
  EXPECT_FALSE(anyLineContains(r.mnt, "*** ERROR RETURN FROM ESFQ80"));
  EXPECT_FALSE(anyLineContains(r.mnt, " *** WARNING *** ELTYP =    " + std::to_string(eltyp)));
  EXPECT_FALSE(anyLineContains(r.mnt, "     ELTYP =    " + std::to_string(eltyp) + " FOR ISE =     1 IS NOT IMPLEMENTED"));
  EXPECT_FALSE(anyLineContains(r.lis, "Stresses or forces can not be calculated for this superelement."));
}

// Runs MODEL with COMMANDS put before its ITOP command.
void runWithCommands(ModelRun& r, const std::string& model, const std::string& commands) {
  r.folder.copyModel(model);
  std::string inp = r.folder.text("PELMOX.INP");
  inp.insert(inp.find("ITOP"), commands);
  r.folder.write("PELMOX.INP", inp);
  r.result = runPelmox(r.folder, {}, {}, 120);
  r.lis = r.folder.lines("PELMOX.LIS");
  r.mnt = r.folder.lines("FOR007");
}

TEST(FlatShellDriver, MembranePatchOnSixFreedomNodes) {
  // u = 1e-3 (x + y), v = 1e-3 y from the corner forces of sx = sy = 1333.3, txy = 400 (E 1e6,
  // nu 0.25, t 1e-3); w and the bending rotations held. FTRS holds its drilling rotations too;
  // those of FTAS are free with the drilling moments of the edge tractions on its corners and
  // take the field's rotation (dv/dx - du/dy)/2 = -5e-4.
  const std::array<std::array<double, 2>, 8> xy = {{{0, 0}, {0.24, 0}, {0.24, 0.12}, {0, 0.12},
                                                    {0.04, 0.02}, {0.18, 0.03}, {0.16, 0.08}, {0.08, 0.08}}};
  for (const auto& [model, eltyp] : {std::pair{"flat_shells/ftrs_patch", 25}, std::pair{"flat_shells/ftas_patch", 59}}) {
    SCOPED_TRACE(model);
    ModelRun r;
    runModel(r, model);
    expectCompleteRun(r, eltyp);
    const double rz = eltyp == 59 ? -5e-4 : 0.0;
    for (int n = 1; n <= 8; ++n) {
      const std::vector<double> exact = {1e-3 * (xy[n - 1][0] + xy[n - 1][1]), 1e-3 * xy[n - 1][1], 0, 0, 0, rz};
      EXPECT_EQ(rowMismatch(displacementRow(r.lis, n, 1), exact, 1e-6, "node " + std::to_string(n)), "");
    }
    EXPECT_TRUE(anyLineContains(r.lis, "LOADCASE    1       6.00000E-05  2.00000E-05  0.00000E+00"));
    EXPECT_TRUE(anyLineContains(r.lis, "LOADCASE    1       2.40000E-04  8.00000E-05  0.00000E+00"));
    // The exact stresses at every point of both surfaces of the ten elements.
    const std::string tag = eltyp == 25 ? "FTRS" : "FTAS";
    int points = 0;
    for (const std::string& l : r.lis)
      if (l.size() > 4 && l.compare(l.size() - 4, 4, tag) == 0 && printedFields(l).size() == 11) {
        ++points;
        EXPECT_NE(l.find("1.333E+03  1.333E+03   4.000E+02"), std::string::npos) << l;
      }
    EXPECT_EQ(points, 80);
  }
}

TEST(FlatShellBenchmark, MembranePatchOfFiveQuadrilaterals) {
  // The patch of the triangles' test in five quadrilaterals, with and without drilling freedoms.
  // Both tie their drilling rotations to the membrane: they are free in the models and take the
  // field's rotation (dv/dx - du/dy)/2 = -5e-4 (FQAS with the drilling moments of the edge
  // tractions on its corners). FQUS holds the differences of its drilling rotations as well: held
  // by the tie and the SINGK block alone they were off by up to 5e-5 of it (-4.99986E-04 ..
  // -5.00023E-04).
  const std::array<std::array<double, 2>, 8> xy = {{{0, 0}, {0.24, 0}, {0.24, 0.12}, {0, 0.12},
                                                    {0.04, 0.02}, {0.18, 0.03}, {0.16, 0.08}, {0.08, 0.08}}};
  struct Case {
    const char* model;
    int eltyp;
    double rz;
  } cases[] = {{"flat_shells/fqus_patch", 24, -5e-4}, {"flat_shells/fqas_patch", 60, -5e-4}};
  for (const auto& [model, eltyp, rz] : cases) {
    SCOPED_TRACE(model);
    ModelRun r;
    runModel(r, model);
    expectCompleteRun(r, eltyp);
    for (int n = 1; n <= 8; ++n) {
      const std::vector<double> exact = {1e-3 * (xy[n - 1][0] + xy[n - 1][1]), 1e-3 * xy[n - 1][1], 0, 0, 0, 0};
      auto row = displacementRow(r.lis, n, 1);
      ASSERT_TRUE(row.has_value()) << n;
      EXPECT_NEAR((*row)[5], rz, 1e-6 * 5e-4) << "node " << n;
      (*row)[5] = 0.0;
      EXPECT_EQ(rowMismatch(row, exact, 1e-6, "node " + std::to_string(n)), "");
    }
    EXPECT_TRUE(anyLineContains(r.lis, "LOADCASE    1       6.00000E-05  2.00000E-05  0.00000E+00"));
    // The corner forces sum to (0.128, 0.32).
    EXPECT_TRUE(anyLineContains(r.lis, "           1  1.2800E-01  3.2000E-01  0.0000E+00"));
  }
}

TEST(FlatShellBenchmark, ScordelisLoRoof) {
  // R 25, L 50, 40 degrees, t 0.25, E 4.32e8, nu 0, 90 per unit area as nodal forces; the quarter
  // of 16 x 16 FQAS with a rigid diaphragm (v = w = 0) at x = 25: the free edge at midspan (node
  // 17) goes down 0.3024.
  ModelRun r;
  runModel(r, "flat_shells/scordelis_lo");
  expectCompleteRun(r, 60);
  const auto row = displacementRow(r.lis, 17, 1);
  ASSERT_TRUE(row.has_value());
  EXPECT_NEAR((*row)[2] / -0.3024, 1.0, 0.02) << (*row)[2];
  // The weight of the flat elements' area, 436.3 by 90.
  EXPECT_TRUE(anyLineContains(r.lis, "           1  0.0000E+00  0.0000E+00 -3.9267E+04"));
}

TEST(FlatShellBenchmark, TwistedBeamRunsItsWarpedElements) {
  // The MacNeal-Harder twisted beam, 24 x 4 FQUS twisted by 90 degrees: every element is warped
  // (node 4 1.8e-2 off the plane of nodes 1-3, warning 14 for the first 20), unit tip forces
  // along z (case 1) and y (case 2). With the warp options of ELOP field 4 the correction lines
  // follow the warnings, also for the first 20 only.
  struct Case {
    const char* elop;
    const char* line;  // the warp line of the print file, or nothing
  } cases[] = {{"", nullptr},
               {"ELOP    0    0    0    1\n", "     Warp correction is applied to stiffness matrix."},
               {"ELOP    0    0    0    2\n",
                "     Eccentricity transformation is performed for stiffness and mass matrices."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.elop);
    ModelRun r;
    runWithCommands(r, "flat_shells/twisted_beam", c.elop);
    expectCompleteRun(r, 24);
    EXPECT_TRUE(anyLineContains(r.lis, " *** WARNING Element no.      20 is warped, distance from node 4 to plane ="));
    EXPECT_FALSE(anyLineContains(r.lis, " *** WARNING Element no.      21 is warped"));
    int lines = 0;
    for (const auto& l : r.lis) lines += c.line && l.find(c.line) != std::string::npos;
    EXPECT_EQ(lines, c.line ? 20 : 0);
    EXPECT_TRUE(anyLineContains(r.lis, "           1  0.0000E+00  0.0000E+00  1.0000E+00"));
    EXPECT_TRUE(anyLineContains(r.lis, "           2  0.0000E+00  1.0000E+00  0.0000E+00"));
    ASSERT_TRUE(displacementRow(r.lis, 123, 2).has_value());
  }
}

TEST(FlatShellBenchmark, FqusTwistedBeamAndRoofDeflections) {
  // FQUS ties each element's mean drilling rotation to its membrane rotation (G t A penalty at
  // the centre); with the artificial SINGK block alone the drilling rotation of a node where
  // facets meet at an angle was all but free and parted the facets' bending slopes: the roof
  // went down 0.3395 (12 % soft, any SINGK up to 0.1 still 6 %), the twisted beam 2.5 times
  // soft. Roof: the quarter of 16 x 16 FQUS, node 17 goes down 0.3024 (within 2 %; 0.3041).
  ModelRun roof;
  roof.folder.copyModel("flat_shells/scordelis_lo");
  std::string t = roof.folder.text("T1.FEM");
  for (std::size_t at = t.find("GELMNT1"); at != std::string::npos; at = t.find("GELMNT1", at + 1))
    t.replace(at + 42, 14, "2.40000000E+01");
  roof.folder.write("T1.FEM", t);
  roof.result = runPelmox(roof.folder, {}, {}, 120);
  roof.lis = roof.folder.lines("PELMOX.LIS");
  roof.mnt = roof.folder.lines("FOR007");
  expectCompleteRun(roof, 24);
  const auto edge = displacementRow(roof.lis, 17, 1);
  ASSERT_TRUE(edge.has_value());
  EXPECT_NEAR((*edge)[2] / -0.3024, 1.0, 0.02) << (*edge)[2];
  // The twisted beam's middle tip node 123: along z in case 1 (5.424E-03), along y in case 2
  // (1.754E-03), with either warp correction of the ELOP command (within 1 % both); without
  // one the warped facets are stiff (3.89E-03 and 1.44E-03).
  for (const char* elop : {"ELOP    0    0    0    1\n", "ELOP    0    0    0    2\n"}) {
    SCOPED_TRACE(elop);
    ModelRun beam;
    runWithCommands(beam, "flat_shells/twisted_beam", elop);
    expectCompleteRun(beam, 24);
    const auto alongZ = displacementRow(beam.lis, 123, 1), alongY = displacementRow(beam.lis, 123, 2);
    ASSERT_TRUE(alongZ.has_value() && alongY.has_value());
    EXPECT_NEAR((*alongZ)[2] / 5.424e-3, 1.0, 0.02) << (*alongZ)[2];
    EXPECT_NEAR((*alongY)[1] / 1.754e-3, 1.0, 0.02) << (*alongY)[1];
  }
}

TEST(FlatShellBenchmark, RefusedQuadrilateralOptionsEndTheRun) {
  // A negative element version and a warp option other than 0, 1 and 2 are refused with -5.
  struct Case {
    const char* name;
    const char* model;
    const char* elop;
    std::string lis;
  } cases[] = {
      {"negative element version", "flat_shells/fqus_patch", "ELOP -1220\n",
       "     Negative element version   -1220 given by ELOP for elem.     1"},
      {"warp option 3", "flat_shells/twisted_beam", "ELOP    0    0    0    3\n",
       "     Warp option     3 given by ELOP is not 0, 1 or 2 for elem.     1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ModelRun r;
    runWithCommands(r, c.model, c.elop);
    EXPECT_EQ(r.result.status, 2);
    EXPECT_TRUE(anyLineContains(r.lis, c.lis));
    EXPECT_TRUE(anyLineContains(r.lis, " *** ERROR *** The run terminated for element number       1"));
    EXPECT_TRUE(anyLineContains(r.lis, "               Element type =  24 (FQUS, 4-n shell)"));
    EXPECT_TRUE(anyLineContains(r.mnt, " *** ERROR RETURN FROM ESFQ80"));
    EXPECT_TRUE(anyLineContains(r.mnt, "     ERROR FLAG =   -5"));
  }
}

TEST(FlatShellDriver, SimplySupportedPlateUnderACentralForce) {
  // a 1, t 0.01, E 2.1e11, nu 0.3, P 1000 (a quarter of it on the quarter model's corner node 81):
  // w = 0.01160 P a^2 / D = 6.032E-04.
  ModelRun r;
  runModel(r, "flat_shells/ftrs_plate");
  expectCompleteRun(r, 25);
  const auto row = displacementRow(r.lis, 81, 1);
  ASSERT_TRUE(row.has_value());
  EXPECT_NEAR((*row)[2] / 6.032e-4, 1.0, 0.02) << (*row)[2];
  // Symmetry: the held freedoms of the centre are printed as zero.
  EXPECT_EQ((*row)[0], 0.0);
  EXPECT_EQ((*row)[3], 0.0);
  EXPECT_EQ((*row)[4], 0.0);
}

TEST(FlatShellDriver, BadDataEndsTheRunNamingTheElement) {
  // Each case replaces one text of the patch model's file by another ("" deletes the line).
  struct Case {
    const char* name;
    const char* file;
    std::string edit, replacement;
    std::vector<std::string> lis, mnt;
  } cases[] = {
      {"zero thickness", "T1.FEM", "GELTH     1.00000000E+00  1.00000000E-03", "GELTH     1.00000000E+00  0.00000000E+00",
       {"     Negative or zero thickness was specified for elem.     1",
        "               Element type =  25 (FTRS, 3-n shell)"},
       {" *** ERROR RETURN FROM ESFT80", "     ERROR FLAG =  -45"}},
      {"no thickness record", "T1.FEM", "GELTH     1.00000000E+00  1.00000000E-03", "",
       {"      Geometry data with reference no.       1 was not found"},
       {" *** ERROR RETURN FROM ESFT80", "     ERROR FLAG =   -4"}},
      {"negative element version", "PELMOX.INP", "Z\n", "ELOP    -1\nZ\n",
       {"     Negative element version      -1 given by ELOP for elem.     1"},
       {" *** ERROR RETURN FROM ESFT80", "     ERROR FLAG =   -5"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    ModelRun r;
    r.folder.copyModel("flat_shells/ftrs_patch");
    std::string t = r.folder.text(c.file);
    const std::size_t at = t.find(c.edit);
    ASSERT_NE(at, std::string::npos);
    const std::size_t size = c.replacement.empty() ? t.find('\n', at) + 1 - at : c.edit.size();
    t.replace(at, size, c.replacement);
    r.folder.write(c.file, t);
    r.result = runPelmox(r.folder, {}, {}, 120);
    r.lis = r.folder.lines("PELMOX.LIS");
    r.mnt = r.folder.lines("FOR007");
    EXPECT_EQ(r.result.status, 2);
    for (const auto& l : c.lis) EXPECT_TRUE(anyLineContains(r.lis, l)) << l;
    for (const auto& l : c.mnt) EXPECT_TRUE(anyLineContains(r.mnt, l)) << l;
    EXPECT_TRUE(anyLineContains(r.lis, " *** ERROR *** The run terminated for element number       1"));
  }
}

}  // namespace
}  // namespace pelmox::e2e
