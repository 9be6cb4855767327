// Tests of the stress print driver's element loop: what reaches a stress routine (with which
// element and beam record), what is passed over, the warning of a type without a stress
// routine, and the refusals of broken element streams.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "control/element_control_data.hpp"
#include "retracking/results_driver_fixture.hpp"
#include "superelement/superelement_test_support.hpp"

namespace pelmox {
namespace {

using testing::ResultsDriver;

TEST_F(ResultsDriver, EachElementReachesItsRoutineWithItsOwnBeamRecord) {
  // BEAS 2 has type word 1: skipped, but its beam record (mark 2) is consumed, so BEAS 5 gets
  // mark 3. Type 14 has no stress routine: warned of, the loop goes on. MATR and GSPR are
  // passed over without a word.
  superelement({element(1, 15), element(2, 15, 1), element(3, 14), element(4, 70),
                element(5, 15), element(6, 18), element(7, 10)},
               {{1}, {2}, {3}});
  EXPECT_EQ(runStressLoop(), 1);
  const std::vector<StressCall> want = {{15, 1, 1, 8, 1}, {15, 5, 3, 8, 5}, {10, 7, 0, 8, 7}};
  EXPECT_EQ(stressCalls, want);
  EXPECT_TRUE(maintenanceHas(" *** WARNING FROM PRIS78"));
  EXPECT_TRUE(maintenanceHas("     ELTYP =    14 FOR ISE =     3 IS NOT IMPLEMENTED"));
  EXPECT_FALSE(maintenanceHas("ERROR RETURN FROM PRIS78"));
  EXPECT_TRUE(printed("      STRESSES IN THE BASIC ELEMENTS (FORCES IF BEAM ELEMENTS BEAS)"));
}

TEST_F(ResultsDriver, ElementsWithoutReferenceRecordsAndNotRetracked) {
  // Without reference records GELM holds the definition alone.
  superelement({element(1, 10), element(2, 15)}, {{4}}, false);
  EXPECT_EQ(runStressLoop(), 0);
  const std::vector<StressCall> want = {{10, 1, 0, 6, 1}, {15, 2, 4, 6, 1}};
  EXPECT_EQ(stressCalls, want);
  // First PAC-list word 0: only the note, no element read.
  stressCalls.clear();
  testing::putWord(66, ipmpac, 0);
  EXPECT_EQ(runStressLoop(), 0);
  EXPECT_TRUE(stressCalls.empty());
  EXPECT_TRUE(printed("     RETRACKING OF BASIC ELEMENTS IS NOT SPECIFIED"));
}

TEST_F(ResultsDriver, BrokenStreamsStopTheLoop) {
  auto longElement = element(2, 10);
  longElement.definition.resize(101, 0.0);
  auto longReference = element(2, 10);
  longReference.reference.resize(95, 0.0);
  auto otherReference = element(2, 10);
  otherReference.reference[0] = 1;
  const struct {
    const char* name;
    std::vector<StoredElement> elements;
    std::vector<std::vector<Real>> beams;
    Int flag;
  } cases[] = {
      {"element record above 100 words", {element(1, 10), longElement}, {}, -3},
      {"element and reference above 100 words", {element(1, 10), longReference}, {}, -6},
      {"reference of another element", {element(1, 10), otherReference}, {}, -8},
      {"a second beam without beam record", {element(1, 15), element(2, 15)}, {{1}}, -5},
  };
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    stressCalls.clear();
    superelement(c.elements, c.beams);
    EXPECT_EQ(runStressLoop(), c.flag) << c.name;
    EXPECT_EQ(stressCalls.size(), 1u) << c.name << ": the first element is treated";
    EXPECT_TRUE(maintenanceHas(" *** ERROR RETURN FROM PRIS78")) << c.name;
  }
  // A stream that ends inside the second record: its element count says 2, one is stored.
  TearDown();
  SetUp();
  stressCalls.clear();
  superelement({element(1, 10)}, {});
  testing::setMpcdWord(1, mpcdWord::NSE, 2);
  EXPECT_EQ(runStressLoop(), -4);
}

TEST_F(ResultsDriver, CantileverOfTwoBeamsGivesItsStaticEndForces) {
  // Two BEAS beams of length 1 along x, clamped at x = 0, loaded at x = 2 by Fx = 1.0E5 and
  // Fy = 1.0E3; E = 2.0E11, A = 1.0E-2, Iz = 1.0E-6. V is the closed-form deflection
  // (u = Fx x/EA, v = Fy x^2 (6 - x)/6EI, rz = Fy x (4 - x)/2EI) and K the Euler-Bernoulli
  // stiffness, so R = K V must give the statics: axial force 1.0E5 and shear 1.0E3 throughout,
  // bending moment Fy (2 - x): 2.0E3 at the root, 1.5E3, 1.0E3 at the middle node, 5.0E2, 0.
  const Real E = 2.0e11, A = 1.0e-2, I = 1.0e-6, Fx = 1.0e5, Fy = 1.0e3, L = 1.0;
  std::vector<std::vector<Real>> beams;
  for (Int ise = 1; ise <= 2; ++ise) {
    std::vector<Real> ec(35, 0.0);
    ec[0] = Real(ise);
    ec[2] = Real(ise - 1), ec[3] = Real(ise), ec[4] = Real(ise - 1);  // X of nodes, third point
    ec[10] = 1.0;                                                     // Z of the third point
    ec[30] = Real(ise);
    beams.push_back(ec);
  }
  superelement({element(1, 15), element(2, 15)}, beams);
  safe.MAXSUB() = 12;
  safe.NMACD() = 16;
  testing::createElementType(2, 0, 0);
  std::vector<Real> k(144, 0.0);
  auto add = [&](int i, int j, Real v) { k[static_cast<std::size_t>(i + 12 * j)] += v; };
  const Real ea = E * A / L, b = E * I / (L * L * L);
  const int bend[4] = {1, 5, 7, 11};  // v1, rz1, v2, rz2
  const Real kb[4][4] = {{12, 6 * L, -12, 6 * L},
                         {6 * L, 4 * L * L, -6 * L, 2 * L * L},
                         {-12, -6 * L, 12, -6 * L},
                         {6 * L, 2 * L * L, -6 * L, 4 * L * L}};
  add(0, 0, ea), add(6, 6, ea), add(0, 6, -ea), add(6, 0, -ea);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) add(bend[i], bend[j], b * kb[i][j]);
  testing::setMpcdWord(2, mpcdWord::IPMDIK, testing::writeSupermatrix(4, {1, 13}, {}, k, 2));
  auto u = [&](Real x) { return Fx * x / (E * A); };
  auto v = [&](Real x) { return Fy * x * x * (6.0 - x) / (6 * E * I); };
  auto rz = [&](Real x) { return Fy * x * (4.0 - x) / (2 * E * I); };
  const Int ipmres = IACD03(80, 3);
  const Int cases[3] = {1, 1, 1};  // one result case: case 1 for column 1, the closing 1
  Int ip80 = ipmres;
  NCDW01(80, ip80, 3, cases);
  // The results on file 1, sums on file 2 (array 58 words 19 and 38).
  std::vector<Int> files(40, 0);
  files[18] = 1, files[37] = 2;
  Int ip58 = 1;
  NCDW01(58, ip58, 40, files.data());
  for (Int ise = 1; ise <= 2; ++ise) {
    const Real x1 = Real(ise - 1), x2 = Real(ise);
    std::vector<Real> vcol(12, 0.0);
    vcol[0] = u(x1), vcol[1] = v(x1), vcol[5] = rz(x1);
    vcol[6] = u(x2), vcol[7] = v(x2), vcol[11] = rz(x2);
    std::vector<Int> macd(16, -1);
    macd[0] = 2, macd[4] = testing::writeSupermatrix(5, {1, 13}, {1, 2}, vcol, 2);
    const Int at = IACD03(40, 16);
    Int ip = at;
    NCDW01(40, ip, 16, macd.data());
    testing::putWord(66, ipmpac + ise - 1, at);
  }
  resetPrec74Capture();
  Int ierr = 99;
  PRIS78(1, 0, ipmpac, 2, 1, 5, ipmres, ierr);
  ASSERT_EQ(ierr, 0);
  std::vector<std::vector<Real>> forces;
  for (const auto& r : prec74Capture.records)
    if (r.name == "RVFORCES") forces.emplace_back(r.words.begin() + 5, r.words.end());
  ASSERT_EQ(forces.size(), 2u);
  const Real moment[2][3] = {{2.0e3, 1.5e3, 1.0e3}, {1.0e3, 5.0e2, 0.0}};
  for (int e = 0; e < 2; ++e)
    for (int p = 0; p < 3; ++p) {
      const Real* f = &forces[e][static_cast<std::size_t>(6 * p)];
      EXPECT_NEAR(f[0], Fx, 1e-6) << "axial force, beam " << e + 1 << " point " << p + 1;
      EXPECT_NEAR(std::abs(f[1]), Fy, 1e-6) << "shear, beam " << e + 1 << " point " << p + 1;
      EXPECT_NEAR(f[2], 0.0, 1e-6);
      EXPECT_NEAR(std::abs(f[5]), moment[e][p], 1e-6) << "moment, beam " << e + 1 << " point " << p + 1;
      EXPECT_NEAR(f[4], 0.0, 1e-6);
    }
  EXPECT_TRUE(printed("      STRESSES IN THE BASIC ELEMENTS (FORCES IF BEAM ELEMENTS BEAS)"));
}

}  // namespace
}  // namespace pelmox
