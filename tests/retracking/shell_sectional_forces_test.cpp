// ShellSectionalForces: the laminate forces of layered curved shells (FSQU78, FSCT78 with
// LCNX78 and SRCS30). Truth: stresses sigma_x = a_j + b z (z through the laminate, a_j of the
// in-plane point j) in every layer integrate to Nxx = a_j t and Mxy = b t^3 / 12 about the
// laminate's middle, by hand; equal layers at +-d put the neutral planes in the middle.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "retracking/result_record_input.hpp"
#include "retracking/shell_point_geometry.hpp"
#include "retracking/shell_sectional_forces.hpp"
#include "stress_frame_fixture.hpp"

namespace pelmox::testing {
namespace {

constexpr Real kS3 = 1.7320508075688772;

class ShellSectionalForces : public SolidFixture {
 protected:
  void SetUp() override {
    SolidFixture::SetUp();
    // Layers of 0.004 at -0.003 and 0.006 at +0.002 (the laminate -0.005 .. 0.005), MISOSEL 1.
    index.add({10, 1, 40, {1, 1, 0, 0, 0, 1, 0, 0, 0, 1}});
    index.add({1, 1, 18, {1, kE, kNu, 7850, 0.5, 1.2e-5}});
    index.add({6, 1, 9, {1, 0.004}});
    index.add({6, 2, 9, {2, 0.006}});
    index.add({7, 1, 108, {1, 1, -0.003}});
    index.add({7, 2, 108, {2, 1, 0.002}});
    index.add({13, 1, 104, {1, 2, 1, 2}});
    index.add({14, 1, 105, {1, 1, 0, 1, 1, 1, 1, 0}});
    index.add({14, 2, 105, {2, 1, 0, 1, 2, 1, 2, 0}});
    selectResultsFile();
    grec74Reader = [this](std::string_view name, const Int* ref, Int nref, Real* data, Int nwg, Int& ierr) {
      const auto at = stored.find({std::string(name), ref[0], nref > 1 ? ref[1] : 0});
      if (at == stored.end()) {
        ierr = -2;
        return;
      }
      for (Int k = 0; k < nwg && k < Int(at->second.size()); ++k) data[k] = at->second[static_cast<std::size_t>(k)];
      ierr = 0;
    };
  }
  void TearDown() override {
    grec74Reader = nullptr;
    SolidFixture::TearDown();
  }
  // A flat LCQS (35) or LCTS (34) in the XY-plane with the layer list 1, BNTRCOS 1.
  void layered(Int eltyp) {
    const std::vector<std::array<Real, 3>> quad = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 0.5, 0},
                                                   {2, 1, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0.5, 0}};
    const std::vector<std::array<Real, 3>> tria = {{0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 0.5, 0}, {0, 0.5, 0}};
    const auto& xyz = eltyp == 35 ? quad : tria;
    nodes(xyz, 6);
    gelm.assign(40, 0.0);
    gelm[0] = 301, gelm[1] = 1, gelm[2] = Real(eltyp);
    for (std::size_t i = 0; i < xyz.size(); ++i) gelm[4 + i] = Real(i + 1);
    gelm[20] = 1, gelm[23] = 1;
    for (std::size_t k = 0; k < 3; ++k) putWord(80, ipmres + 1 + Int(k), k == 0 ? 4 : k == 1 ? 5 : -5);
  }
  // The stress records of element 1 as the stress routine stores them (NP in-plane points, two
  // layers of two levels, identity stress systems): sigma_x = a_j + b z at the Gauss levels.
  void stresses(Int np, Real b, Int ires, bool complexCase) {
    const Int nsp = 4 * np;
    std::vector<Real> pts(static_cast<std::size_t>(9 + (np == 4 ? 16 : 4 * 15) + 9 * nsp), 0.0);
    pts[0] = Real(pts.size()), pts[5] = Real(nsp);
    for (Int p = 0; p < nsp; ++p)
      for (int q = 0; q < 3; ++q) pts[pts.size() - static_cast<std::size_t>(9 * (nsp - p)) + 4 * q] = 1.0;
    stored[{"RDPOINTS", 1, 1}] = pts;
    const Int w = complexCase ? 10 : 5;
    std::vector<Real> rv(static_cast<std::size_t>(5 + w * nsp), 0.0);
    const Real centre[2] = {-0.003, 0.002}, h[2] = {0.004, 0.006};
    for (Int l = 0; l < 2; ++l)
      for (Int side = 0; side < 2; ++side)
        for (Int j = 1; j <= np; ++j) {
          const Int ipt = 2 * np * l + np * side + j;
          const Real z = centre[l] + (side == 0 ? -1 : 1) * h[l] / (2 * kS3);
          rv[static_cast<std::size_t>(5 + w * (ipt - 1))] = 1000.0 * Real(j) + b * z;
          if (complexCase) rv[static_cast<std::size_t>(6 + w * (ipt - 1))] = -2 * (1000.0 * Real(j) + b * z);
        }
    stored[{"RVSTRESS", ires, 1}] = rv;
  }
  Int run(Int eltyp, Int nlr, Int istor = 1, Int iprint = 0) {
    Int ierr = 9;
    (eltyp == 35 ? FSQU78 : FSCT78)(1, 1, iprint, istor, gelm.data(), Int(gelm.size()), nlr, ipmres, 5, ierr);
    return ierr;
  }
  std::vector<std::vector<Real>> captured(const std::string& name) {
    std::vector<std::vector<Real>> r;
    for (const auto& rec : prec74Capture.records)
      if (rec.name == name) r.push_back(rec.words);
    return r;
  }
  std::map<std::tuple<std::string, Int, Int>, std::vector<Real>> stored;
};

