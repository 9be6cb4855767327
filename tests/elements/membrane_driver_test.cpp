// Tests of the membrane drivers EMPC80, EMPL80, EMQQ80 and EMQU80 on a superelement of one
// basic element laid out in the control data (GCOORD group, MISOSEL and GELTH records, three
// freedoms a node). Truth: the kernels' matrices on the element's own plane with the normal
// block of the singularity constant in closed form, the rotation of the whole element in space
// (the stored matrices turn with it), total masses rho t A, and the warnings' texts.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "element_test_support.hpp"
#include "elements/element_loop.hpp"
#include "elements/membrane_elements.hpp"
#include "elements/membrane_material.hpp"
#include "elements/zorvu/membrane_quadrilateral.hpp"
#include "elements/zorvu/membrane_quadrilateral8.hpp"
#include "elements/zorvu/membrane_triangle.hpp"
#include "elements/zorvu/membrane_triangle6.hpp"

namespace pelmox::testing {
namespace {

constexpr Int kGcoordAt = 100001;
constexpr double kE = 1.0e6, kNu = 0.25, kRho = 2.0;

using Point = std::array<double, 3>;
using Driver = void (*)(Int, Int, const Int*, Int, const Real*, Int, Int, Int&);

struct Family {
  const char* name;
  Driver driver;
  Int eltyp, reference;
  std::vector<Point> nodes;  // in the x-y plane, node 1 at the origin, node 2 on the x axis
};

std::vector<Point> midsides(std::vector<Point> corners) {
  const std::size_t n = corners.size();
  for (std::size_t k = 0; k < n; ++k) {
    const Point &a = corners[k], &b = corners[(k + 1) % n];
    corners.push_back({0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1]), 0.0});
  }
  return corners;
}

const std::vector<Family>& families() {
  static const std::vector<Family> f = {
      {"CSTA", EMPC80, 3, 9, {{0, 0, 0}, {2, 0, 0}, {0.5, 1.5, 0}}},
      {"ILST", EMPL80, 6, 13, midsides({{0, 0, 0}, {2, 0, 0}, {0.5, 1.5, 0}})},
      {"IQQE", EMQQ80, 8, 13, midsides({{0, 0, 0}, {2, 0, 0}, {2.2, 1.4, 0}, {0.1, 1.2, 0}})},
      {"LQUA", EMQU80, 9, 9, {{0, 0, 0}, {2, 0, 0}, {2.2, 1.4, 0}, {0.1, 1.2, 0}}},
  };
  return f;
}

// A rotation about the axis (1, 2, 2)/3 by 0.7 and a shift.
Point turned(const Point& p) {
  const double a = 0.7, c = std::cos(a), s = std::sin(a);
  const double k[3] = {1.0 / 3, 2.0 / 3, 2.0 / 3};
  Point r{};
  const double dot = k[0] * p[0] + k[1] * p[1] + k[2] * p[2];
  const double cross[3] = {k[1] * p[2] - k[2] * p[1], k[2] * p[0] - k[0] * p[2], k[0] * p[1] - k[1] * p[0]};
  for (int i = 0; i < 3; ++i) r[i] = p[i] * c + cross[i] * s + k[i] * dot * (1 - c);
  return {r[0] + 3.0, r[1] - 1.0, r[2] + 0.5};
}
// The 3x3 rotation of turned() (column j the image of unit vector j).
std::array<double, 9> rotation() {
  std::array<double, 9> R{};
  const Point o = turned({0, 0, 0});
  for (int j = 0; j < 3; ++j) {
    Point e{0, 0, 0};
    e[j] = 1.0;
    const Point t = turned(e);
    for (int i = 0; i < 3; ++i) R[i + 3 * j] = t[i] - o[i];
  }
  return R;
}

