// Tests of the element loops around the stress print: element nodal forces and sectional
// forces only when stored, the warnings of elements whose force routine this program lacks,
// and the reactions of a ground spring and a matrix element summed about the origin (hand
// calculation r x W).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/property_index.hpp"
#include "control/element_control_data.hpp"
#include "retracking/element_force_prints.hpp"
#include "retracking/results_driver_fixture.hpp"
#include "superelement/superelement_test_support.hpp"

namespace pelmox {
namespace {

using testing::ResultsDriver;

TEST_F(ResultsDriver, ElementForcesOnlyWhenStoredAndWarnedWithoutRoutine) {
  // CSTA (3) and FTAS (59) elements, a TESS (10) passed over. JSTOR 0 with IPRINT 3: nothing
  // is computed or printed by either loop.
  superelement({element(1, 3), element(2, 59), element(3, 10), element(4, 59)}, {});
  Int ierr = 9;
  PRIW78(1, 0, ipmpac, 3, 0, 5, 0, ierr);
  EXPECT_EQ(ierr, 0);
  PRIF78(1, ipmpac, 3, 0, 5, 1, 0, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_FALSE(printed("ELEMENT NODAL FORCES"));
  // Element nodal forces are not stored by default either.
  PRIW78(1, 0, ipmpac, 3, 1, 5, 0, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_FALSE(printed("ELEMENT NODAL FORCES"));
  // Asked for by RSEL (its eighth value): the heading, the CSTA handed to the nodal forces,
  // and flag 1 naming the last element without routine (FTAS 4).
  globalCommandValues("RSEL", {0, 0, 0, 0, 0, 0, 0, 1});
  std::vector<std::pair<Int, Int>> handed;
  priw78NodalForceRoutine = [&](Int eltyp, Int ise, const Real*, Int, Int& f) {
    handed.emplace_back(eltyp, ise);
    f = 0;
  };
  PRIW78(1, 0, ipmpac, 3, 1, 5, 0, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(handed, (std::vector<std::pair<Int, Int>>{{3, 1}}));
  // A failing nodal force routine abandons the superelement.
  priw78NodalForceRoutine = [](Int, Int, const Real*, Int, Int& f) { f = -2; };
  PRIW78(1, 0, ipmpac, 3, 1, 5, 0, ierr);
  EXPECT_EQ(ierr, -2);
  EXPECT_TRUE(maintenanceHas(" *** ERROR RETURN FROM PRIW78"));
  priw78NodalForceRoutine = [](Int, Int, const Real*, Int, Int& f) { f = 0; };
  EXPECT_TRUE(printed("      ELEMENT NODAL FORCES"));
  EXPECT_TRUE(maintenanceHas(" *** WARNING FROM PRIW78"));
  EXPECT_TRUE(maintenanceHas("     ELTYP =    59 FOR ISE =     4 IS NOT IMPLEMENTED"));
  // Basic elements not retracked: flag 2 and the two lines.
  testing::putWord(66, ipmpac, 0);
  PRIW78(1, 0, ipmpac, 3, 1, 5, 0, ierr);
  EXPECT_EQ(ierr, 2);
  EXPECT_TRUE(printed("     Retracking of basic elements is not specified."));
  EXPECT_TRUE(printed("     Element nodal forces can not be computed."));
}

TEST_F(ResultsDriver, SectionalForcePassesRunInTurn) {
  // A layered shell (34) without stress records and a 3-node beam (23) without its data: the
  // shell pass gives the note, the beam pass follows and its force routine's failure abandons
  // the superelement.
  superelement({element(1, 34), element(2, 23), element(3, 10)}, {});
  Int ierr = 9;
  PRIF78(1, ipmpac, 2, 1, 5, 1, 0, ierr);
  EXPECT_EQ(ierr, -2);
  EXPECT_TRUE(printed("    Forces can not be computed because stresses    are not computed."));
  EXPECT_TRUE(printed("STRESS RESULTANTS  -  3 NDOE BEAM ELEMENTS"));
  EXPECT_TRUE(maintenanceHas(" *** ERROR RETURN FROM FBTS78"));
  EXPECT_TRUE(maintenanceHas(" *** ERROR RETURN FROM PRIF78"));
  EXPECT_FALSE(maintenanceHas("     ELTYP =    34 FOR ISE =     1"));
  // Sectional forces need both streams.
  TearDown();
  SetUp();
  superelement({element(1, 23)}, {}, false);
  PRIF78(1, ipmpac, 2, 1, 5, 1, 0, ierr);
  EXPECT_EQ(ierr, -7);
  EXPECT_TRUE(maintenanceHas(" *** ERROR RETURN FROM PRIF78"));
}

TEST_F(ResultsDriver, SpringForcesInTheirOwnAxesWithTheSignsOfBeams) {
  // GSPR 1 at node 1 (six freedoms), no local axes: K = 10 I6, V = (0.1, 0.2, 0.3, 0.01, 0.02,
  // 0.03), R = K V = (1, 2, 3, 0.1, 0.2, 0.3); printed and stored with PX, PZ, MX, MZ negated.
  // AXIS 2 from node 2 (0, 0, 0) to node 3 (0, 0, 5), three freedoms each: k = 100 on the Z
  // freedoms, node 3 moved 0.01 along Z: a tension of 1.0 (hand calculation), the axial force
  // +1 at both ends after the negation at node 1. GLSH 3 between the same nodes with one
  // BNTRCOS reference per node: node 2 the identity, node 3 turned 90 degrees about Z (local
  // x = Y, y = -X); K = 10 I6, R = (1, 2, 3, 4, 5, 6): local (1, 2, 3) and (5, -4, 6), then
  // PX, PZ negated at point 1 and PY at point 2.
  const std::vector<Real> gspr = {101, 1, 18, 0, 1, 0}, axis = {102, 2, 16, 0, 2, 3},
                          glsh = {103, 3, 40, 0, 2, 3};
  StoredElement e1{gspr, {1, 5}}, e2{axis, {2, 5}}, e3{glsh, {3, 5}};
  e1.definition.resize(20, 0.0);
  e2.definition.resize(20, 0.0);
  e3.definition.resize(22, 0.0);
  e3.definition[19] = -1, e3.definition[20] = 7, e3.definition[21] = 8;
  superelement({e1, e2, e3}, {});
  testing::PropertyIndex index;
  index.file = 2;
  index.add({10, 7, 40, {7, 1, 0, 0, 0, 1, 0, 0, 0, 1}});
  index.add({10, 8, 40, {8, 0, -1, 0, 1, 0, 0, 0, 0, 1}});
  testing::setControlArray(1, 15, {1, 7, 10, 13});
  testing::setControlArray(1, 77, {11, 12, 13});
  const Int p57 = testing::slotOf(1, 57);  // the node table beside the element streams
  testing::putWord(57, p57 + 15, 2);
  testing::putWord(57, p57 + 16, store({4, 1, 1, 0, 0, 4, 2, 0, 0, 0, 4, 3, 0, 0, 5}));
  testing::putWord(57, p57 + 17, 15);
  std::vector<Real> k1(36, 0.0), k2(36, 0.0);
  for (int i = 0; i < 6; ++i) k1[static_cast<std::size_t>(7 * i)] = 10.0;
  k2[2 + 6 * 2] = k2[5 + 6 * 5] = 100.0, k2[2 + 6 * 5] = k2[5 + 6 * 2] = -100.0;
  const std::vector<Real> v[3] = {
      {0.1, 0.2, 0.3, 0.01, 0.02, 0.03}, {0, 0, 0, 0, 0, 0.01}, {0.1, 0.2, 0.3, 0.4, 0.5, 0.6}};
  for (Int e = 1; e <= 3; ++e) {
    testing::createElementType(e + 1, 0, 1);
    testing::setMpcdWord(e + 1, mpcdWord::IPMDIK,
                         testing::writeSupermatrix(4, {1, 7}, {}, e == 2 ? k2 : k1, 2));
    std::vector<Int> macd(16, 0);
    macd[0] = e + 1;
    macd[4] = testing::writeSupermatrix(5, {1, 7}, {1, 2}, v[e - 1], 2);
    const Int at = IACD03(40, 16);
    Int ip = at;
    NCDW01(40, ip, 16, macd.data());
    testing::putWord(66, ipmpac + e - 1, at);
  }
  const Int ipmres = IACD03(80, 3);
  const Int cases[3] = {1, 1, 1};
  Int ip = ipmres;
  NCDW01(80, ip, 3, cases);
  resetPrec74Capture();
  Int ierr = 9;
  PRIF78(1, ipmpac, 2, 1, 5, 1, ipmres, ierr);
  ASSERT_EQ(ierr, 0);
  std::vector<std::vector<Real>> points, forces;
  for (const auto& r : prec74Capture.records)
    (r.name == "RDPOINTS" ? points : forces).emplace_back(r.words.begin(), r.words.end());
  ASSERT_EQ(points.size(), 3u);
  ASSERT_EQ(forces.size(), 3u);
  EXPECT_EQ(points[0].size(), 13u) << "GSPR: one point, no matrix";
  EXPECT_EQ(points[1].size(), 9u + 8u + 9u) << "AXIS: two points and its axes";
  EXPECT_EQ(points[2].size(), 35u) << "GLSH: two points and two matrices";
  const std::vector<Real> wantLink = {-1, 2, -3, 0, 0, 0, 5, 4, 6, 0, 0, 0};
  const std::vector<Real> gotLink(forces[2].end() - 12, forces[2].end());
  for (int q = 0; q < 12; ++q) EXPECT_NEAR(gotLink[q], wantLink[q], 1e-12) << "GLSH value " << q;
  EXPECT_TRUE(printed("      end 2             : XL = (  0.0000  1.0000  0.0000 ) YL = ( -1.0000"));
  const std::vector<Real> wantSpring = {-1, 2, -3, -0.1, 0.2, -0.3};
  const std::vector<Real> gotSpring(forces[0].end() - 6, forces[0].end());
  for (int v = 0; v < 6; ++v) EXPECT_NEAR(gotSpring[v], wantSpring[v], 1e-12) << "GSPR value " << v;
  EXPECT_NEAR(forces[1].end()[-2], 1.0, 1e-12) << "AXIS node 2";
  EXPECT_NEAR(forces[1].end()[-1], 1.0, 1e-12) << "AXIS node 3";
  EXPECT_TRUE(printed("FORCES AND MOMENTS   -    SPRING ELEMENTS"));
  EXPECT_TRUE(printed("     101      1     11   1.000E+00  0.000E+00  0.000E+00 -1.000E+00  2.000E+00"
                      " -3.000E+00 -1.000E-01  2.000E-01 -3.000E-01  G  GSPR"));
  EXPECT_TRUE(printed("  ELEMENT   102, Dir.Cos.: XL = (  0.0000  0.0000  1.0000 ) YL = (  1.0000"
                      "  0.0000  0.0000 ) ZL = (  0.0000  1.0000  0.0000 )"));
  EXPECT_TRUE(printed("     102      1     13   0.000E+00  0.000E+00  5.000E+00  1.000E+00" +
                      std::string(57, ' ') + "L  AXIS"));
  // A reference that is not a BNTRCOS record: refused by the axes (-5), the pass stops (-2).
  index.records[1].IDTYPE = 18;
  index.install();
  PRIF78(1, ipmpac, 2, 1, 5, 1, ipmres, ierr);
  EXPECT_EQ(ierr, -2);
  EXPECT_TRUE(maintenanceHas(" *** ERROR RETURN FROM TSPR78"));
}

TEST_F(ResultsDriver, GroundSpringAndMatrixElementReactionsSummedAboutTheOrigin) {
  // Superelement 1 of a ground spring (element 1 at node 1, (0, 1, 0)) and a matrix element
  // (element 2 at node 2, (0, 0, 2)), freedoms X, Y, Z per node, one result case. Spring
  // K = 10 I3, V = (0.1, 0, 0): W = -K V = (-1, 0, 0), moment (0, 1, 0) x W = (0, 0, 1).
  // Matrix element K = 1000 I3, V = (1e-3, 0, 0): W = (-1, 0, 0), moment (0, 0, 2) x W =
  // (0, -2, 0). Sums (hand calculation): (-2, 0, 0, 0, -2, 1).
  safe.MAXSUB() = 4;
  superelement({element(1, 18), element(2, 70)}, {});
  testing::setControlArray(1, 15, {1, 4, 7});
  testing::setControlArray(1, 16, {1, 2, 3});
  testing::setControlArray(1, 17, {1, 2});
  testing::setControlArray(1, 55, {1, 2, 3, 1, 2, 3});
  testing::setControlArray(1, 76, {1007, 1008});
  std::vector<Int> block(600, 0);
  block[15] = 2, block[16] = store({4, 1, 0, 1, 0, 4, 2, 0, 0, 2}), block[17] = 10;
  testing::setControlArray(1, 57, block);
  std::vector<Int> files(40, 0);
  files[18] = 2, files[37] = 2;
  Int ip = 1;
  NCDW01(58, ip, 40, files.data());
  const Real stiffness[2] = {10.0, 1000.0}, v[2] = {0.1, 1e-3};
  for (Int e = 1; e <= 2; ++e) {
    testing::createElementType(e + 1, 0, 1);
    std::vector<Real> k(9, 0.0);
    k[0] = k[4] = k[8] = stiffness[e - 1];
    testing::setMpcdWord(e + 1, mpcdWord::IPMDIK, testing::writeSupermatrix(4, {1, 4}, {}, k, 2));
    std::vector<Int> macd(16, 0);
    macd[0] = e + 1;
    macd[4] = testing::writeSupermatrix(5, {1, 4}, {1, 2}, {v[e - 1], 0, 0}, 2);
    const Int at = IACD03(40, 16);
    ip = at;
    NCDW01(40, ip, 16, macd.data());
    testing::putWord(66, ipmpac + e - 1, at);
  }
  Int macd[16] = {1};
  Int ierr = 9;
  PRIG78(1, ipmpac, 1, macd, ierr);
  ASSERT_EQ(ierr, 0);
  ASSERT_GT(macd[7], 0);
  EXPECT_EQ(macd[15], -11);
  Int rows = 0, cols = 0;
  EXPECT_LT(testing::relDiff(testing::readSupermatrix(macd[7], rows, cols), {-2, 0, 0, 0, -2, 1}),
            1e-14);
  EXPECT_TRUE(printed("  SUM OF REACTION FORCES IN GROUND SPRINGS."));
  EXPECT_TRUE(printed("  REACTION FORCES IN MATRIX ELEMENT."));

  // The spring's node with two freedoms against the spring's three: -3.
  testing::setControlArray(1, 15, {1, 3, 7});
  Int again[16] = {1};
  PRIG78(1, ipmpac, 1, again, ierr);
  EXPECT_EQ(ierr, -3);
  EXPECT_TRUE(maintenanceHas(" *** ERROR RETURN FROM PRIG78"));
  // Basic elements not retracked: the note and no spring forces.
  testing::putWord(66, ipmpac, 0);
  Int none[16] = {1};
  PRIG78(1, ipmpac, 1, none, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(none[7], 0);
  EXPECT_TRUE(printed("          Reaction forces in springs cannot be calculated,"));
  EXPECT_TRUE(printed("          because retracking of basic elements is not specified."));
}

}  // namespace
}  // namespace pelmox
