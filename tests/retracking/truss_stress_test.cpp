// Truss stresses: SIGX = E (d·Δ/|d|² - ε0) + σ0 against hand calculations, the axes of the
// RDPOINTS record, complex result cases, and the refusals that leave nothing printed or written.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/element_type_fixture.hpp"
#include "common/property_index.hpp"
#include "control/interim_registry.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "prec74_capture.hpp"
#include "retracking/truss_stresses.hpp"
#include "superelement/retrack_store.hpp"
#include "superelement/superelement_test_support.hpp"

namespace pelmox::testing {
namespace {

constexpr Real kE = 2.1e11;

// Superelement 1 holding truss ISE 1 between nodes 1 and 2 (3 freedoms each).
class TrussStress : public ElementTypeFixture {
 protected:
  Int arrayCount() const override { return 100; }
  void SetUp() override {
    ElementTypeFixture::SetUp();
    safe.MAXSUB() = 12;
    safe.IPSW07() = 0;
    safe.NMACD() = 16;
    resetPrec74Capture();
    resetTrussMaterialCache();
    createElementType(1, 7, 1);
    setControlArray(1, 15, {1, 4, 7});
    ip57 = setControlArray(1, 57, std::vector<Int>(600, 0));
    index.add({1, 5, 18, {5, kE, 0.3, 7850.0}});
    index.add({1, 6, 17, {6, 1.0, 2.0}});
    index.add({1, 7, 18, {7, kE / 2, 0.3, 7850.0}});
    ipmpac = IACD03(66, 1);
    ipmres = IACD03(80, 8) - 1;
    gelm.assign(12, 0.0);
    gelm[0] = 101, gelm[1] = 1, gelm[4] = 1, gelm[5] = 2, gelm[9] = 5;
  }
  void TearDown() override {
    endPrec74Capture();
    resetInterimRegistry();
    ElementTypeFixture::TearDown();
  }
  // GCOORD records of nodes 1 and 2 (count word, node, X, Y, Z) on file 2.
  void nodes(const std::vector<std::array<Real, 3>>& xyz) {
    std::vector<Real> w;
    for (std::size_t k = 0; k < xyz.size(); ++k)
      w.insert(w.end(), {4.0, Real(k + 1), xyz[k][0], xyz[k][1], xyz[k][2]});
    Int ip = 1;
    MAWT02(2, ip, static_cast<Int>(w.size()), w.data());
    putWord(57, ip57 + 15, 2);
    putWord(57, ip57 + 16, 1);
    putWord(57, ip57 + 17, static_cast<Int>(w.size()));
  }
  // MACD of element 1: V, added stresses (word 14), initial strains (word 15); result cases.
  void macd(Int v, Int sig0, Int eps0, const std::vector<Int>& res) {
    std::vector<Int> w(16, -1);
    w[0] = 1, w[4] = v, w[13] = sig0, w[14] = eps0;
    const Int p = IACD03(retrackArray::MACD, 16);
    Int ip = p;
    NCDW01(retrackArray::MACD, ip, 16, w.data());
    putWord(66, ipmpac, p);
    for (std::size_t k = 0; k < res.size(); ++k) putWord(80, ipmres + 1 + Int(k), res[k]);
  }
  Int run(Int iprint = 2, Int istor = 1) {
    Int ierr = 0;
    STRU78(1, 1, iprint, istor, ipmpac, gelm.data(), 12, ipmres, 5, ierr);
    return ierr;
  }
  // SIGX of the RVSTRESS record K (its last word).
  Real sigx(std::size_t k) { return prec74Capture.records.at(k).words.back(); }
  // Sets MA entry K (1-based, block order) of the supermatrix at IP to a zero block.
  static void zeroBlock(Int ip, Int k) {
    putWord(getWord(kMdi, ip + 3), getWord(kMdi, ip + 4) + 1 + k, 0);
  }
  PropertyIndex index;
  std::vector<Real> gelm;
  Int ip57 = 0, ipmpac = 0, ipmres = 0;
};

TEST_F(TrussStress, HookesLawWithInitialStrainAndAddedStress) {
  // Bar (0,0,0)-(2,0,0); three result columns in two column partitions, V in two row partitions
  // (rows 1-3 and 4-6). Column 1: u2 - u1 = 0.001 -> E·0.0005 = 1.05E8 (hand calculation).
  // Column 2: the same with ε0 = 5.0E-4 -> 0. Column 3: rows 4-6 are a zero block, u1x = -0.002
  // -> E·0.001 = 2.1E8, plus σ0 = 7.0.
  nodes({{0, 0, 0}, {2, 0, 0}});
  std::vector<Real> v(18, 0.0);
  v[0] = 0.0005, v[3] = 0.0015;    // column 1
  v[6] = 0.0005, v[9] = 0.0015;    // column 2
  v[12] = -0.002, v[13] = 0.3;     // column 3 (a transverse value changes nothing)
  const Int vm = writeSupermatrix(5, {1, 4, 7}, {1, 3, 4}, v);
  zeroBlock(vm, 4);  // rows 4-6 of column partition 2
  const Int eps = writeSupermatrix(5, {1, 2}, {1, 3, 4}, {0.0, 5.0e-4, 0.0});
  const Int sig = writeSupermatrix(5, {1, 2}, {1, 3, 4}, {9.0, 9.0, 7.0});
  zeroBlock(sig, 1);  // σ0 of columns 1 and 2 read as zero
  macd(vm, sig, eps, {3, 4, 5});
  ASSERT_EQ(run(), 0);
  ASSERT_EQ(prec74Capture.records.size(), 4u);
  EXPECT_EQ(prec74Capture.records[0].name, "RDPOINTS");
  const Real want[3] = {1.05e8, 0.0, 2.1e8 + 7.0};
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(prec74Capture.records[k + 1].name, "RVSTRESS");
    EXPECT_EQ(prec74Capture.records[k + 1].words[1], Real(3 + k)) << "result case";
    EXPECT_NEAR(sigx(k + 1), want[k], 1e-6 * std::abs(want[k]) + 1e-6) << "column " << k + 1;
  }
  const auto lis = printLines();
  EXPECT_TRUE(anyContains(lis, " ELEMENT LOADCASE POINT    X          Y          Z         SIGX"));
  EXPECT_TRUE(anyEquals(lis, "     101      1      1   1.000E+00  0.000E+00  0.000E+00   1.050E+08" +
                                 std::string(56, ' ') + " TESS"));
}

TEST_F(TrussStress, AxesOfTheStressPointFollowTheBar) {
  // Local x along the bar; y horizontal, or (sign x3, 0, 0) near the Z axis; z = x × y.
  const struct {
    std::array<Real, 3> p2;
    std::array<Real, 9> c;  // x, y, z axes
  } cases[] = {
      {{0, 0, 2}, {0, 0, 1, 1, 0, 0, 0, 1, 0}},
      {{0, 0, -2}, {0, 0, -1, -1, 0, 0, 0, 1, 0}},
      {{std::cos(0.1745329252), std::sin(0.1745329252), 0},
       {std::cos(0.1745329252), std::sin(0.1745329252), 0, -std::sin(0.1745329252),
        std::cos(0.1745329252), 0, 0, 0, 1}},
  };
  for (const auto& c : cases) {
    resetPrec74Capture();
    nodes({{0, 0, 0}, c.p2});
    macd(writeSupermatrix(5, {1, 7}, {1, 2}, std::vector<Real>(6, 0.0)), 0, 0, {1});
    ASSERT_EQ(run(0), 0);
    ASSERT_EQ(prec74Capture.records.size(), 2u);
    const auto& w = prec74Capture.records[0].words;
    for (int k = 0; k < 9; ++k)
      EXPECT_NEAR(w[w.size() - 9 + k], c.c[k], 1e-12) << "axis word " << k << " p2 z " << c.p2[2];
  }
}

TEST_F(TrussStress, ComplexCaseGivesOneRecord) {
  nodes({{0, 0, 0}, {2, 0, 0}});
  std::vector<Real> v(12, 0.0);
  v[3] = 0.001, v[9] = 0.002;
  macd(writeSupermatrix(5, {1, 7}, {1, 3}, v), 0, 0, {4, -4});
  ASSERT_EQ(run(0), 0);
  ASSERT_EQ(prec74Capture.records.size(), 2u) << "RDPOINTS and one RVSTRESS";
  const auto& w = prec74Capture.records[1].words;
  EXPECT_NEAR(w[w.size() - 2], 1.05e8, 1e-3);
  EXPECT_NEAR(w[w.size() - 1], 2.1e8, 1e-3);
}

TEST_F(TrussStress, EachTrussGetsTheModulusOfItsOwnMaterial) {
  // References 5 (E), 7 (E/2), 5 again; then the record of reference 5 rewritten with 2E.
  nodes({{0, 0, 0}, {2, 0, 0}});
  std::vector<Real> v(6, 0.0);
  v[3] = 0.001;
  macd(writeSupermatrix(5, {1, 7}, {1, 2}, v), 0, 0, {1});
  const struct {
    Real ref;
    Real want;
  } runs[] = {{5, 1.05e8}, {7, 0.525e8}, {5, 1.05e8}};
  for (const auto& r : runs) {
    resetPrec74Capture();
    gelm[9] = r.ref;
    ASSERT_EQ(run(0), 0);
    EXPECT_NEAR(sigx(1), r.want, 1e-3) << "reference " << r.ref;
  }
  index.records[0].words[1] = 2 * kE;
  index.install(1);
  resetPrec74Capture();
  ASSERT_EQ(run(0), 0);
  EXPECT_NEAR(sigx(1), 2.1e8, 1e-3) << "the rewritten record";
}

TEST_F(TrussStress, RefusalsWriteNothing) {
  nodes({{0, 0, 0}, {2, 0, 0}});
  macd(writeSupermatrix(5, {1, 7}, {1, 2}, std::vector<Real>(6, 0.0)), 0, 0, {1});
  const struct {
    const char* what;
    int word;
    Real value;
    Int flag;
  } cases[] = {
      {"material not MISOSEL", 9, 6, -4},
      {"no material", 9, 0, -4},
      {"ISE differs", 1, 2, -2},
      {"node below 1", 4, 0, -2},
      {"node beyond the table", 5, 3, -2},
      {"zero length", 5, 1, -2},
  };
  for (const auto& c : cases) {
    resetPrec74Capture();
    const Real keep = gelm[c.word];
    gelm[c.word] = c.value;
    const auto before = printLines().size();
    EXPECT_EQ(run(), c.flag) << c.what;
    EXPECT_TRUE(prec74Capture.records.empty()) << c.what;
    EXPECT_EQ(printLines().size(), before) << c.what << ": nothing printed";
    gelm[c.word] = keep;
  }
  EXPECT_TRUE(anyContains(iwLines(), " *** ERROR RETURN FROM STRU78"));
  // A failing record writer is -3.
  prec74Writer = [](std::string_view, const Int*, Int, const Real*, Int, Int& ierr) { ierr = -1; };
  EXPECT_EQ(run(0), -3);
}

TEST_F(TrussStress, DirectionCosinesRefuseDegenerateInput) {
  Real C[9];
  Int ierr = 0;
  const Real x[2] = {0, 0}, y[2] = {0, 0}, z[2] = {1, 1};
  TCOS78(1, x, y, z, C, 0, safe.IW(), ierr);
  EXPECT_EQ(ierr, -2) << "zero length";
  const Real x2[2] = {0, 1};
  TCOS78(2, x2, y, z, C, 0, safe.IW(), ierr);
  EXPECT_EQ(ierr, -2) << "IOP 2";
  // IOP 0 gives the transpose of IOP 1.
  const Real a[2] = {0, 1}, b[2] = {0, 2}, c[2] = {0, 3};
  Real C1[9], C0[9];
  TCOS78(1, a, b, c, C1, 0, safe.IW(), ierr);
  ASSERT_EQ(ierr, 0);
  TCOS78(0, a, b, c, C0, 0, safe.IW(), ierr);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(C0[i + 3 * j], C1[j + 3 * i]);
}

}  // namespace
}  // namespace pelmox::testing
