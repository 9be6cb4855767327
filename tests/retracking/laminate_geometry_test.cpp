// LaminateGeometry: the laminate of a layered curved shell (LCMX80, THIL78), the points and
// displacements of the shells (XYZ880, XYZ680, VECC30) and records read back from the results
// file (GREC74). Truth: offsets, shares, points and rigid-body moves by hand.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "elements/laminate_geometry.hpp"
#include "retracking/result_record_input.hpp"
#include "retracking/shell_point_geometry.hpp"
#include "stress_frame_fixture.hpp"

namespace pelmox::testing {
namespace {

using LaminateGeometry = SolidFixture;

// Eight nodes whose normal is n = (0, 0.6, 0.8), and a layer table: layer L's thickness at
// ARR word 10 L, its eccentricity at word 10 L + 1 (kind and values given), share at 10 L + 5.
struct Laminate {
  static constexpr Int nnod = 8;
  std::array<Real, 72> xlambi{};
  std::array<Real, 8> x{}, y{}, z{};
  std::vector<Int> iarr;
  std::vector<Real> arr = std::vector<Real>(60, 0.0);
  Laminate() {
    for (Int n = 0; n < nnod; ++n) {
      xlambi[n] = 1, xlambi[n + 8 * 4] = 0.8, xlambi[n + 8 * 7] = -0.6;  // x axis, y axis
      xlambi[n + 8 * 5] = 0.6, xlambi[n + 8 * 8] = 0.8;                   // the normal
      x[n] = Real(n), y[n] = 0.5 * Real(n), z[n] = 1.0;
    }
  }
  void layer(Real t, Int kind, std::vector<Real> ecc, Real share) {
    const Int L = Int(iarr.size()) / 10 + 1;
    arr[static_cast<std::size_t>(10 * L - 1)] = t;
    for (std::size_t k = 0; k < ecc.size(); ++k) arr[static_cast<std::size_t>(10 * L + k)] = ecc[k];
    arr[static_cast<std::size_t>(10 * L + 4)] = share;
    const std::vector<Int> d = {1, -1, 0, 0, 1, 10 * L + 5, 1, 10 * L, kind, 10 * L + 1};
    iarr.insert(iarr.end(), d.begin(), d.end());
  }
};

TEST_F(LaminateGeometry, MidSurfaceOffsetsAndThicknessShares) {
  // Layers of 0.004 (on the nodes) and 0.006 (eccentricity 0.002 along the normal): the
  // laminate runs from -0.002 to 0.002 + 0.003 = 0.005, its mid-surface 0.0015 above the nodes.
  struct Case {
    const char* what;
    Int kind2;
    std::vector<Real> ecc2;
    std::array<Real, 3> offset;
  };
  const Real n[3] = {0, 0.6, 0.8};
  const Case cases[] = {
      {"a value along the normal", -1, {0.002}, {0, 0.0015 * n[1], 0.0015 * n[2]}},
      // The vector (0.001, 0.0012, 0.0016): 0.002 along n plus 0.001 along x, half of it moves.
      {"one vector for all nodes", 3, {0.001, 0.0012, 0.0016}, {0.0005, 0.0015 * n[1], 0.0015 * n[2]}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Laminate l;
    l.layer(0.004, 0, {7.0}, 40);
    l.layer(0.006, c.kind2, c.ecc2, 60);
    std::array<Real, 8> t{}, xm{}, ym{}, zm{};
    std::array<Real, 24> ecc{};
    Int ierr = 9;
    LCMX80(501, 8, 2, l.x.data(), l.y.data(), l.z.data(), l.xlambi.data(), l.iarr.data(), l.arr.data(), t.data(),
           xm.data(), ym.data(), zm.data(), ecc.data(), ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(l.arr[10], 0.0) << "no eccentricity: its value is 0";
    for (Int k = 0; k < 8; ++k) {
      EXPECT_NEAR(t[k], 0.01, 1e-17);
      for (int j = 0; j < 3; ++j) EXPECT_NEAR(ecc[static_cast<std::size_t>(k + 8 * j)], c.offset[j], 1e-17) << k << " " << j;
      EXPECT_NEAR(xm[k], l.x[k] + c.offset[0], 1e-15);
      EXPECT_NEAR(ym[k], l.y[k] + c.offset[1], 1e-15);
      EXPECT_NEAR(zm[k], l.z[k] + c.offset[2], 1e-15);
    }
    std::array<Real, 2> share{-1, -1};
    THIL78(35, 2, l.iarr.data(), l.arr.data(), share.data(), ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(share[0], 40.0);
    EXPECT_EQ(share[1], 60.0);
    share = {-1, -1};
    THIL78(28, 2, l.iarr.data(), l.arr.data(), share.data(), ierr);
    EXPECT_EQ(share[0], -1.0) << "a single-layer type leaves the shares";
  }
  // An eccentricity kind of 1 in the first layer is refused with the layer's words.
  Laminate l;
  l.layer(0.004, 1, {0.0}, 40);
  std::array<Real, 8> t{}, xm{}, ym{}, zm{};
  std::array<Real, 24> ecc{};
  Int ierr = 9;
  LCMX80(501, 8, 1, l.x.data(), l.y.data(), l.z.data(), l.xlambi.data(), l.iarr.data(), l.arr.data(), t.data(),
         xm.data(), ym.data(), zm.data(), ecc.data(), ierr);
  EXPECT_EQ(ierr, -5);
  EXPECT_TRUE(anyContains(iwLines(), " *** ERROR RETURN FROM LCMX80"));
}

TEST_F(LaminateGeometry, PointsOfTheShellAndDisplacementsAtOffsets) {
  // XYZ880 at a node with ZE = 0 is the node; with ZE = 1 half its thickness along V3.
  const Real xg[8] = {0, 1, 2, 2.1, 2.2, 1.1, 0, -0.1}, yg[8] = {0, 0.1, 0, 1, 2, 2.1, 2, 1}, zg[8] = {0, 0.2, 0, 0.1, 0, 0.3, 0, 0.1};
  const Real th[8] = {0.1, 0.1, 0.1, 0.2, 0.2, 0.2, 0.1, 0.1}, v3[3] = {0, 0.6, 0.8};
  const Real xi[8] = {-1, 0, 1, 1, 1, 0, -1, -1}, et[8] = {-1, -1, -1, 0, 1, 1, 1, 0};
  for (int n = 0; n < 8; ++n) {
    Real X, Y, Z;
    XYZ880(X, Y, Z, xg, yg, zg, xi[n], et[n], 1.0, v3, th, 1, 0, 0);
    EXPECT_NEAR(X, xg[n], 1e-15) << n;
    EXPECT_NEAR(Y, yg[n] + 0.5 * th[n] * 0.6, 1e-15) << n;
    EXPECT_NEAR(Z, zg[n] + 0.5 * th[n] * 0.8, 1e-15) << n;
  }
  const Real l1[6] = {1, 0, 0, 0.5, 0, 0.5}, l2[6] = {0, 1, 0, 0.5, 0.5, 0};
  for (int n = 0; n < 6; ++n) {
    Real X, Y, Z;
    XYZ680(X, Y, Z, xg, yg, zg, l1[n], l2[n], 0.0, v3, th, 1, 0, 0);
    EXPECT_NEAR(X, xg[n], 1e-15) << n;
    EXPECT_NEAR(Y, yg[n], 1e-15) << n;
    EXPECT_NEAR(Z, zg[n], 1e-15) << n;
  }
  // VECC30: node k's point at e moves by u + theta x e (theta = (0.01, -0.02, 0.03)).
  std::vector<Real> v(48), out(48, -9.0);
  std::array<Real, 24> e{};
  for (int k = 0; k < 8; ++k) {
    const Real w[6] = {1.0 + k, 2.0, 3.0, 0.01, -0.02, 0.03};
    std::copy(w, w + 6, v.begin() + 6 * k);
    e[static_cast<std::size_t>(k)] = 0.1, e[static_cast<std::size_t>(k + 8)] = -0.2 * k, e[static_cast<std::size_t>(k + 16)] = 0.3;
  }
  Int ierr = 9;
  VECC30(out.data(), v.data(), e.data(), 48, 8, 0, 0, ierr);
  ASSERT_EQ(ierr, 0);
  for (int k = 0; k < 8; ++k) {
    const Real ex = 0.1, ey = -0.2 * k, ez = 0.3, t[3] = {0.01, -0.02, 0.03};
    const Real want[3] = {1.0 + k + t[1] * ez - t[2] * ey, 2.0 + t[2] * ex - t[0] * ez, 3.0 + t[0] * ey - t[1] * ex};
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(out[static_cast<std::size_t>(6 * k + j)], want[j], 1e-15);
    for (int j = 3; j < 6; ++j) EXPECT_EQ(out[static_cast<std::size_t>(6 * k + j)], v[static_cast<std::size_t>(6 * k + j)]);
  }
  std::vector<Real> untouched(48, -9.0);
  VECC30(untouched.data(), v.data(), e.data(), 48, 6, 0, 0, ierr);
  EXPECT_EQ(ierr, -3);
  for (Real x : untouched) EXPECT_EQ(x, -9.0);
}

// shellPointsAt forms each of up to four points with shellPointAt's operations: every word of
// X, Y, Z bit for bit the same, for quadrilaterals and triangles, every count of points, points of
// their own shape functions, thickness coordinates and normals; the words past the count stay.
TEST_F(LaminateGeometry, PointsTogetherAreThePointsOneByOne) {
  const Real xg[8] = {0, 1, 2, 2.1, 2.2, 1.1, 0, -0.1}, yg[8] = {0, 0.1, 0, 1, 2, 2.1, 2, 1};
  const Real zg[8] = {0, 0.2, 0, 0.1, 0, 0.3, 0, 0.1}, th[8] = {0.1, 0.13, 0.1, 0.2, 0.21, 0.2, 0.1, 0.17};
  const Real g = 1 / std::sqrt(3.0);
  const Real s1[4] = {-g, g, 0.3, -0.7}, s2[4] = {-g, 0.1, g, 0.2};       // quadrilateral points
  const Real l1[4] = {1.0 / 6, 2.0 / 3, 0.2, 0.45}, l2[4] = {1.0 / 6, 1.0 / 6, 0.7, 0.1};  // triangle points
  const Real ze[4] = {-0.7886751345948129, 0.2113248654051871, -1.0 / 3, 0.97};
  const Real v3[4][3] = {{0, 0.6, 0.8}, {0.1, -0.2, 0.9746794344808963}, {-0.3, 0.0, 0.9539392014169456}, {0, 0, 1}};
  for (const Int nnod : {8, 6}) {
    std::array<std::array<Real, 8>, 4> shapes{};
    for (std::size_t k = 0; k < 4; ++k) {
      if (nnod == 8) quadShapeAt(s1[k], s2[k], shapes[k].data());
      else triangleShapeAt(l1[k], l2[k], shapes[k].data());
    }
    for (Int count = 1; count <= kShellPointsTogether; ++count) {
      SCOPED_TRACE("NNOD " + std::to_string(nnod) + ", " + std::to_string(count) + " points");
      const Real* n[4] = {shapes[0].data(), shapes[1].data(), shapes[2].data(), shapes[3].data()};
      const Real* v[4] = {v3[0], v3[1], v3[2], v3[3]};
      Real X[5], Y[5], Z[5];
      std::fill(X, X + 5, -9.0), std::fill(Y, Y + 5, -9.0), std::fill(Z, Z + 5, -9.0);
      shellPointsAt(count, nnod, n, xg, yg, zg, ze, v, th, X, Y, Z);
      for (Int k = 0; k < 5; ++k) {
        Real x = -9.0, y = -9.0, z = -9.0;
        if (k < count) shellPointAt(x, y, z, nnod, n[k], xg, yg, zg, ze[k], v[k], th, 1, 0);
        EXPECT_EQ(std::memcmp(&X[k], &x, sizeof x), 0) << "point " << k << ": " << X[k] << " " << x;
        EXPECT_EQ(std::memcmp(&Y[k], &y, sizeof y), 0) << "point " << k << ": " << Y[k] << " " << y;
        EXPECT_EQ(std::memcmp(&Z[k], &z, sizeof z), 0) << "point " << k << ": " << Z[k] << " " << z;
      }
    }
  }
}

TEST_F(LaminateGeometry, StoredRecordReadBackAndAMissingOneRefused) {
  ASSERT_NO_FATAL_FAILURE(rvstressTable());
  std::vector<Real> rec(250);
  for (std::size_t k = 0; k < rec.size(); ++k) rec[k] = 0.5 * Real(k);
  rec[0] = 250, rec[1] = 3, rec[2] = 7;
  const Int ref[2] = {3, 7};
  Int ierr = 9;
  PREC74("RVSTRESS", ref, 2, rec.data(), 250, ierr);
  ASSERT_EQ(ierr, 0);
  std::vector<Real> back(250, -1.0);
  GREC74("RVSTRESS", ref, 2, back.data(), 250, ierr);
  ASSERT_EQ(ierr, 0);
  for (std::size_t k = 0; k < rec.size(); ++k) EXPECT_EQ(back[k], rec[k]) << "word " << k + 1;
  // Not on the file (7305 past the pointer table, 7306 never written): refused, never stale.
  for (const std::array<Int, 2> missing : {std::array<Int, 2>{3, 8}, std::array<Int, 2>{30, 7}}) {
    std::fill(back.begin(), back.end(), 5.0);
    GREC74("RVSTRESS", missing.data(), 2, back.data(), 10, ierr);
    EXPECT_EQ(ierr, -2) << missing[0] << " " << missing[1];
    EXPECT_EQ(back[3], 0.0);
  }
  EXPECT_TRUE(anyContains(iwLines(), " *** ERROR RETURN FROM GREC74"));
}

}  // namespace
}  // namespace pelmox::testing
