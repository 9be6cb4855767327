// Tests of the flat shell drivers ESFT80 and ESFQ80 on a superelement of one basic element laid
// out in the control data (GCOORD group, MISOSEL and GELTH records, six freedoms a node). Truth:
// the kernel's matrix FTRS31 or FQUS31 (FQUS with its drilling tie) on the element's plane
// turned into space, the same element from one thickness record and from equal per-node
// records, the drilling inertia of the diagonal mass worked out from the kernel's diagonal (F/2
// times the two in-plane rotational terms), and the driver's texts.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "element_test_support.hpp"
#include "elements/element_loop.hpp"
#include "elements/flat_shell_elements.hpp"
#include "elements/membrane_material.hpp"
#include "elements/zorvu/flat_quad_shell.hpp"
#include "elements/zorvu/flat_triangle_shell.hpp"

namespace pelmox::testing {
namespace {

constexpr Int kGcoordAt = 100001;
constexpr double kE = 1.0e6, kNu = 0.25, kRho = 2.0;

using Point = std::array<double, 3>;
const std::vector<Point> kPlane = {{0, 0, 0}, {2, 0, 0}, {0.5, 1.5, 0}};

class FlatShellDriver : public BeamKernel {
 protected:
  void SetUp() override {
    BeamKernel::SetUp();
    resetMatdat();
    resetElementControl();
  }
  void TearDown() override {
    resetElementControl();
    BeamKernel::TearDown();
  }
  // Superelement 1 with one basic element (element-table number 2) on NODES, six freedoms each;
  // material 1 (MISOSEL, density RHO) and thickness records 1, 2, 3 (THS).
  void layout(const std::vector<Point>& nodes, const std::vector<double>& ths, double rho = kRho) {
    superelement(1, 2, false);
    put(11, 1, 1);
    put(14, 1, 2);
    std::vector<Int> first = {1};
    for (std::size_t n = 0; n < nodes.size(); ++n) first.push_back(first.back() + 6);
    Int ip = 1;
    NCDW01(15, ip, static_cast<Int>(first.size()), first.data());
    std::vector<double> g;
    for (std::size_t n = 0; n < nodes.size(); ++n)
      g.insert(g.end(), {4.0, double(n + 1), nodes[n][0], nodes[n][1], nodes[n][2]});
    ip = kGcoordAt;
    MAWT02(1, ip, static_cast<Int>(g.size()), g.data());
    put(57, 16, 1);
    put(57, 17, kGcoordAt);
    put(57, 18, static_cast<Int>(g.size()));
    propertyIndex.add({1, 1, 18, {1, kE, kNu, rho}});
    for (std::size_t k = 0; k < ths.size(); ++k)
      propertyIndex.add({6, static_cast<Int>(k + 1), 9, {double(k + 1), ths[k], 0.0, double(ishear_)}});
    ASSERT_EQ(safe.IERR(), 0);
  }
  // Runs ESFT80, or ESFQ80 for types 24 and 60, on element type ELTYP with geometry number G
  // (-1: records 1, 2, 3 (, 4) per node).
  static Int run(Int eltyp, std::vector<Int> lctr, Int g = 1) {
    const bool quad = eltyp == 24 || eltyp == 60;
    std::vector<double> gelm = {7, 1, double(eltyp), 0, 1, 2, 3, quad ? 4.0 : 0.0};
    std::vector<double> ref(16, 0.0);
    ref[0] = 1, ref[1] = 1, ref[8] = double(g);
    if (g == -1) ref[12] = 1, ref[13] = 2, ref[14] = 3, ref[15] = quad ? 4 : 0;
    gelm.insert(gelm.end(), ref.begin(), ref.end());
    Int ierr = 99;
    if (quad)
      ESFQ80(1, 1, lctr.data(), static_cast<Int>(lctr.size()), gelm.data(), static_cast<Int>(gelm.size()), 1, ierr);
    else
      ESFT80(1, 1, lctr.data(), static_cast<Int>(lctr.size()), gelm.data(), static_cast<Int>(gelm.size()), 1, ierr);
    return ierr;
  }
  Int ishear_ = 0;  // word 4 of the thickness records
  static std::vector<double> stored(Int w, Int n, Int nc) { return storedMatrix(2, w, n, nc); }
};

std::array<double, 9> planeStress() {
  const double c = kE / (1 - kNu * kNu);
  return {c, c * kNu, 0, c * kNu, c, 0, 0, 0, c * (1 - kNu) / 2};
}

TEST_F(FlatShellDriver, StoredStiffnessIsTheKernelsPerVersionAndThicknessForm) {
  const double th = 0.1;
  const auto D = planeStress();
  double x[3], y[3];
  for (int i = 0; i < 3; ++i) x[i] = kPlane[i][0], y[i] = kPlane[i][1];
  for (const auto& [eltyp, version] : {std::pair<Int, Int>{25, 0}, {59, 2220}}) {
    SCOPED_TRACE("ELTYP " + std::to_string(eltyp));
    std::vector<double> EK(324);
    Int e = 0;
    FTRS31(x, y, th, D.data(), 1e-8, EK.data(), version, 1, -1, 0, e);
    ASSERT_EQ(e, 0);
    // FTAS: the kernel's matrix with its mean drilling rotation tied to the membrane.
    if (version != 0) {
      ASSERT_TRUE(tieTriangleDrillingToMembrane(EK.data(), x, y, D.data(), th));
    }
    layout(kPlane, {th});
    ASSERT_EQ(run(eltyp, {-1, 0, 0, 0}), 0);
    const auto K = stored(6, 18, 18);
    ASSERT_EQ(K.size(), 324u);
    const double scale = maxAbs(EK);
    for (int k = 0; k < 324; ++k) ASSERT_NEAR(K[k], EK[k], 1e-13 * scale) << k;
    // Three equal per-node thicknesses: warning 18 and the same element.
    resetWarningCounters();
    propertyIndex.clear();
    const auto before = printLines().size();
    layout(kPlane, {th, th, th});
    ASSERT_EQ(run(eltyp, {-1, 0, 0, 0}, -1), 0);
    // The mean of three equal values, to its rounding.
    const auto Kmean = stored(6, 18, 18);
    ASSERT_EQ(Kmean.size(), 324u);
    for (int k = 0; k < 324; ++k) ASSERT_NEAR(Kmean[k], K[k], 1e-13 * scale) << k;
    const auto all = printLines();
    const std::vector<std::string> lines(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    EXPECT_TRUE(anyContains(lines, "*** WARNING Element no.       7")) << "warning 18";
    propertyIndex.clear();
  }
}

TEST_F(FlatShellDriver, DiagonalMassGivesTheNormalRotationItsSmallInertia) {
  const double th = 0.1;
  double x[3], y[3];
  for (int i = 0; i < 3; ++i) x[i] = kPlane[i][0], y[i] = kPlane[i][1];
  std::vector<double> EM(324);
  Int e = 0;
  FTRS35(EM.data(), x[1], x[2], y[2], th, 0, 1, kRho, 1, 0, 0, e);
  ASSERT_EQ(e, 0);
  for (const double F : {0.0, 0.01}) {
    SCOPED_TRACE("F " + std::to_string(F));
    elementControl.SECOND = F;
    const double f = F == 0.0 ? 1e-12 : F;
    layout(kPlane, {th});
    for (Int imas : {2, 3}) {
      ASSERT_EQ(run(25, {0, -imas, 0, 0}), 0);
      const auto d = stored(8, 18, 1);
      ASSERT_EQ(d.size(), 18u);
      for (int i = 0; i < 3; ++i) {
        const int r = 6 * i;
        EXPECT_NEAR(d[r + 5], 0.5 * f * (EM[(r + 3) * 19] + EM[(r + 4) * 19]), 1e-15) << "node " << i + 1;
        EXPECT_NEAR(d[r + 2], EM[(r + 2) * 19], 1e-15) << "node " << i + 1;
      }
    }
    propertyIndex.clear();
  }
}

TEST_F(FlatShellDriver, RefusedThicknessAndMaterial) {
  struct Case {
    const char* name;
    std::vector<double> ths;
    Int g;
    Int flag;
    std::vector<std::string> lines;
  } cases[] = {
      {"single zero", {0.0}, 1, -45,
       {"     Negative or zero thickness was specified for elem.     7",
        " *** ERROR *** The run terminated for element number       7",
        "               Element type =  25 (FTRS, 3-n shell)"}},
      {"one node zero", {0.1, 0.0, 0.2}, -1, 0, {}},
      {"one node negative", {0.1, -0.1, 0.2}, -1, -45, {"     Negative or zero thickness was specified for elem.     7"}},
      {"all nodes zero", {0.0, 0.0, 0.0}, -1, -45, {"     Negative or zero thickness was specified for elem.     7"}},
      {"geometry number 0", {0.1}, 0, -4, {" *** ERROR *** The run terminated for element number       7"}},
      {"geometry number -2", {0.1}, -2, -4, {" *** ERROR *** The run terminated for element number       7"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    propertyIndex.clear();
    const auto before = printLines().size();
    layout(kPlane, c.ths);
    EXPECT_EQ(run(25, {-1, 0, 0, 0}, c.g), c.flag);
    const auto all = printLines();
    const std::vector<std::string> lines(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    for (const auto& l : c.lines) EXPECT_TRUE(anyContains(lines, l)) << l;
  }
  EXPECT_TRUE(anyContains(iwLines(), " *** ERROR RETURN FROM ESFT80"));
}

TEST_F(FlatShellDriver, QuadrilateralStiffnessShearOptionAndWarping) {
  const double th = 0.1, d24 = std::hypot(2.0, 1.0);
  const auto D = planeStress();
  const double x[4] = {0, 2, 2, 0}, y[4] = {0, 0, 1.5, 1};
  struct Case {
    const char* name;
    Int eltyp, ielvrs, ishear;
    double z4;  // node 4 off the plane
    bool warped;
  } cases[] = {
      {"FQUS", 24, 0, 0, 0.0, false},
      {"FQAS", 60, 1220, 0, 0.0, false},
      {"FQUS with shear from the thickness record", 24, 0, 1, 0.0, false},
      {"node 4 off by exactly 1e-4 of the 2-4 distance", 24, 0, 0, 1e-4 * d24, false},
      {"warped, no warp option: computed flat", 24, 0, 0, 2e-4 * d24, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> EK(576), A1(32), ADQ(36);
    Int e = 0;
    FQUS31(c.ishear, x, y, th, D.data(), 1e-8, EK.data(), c.ielvrs, 1, -1, 0, e, A1.data(), ADQ.data());
    ASSERT_EQ(e, 0);
    // FQUS and FQAS: the kernel's matrix with the drilling rotations tied to the membrane; FQUS
    // holds the differences of its drilling rotations too.
    ASSERT_TRUE(tieDrillingToMembrane(EK.data(), x, y, D.data(), th));
    if (c.ielvrs == 0) {
      ASSERT_TRUE(holdRelativeDrilling(EK.data(), x, y, D.data(), th));
    }
    propertyIndex.clear();
    resetWarningCounters();
    ishear_ = c.ishear;
    const auto before = printLines().size();
    layout({{0, 0, 0}, {2, 0, 0}, {2, 1.5, 0}, {0, 1, c.z4}}, {th});
    ASSERT_EQ(run(c.eltyp, {-1, 0, 0, 0}), 0);
    const auto K = stored(6, 24, 24);
    ASSERT_EQ(K.size(), 576u);
    const double scale = maxAbs(EK);
    for (int k = 0; k < 576; ++k) ASSERT_NEAR(K[k], EK[k], 1e-13 * scale) << k;
    const auto all = printLines();
    const std::vector<std::string> lines(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    EXPECT_EQ(anyContains(lines, "*** WARNING Element no.       7 is warped"), c.warped);
  }
  ishear_ = 0;
}

TEST_F(FlatShellDriver, QuadrilateralMassAndRefusedShapes) {
  const double th = 0.1, F = 0.01;
  const std::vector<Point> quad = {{0, 0, 0}, {2, 0, 0}, {2, 1.5, 0}, {0, 1, 0}};
  const double x[4] = {0, 2, 2, 0}, y[4] = {0, 0, 1.5, 1};
  const auto D = planeStress();
  elementControl.SECOND = F;
  for (const auto& [eltyp, ielvrs] : {std::pair<Int, Int>{24, 0}, {60, 1220}}) {
    SCOPED_TRACE("ELTYP " + std::to_string(eltyp));
    std::vector<double> EK(576), A1(32), ADQ(36), EM(576);
    Int e = 0;
    FQUS31(0, x, y, th, D.data(), 1e-8, EK.data(), ielvrs, 1, -1, 0, e, A1.data(), ADQ.data());
    FQUS35(EM.data(), A1.data(), ADQ.data(), x, y, 0, kNu, th, ielvrs, 1, kRho, 1, 0, 0, e);
    ASSERT_EQ(e, 0);
    propertyIndex.clear();
    layout(quad, {th});
    // The diagonal mass without any stiffness asked for: FQUS's normal rotation gets F/2 of the
    // in-plane rotational inertias, FQAS keeps its drilling membrane's.
    ASSERT_EQ(run(eltyp, {0, -2, 0, 0}), 0);
    const auto d = stored(8, 24, 1);
    ASSERT_EQ(d.size(), 24u);
    for (int i = 0; i < 4; ++i) {
      const int r = 6 * i;
      const double rz = eltyp == 24 ? 0.5 * F * (EM[(r + 3) * 25] + EM[(r + 4) * 25]) : EM[(r + 5) * 25];
      EXPECT_NEAR(d[r + 5], rz, 1e-15 * kRho) << "node " << i + 1;
      EXPECT_NEAR(d[r + 2], EM[(r + 2) * 25], 1e-15 * kRho) << "node " << i + 1;
    }
  }
  // A dart: the corner check warns, the kernel refuses, the driver names the element.
  propertyIndex.clear();
  const auto before = printLines().size();
  layout({{0, 0, 0}, {4, 0, 0}, {1, 1, 0}, {0, 4, 0}}, {th});
  EXPECT_EQ(run(24, {-1, 0, 0, 0}), -6);
  const auto all = printLines();
  const std::vector<std::string> lines(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
  EXPECT_TRUE(anyContains(lines, "               Element type =  24 (FQUS, 4-n shell)"));
  EXPECT_TRUE(anyContains(iwLines(), " *** ERROR RETURN FROM ESFQ80"));
  EXPECT_TRUE(anyContains(iwLines(), "     IFILE =  1"));
}

}  // namespace
}  // namespace pelmox::testing