TEST_F(ShellSectionalForces, LinearLayerStressesIntegrateToForceAndMoment) {
  // Quadrilateral: record points 1..4 on the grid (xi first) sum in-plane stress points 1, 2, 4, 3;
  // triangle: points 1..3. Result case 4 real, 5 complex (imaginary part -2 times the real).
  const Real b = 4.0e9, t = 0.01;
  for (auto [eltyp, np, order] : {std::tuple<Int, Int, std::array<Int, 4>>{35, 4, {1, 2, 4, 3}}, {34, 3, {1, 2, 3, 0}}}) {
    SCOPED_TRACE(eltyp);
    resetPrec74Capture();
    stored.clear();
    layered(eltyp);
    stresses(np, b, 4, false);
    stresses(np, b, 5, true);
    ASSERT_EQ(run(eltyp, 3, 1, 2), 0);
    const auto f = captured("RVFORCES");
    ASSERT_EQ(f.size(), 2u);
    ASSERT_EQ(f[0].size(), static_cast<std::size_t>(5 + 7 * np));
    ASSERT_EQ(f[1].size(), static_cast<std::size_t>(5 + 14 * np));
    EXPECT_EQ(f[0][1], 4);
    EXPECT_EQ(f[0][3], 2);
    EXPECT_EQ(f[0][4], Real(eltyp));
    EXPECT_EQ(f[1][1], 5);
    for (Int p = 0; p < np; ++p) {
      const Real N = 1000.0 * Real(order[static_cast<std::size_t>(p)]) * t, M = b * t * t * t / 12;
      const Real* r = f[0].data() + 5 + 7 * p;
      EXPECT_NEAR(r[0], N, 1e-12 * N) << "Nxx of point " << p + 1;
      EXPECT_NEAR(r[5], M, 1e-10 * M) << "Mxy of point " << p + 1;
      EXPECT_NEAR(r[1], 0.0, 1e-12 * N);
      const Real* c = f[1].data() + 5 + 14 * p;
      EXPECT_NEAR(c[0], N, 1e-12 * N);
      EXPECT_NEAR(c[1], -2 * N, 1e-12 * N) << "imaginary Nxx";
      EXPECT_NEAR(c[11], -2 * M, 1e-10 * M) << "imaginary Mxy";
    }
    const auto points = captured("RDPOINTS");
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0][0], eltyp == 35 ? 61 : 51);
    EXPECT_EQ(points[0][1], 2);
    EXPECT_EQ(points[0][6], eltyp == 35 ? 10202 : 10203);
    EXPECT_TRUE(anyContains(printLines(), "    ECCX =   0.000E+00   ECCY =  0.000E+00"));
  }
}

