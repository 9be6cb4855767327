// Tests of the element loop (EMAT80), the property lookup (FREF80) and the line-element
// routines ETRU80 and EBES80 on a small superelement laid out in the control data: GCOORD,
// GELMNT1 and GELREF1 groups on matrix-data file 1, the beam data blocks behind IADEC, the
// element-table numbers and freedom counts of the nodes. Expected matrices come from closed
// forms (truss: E A / L times the direction products; beam kernel: BEAS31 itself) or hand
// calculation (masses).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "element_test_support.hpp"
#include "elements/element_loop.hpp"
#include "elements/line_elements.hpp"
#include "elements/property_lookup.hpp"
#include "elements/zorvu/beam_stiffness.hpp"

namespace pelmox::testing {
namespace {

constexpr Int kGcoordAt = 100001, kGelmAt = 200001, kGrefAt = 300001, kBlocksAt = 400001;

class ElementLoop : public BeamKernel {
 protected:
  // Superelement 1 with NSE basic elements whose element-table numbers are 2..NSE+1, nodes
  // (x, y, z) with the freedoms FREEDOMS, LCTR at word 1 of array 60.
  void layout(Int nse, const std::vector<std::array<double, 3>>& nodes, const std::vector<Int>& freedoms) {
    superelement(1, 2, false);
    put(11, 1, nse);
    for (Int ise = 1; ise <= nse; ++ise) put(14, ise, ise + 1);
    std::vector<Int> first = {1};
    for (Int f : freedoms) first.push_back(first.back() + f);
    Int ip = 1;
    NCDW01(15, ip, static_cast<Int>(first.size()), first.data());
    std::vector<double> g;
    for (std::size_t n = 0; n < nodes.size(); ++n)
      g.insert(g.end(), {4.0, double(n + 1), nodes[n][0], nodes[n][1], nodes[n][2]});
    ip = kGcoordAt;
    MAWT02(1, ip, static_cast<Int>(g.size()), g.data());
    group(6, kGcoordAt, static_cast<Int>(g.size()));
    put(58, 3, 1);
    put(58, 48, 1);
    put(12, 67, 1);
    put(12, 53, 0);
    const Int none[3] = {0, 0, 0};
    ip = 1;
    NCDW01(67, ip, 3, none);
    ASSERT_EQ(safe.IERR(), 0);
  }
  static void group(Int g, Int address, Int words) {
    put(57, 3 * g - 2, 1);
    put(57, 3 * g - 1, address);
    put(57, 3 * g, words);
  }
  // Writes the element records: each GELMNT1 record (data words) and GELREF1 record.
  static void elements(const std::vector<std::vector<double>>& gelmnt, const std::vector<std::vector<double>>& gelref) {
    auto write = [](Int g, Int at, const std::vector<std::vector<double>>& recs) {
      Int ip = at;
      for (const auto& r : recs) {
        const double n = static_cast<double>(r.size());
        MAWT02(1, ip, 1, &n);
        MAWT02(1, ip, static_cast<Int>(r.size()), r.data());
      }
      group(g, at, ip - at);
    };
    write(7, kGelmAt, gelmnt);
    write(8, kGrefAt, gelref);
  }
  // Beam data blocks behind IADEC.
  static void blocks(const std::vector<std::vector<double>>& b) {
    Int ip = kBlocksAt;
    for (const auto& x : b) MAWT02(1, ip, 35, x.data());
    const Int iadec[3] = {1, kBlocksAt, 35 * static_cast<Int>(b.size())};
    ip = 1;
    NCDW01(67, ip, 3, iadec);
  }
  static Int run(std::vector<Int> lctr) {
    Int ip = 1;
    NCDW01(60, ip, static_cast<Int>(lctr.size()), lctr.data());
    Int ierr = 99;
    EMAT80(1, 60, 1, static_cast<Int>(lctr.size()), ierr);
    return ierr;
  }
  static std::vector<Int> lctrNow(Int n) {
    std::vector<Int> v(static_cast<std::size_t>(n));
    Int ip = 1;
    NCDR01(60, ip, n, v.data());
    return v;
  }
  // The N x NC matrix stored as word W (6 stiffness, 8 mass) of element-table number T.
  static std::vector<double> stored(Int t, Int w, Int n, Int nc) { return storedMatrix(t, w, n, nc); }

};

// A 35-word beam block from (x1,0,0) to (x2,0,0), guide point above node 1.
std::vector<double> beamBlock(double x1, double x2, double E) {
  std::vector<double> ec(35, 0.0);
  ec[2] = x1, ec[3] = x2, ec[4] = x1;
  ec[10] = 1.0;
  ec[11] = 7850;
  const double s[6] = {E, E / 2.6, 0.01, 8.3333333e-6, 8.3333333e-6, 1.406e-5};
  for (int k = 0; k < 6; ++k) ec[14 + k] = s[k];
  return ec;
}
std::vector<double> beasRecord(double ise, double n1, double n2) { return {100 + ise, ise, 15, 0, n1, n2, 0, 0}; }
std::vector<double> plainRef(double ise) { return std::vector<double>{ise, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1}; }

TEST_F(ElementLoop, TwoBeamsReadConsecutiveBlocksAndLctrTurnsComputed) {
  layout(2, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {6, 6, 6});
  elements({beasRecord(1, 1, 2), beasRecord(2, 2, 3)}, {plainRef(1), plainRef(2)});
  const auto b1 = beamBlock(0, 1, 2.1e11), b2 = beamBlock(1, 2, 1.0e11);
  blocks({b1, b2});
  ASSERT_EQ(run({-1, 0, 0, 0}), 0);
  EXPECT_EQ(lctrNow(4), (std::vector<Int>{1, 0, 0, 0}));
  for (int e = 0; e < 2; ++e) {
    const auto& b = e == 0 ? b1 : b2;
    std::vector<double> K(144);
    Int ierr = 0;
    BEAS31(K.data(), &b[2], &b[5], &b[8], &b[14], &b[20], &b[22], &b[24], 1, 0, 0, ierr);
    EXPECT_EQ(stored(e + 2, 6, 12, 12), K) << "beam " << e + 1 << " has its own block";
  }
  EXPECT_TRUE(anyEquals(iwLines(), padded("     Stiffness matrices ", 34) + " to be computed"));
  EXPECT_TRUE(anyContains(iwLines(), "     The singularity constant SINGK =   1.000E-08"));
  // Nothing negative left: nothing is computed, nothing printed again.
  const auto before = iwLines().size();
  ASSERT_EQ(run({1, 0, 0, 0}), 0);
  EXPECT_EQ(iwLines().size(), before);
}

TEST_F(ElementLoop, TypesAndRecordFaults) {
  struct Case {
    const char* name;
    std::vector<double> gelmnt, gelref;
    std::vector<Int> lctr;
    Int expected;
    const char* line;  // on IW, or "" for none
  } cases[] = {
      {"type 1 is skipped", {101, 1, 1, 0, 1, 2, 0, 0}, plainRef(1), {-1, -2, 0, 0}, 1,
       " *** WARNING *** ELTYP =     1 FOR ISE =     1 IS NOT IMPLEMENTED"},
      {"axisymmetric", {101, 1, 41, 0, 1, 2, 0, 0}, plainRef(1), {-1, 0, 0, 0}, -8,
       "     AXISYMM. ELEMENT FOUND, ELTYP =    41 ISE =      1"},
      {"GELREF1 of another element", {101, 1, 1, 0, 1, 2, 0, 0}, plainRef(2), {-1, 0, 0, 0}, -5,
       "     ERROR FLAG =   -5"},
      {"LCTR of five words", {101, 1, 1, 0, 1, 2, 0, 0}, plainRef(1), {-1, 0, 0, 0, 0}, -9,
       "     ERROR FLAG =   -9"},
  };
  for (const auto& c : cases) {
    layout(1, {{0, 0, 0}, {1, 0, 0}}, {6, 6});
    elements({c.gelmnt}, {c.gelref});
    EXPECT_EQ(run(c.lctr), c.expected) << c.name;
    EXPECT_TRUE(anyContains(iwLines(), c.line)) << c.name;
    if (c.expected == 1) {
      EXPECT_EQ(lctrNow(4), (std::vector<Int>{1, 2, 0, 0})) << c.name;
      EXPECT_TRUE(anyContains(printLines(), " *** WARNING *** element type     1 is not implemented"));
      EXPECT_TRUE(anyEquals(iwLines(), padded("     Diagonal mass matr, IMAS=2 ", 34) + " to be computed"));
    } else {
      EXPECT_EQ(lctrNow(static_cast<Int>(c.lctr.size())), c.lctr) << c.name << ": LCTR unchanged";
    }
  }
  EXPECT_TRUE(anyContains(printLines(), "     An AXSY command is needed in order to run axisymmetric analysis."));
}

TEST_F(ElementLoop, SingularityConstantFromTheMassCommand) {
  for (const auto& [field10, line] : {std::pair{0.0, "   1.000E-08"}, std::pair{1.0e-6, "   1.000E-06"}}) {
    layout(1, {{0, 0, 0}, {1, 0, 0}}, {6, 6});
    elements({{101, 1, 1, 0, 1, 2, 0, 0}}, {plainRef(1)});
    std::vector<double> cmas(12, 0.0);
    cmas[0] = 11;
    cmas[10] = field10;
    cmas[11] = 0.25;
    Int ip = 500001;
    MAWT02(1, ip, 12, cmas.data());
    const Int triple[3] = {1, 500001, 12};
    ip = 1;
    NCDW01(56, ip, 3, triple);
    run({-1, 0, 0, 0});
    EXPECT_TRUE(anyContains(iwLines(), std::string("     The singularity constant SINGK =") + line)) << field10;
    EXPECT_EQ(elementControl.SINGK, field10 == 0.0 ? 1.0e-8 : field10);
    EXPECT_EQ(elementControl.SECOND, 0.25);
  }
}

TEST_F(ElementLoop, MassRecordOfAnUnknownElementIsRefused) {
  layout(1, {{0, 0, 0}, {1, 0, 0}}, {6, 6});
  elements({{101, 1, 1, 0, 1, 2, 0, 0}}, {plainRef(1)});
  const double rec[3] = {2, 1, 7};  // BEMASS1 of element 7
  Int ip = 600001;
  MAWT02(1, ip, 3, rec);
  group(74, 600001, 3);
  EXPECT_EQ(run({-1, 0, 0, 0}), -10);
}

// Truss from (0,0,0) to (3,4,0): E 2.0E11, A 0.02, rho 7850; L = 5, n = (0.6, 0.8, 0).
class TrussCase : public ElementLoop {
 protected:
  void SetUp() override {
    ElementLoop::SetUp();
    layout(1, {{0, 0, 0}, {3, 4, 0}, {0, 0, 0}}, {3, 3, 6});
    material(7850);
  }
  void material(double rho) {
    propertyIndex.clear();
    propertyIndex.add({12, 4, 10, {4, 0, 0.02, 0}});
    propertyIndex.add({12, 5, 10, {5, 0, 0.03, 0}});
    propertyIndex.add({12, 6, 16, {6, 0, 0.03, 0}});  // a GBARM record
    propertyIndex.add({1, 3, 18, {3, 2.0e11, 0.3, rho, 0, 1.2e-5}});
  }
  static std::vector<double> gelm(double geo, double end1 = 0, double end2 = 0) {
    return {201, 1, 10, 0, 1, 2, 0, 0, 1, 3, 0, 0, 0, 0, 0, 0, geo, 0, 0, 0, end1, end2, 0, 0};
  }
  static Int call(const std::vector<double>& g, std::vector<Int> lctr) {
    Int ierr = 99;
    ETRU80(1, 1, lctr.data(), static_cast<Int>(lctr.size()), g.data(), static_cast<Int>(g.size()), 1, ierr);
    return ierr;
  }
};

TEST_F(TrussCase, StiffnessAndMassesAgainstTheClosedForm) {
  const double n[3] = {0.6, 0.8, 0.0}, k = 2.0e11 * 0.02 / 5.0;
  ASSERT_EQ(call(gelm(-1, 4, 4), {-1, -1, 0, 0}), 0);
  const auto K = stored(2, 6, 6, 6), M = stored(2, 8, 6, 6);
  ASSERT_EQ(K.size(), 36u);
  ASSERT_EQ(M.size(), 36u);
  for (int j = 0; j < 6; ++j)
    for (int i = 0; i < 6; ++i) {
      const double s = (i < 3) == (j < 3) ? 1.0 : -1.0;
      EXPECT_NEAR(K[j * 6 + i], s * k * n[i % 3] * n[j % 3], 1e-10 * k) << i << "," << j;
      const double m = i == j ? 785.0 / 3 : (i % 3 == j % 3 ? 785.0 / 6 : 0.0);
      EXPECT_NEAR(M[j * 6 + i], m, 1e-9) << i << "," << j;
    }
  ASSERT_EQ(call(gelm(4), {0, -2, 0, 0}), 0);
  for (double d : stored(2, 8, 6, 1)) EXPECT_NEAR(d, 392.5, 1e-9);
}

TEST_F(TrussCase, RefusedInput) {
  struct Case {
    const char* name;
    std::vector<double> gelm;
    std::vector<Int> lctr;
    Int expected;
    const char* line;
  } cases[] = {
      {"geometry numbers differ", gelm(-1, 4, 5), {-1, 0, 0, 0}, -5,
       "     Different geometry numbers (in GELREF1) at the two ends of a truss element are not allowed."},
      {"geometry is a GBARM", gelm(6), {-1, 0, 0, 0}, -3, "     Input of geometry data is wrong."},
      {"per-node list missing", {201, 1, 10, 0, 1, 2, 0, 0, 1, 3, 0, 0, 0, 0, 0, 0, -1, 0, 0, 0},
       {-1, 0, 0, 0}, -3, "     Input of geometry data is wrong."},
      {"mass kind 4", gelm(4), {0, -4, 0, 0}, -6, "     ERROR FLAG =   -6"},
      {"element number", {201, 2, 10, 0, 1, 2, 0, 0, 1, 3, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0}, {-1, 0, 0, 0}, -7,
       "     ERROR FLAG =   -7"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(call(c.gelm, c.lctr), c.expected) << c.name;
    EXPECT_TRUE(anyContains(iwLines(), c.line)) << c.name;
  }
  EXPECT_TRUE(anyContains(printLines(), " *** ERROR in input on T-file (.FEM) for element    201"));
  // A negative area or modulus is wrong input too.
  propertyIndex.add({12, 9, 10, {9, 0, -0.02, 0}});
  EXPECT_EQ(call(gelm(9), {-1, 0, 0, 0}), -3);
  propertyIndex.clear();
  propertyIndex.add({12, 4, 10, {4, 0, 0.02, 0}});
  propertyIndex.add({1, 3, 18, {3, -2.0e11, 0.3, 7850, 0, 0}});
  EXPECT_EQ(call(gelm(4), {-1, 0, 0, 0}), -4);
}

TEST_F(TrussCase, ZeroDensityCountsWarningTwentyAndStillStoresTheMass) {
  material(0.0);
  ASSERT_EQ(call(gelm(4), {0, -1, 0, 0}), 0);
  EXPECT_EQ(warningCounters.WARNCT[19], 1);
  const auto M = stored(2, 8, 6, 6);
  ASSERT_EQ(M.size(), 36u);
  EXPECT_EQ(maxAbs(M), 0.0);
}

// The 3-node beam's frame: its element number and nodes are checked before its properties are
// gathered, and every failure names the element on the print file.
TEST_F(ElementLoop, ThreeNodeBeamFailuresNameTheElement) {
  layout(1, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {6, 6, 6});
  struct Case {
    const char* name;
    double ise, node3;
    Int expected;
  } cases[] = {{"element number", 2, 3, -3}, {"node outside GCOORD", 1, 4, -3}, {"no properties", 1, 3, -4}};
  for (const auto& c : cases) {
    std::vector<double> g = {301, c.ise, 23, 0, 1, 2, c.node3, 0, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0};
    const Int lctr[4] = {-1, 0, 0, 0};
    Int ierr = 9;
    EBTS80(1, 1, lctr, 4, g.data(), static_cast<Int>(g.size()), 1, ierr);
    EXPECT_EQ(ierr, c.expected) << c.name;
  }
  const auto print = printLines();
  EXPECT_TRUE(anyContains(print, " *** ERROR occured for element number    301"));
  EXPECT_TRUE(anyContains(print, " *** ERROR *** The run terminated for element number     301"));
  EXPECT_TRUE(anyContains(print, "               Element type =  23 (BTSS, 3-n beam)"));
}

// The SECB beam gathers its section (GBARM 4: THZ 0.2, THY 0.1), material (MISOSEL 3),
// eccentricity (GECCEN 5), local axis (GUNIVEC 6) and integration data (GELINT 7: 1, 2, 2, 2;
// GELINT 8 with the first order 3, GELINT 9 with 3 points across the height) by reference; the
// kernels form and store the matrices, a section rule they do not know stops the element (-5);
// the load driver finds no load case here.
TEST_F(ElementLoop, ThreeNodeSecbBeamGathersItsProperties) {
  layout(1, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {6, 6, 6});
  // GELMNT1 (8 words) and GELREF1 words 1-12; per-node lists follow.
  auto secb = [](double ise, double mat, double integ, double geom, double fix, double ecc, double axis) {
    return std::vector<double>{501, ise, 22, 0, 1, 2, 3, 0, 1, mat, 0, integ, 0, 0, 0, 0, geom, fix, ecc, axis};
  };
  auto with = [](std::vector<double> g, std::vector<double> lists) {
    g.insert(g.end(), lists.begin(), lists.end());
    return g;
  };
  struct Case {
    const char* name;
    std::vector<double> gelm;
    std::vector<Int> lctr;
    double density;
    Int expected;
  } cases[] = {
      {"stiffness asked", secb(1, 3, 7, 4, 0, 5, 6), {-1, 0, 0, 0}, 7850, 0},
      {"mass asked", secb(1, 3, 0, 4, 0, 0, 6), {0, -1, 0, 0}, 7850, 0},
      {"lumped mass asked", secb(1, 3, 0, 4, 0, 0, 6), {0, -2, 0, 0}, 7850, 0},
      {"3 points across the height", secb(1, 3, 9, 4, 0, 0, 6), {-1, 0, 0, 0}, 7850, -5},
      {"mass with density 0", secb(1, 3, 0, 4, 0, 0, 6), {0, -1, 0, 0}, 0, 0},
      {"element loads, superelement without load cases", secb(1, 3, 0, 4, 0, 0, 6), {0, 0, 0, -1}, 7850, 0},
      {"first integration order 3", secb(1, 3, 8, 4, 0, 0, 6), {-1, 0, 0, 0}, 7850, -4},
      {"geometry number 0", secb(1, 3, 0, 0, 0, 0, 6), {-1, 0, 0, 0}, 7850, -4},
      {"local-axis number 0", secb(1, 3, 0, 4, 0, 0, 0), {-1, 0, 0, 0}, 7850, -4},
      {"no material record", secb(1, 9, 0, 4, 0, 0, 6), {-1, 0, 0, 0}, 7850, -4},
      {"element number not ISE", secb(2, 3, 0, 4, 0, 0, 6), {-1, 0, 0, 0}, 7850, -2},
      {"per-node geometry, fixation and eccentricity",
       with(secb(1, 3, 0, -1, -1, -1, 6), {4, 4, 4, 0, 0, 0, 5, 5, 5}), {-1, 0, 0, 0}, 7850, 0},
      {"per-node list past GELM", secb(1, 3, 0, -1, 0, 0, 6), {-1, 0, 0, 0}, 7850, -4},
  };
  for (const auto& c : cases) {
    propertyIndex.clear();
    propertyIndex.add({1, 3, 18, {3, 2.1e11, 0.3, c.density}});
    propertyIndex.add({3, 7, 53, {7, 1, 2, 2, 2}});
    propertyIndex.add({3, 8, 53, {8, 1, 3, 2, 2}});
    propertyIndex.add({3, 9, 53, {9, 1, 2, 3, 2}});
    propertyIndex.add({7, 5, 55, {5, 0, 0.01, 0.02}});
    propertyIndex.add({8, 6, 56, {6, 0, 0, 1}});
    propertyIndex.add({9, 4, 16, {4, 0.2, 0.1, 0}});
    const Int before = warningCounters.WARNCT[19];
    Int ierr = 9;
    ESSE80(1, 1, c.lctr.data(), 4, c.gelm.data(), static_cast<Int>(c.gelm.size()), 1, ierr);
    EXPECT_EQ(ierr, c.expected) << c.name;
    EXPECT_EQ(warningCounters.WARNCT[19] - before, c.density == 0 ? 1 : 0) << c.name;
  }
  const auto iw = iwLines();
  EXPECT_TRUE(anyContains(iw, " *** ERROR RETURN FROM SECB31 ***"));
  EXPECT_TRUE(anyContains(iw, " *** ERROR RETURN FROM ESSE80"));
}

TEST_F(ElementLoop, PropertyLookup) {
  layout(1, {{0, 0, 0}}, {6});
  // Index lists in record-type order, as the index builder leaves them: the MISOSEL record 5
  // precedes the MORSMEL record 5.
  propertyIndex.add({1, 5, 18, {5, 2.1e11, 0.3, 7850}});
  propertyIndex.add({1, 5, 24, {5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}});
  propertyIndex.add({1, 6, 19, {6, 0, 0, 0, 0, 0, 0, 0, 0, 3.0e11, 2.0}});
  propertyIndex.add({1, 7, 19, {7, 0, 0, 0, 0, 0, 0, 0, 0, 3.0e11, 0.0}});
  propertyIndex.add({9, 8, 16, {8, 0.1, 0.2, 0.3}});
  std::vector<double> arr(20, -1.0);
  Int idtype = 9, ierr = 9;
  FREF80(1, 1, 5, 20, arr, idtype, ierr);
  EXPECT_EQ(idtype, 18);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(arr[1], 2.1e11);
  EXPECT_EQ(arr[4], -1.0) << "words past the record stay as they were";
  FREF80(1, 1, 6, 20, arr, idtype, ierr);
  EXPECT_EQ(idtype, 18) << "MISOPL comes as MISOSEL";
  EXPECT_EQ(arr[1], 1.5e11);
  struct Case {
    Int irefty, irefno, narr, idtype, ierr;
  } cases[] = {{1, 7, 20, 0, -1}, {1, 6, 1, 0, -1}, {1, 0, 20, 0, -3}, {16, 1, 20, 0, -3},
               {1, 5, 0, 0, -4}, {2, 5, 20, 0, 0}, {9, 5, 20, 0, 0}, {9, 8, 2, 16, 0}};
  for (const auto& c : cases) {
    FREF80(1, c.irefty, c.irefno, c.narr, arr, idtype, ierr);
    EXPECT_EQ(idtype, c.idtype) << c.irefty << "/" << c.irefno << "/" << c.narr;
    EXPECT_EQ(ierr, c.ierr) << c.irefty << "/" << c.irefno << "/" << c.narr;
  }
  EXPECT_TRUE(anyContains(iwLines(), "     INPUT PARAMETERS IN ERROR"));
  // A list of 1026 words is read in two blocks; the last entry is found.
  propertyIndex.clear();
  for (Int r = 1; r <= 342; ++r) propertyIndex.records.push_back({11, r, 59, {double(r), double(10 * r)}});
  propertyIndex.install();
  FREF80(1, 11, 342, 2, arr, idtype, ierr);
  EXPECT_EQ(idtype, 59);
  EXPECT_EQ(arr[1], 3420.0);
}

// While the element loop runs FREF80 keeps where it found each record but reads its words every
// time; the loop empties and turns off what it kept when it ends, also when it fails.
TEST_F(ElementLoop, PropertyPlacesAreKeptForTheLoopOnly) {
  layout(1, {{0, 0, 0}, {1, 0, 0}}, {6, 6});
  propertyIndex.add({1, 5, 18, {5, 2.1e11, 0.3, 7850}});
  std::vector<double> arr(4, 0.0);
  Int idtype = 0, ierr = 0;
  {
    const PropertyPlaceCacheScope loop;
    FREF80(1, 1, 5, 4, arr, idtype, ierr);
    EXPECT_EQ(arr[1], 2.1e11);
    propertyIndex.records[0].words[1] = 1.0e11;  // rewritten where it lies
    propertyIndex.install();
    FREF80(1, 1, 5, 4, arr, idtype, ierr);
    EXPECT_EQ(arr[1], 1.0e11) << "the record's words are read again";
    EXPECT_EQ(idtype, 18);
    FREF80(1, 1, 9, 4, arr, idtype, ierr);
    EXPECT_EQ(idtype, 0);
    EXPECT_EQ(ierr, 0);
  }
  // The index laid out again elsewhere after the loop: the record is found at its new place.
  propertyIndex.address = 950001;
  propertyIndex.records[0].words[1] = 3.0e11;
  propertyIndex.install();
  FREF80(1, 1, 5, 4, arr, idtype, ierr);
  EXPECT_EQ(arr[1], 3.0e11);
  // A loop that fails on its first element leaves nothing kept behind.
  resetPropertyPlaceCache(true);
  FREF80(1, 1, 5, 4, arr, idtype, ierr);
  elements({{101, 1, 1, 0, 1, 2, 0, 0}}, {plainRef(2)});
  EXPECT_EQ(run({-1, 0, 0, 0}), -5);
  EXPECT_FALSE(propertyPlaceCache.on);
  EXPECT_TRUE(propertyPlaceCache.places.empty());
}

// FREF80 of the MISOSEL record 5 of superelement 1 into NARR words, -1 before the call; the
// record type and flag (9 before the call) checked as those of the record found.
std::vector<double> lookUpMaterial5(Int narr, const char* name) {
  std::vector<double> arr(static_cast<std::size_t>(narr), -1.0);
  Int idtype = 0, ierr = 9;
  FREF80(1, 1, 5, narr, arr, idtype, ierr);
  EXPECT_EQ(ierr, 0) << name;
  EXPECT_EQ(idtype, 18) << name;
  return arr;
}

// Within the loop a record whose count is known is read with its count in one transfer; the
// words used are those its count gives now: a record rewritten longer gives all its words, one
// rewritten shorter only its own (the rest of ARR untouched), as FREF80 does without the loop.
TEST_F(ElementLoop, KeptPlacesReadTheCountTheRecordHasNow) {
  layout(1, {{0, 0, 0}, {1, 0, 0}}, {6, 6});
  struct Case {
    const char* name;
    std::vector<double> words;  // the record's data words at this lookup
    std::vector<double> arr;    // ARR (6 words, -1 before the call) after it
  };
  const std::vector<Case> cases = {
      {"first lookup", {5, 2.1e11, 0.3}, {5, 2.1e11, 0.3, -1, -1, -1}},
      {"same count", {5, 2.2e11, 0.25}, {5, 2.2e11, 0.25, -1, -1, -1}},
      {"longer", {5, 2.3e11, 0.2, 7850, 0, 1.2e-5}, {5, 2.3e11, 0.2, 7850, 0, 1.2e-5}},
      {"longer than ARR", {5, 2.4e11, 0.2, 7800, 0, 1.1e-5, 9}, {5, 2.4e11, 0.2, 7800, 0, 1.1e-5}},
      {"shorter", {5, 2.5e11}, {5, 2.5e11, -1, -1, -1, -1}},
      {"longer again", {5, 2.6e11, 0.3, 7700}, {5, 2.6e11, 0.3, 7700, -1, -1}},
  };
  propertyIndex.add({1, 5, 18, cases[0].words});
  const PropertyPlaceCacheScope loop;
  for (const auto& c : cases) {
    propertyIndex.records[0].words = c.words;
    propertyIndex.install();
    EXPECT_EQ(lookUpMaterial5(6, c.name), c.arr) << c.name;
  }
}

// Within the loop a short record read whole is taken from what the lookup kept, as long as no
// transfer may have changed it: a write, a fill, held items handed out (before the hold writes
// them back) and an area set to zero over it each make the next lookup give the words the
// record has now. Transfers as a run leaves them (neither traced nor counted).
TEST_F(ElementLoop, KeptRecordWordsGiveWayToEveryChange) {
  layout(1, {{0, 0, 0}, {1, 0, 0}}, {6, 6});
  propertyIndex.add({1, 5, 18, {5, 2.1e11, 0.3, 7850}});
  const Int file = propertyIndex.file, word2 = propertyIndex.address + 2;
  safe.IPSWMD() = safe.IPSWCD() = 0;
  const PropertyPlaceCacheScope loop;
  auto write = [&](Real v) {
    Int ip = word2;
    MAWT02(file, ip, 1, &v);
  };
  struct Case {
    const char* name;
    std::function<void()> change;
    Real word2;
  };
  const std::vector<Case> cases = {
      {"first lookup", [] {}, 2.1e11},
      {"unchanged", [] {}, 2.1e11},
      {"written", [&] { write(2.2e11); }, 2.2e11},
      {"written beside", [&] { Int ip = word2 + 8; MDAC02(file, ip, 4, 1.0); }, 2.2e11},
      {"filled", [&] { Int ip = word2; MDAC02(file, ip, 1, 2.3e11); }, 2.3e11},
      {"held items changed in place",
       [&] {
         ASSERT_TRUE(holdMatrixDataArea(file, word2 - 1, 3));
         Real* at = heldItems(file, word2, 1);
         ASSERT_NE(at, nullptr);
         *at = 2.4e11;
       },
       2.4e11},
      {"set to zero",
       [&] {
         ASSERT_TRUE(releaseHeldArea());
         ASSERT_TRUE(holdZeroedMatrixDataArea(file, word2, 1));
       },
       0.0},
      {"written after the hold", [&] { ASSERT_TRUE(releaseHeldArea()); write(2.5e11); }, 2.5e11},
  };
  for (const Case& c : cases) {
    c.change();
    EXPECT_EQ(lookUpMaterial5(4, c.name), (std::vector<double>{5, c.word2, 0.3, 7850})) << c.name;
  }
}

}  // namespace
}  // namespace pelmox::testing