class MembraneDriver : public BeamKernel {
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
  // Superelement 1 with one basic element (element-table number 2) on NODES, three freedoms
  // each; material 1 (MISOSEL with density RHO) and thickness record 1 (TH).
  void layout(const std::vector<Point>& nodes, double th, double rho = kRho) {
    oneElementSuperelement(nodes, 3, kGcoordAt);
    propertyIndex.add({1, 1, 18, {1, kE, kNu, rho}});
    propertyIndex.add({6, 1, 9, {1, th}});
    ASSERT_EQ(safe.IERR(), 0);
  }
  // Runs the family's driver with LCTR; its flag.
  static Int run(const Family& f, std::vector<Int> lctr) {
    std::vector<double> gelm = {7, 1, double(f.eltyp), 0};
    for (std::size_t n = 0; n < f.nodes.size(); ++n) gelm.push_back(double(n + 1));
    while (static_cast<Int>(gelm.size()) < f.reference - 1) gelm.push_back(0);
    std::vector<double> ref(12, 0.0);
    ref[0] = 1, ref[1] = 1, ref[8] = 1;
    gelm.insert(gelm.end(), ref.begin(), ref.end());
    Int ierr = 99;
    f.driver(1, 1, lctr.data(), static_cast<Int>(lctr.size()), gelm.data(), static_cast<Int>(gelm.size()), 1, ierr);
    return ierr;
  }
  // The N x NC matrix stored as word W (6 stiffness, 8 mass) of element-table number 2.
  static std::vector<double> stored(Int w, Int n, Int nc) { return storedMatrix(2, w, n, nc); }

};

// The kernel's in-plane stiffness of family F on its plane coordinates (thickness TH).
std::vector<double> kernelStiffness(const Family& f, double th) {
  const int n = 2 * static_cast<int>(f.nodes.size());
  std::vector<double> x, y, EK(static_cast<std::size_t>(n * n)), A1(32);
  for (const auto& p : f.nodes) x.push_back(p[0]), y.push_back(p[1]);
  const double c = kE / (1 - kNu * kNu);
  const double D[9] = {c, c * kNu, 0, c * kNu, c, 0, 0, 0, c * (1 - kNu) / 2};
  const double TH[4] = {th, th, th, th};
  Int e = 0;
  switch (f.eltyp) {
    case 3: CSTA31(EK.data(), D, x.data(), y.data(), th, 1, 0, -1, e); break;
    case 6: ILST31(EK.data(), D, x.data(), y.data(), TH, 6, 1, 3, 0, 0, e); break;
    case 8: IQQE31(EK.data(), D, x.data(), y.data(), TH, 8, 2, 1, 0, 0, e); break;
    default: LQUA31(EK.data(), A1.data(), D, x.data(), y.data(), TH, 1, 2, 2, 0, -1, e); break;
  }
  EXPECT_EQ(e, 0);
  return EK;
}

TEST_F(MembraneDriver, StoredStiffnessIsTheKernelsWithTheNormalBlockTurnedIntoSpace) {
  const double th = 0.1;
  const auto R = rotation();
  for (const auto& f : families()) {
    SCOPED_TRACE(f.name);
    const int nn = static_cast<int>(f.nodes.size()), n = 3 * nn;
    layout(f.nodes, th);
    ASSERT_EQ(run(f, {-1, 0, 0, 0}), 0);
    const auto K0 = stored(6, n, n);
    ASSERT_EQ(K0.size(), static_cast<std::size_t>(n * n));
    // In the plane: the kernel's matrix on the in-plane freedoms; on the normal ones
    // SINGK S / (2 NNOD) on the diagonal and -SINGK S / (2 NNOD (NNOD - 1)) between nodes, S the
    // sum of the in-plane diagonal; no coupling between the two.
    const auto EK = kernelStiffness(f, th);
    double S = 0;
    for (int i = 0; i < 2 * nn; ++i) S += EK[i + 2 * nn * i];
    const double scale = maxAbs(EK);
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        const int ni = i / 3, di = i % 3, nj = j / 3, dj = j % 3;
        double want = 0;
        if (di < 2 && dj < 2) want = EK[(2 * ni + di) + 2 * nn * (2 * nj + dj)];
        if (di == 2 && dj == 2) want = (ni == nj ? 1.0 : -1.0 / (nn - 1)) * 1e-8 * S / (2 * nn);
        ASSERT_NEAR(K0[i + n * j], want, 1e-13 * scale) << i << "," << j;
      }
    for (int i = 2; i < n; i += 3) {
      double row = 0;
      for (int j = 2; j < n; j += 3) row += K0[i + n * j];
      EXPECT_NEAR(row, 0.0, 1e-20 * scale) << "normal row " << i;
    }
    // The same element turned in space: K1 = Q K0 Q' with Q = diag(R, R, ...).
    std::vector<Point> moved;
    for (const auto& p : f.nodes) moved.push_back(turned(p));
    layout(moved, th);
    ASSERT_EQ(run(f, {-1, 0, 0, 0}), 0);
    const auto K1 = stored(6, n, n);
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        double v = 0;
        for (int a = 0; a < 3; ++a)
          for (int b = 0; b < 3; ++b)
            v += R[i % 3 + 3 * a] * K0[(3 * (i / 3) + a) + n * (3 * (j / 3) + b)] * R[j % 3 + 3 * b];
        EXPECT_NEAR(K1[i + n * j], v, 1e-10 * scale) << i << "," << j;
      }
  }
}