TEST_F(ShellSectionalForces, UntracedSumsAreSrcs30sBitForBit) {
  // The force loop sums the layers itself while nothing is traced and through SRCS30 (which
  // traces from IPSW03 3 on) otherwise: the records must agree to the last bit, real and
  // complex cases, both shapes. The stresses are made uneven so that every word differs.
  for (Int eltyp : {Int{35}, Int{34}}) {
    SCOPED_TRACE(eltyp);
    std::vector<std::vector<Real>> forces[2];
    for (Int traced = 0; traced < 2; ++traced) {
      resetPrec74Capture();
      stored.clear();
      layered(eltyp);
      stresses(eltyp == 35 ? 4 : 3, 3.7e9, 4, false);
      stresses(eltyp == 35 ? 4 : 3, -1.3e9, 5, true);
      for (auto& [key, words] : stored)
        if (std::get<0>(key) == "RVSTRESS")
          for (std::size_t k = 5; k < words.size(); ++k) words[k] += 0.1 * std::sin(Real(k)) * (1000.0 + Real(k));
      safe.IPSW03() = traced == 1 ? 3 : 0;
      EXPECT_EQ(run(eltyp, 3), 0);
      safe.IPSW03() = 0;
      forces[traced] = captured("RVFORCES");
    }
    ASSERT_EQ(forces[0].size(), 2u);
    EXPECT_EQ(forces[0], forces[1]);
  }
}

// The force points' coordinates formed all at once (untraced) and one by one: the stored
// points record the same, bit for bit, on a curved element with a stress system of its own at
// every point, both shapes.
TEST_F(ShellSectionalForces, ForcePointsFormedTogetherAreThePointsOneByOne) {
  struct Restore {
    ~Restore() { shellPointsFormedTogether = true; }
  } restore;
  for (Int eltyp : {Int{35}, Int{34}}) {
    SCOPED_TRACE(eltyp);
    const Int np = eltyp == 35 ? 4 : 3, nsp = 4 * np;
    std::vector<std::vector<Real>> points[2];
    for (const bool together : {true, false}) {
      shellPointsFormedTogether = together;
      resetPrec74Capture();
      stored.clear();
      layered(eltyp);
      std::vector<std::array<Real, 3>> xyz;
      for (Int n = 0; n < (eltyp == 35 ? 8 : 6); ++n) {
        const Real x = 0.3 * Real(n) + 0.1, y = 0.7 * std::sin(Real(n));
        xyz.push_back({x, y, 0.15 * x * x - 0.1 * x * y + 0.05 * y});
      }
      nodes(xyz, 6);
      stresses(np, 2.0e9, 4, false);
      // Stress systems of their own: the normal (row 3) of point p tilted by p.
      std::vector<Real>& rd = stored[{"RDPOINTS", 1, 1}];
      for (Int p = 0; p < nsp; ++p) {
        Real* T = rd.data() + rd.size() - static_cast<std::size_t>(9 * (nsp - p));
        const Real a = 0.1 * Real(p + 1), c = std::cos(a), sn = std::sin(a);
        T[6] = sn * 0.6, T[7] = -sn * 0.8, T[8] = c;
      }
      ASSERT_EQ(run(eltyp, 1), 0);
      points[together ? 0 : 1] = captured("RDPOINTS");
    }
    ASSERT_EQ(points[0].size(), 1u);
    ASSERT_EQ(points[1].size(), 1u);
    ASSERT_EQ(points[0][0].size(), points[1][0].size());
    EXPECT_EQ(std::memcmp(points[0][0].data(), points[1][0].data(), points[1][0].size() * sizeof(Real)), 0);
    EXPECT_NE(points[1][0][10], 0.0) << "a point off the origin";
  }
}

