// Tests of the element property lookups: nodal thicknesses of shell elements from their
// thickness records.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "element_test_support.hpp"
#include "elements/curved_triangle_axes.hpp"
#include "elements/element_thickness.hpp"
#include "elements/layer_eccentricities.hpp"
#include "elements/membrane_material.hpp"
#include "elements/shell_material.hpp"
#include "elements/solid_material.hpp"

namespace pelmox::testing {
namespace {

class ElementMaterial : public BeamKernel {
 protected:
  void TearDown() override {
    resetMatdat();
    BeamKernel::TearDown();
  }
  static void gelth(Int refno, double t) {
    PropertyRecord r;
    r.IREFTY = 6;
    r.IREFNO = refno;
    r.IDTYPE = 9;
    r.words = {static_cast<double>(refno), t, 0, 0};
    propertyIndex.add(r);
  }
  // The element record of a 6-node shell (L 4): IGEOPT at word 21, node references 25-30.
  static std::vector<double> gelm(double igeopt, std::vector<double> perNode = {}) {
    std::vector<double> g(30, 0.0);
    g[0] = 701;
    g[20] = igeopt;
    for (std::size_t k = 0; k < perNode.size(); ++k) g[24 + k] = perNode[k];
    return g;
  }
};

TEST_F(ElementMaterial, ShellThicknessFromItsRecords) {
  gelth(3, 0.02);
  gelth(4, 0.03);
  gelth(5, 0.0);
  std::vector<double> arr(4), thick(6, -1.0);
  Int igeopt = 0, ierr = 9;
  auto g = gelm(3);
  GTHI80(1, g.data(), 30, arr.data(), 4, 6, thick.data(), igeopt, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(igeopt, 3);
  EXPECT_EQ(thick, std::vector<double>(6, 0.02));
  g = gelm(-1, {3, 4, 3, 4, 3, 4});
  GTHI80(1, g.data(), 30, arr.data(), 4, 6, thick.data(), igeopt, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(thick, (std::vector<double>{0.02, 0.03, 0.02, 0.03, 0.02, 0.03}));
  struct Case {
    std::vector<double> g;
    Int ngelm, expected;
    const char* line;
  };
  const Case cases[] = {
      {gelm(0), 30, -3, "     Thickness data is not connected to the element."},
      {gelm(-2), 30, -3, "     Thickness data is not connected to the element."},  // was left stale
      {gelm(9), 30, -4, "     GELTH record for element thickness was not found."},
      {gelm(5), 30, -5, "     Thickness is zero or less than zero."},
      {gelm(-1, {3, 4, 5}), 30, -5, "     Thickness is zero or less than zero."},
      {gelm(-1, {3}), 26, -6, nullptr},  // per-node references past the record
  };
  for (const auto& c : cases) {
    ierr = 0;
    GTHI80(1, c.g.data(), c.ngelm, arr.data(), 4, 6, thick.data(), igeopt, ierr);
    EXPECT_EQ(ierr, c.expected) << c.g[20];
    if (c.line) { EXPECT_TRUE(anyContains(printLines(), c.line)) << c.line; }
  }
  EXPECT_TRUE(anyContains(printLines(), " *** ERROR in Input Interface File for element    701"));
  EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR RETURN FROM GTHI80"));
}

// Isotropic D by the closed form of linear elasticity; an anisotropic table turned by its
// material axes (a BNTRCOS record): isotropic terms are unchanged by any rotation, and an
// orthotropic table turned 90 degrees about z swaps its x and y terms.
TEST_F(ElementMaterial, ElasticityOfSolids) {
  superelement(1, 5, false);
  auto add = [](Int irefty, Int refno, Int idtype, std::vector<double> words) {
    PropertyRecord r;
    r.IREFTY = irefty, r.IREFNO = refno, r.IDTYPE = idtype, r.words = std::move(words);
    propertyIndex.add(r);
  };
  add(1, 1, 18, {1, 210000, 0.3, 7.85e-9, 0, 1.2e-5});
  double D[36], T[9];
  Int ierr = 9;
  DMAT86(D, T, 1, 1, 1, kIwUnit, 0, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_NEAR(D[0], 282692.3077, 1e-4);
  EXPECT_NEAR(D[6], 121153.8462, 1e-4);   // D12
  EXPECT_NEAR(D[21], 80769.2308, 1e-4);   // D44
  EXPECT_NEAR(D[21], 210000 / 2.6, 1e-10);
  EXPECT_EQ(D[3], 0.0);                   // no shear coupling
  EXPECT_EQ(matdat.word(2), -1.100000023841858);
  EXPECT_EQ(matdat.word(9), 1.2e-5);
  for (int k = 0; k < 9; ++k) EXPECT_EQ(T[k], k % 4 == 0 ? 1.0 : 0.0);
  // MORSSOL rows of the lower triangle: an isotropic table and an orthotropic one.
  auto morssol = [&](Int no, const double (&dd)[6][6], Int axes) {
    std::vector<double> w(30, 0.0);
    w[0] = no, w[1] = 7.85e-9;
    int k = 2;
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j <= i; ++j) w[k++] = dd[i][j];
    w[29] = axes;
    add(1, no, 68, w);
  };
  double iso[6][6] = {}, ort[6][6] = {};
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) iso[i][j] = D[j * 6 + i];
  const double diag[6] = {100, 200, 300, 10, 20, 30};
  for (int i = 0; i < 6; ++i) ort[i][i] = diag[i];
  ort[1][0] = ort[0][1] = 50, ort[2][0] = ort[0][2] = 40, ort[2][1] = ort[1][2] = 60;
  const double c = std::cos(0.7), s = std::sin(0.7);
  add(10, 8, 40, {8, c, s, 0, -s, c, 0, 0, 0, 1, 0, 0});  // 0.7 rad about z
  add(10, 9, 40, {9, 0, 1, 0, -1, 0, 0, 0, 0, 1, 0, 0});  // 90 degrees about z
  morssol(2, iso, 8);
  morssol(3, ort, 9);
  morssol(4, ort, 0);
  double D2[36];
  DMAT86(D2, T, 1, 1, 2, kIwUnit, 0, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(matdat.word(2), 1.100000023841858);
  for (int k = 0; k < 36; ++k) EXPECT_NEAR(D2[k], D[k], 1e-9 * D[0]) << k;
  DMAT86(D2, T, 1, 1, 3, kIwUnit, 0, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_NEAR(D2[0], 200, 1e-9);
  EXPECT_NEAR(D2[7], 100, 1e-9);
  EXPECT_NEAR(D2[14], 300, 1e-9);
  EXPECT_NEAR(D2[21], 10, 1e-9);
  EXPECT_NEAR(D2[28], 30, 1e-9);
  EXPECT_NEAR(D2[35], 20, 1e-9);
  DMAT86(D2, T, 1, 1, 4, kIwUnit, 0, ierr);  // no axes: the mirrored table
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(D2[1], 50);
  EXPECT_EQ(D2[6], 50);
  EXPECT_EQ(matdat.word(2), 0.10000000149011612);
  struct Case {
    Int matno;
    Int expected;
  };
  add(1, 5, 18, {5, 210000, 0.5, 0, 0, 0});
  add(1, 6, 18, {6, 210000, -1.0, 0, 0, 0});
  add(1, 7, 25, {7, 0, 0, 0, 0, 0});
  for (const Case& k : {Case{0, -2}, Case{5, -5}, Case{6, -5}, Case{7, -4}, Case{99, -4}}) {
    ierr = 0;
    DMAT86(D2, T, 1, 1, k.matno, kIwUnit, 0, ierr);
    EXPECT_EQ(ierr, k.expected) << k.matno;
  }
}

// Layer eccentricities by alternative: none, along the normal, one vector, one per node.
TEST_F(ElementMaterial, LayerThicknessAndEccentricities) {
  const Int nnod = 3;
  const double xg[3] = {0, 1, 0}, yg[3] = {0, 0, 1}, zg[3] = {0, 0, 0};
  std::vector<double> vn(27, 0.0);
  for (int i = 0; i < 3; ++i) vn[i + 3 * (2 + 3 * 2)] = 1.0;  // normals along z
  // RARR: thicknesses 0.1, 0.2, 0.3 (1-3); offset 0.05 (4); a vector (5-7); per node (8-16).
  std::vector<double> rarr = {0.1, 0.2, 0.3, 0.05, 1, 2, 3, 1, 0, 0, 0, 1, 0, 0, 0, 1};
  struct Case {
    Int constant, nwecc, q, expected;
    std::vector<double> ecc;  // ECC(3, 3) by columns
  };
  const std::vector<Case> cases = {
      {1, 0, 0, 0, std::vector<double>(9, 0.0)},
      {0, -1, 4, 0, {0, 0, 0, 0, 0, 0, 0.05, 0.05, 0.05}},
      {0, 3, 5, 0, {1, 1, 1, 2, 2, 2, 3, 3, 3}},
      {0, 9, 8, 0, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
      {0, -2, 0, -3, {}},
      {0, 4, 5, -4, {}},
      {0, 9, 9, -5, {}},  // per-node triples past RARR
  };
  for (const auto& c : cases) {
    const Int iarr[10] = {0, 0, 0, 0, 0, 0, c.constant, 1, c.nwecc, c.q};
    double xgi[3], ygi[3], zgi[3], thi[3], ecc[9];
    Int ierr = 9;
    LECC80(501, 1, nnod, xg, yg, zg, iarr, 10, rarr.data(), 16, vn.data(), xgi, ygi, zgi, thi,
           ecc, ierr);
    EXPECT_EQ(ierr, c.expected) << c.nwecc;
    if (c.expected != 0) continue;
    const std::vector<double> thick =
        c.constant == 1 ? std::vector<double>(3, 0.1) : std::vector<double>{0.1, 0.2, 0.3};
    EXPECT_EQ(std::vector<double>(thi, thi + 3), thick);
    EXPECT_EQ(std::vector<double>(ecc, ecc + 9), c.ecc) << c.nwecc;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(zgi[i], zg[i] + c.ecc[6 + i]);
  }
  EXPECT_TRUE(anyContains(printLines(), "Global eccentricities must either be given for  all nodes"));
  EXPECT_TRUE(anyContains(iwLines(), " *** WRONG ALTERNATIVE FOR ECCENTRICITIES, NWECC =  -2"));
}

// Shell material: an isotropic record fills /MATDAT/; an anisotropic one gets the element's
// own angles (base angle, and one per block when there are as many as blocks) added to its
// block angles; without an angle record the marker says so; refusals by case.
TEST_F(ElementMaterial, ShellMaterialWithElementAngles) {
  superelement(1, 5, false);
  auto add = [](Int refno, Int idtype, std::vector<double> words) {
    PropertyRecord r;
    r.IREFTY = 1, r.IREFNO = refno, r.IDTYPE = idtype, r.words = std::move(words);
    propertyIndex.add(r);
  };
  // MORSSEL with NL blocks: density 7850 (word 5), block k's angle at word 8+21(k-1).
  auto morssel = [&](Int no, Int nl) {
    std::vector<double> w(static_cast<std::size_t>(6 + 21 * nl), 0.0);
    w[0] = no, w[4] = 7850, w[5] = nl;
    for (Int k = 0; k < nl; ++k) w[static_cast<std::size_t>(7 + 21 * k)] = 30 + 15 * k;
    add(no, 25, w);
  };
  add(5, 18, {5, 210000, 0.3, 7850, 0.5, 1.2e-5});
  morssel(6, 2);
  morssel(7, 3);
  add(8, 68, {8});
  // MTRSEL records of elements 1 (base 10, two angles), 2 (base 10 only), 4 (two angles).
  const std::vector<double> records = {5, 1, 10, 2, 1.5, 2.5, 3, 2, 10, 0, 5, 4, 0, 2, 1, 1};
  Int ip = 1001;
  MAWT02(1, ip, static_cast<Int>(records.size()), records.data());
  put(57, 211, 1);
  put(57, 213, static_cast<Int>(records.size()));
  put(12, 64, 1);
  for (Int ise : {1, 2, 3, 4}) put(64, ise, ise == 3 ? 0 : (ise == 1 ? 1002 : ise == 2 ? 1008 : 1012));
  std::vector<double> el(1000, 0.0);
  Int nl = 0, ierr = 9;
  matdat.word(1) = 5;
  DELM86(el, nl, 1, 1, kIwUnit, 0, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(nl, 1);
  EXPECT_EQ(matdat.word(2), -1.100000023841858);
  EXPECT_EQ(matdat.word(3), 210000);
  EXPECT_EQ(matdat.word(5), 7850);
  EXPECT_EQ(matdat.word(7), 0.5);
  EXPECT_EQ(matdat.word(10), 1.2e-5);
  struct Case {
    Int matno, ise;
    std::vector<double> angles;  // block angles after the call
    double marker;               // /MATDAT/ word 2 after the call
  };
  const Case cases[] = {
      {6, 1, {41.5, 57.5}, 1.0},                   // 30+10+1.5, 45+10+2.5
      {6, 2, {40, 55}, 1.0},                       // base angle only
      {6, 3, {30, 45}, 0.10000000149011612},       // no angle record
  };
  for (const Case& c : cases) {
    matdat.word(1) = c.matno;
    matdat.word(2) = 1.0;
    DELM86(el, nl, 1, c.ise, kIwUnit, 0, ierr);
    ASSERT_EQ(ierr, 0) << c.ise;
    EXPECT_EQ(nl, 2);
    EXPECT_EQ((std::vector<double>{el[7], el[28]}), c.angles) << c.ise;
    EXPECT_EQ(matdat.word(2), c.marker) << c.ise;
    EXPECT_EQ(matdat.word(5), 7850);
  }
  struct Refusal {
    Int matno, ise, expected;
    const char* line;
  };
  const Refusal refusals[] = {
      {7, 4, -4, nullptr},  // three blocks, two angles
      {8, 1, -2, "     Wrong material is defined for shell element no."},
      {9, 1, -2, "     Material is not defined for shell element no."},
  };
  for (const Refusal& r : refusals) {
    matdat.word(1) = r.matno;
    matdat.word(2) = 1.0;
    DELM86(el, nl, 1, r.ise, kIwUnit, 0, ierr);
    EXPECT_EQ(ierr, r.expected) << r.matno;
    if (r.line) {
      EXPECT_TRUE(anyContains(printLines(), r.line)) << r.line;
      EXPECT_TRUE(anyContains(iwLines(), r.line)) << r.line;
    }
  }
  std::vector<double> shortEl(40, 0.0);  // too short for two blocks
  matdat.word(1) = 6;
  DELM86(shortEl, nl, 1, 1, kIwUnit, 0, ierr);
  EXPECT_EQ(ierr, -5);
  EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR RETURN FROM DELM86"));
}

// Sandwich layers stacked from the bottom face by their per-cent shares: a 30 % layer under a
// 70 % one of a shell of thickness 2 at node 1 and 4 at node 2 (normals +Z and +X) has its
// mid-surface at -0.35 t and +0.15 t from the element's, by hand.
TEST_F(ElementMaterial, SandwichLayerOffsets) {
  const double xg[2] = {0, 1}, yg[2] = {0, 0}, zg[2] = {5, 5}, th[2] = {2, 4};
  std::vector<double> xlambi(18, 0.0);
  xlambi[0 + 2 * 2 + 6 * 2] = 1.0;  // XLAMBI(1, 3, 3): node 1's normal along Z
  xlambi[1 + 2 * 2 + 6 * 0] = 1.0;  // XLAMBI(2, 3, 1): node 2's normal along X
  struct Case {
    Int ilay;
    double share, sumBefore, sumAfter, offset;
  };
  const Case cases[] = {{1, 30, 99, 30, -0.35}, {2, 70, 30, 100, 0.15}};
  for (const Case& c : cases) {
    double ecc[6], xi[2], yi[2], zi[2], thi[2], sum = c.sumBefore;
    Int ierr = 5;
    ECCS30(xg, yg, zg, th, 2, c.ilay, xlambi.data(), c.share, sum, ecc, xi, yi, zi, thi, 7, kIwUnit, 0, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_DOUBLE_EQ(sum, c.sumAfter);
    EXPECT_DOUBLE_EQ(thi[0], 2 * c.share / 100);
    EXPECT_DOUBLE_EQ(thi[1], 4 * c.share / 100);
    EXPECT_NEAR(ecc[0 + 2 * 2], 2 * c.offset, 1e-15);  // node 1 along Z
    EXPECT_NEAR(zi[0], 5 + 2 * c.offset, 1e-15);
    EXPECT_NEAR(ecc[1 + 2 * 0], 4 * c.offset, 1e-15);  // node 2 along X
    EXPECT_NEAR(xi[1], 1 + 4 * c.offset, 1e-15);
    EXPECT_EQ(yi[0], 0.0);
  }
}

// Axes of the six nodes of a curved triangle: each node's rotation system is formed from the
// shape-function derivatives at its own area coordinates. For a flat triangle with mid-side
// nodes at the midpoints the first tangent is r1-r3 at every node (the quadratic functions
// reproduce a linear field), so every node has V1 = X, V2 = Y, V3 = Z; row k of the 6 x 9 table
// is node k's. Corners on one line leave no normal: the loop stops with -2.
TEST_F(ElementMaterial, CurvedTriangleNodeAxes) {
  const double xg[6] = {2, 0, 0, 1, 0, 1}, yg[6] = {0, 3, 0, 1.5, 1.5, 0}, zg[6] = {1, 1, 1, 1, 1, 1};
  std::vector<double> xlambi(54, 0.0);
  Int ierr = 9;
  LAMT30(xg, yg, zg, 0.0, xlambi.data(), 44, kIwUnit, 0, ierr);
  ASSERT_EQ(ierr, 0);
  for (int k = 1; k <= 6; ++k)
    for (int r = 1; r <= 3; ++r)
      for (int c = 1; c <= 3; ++c)  // XLAMBI(k, r, c): component r of axis c
        EXPECT_NEAR(xlambi[(k - 1) + 6 * (r - 1) + 18 * (c - 1)], r == c ? 1.0 : 0.0, 1e-14)
            << "node " << k << " component " << r << " axis " << c;
  const double line[6] = {2, 0, 0, 1, 0, 1}, flatY[6] = {0, 0, 0, 0, 0, 0};
  LAMT30(line, flatY, zg, 0.0, xlambi.data(), 44, kIwUnit, 0, ierr);
  EXPECT_EQ(ierr, -2);
  EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR RETURN FROM LAMT30"));
  EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR RETURN FROM RCOS30 ***"));
}

}  // namespace
}  // namespace pelmox::testing