TEST_F(MembraneDriver, MassTotalsAndDiagonalForms) {
  const double th = 0.1;
  auto area = [](const Family& f) {
    const int nc = f.eltyp == 3 || f.eltyp == 6 ? 3 : 4;
    double a = 0;
    for (int i = 0; i < nc; ++i)
      a += f.nodes[i][0] * f.nodes[(i + 1) % nc][1] - f.nodes[(i + 1) % nc][0] * f.nodes[i][1];
    return 0.5 * a;
  };
  for (const auto& f : families()) {
    SCOPED_TRACE(f.name);
    const int n = 3 * static_cast<int>(f.nodes.size());
    std::vector<Point> moved;
    for (const auto& p : f.nodes) moved.push_back(turned(p));
    layout(moved, th);
    const double m = kRho * th * area(f);
    // Consistent: a rigid translation in each global direction carries the whole mass.
    ASSERT_EQ(run(f, {0, -1, 0, 0}), 0);
    const auto M = stored(8, n, n);
    ASSERT_FALSE(M.empty());
    for (int d = 0; d < 3; ++d) {
      double total = 0;
      for (int j = d; j < n; j += 3)
        for (int i = d; i < n; i += 3) total += M[i + n * j];
      EXPECT_NEAR(total, m, 1e-12) << "direction " << d;
    }
    // Diagonal forms keep the in-plane total (IMAS 2 and 3 alike for CSTA and LQUA).
    std::vector<std::vector<double>> diagonals;
    for (Int imas : {2, 3}) {
      ASSERT_EQ(run(f, {0, -imas, 0, 0}), 0);
      const auto d = stored(8, n, 1);
      ASSERT_EQ(d.size(), static_cast<std::size_t>(n));
      double total = 0;
      for (double v : d) total += v;
      EXPECT_NEAR(total, 3 * m, 1e-12) << "IMAS " << imas;
      diagonals.push_back(d);
    }
    if (f.eltyp == 3 || f.eltyp == 9) { EXPECT_EQ(diagonals[0], diagonals[1]); }
  }
}