TEST_F(ShellSectionalForces, ElementsWithoutForcesReturnAtOnce) {
  struct Case {
    const char* what;
    Int eltyp, istor, word, value;
    Int flag;
  };
  const Case cases[] = {
      {"a single-layer SCQS", 35, 1, 3, 28, 0},
      {"no stored stresses", 35, 0, 0, 0, 0},
      {"a node number 0", 35, 1, 6, 0, -2},
      {"a node beyond the table", 35, 1, 6, 99, -4},
      {"an LCTS with its own stress points", 34, 1, 20, 4, 2},
      {"stresses of other points than two levels a layer", 35, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resetPrec74Capture();
    stored.clear();
    layered(c.eltyp);
    if (c.word > 0) gelm[static_cast<std::size_t>(c.word - 1)] = Real(c.value);
    stresses(c.eltyp == 35 ? 4 : 3, 1.0, 4, false);
    if (c.word == 0 && c.istor == 1) stored[{"RDPOINTS", 1, 1}][5] = 12;
    EXPECT_EQ(run(c.eltyp, 1, c.istor), c.flag);
    EXPECT_TRUE(captured("RVFORCES").empty());
  }
  EXPECT_TRUE(anyContains(printLines(), "     Forces for non-default stress points is not implemented."));
}

TEST_F(ShellSectionalForces, NeutralPlanesAndLayerShares) {
  // Two equal plate layers at -d and +d: both planes in the middle, offsets -d and +d, kind -2;
  // a second call finds kind -2 and refuses.
  std::array<Real, 72> xl{};
  for (int n = 0; n < 8; ++n) xl[n + 8 * 8] = 1.0;
  const Real d = 0.003;
  std::vector<Real> arr(40, 0.0);
  std::vector<Int> iarr;
  for (int L = 0; L < 2; ++L) {
    const Int base = 20 * L;
    arr[static_cast<std::size_t>(base)] = kE, arr[static_cast<std::size_t>(base + 1)] = kE;  // block: E at words 1, 2
    arr[static_cast<std::size_t>(base + 9)] = 0.004;                                             // thickness
    arr[static_cast<std::size_t>(base + 10)] = L == 0 ? -d : d;                                  // eccentricity
    const std::vector<Int> w = {1, -1, 0, 0, base + 1, base + 6, 1, base + 10, -1, base + 11};
    iarr.insert(iarr.end(), w.begin(), w.end());
  }
  Real eccn[2] = {9, 9};
  Int ierr = 9;
  LCNX78(1, 8, 2, xl.data(), iarr.data(), arr.data(), eccn, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(eccn[0], 0.0);
  EXPECT_EQ(eccn[1], 0.0);
  EXPECT_EQ(arr[10], -d);
  EXPECT_EQ(arr[11], -d);
  EXPECT_EQ(arr[31], d);
  EXPECT_EQ(iarr[8], -2);
  LCNX78(1, 8, 2, xl.data(), iarr.data(), arr.data(), eccn, ierr);
  EXPECT_EQ(ierr, -3);
  // SRCS30: a layer of thickness h with -s and +s at its Gauss levels adds 2 s sqrt(3) h^2 / 12.
  const Real h = 0.02, s = 5.0e6;
  Real sum[7] = {};
  const Real sigp[10] = {-s, s, 0, 0, 0, 0, 0, 0, 0, 0}, offsets[2] = {0, 0};
  SRCS30(sum, sigp, h, offsets, 1, 1, 0, 0);
  EXPECT_NEAR(sum[0], 0.0, 1e-9);
  EXPECT_NEAR(sum[5], 2 * s * kS3 * h * h / 12, 1e-9 * s * h * h);
}

}  // namespace
}  // namespace pelmox::testing