// Above trace level 4 (IPSW08) ILST alone prints its stiffness supermatrix as stored: the
// descriptor's file line and its blocks on the maintenance unit; the other members do not.
TEST_F(MembraneDriver, IlstPrintsItsStoredStiffnessAboveTraceLevelFour) {
  for (const Int level : {4, 5}) {
    for (const auto& f : families()) {
      SCOPED_TRACE(std::string(f.name) + " level " + std::to_string(level));
      resetWarningCounters();
      propertyIndex.clear();
      layout(f.nodes, 0.1);
      const auto before = iwLines().size();
      safe.IPSW08() = level;
      const Int flag = run(f, {-1, 0, 0, 0});
      safe.IPSW08() = 0;
      ASSERT_EQ(flag, 0);
      const auto all = iwLines();
      const std::vector<std::string> iw(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
      const bool printed = f.eltyp == 6 && level > 4;
      EXPECT_EQ(anyContains(iw, "     IDENTIFICATION OF THE SUBMATRIX   :    ROW:   1   COLUMN:   1"), printed);
      EXPECT_EQ(anyContains(iw, "     FILE NUMBER                :"), printed);
      EXPECT_FALSE(stored(6, 3 * static_cast<Int>(f.nodes.size()), 1).empty()) << "the stiffness is stored";
    }
  }
}

TEST_F(MembraneDriver, WarningsAndRefusals) {
  const Family& csta = families()[0];
  const Family& lqua = families()[3];
  Family thick = csta;
  thick.nodes = {{0, 0, 0}, {1, 0, 0}, {0.5, 0.9, 0}};
  Family sliver = csta;
  sliver.nodes = {{0, 0, 0}, {10, 0, 0}, {5, 0.5, 0}};
  Family rhombus = lqua;
  rhombus.nodes = {{0, 0, 0}, {4.5, -0.5, 0}, {9, 0, 0}, {4.5, 0.5, 0}};
  struct Case {
    const char* name;
    const Family* family;
    double th, rho;
    std::vector<Int> lctr;
    Int flag;
    std::vector<std::string> lines, absent;
  } cases[] = {
      {"thicker than the side", &thick, 11.0, kRho, {-1, 0, 0, 0}, 0,
       {" *** WARNING Element no.       7 is thicker than the element size.", "1.100E+01", "Distance between two nodes =", "1.000E+00"}, {}},
      {"as thick as ten sides", &thick, 10.0, kRho, {-1, 0, 0, 0}, 0, {}, {"is thicker than the element size"}},
      {"critical triangle", &sliver, 0.1, kRho, {-1, 0, 0, 0}, 0,
       {" *** WARNING Element no.       7 (3-noded shell or membrane element) has bad element shape."},
       {"*** WARNING from CSTA31"}},
      {"diagonals 9 : 1", &rhombus, 0.1, kRho, {-1, 0, 0, 0}, 0,
       {" Bad element shape. The largest diagonal is 9.0 times the smallest diagonal."}, {}},
      {"no density", &lqua, 0.1, 0.0, {-1, -1, 0, 0}, 0, {" *** WARNING Element no.       7 has got mass density = 0."}, {}},
      {"zero thickness", &lqua, 0.0, kRho, {-1, 0, 0, 0}, -45,
       {" *** ERROR *** ZERO THICKNESS WAS SPECIFIED FOR ELEMENT NO.     7",
        " *** ERROR *** The run terminated for element number       7",
        "               Element type =   9 (LQUA, 4-n membrane)"}, {}},
      {"zero thickness, triangle", &csta, 0.0, kRho, {-1, 0, 0, 0}, -45,
       {"     Zero thickness was specified for elem.     7",
        "               Element type =   3 (CSTA, 3-n membrane)"}, {}},
      {"mass kind above 3", &csta, 0.1, kRho, {0, -4, 0, 0}, -6, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    resetWarningCounters();
    propertyIndex.clear();
    const auto before = printLines().size(), iwBefore = iwLines().size();
    layout(c.family->nodes, c.th, c.rho);
    EXPECT_EQ(run(*c.family, c.lctr), c.flag);
    const auto all = printLines();
    const std::vector<std::string> lines(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    for (const auto& l : c.lines) EXPECT_TRUE(anyContains(lines, l)) << l;
    const auto iwAll = iwLines();
    const std::vector<std::string> iw(iwAll.begin() + static_cast<std::ptrdiff_t>(iwBefore), iwAll.end());
    for (const auto& l : c.absent) EXPECT_FALSE(anyContains(lines, l) || anyContains(iw, l)) << l;
    if (c.rho == 0.0) { EXPECT_TRUE(stored(8, 12, 12).empty()) << "no mass stored"; }
    if (c.flag == 0 && c.lctr[1] == 0) { EXPECT_FALSE(stored(6, 3 * static_cast<Int>(c.family->nodes.size()), 1).empty()); }
  }
}

}  // namespace
}  // namespace pelmox::testing
