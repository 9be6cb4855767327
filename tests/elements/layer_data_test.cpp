// Tests of the layer data of layered curved shells (the GSLAYER list, its plate and stiffener
// layers with their eccentricities, thicknesses and materials) and of the nodal axes of the
// 8-node curved quadrilateral along whose normals the layers are stacked.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "element_test_support.hpp"
#include "elements/curved_triangle_axes.hpp"
#include "elements/layer_data.hpp"
#include "elements/loop_lookup_caches.hpp"

namespace pelmox::testing {
namespace {

constexpr double kE = 2.1e11, kNu = 0.3;

class LayerData : public BeamKernel {
 protected:
  static void add(Int refty, Int refno, Int idtype, std::vector<double> words) {
    PropertyRecord r;
    r.IREFTY = refty, r.IREFNO = refno, r.IDTYPE = idtype, r.words = std::move(words);
    propertyIndex.add(r);
  }
  // BNTRCOS 1 (reference direction X), MISOSEL 1, GELTH 1..3 of 2, 3, 5, GECC 1 (-2), GECCEN 2.
  static void records() {
    add(10, 1, 40, {1, 1, 0, 0, 0, 1, 0, 0, 0, 1});
    add(1, 1, 18, {1, kE, kNu, 7850, 0.5, 1.2e-5});
    for (int k = 1; k <= 3; ++k) add(6, k, 9, {double(k), double(k == 1 ? 2 : k == 2 ? 3 : 5)});
    add(7, 1, 108, {1, 1, -2});
    add(7, 2, 55, {2, 0.1, 0.2, 0.3});
  }
  // GSLPLATE LAYNO: material 1, SHEAR, one eccentricity reference ECC, thickness GEO, angle 0.
  static void plate(Int layno, double shear, double necc, double ecc, double geo) {
    add(14, layno, 105, {double(layno), 1, shear, necc, ecc, 1, geo, 0});
  }
  static std::vector<double> gelm(double layers) {
    std::vector<double> g(30, 0.0);
    g[0] = 501, g[1] = 1, g[2] = 35, g[20] = layers, g[23] = 1;
    return g;
  }
  struct Result {
    Int ierr = 9, nlay = 0, inext = 0, next = 0;
    std::vector<Int> iarr = std::vector<Int>(100, -9);
    std::vector<double> arr = std::vector<double>(1000, -9.0);
  };
  static Result run(double layers, Int narr = 1000, Int istres = 0) {
    Result r;
    const auto g = gelm(layers);
    LCIN80(1, g.data(), 30, r.iarr.data(), 100, r.inext, r.arr.data(), narr, r.next, r.nlay, istres, r.ierr);
    return r;
  }
};

// Three plate layers of 2, 3, 5: their shares, the plate matrix of a layer with shear factor
// 1.5, the isotropic record kept whole for shear factors 0 and 1.2, and the three eccentricity
// kinds (a GECC value, one GECCEN vector for all eight nodes, none).
TEST_F(LayerData, PlateLayersOfAStack) {
  records();
  plate(1, 1.5, 1, 1, 1);
  plate(2, 0.0, 1, 2, 2);
  plate(3, 1.2, 0, 0, 3);
  add(13, 4, 104, {4, 3, 1, 2, 3});
  const Result r = run(4);
  ASSERT_EQ(r.ierr, 0);
  EXPECT_EQ(r.nlay, 3);
  EXPECT_EQ(r.inext, 31);
  EXPECT_EQ(r.next, 181);
  const double shares[3] = {20, 30, 50};
  const Int kinds[3] = {-1, 3, 0}, anistr[3] = {0, -1, -1};
  for (int l = 0; l < 3; ++l) {
    SCOPED_TRACE(l + 1);
    const Int* d = r.iarr.data() + 10 * l;
    const double* b = r.arr.data() + 60 * l;
    const Int base = 60 * l;
    const std::vector<Int> expected = {1, anistr[l], 0, 0, base + 1, base + 7, 1, base + 28, kinds[l], base + 36};
    EXPECT_EQ(std::vector<Int>(d, d + 10), expected);
    EXPECT_NEAR(b[6], shares[l], 1e-12);
    EXPECT_EQ(b[27], shares[l] / 10);
    EXPECT_EQ(r.arr[static_cast<std::size_t>(180 + l)], l + 1);  // the layer numbers behind the blocks
  }
  // Layer 1: the plate matrix in its own axes, E and the reference direction in ELMAIN.
  const double c = kE / (1 - kNu * kNu), g = (1 - kNu) * c / 2;
  const double* eli = r.arr.data() + 6;
  EXPECT_EQ(std::vector<double>(r.arr.begin(), r.arr.begin() + 6), (std::vector<double>{kE, 1, 0, 0, 7850, 1}));
  EXPECT_NEAR(eli[2], c, 1e-12 * c);
  EXPECT_NEAR(eli[4], c, 1e-12 * c);
  EXPECT_NEAR(eli[3], kNu * c, 1e-12 * c);
  EXPECT_NEAR(eli[7], g, 1e-12 * c);
  EXPECT_NEAR(eli[11], g / 1.5, 1e-12 * c);
  EXPECT_NEAR(eli[16], g / 1.5, 1e-12 * c);
  EXPECT_EQ(eli[19], 1.2e-5);
  EXPECT_EQ(r.arr[35], -2);
  // Layers 2 and 3: the MISOSEL record whole; layer 2's vector at all eight nodes.
  EXPECT_EQ(std::vector<double>(r.arr.begin() + 60, r.arr.begin() + 66),
            (std::vector<double>{1, kE, kNu, 7850, 0.5, 1.2e-5}));
  for (int n = 0; n < 8; ++n)
    EXPECT_EQ(std::vector<double>(r.arr.begin() + 95 + 3 * n, r.arr.begin() + 98 + 3 * n),
              (std::vector<double>{0.1, 0.2, 0.3}));
  EXPECT_FALSE(anyContains(printLines(), "layers without eccentricities."));
}

// A stiffener of widths 10 and 12 on a spacing of 500 is smeared by their mean over the
// spacing, with the GBARM warning; in stress recovery it is not smeared.
TEST_F(LayerData, StiffenerSmearedOverItsSpacing) {
  records();
  add(9, 1, 16, {1, 40, 10, 12});
  add(15, 1, 107, {1, 0, 1, 0, 500});
  add(14, 1, 106, {1, 1, 0, 1, 1, 1, 1, 1, 0});
  add(13, 1, 104, {1, 1, 1});
  for (Int istres : {0, 1}) {
    SCOPED_TRACE(istres);
    const Result r = run(1, 1000, istres);
    ASSERT_EQ(r.ierr, 0);
    const double f = istres == 1 ? 1.0 : 11.0 / 500;
    EXPECT_EQ(r.iarr[0], 2);
    EXPECT_EQ(r.arr[27], 40);
    EXPECT_NEAR(r.arr[6 + 2], kE * f, 1e-12 * kE);
    EXPECT_NEAR(r.arr[6 + 16], kE * f * 0.5 / 1.2, 1e-12 * kE);
    EXPECT_EQ(r.arr[6 + 18], 0.0);  // no smeared mass in the second DFACT
  }
  EXPECT_TRUE(anyContains(printLines(), "     unallowed section data in GBARM record."));
  EXPECT_TRUE(anyContains(printLines(), "     Average is used."));
}

// Layer data that cannot make a stack: the flag, the lines, nothing reported as good.
TEST_F(LayerData, LayerDataThatCannotMakeAStack) {
  records();
  plate(1, 0, 0, 0, 1);
  plate(2, 0, 0, 0, 1);
  plate(5, 0, 9, 0, 1);                                   // nine eccentricity references
  add(14, 6, 105, {6, 1, 0, 0, 0, 2, 1, 0});              // two geometry references
  add(14, 7, 105, {7, 1, 0, 0, 0, 1, 0, 0});              // no geometry reference
  add(6, 9, 9, {9, 0.0});
  add(14, 8, 105, {8, 1, 0, 0, 0, 1, 9, 0});              // a thickness of 0
  add(14, 10, 106, {10, 1, 0, 0, 0, 1, 1, 1, 0});         // a stiffener whose section is a GELTH
  add(13, 1, 104, {1, 2, 1, 2});
  add(13, 2, 104, {2, 1, 5});
  add(13, 3, 104, {3, 0});
  add(13, 4, 104, {4, 1, 6});
  add(13, 5, 104, {5, 1, 7});
  add(13, 6, 104, {6, 1, 8});
  add(13, 7, 104, {7, 1, 10});
  struct Case {
    double layers;
    Int narr, expected;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {1, 1000, 1, {"     There are  2 layers without eccentricities.",
                    "     Stresses, forces and temperature load will be wrong for this element."}},
      {1, 61 * 2 + 30, -5, {}},
      {2, 1000, -2, {" *** ERROR in Input Interface File for element    501 layer no.  1",
                     "     no. of eccentricity referencies is wrong in GSLPLATE record.",
                     "     The number is negative or greater than the number of nodes."}},
      {3, 1000, -4, {"     GSLAYER for layer specification has no layers."}},
      {4, 1000, -2, {"     no. of geometry referencies is wrong in GSLPLATE record.",
                     "     all nodes of the element must have the same thickness."}},
      {5, 1000, -2, {"     Geometry reference was not found in GSLPLATE record."}},
      {6, 1000, -7, {}},
      {7, 1000, -2, {"     GBARM record for stiffener section was not found."}},
      {9, 1000, -4, {"     GSLAYER for layer specification was not found.", "     Reference number in GELREF1 =       9"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layers);
    const Result r = run(c.layers, c.narr);
    EXPECT_EQ(r.ierr, c.expected);
    for (const std::string& line : c.lines) EXPECT_TRUE(anyContains(printLines(), line)) << line;
    if (c.expected < 0) { EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR RETURN FROM LCIN80")); }
  }
}

// While the element loop keeps its lookups, a clean plate stack comes back word for word as a
// call without the caches gives it (the blocks, the layer list and the material work words), for
// every element naming it; stacks whose calls write lines (a stiffener's GBARM note, the
// eccentricity warning) or that the buffer cannot hold are formed and reported every time.
TEST_F(LayerData, StacksKeptWhileTheElementLoopRuns) {
  records();
  plate(1, 1.5, 1, 1, 1);
  plate(2, 0.0, 1, 2, 2);
  plate(3, 1.2, 0, 0, 3);
  plate(4, 0, 0, 0, 1);
  add(9, 1, 16, {1, 40, 10, 12});
  add(15, 1, 107, {1, 0, 1, 0, 500});
  add(14, 5, 106, {5, 1, 0, 1, 1, 1, 1, 1, 0});
  add(13, 4, 104, {4, 3, 1, 2, 3});
  add(13, 5, 104, {5, 1, 5});
  add(13, 6, 104, {6, 2, 4, 4});
  const Result plain[3] = {run(4), run(5), run(6)};
  const auto notes = [&] {
    Int n = 0;
    for (const std::string& l : printLines())
      n += l.find("unallowed section data in GBARM record.") != std::string::npos ||
           l.find("There are  2 layers without eccentricities.") != std::string::npos;
    return n;
  };
  const Int notesBefore = notes();
  ASSERT_EQ(notesBefore, 2);
  {
    const LoopLookupCacheScope loop;
    struct Case {
      double layers;
      std::size_t kept;  // stacks kept after the calls
      Int notes;         // notes written by the two calls
    };
    const Case cases[] = {{4, 1, 0}, {5, 1, 2}, {6, 1, 2}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.layers);
      const Int before = notes();
      for (int call = 0; call < 2; ++call) {
        const Result r = run(c.layers);
        const Result& p = plain[static_cast<int>(c.layers) - 4];
        EXPECT_EQ(r.ierr, p.ierr);
        EXPECT_EQ(r.nlay, p.nlay);
        EXPECT_EQ(r.inext, p.inext);
        EXPECT_EQ(r.next, p.next);
        EXPECT_EQ(r.iarr, p.iarr);
        EXPECT_EQ(r.arr, p.arr);
      }
      EXPECT_EQ(loopLookupCaches.layers.size(), c.kept);
      EXPECT_EQ(notes() - before, c.notes);
    }
    // A buffer too small for the kept stack: refused as without the caches.
    EXPECT_EQ(run(4, 61 * 3 + 30).ierr, -5);
  }
  EXPECT_TRUE(loopLookupCaches.layers.empty());
}

// The nodal axes of a flat square 8-node element in the xy-plane: e1 along X, e3 along Z at
// every node; a tilted one keeps its plane's normal; nodes on one line have none.
TEST_F(LayerGeometry, QuadrilateralNodeAxes) {
  const double xs[8] = {0, 1, 2, 2, 2, 1, 0, 0}, ys[8] = {0, 0, 0, 1, 2, 2, 2, 1};
  const double zs[8] = {};
  std::vector<double> xlambi(72, 0.0);
  Int ierr = 9;
  LAMQ30(xs, ys, zs, 0.0, xlambi.data(), 3, 6, 0, ierr);
  ASSERT_EQ(ierr, 0);
  for (int k = 1; k <= 8; ++k)
    for (int col = 1; col <= 9; ++col)
      EXPECT_NEAR(xlambi[(k - 1) + 8 * (col - 1)], col % 4 == 1 ? 1.0 : 0.0, 1e-14) << k;
  // The same square turned about X by 30 degrees: the normal (0, -sin, cos) at every node.
  const double s = 0.5, co = std::sqrt(3.0) / 2;
  double yt[8], zt[8];
  for (int k = 0; k < 8; ++k) yt[k] = co * ys[k], zt[k] = s * ys[k];
  LAMQ30(xs, yt, zt, 0.0, xlambi.data(), 3, 6, 0, ierr);
  ASSERT_EQ(ierr, 0);
  for (int k = 0; k < 8; ++k) {
    EXPECT_NEAR(xlambi[k + 8 * 2], 0.0, 1e-14);  // columns 3, 6, 9: the normal
    EXPECT_NEAR(xlambi[k + 8 * 5], -s, 1e-14);
    EXPECT_NEAR(xlambi[k + 8 * 8], co, 1e-14);
  }
  const double flat[8] = {};
  LAMQ30(xs, flat, zs, 0.0, xlambi.data(), 3, 6, 0, ierr);
  EXPECT_EQ(ierr, -2);
}

// The axes of a run of parallelograms, each against its closed form: e1 along the first side,
// e3 the normal of the plane, e2 = e3 x e1 at every node. Neighbours in the run differ in one of
// XG, YG, ZG only, and an element comes back after others and right after itself: the axes
// kept from the last call may serve only a call with the same coordinates. A traced call of the
// same element still forms and traces its axes, and the triangle's axes are kept apart.
TEST_F(LayerGeometry, RepeatedNodeAxesFollowTheirCoordinates) {
  using V = std::array<double, 3>;
  struct Case {
    const char* name;
    V a, b;  // the sides from node 1 to node 3 and from node 1 to node 7
  };
  const Case cases[] = {
      {"square in the xy-plane", {2, 0, 0}, {0, 2, 0}},
      {"first side rising: ZG only differs", {2, 0, 1}, {0, 2, 0}},
      {"first side turned in y: YG only differs", {2, 1, 1}, {0, 2, 0}},
      {"first side longer: XG only differs", {3, 1, 1}, {0, 2, 0}},
      {"the square again", {2, 0, 0}, {0, 2, 0}},
      {"the square right after itself", {2, 0, 0}, {0, 2, 0}},
      {"second side tilted: YG and ZG differ", {2, 0, 0}, {0, 1, 1}},
  };
  auto cross = [](const V& u, const V& v) {
    return V{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  };
  auto unit = [](V u) {
    const double n = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    for (double& x : u) x /= n;
    return u;
  };
  // The nodes at the natural coordinates of the node table, round the element from (-1, -1).
  const double xi[8] = {-1, 0, 1, 1, 1, 0, -1, -1}, et[8] = {-1, -1, -1, 0, 1, 1, 1, 0};
  std::vector<double> xlambi(72, 0.0);
  double xg[8], yg[8], zg[8];
  for (const Case& c : cases) {
    for (int k = 0; k < 8; ++k) {
      const double u = 0.5 * (xi[k] + 1), v = 0.5 * (et[k] + 1);
      xg[k] = 1 + u * c.a[0] + v * c.b[0], yg[k] = 2 + u * c.a[1] + v * c.b[1], zg[k] = u * c.a[2] + v * c.b[2];
    }
    const V e1 = unit(c.a), e3 = unit(cross(c.a, c.b)), e2 = cross(e3, e1);
    Int ierr = 9;
    LAMQ30(xg, yg, zg, 0.0, xlambi.data(), 3, 6, 0, ierr);
    ASSERT_EQ(ierr, 0) << c.name;
    for (int k = 0; k < 8; ++k)
      for (int r = 0; r < 3; ++r) {  // XLAMBI(k, r, axis): component r of the axis
        EXPECT_NEAR(xlambi[k + 8 * (3 * r)], e1[r], 1e-14) << c.name << ", node " << k + 1;
        EXPECT_NEAR(xlambi[k + 8 * (3 * r + 1)], e2[r], 1e-14) << c.name << ", node " << k + 1;
        EXPECT_NEAR(xlambi[k + 8 * (3 * r + 2)], e3[r], 1e-14) << c.name << ", node " << k + 1;
      }
  }
  // The last element once more, traced: its axes are formed again, with the trace.
  const std::vector<double> kept = xlambi;
  const std::size_t before = iwLines().size();
  Int ierr = 9;
  LAMQ30(xg, yg, zg, 0.0, xlambi.data(), 3, kIwUnit, 5, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(xlambi, kept);
  const std::vector<std::string> lines = iwLines();
  ASSERT_GT(lines.size(), before);
  EXPECT_EQ(lines[before], " ENTERING LAMQ30");
  // Triangles keep their own: a flat triangle's first tangent is r1 - r3 at every node, whatever
  // quadrilateral came between.
  const double tx[6] = {4, 0, 0, 2, 0, 2}, ty[6] = {0, 4, 0, 2, 2, 0};
  for (const double z1 : {0.0, 4.0, 0.0}) {
    const double tz[6] = {z1, 0, 0, 0.5 * z1, 0, 0.5 * z1};
    std::vector<double> t(54, 0.0);
    LAMT30(tx, ty, tz, 0.0, t.data(), 4, 6, 0, ierr);
    ASSERT_EQ(ierr, 0);
    const V e1 = unit({4, 0, z1});
    for (int k = 0; k < 6; ++k)
      for (int r = 0; r < 3; ++r) EXPECT_NEAR(t[k + 6 * (3 * r)], e1[r], 1e-14) << "triangle z1 " << z1 << ", node " << k + 1;
    LAMQ30(xg, yg, zg, 0.0, xlambi.data(), 3, 6, 0, ierr);
    EXPECT_EQ(xlambi, kept);
  }
}


// Node 1's normal alone: against the whole axes of LAMQ30 / LAMT30 for the same call and the
// same table given, bit for bit, with the same IERR and the same lines on IW, for curved elements, traced calls, a
// direction code and shapes whose check fails at a node past node 1 (node 1 regular: its two
// sides span the plane). Each case runs the normal before and after the whole axes, so that it is
// seen both formed afresh and served from the axes kept. A tilted flat square's normal is
// (0, -sin 30, cos 30) in closed form.
TEST_F(LayerGeometry, NodeOneNormalAsTheWholeAxes) {
  struct Case {
    const char* name;
    bool quad;
    double ang;
    Int ipswin;
    std::array<double, 8> x, y, z;
  };
  const double s = 0.5, co = std::sqrt(3.0) / 2;
  const Case cases[] = {
      {"tilted flat square", true, 0, 0, {0, 1, 2, 2, 2, 1, 0, 0}, {0, 0, 0, co, 2 * co, 2 * co, 2 * co, co},
       {0, 0, 0, s, 2 * s, 2 * s, 2 * s, s}},
      {"curved quadrilateral", true, 0, 0, {0, 1, 2, 2.1, 2, 1, 0, -0.1}, {0, 0.1, 0, 1, 2, 2.2, 2, 1},
       {0, 0.3, 0.8, 0.9, 1.1, 0.5, 0.2, 0.1}},
      {"curved quadrilateral, traced", true, 0, 5, {0, 1, 2, 2.1, 2, 1, 0, -0.1}, {0, 0.1, 0, 1, 2, 2.2, 2, 1},
       {0, 0.3, 0.8, 0.9, 1.1, 0.5, 0.2, 0.1}},
      {"curved quadrilateral, direction code 2", true, 2, 0, {0, 1, 2, 2.1, 2, 1, 0, -0.1},
       {0, 0.1, 0, 1, 2, 2.2, 2, 1}, {0, 0.3, 0.8, 0.9, 1.1, 0.5, 0.2, 0.1}},
      {"quadrilateral with nodes 3 to 5 at one point", true, 0, 0, {0, 1, 2, 2, 2, 1, 0, 0},
       {0, 0, 1, 1, 1, 1.5, 2, 1}, {0, 0, 0, 0, 0, 0, 0, 0}},
      {"the same, traced", true, 0, 5, {0, 1, 2, 2, 2, 1, 0, 0}, {0, 0, 1, 1, 1, 1.5, 2, 1}, {0, 0, 0, 0, 0, 0, 0, 0}},
      {"curved triangle", false, 0, 0, {4, 0, 0, 2, 0, 2.1}, {0, 4, 0, 2.2, 2, 0}, {1, 0, 0, 0.8, 0.2, 0.6}},
      {"curved triangle, traced", false, 0, 5, {4, 0, 0, 2, 0, 2.1}, {0, 4, 0, 2.2, 2, 0}, {1, 0, 0, 0.8, 0.2, 0.6}},
      {"triangle with nodes 2, 3 and 5 at one point", false, 0, 0, {4, 0, 0, 2, 0, 2}, {0, 0, 0, 0, 0, 0},
       {0, 4, 4, 2, 4, 2}},
  };
  auto call = [&](const Case& c, bool whole, std::vector<double>& out, Int& ierr) {
    const std::size_t before = iwLines().size();
    ierr = 9;
    if (whole && c.quad) LAMQ30(c.x.data(), c.y.data(), c.z.data(), c.ang, out.data(), 3, kIwUnit, c.ipswin, ierr);
    if (whole && !c.quad) LAMT30(c.x.data(), c.y.data(), c.z.data(), c.ang, out.data(), 3, kIwUnit, c.ipswin, ierr);
    if (!whole && c.quad) LAMQ30NodeOneNormal(c.x.data(), c.y.data(), c.z.data(), c.ang, out.data(), 3, kIwUnit, c.ipswin, ierr);
    if (!whole && !c.quad) LAMT30NodeOneNormal(c.x.data(), c.y.data(), c.z.data(), c.ang, out.data(), 3, kIwUnit, c.ipswin, ierr);
    const std::vector<std::string> lines = iwLines();
    return std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(before), lines.end());
  };
  for (const Case& c : cases) {
    const int nnod = c.quad ? 8 : 6;
    std::vector<double> axes(72, -7.0), fresh(72, -7.0), kept(72, -7.0);
    Int ierrAxes = 0, ierrFresh = 0, ierrKept = 0;
    const auto linesFresh = call(c, false, fresh, ierrFresh);
    const auto linesAxes = call(c, true, axes, ierrAxes);
    const auto linesKept = call(c, false, kept, ierrKept);
    EXPECT_EQ(ierrFresh, ierrAxes) << c.name;
    EXPECT_EQ(ierrKept, ierrAxes) << c.name;
    EXPECT_EQ(linesFresh, linesAxes) << c.name;
    EXPECT_EQ(linesKept, linesAxes) << c.name;
    if (c.ipswin >= 5) { EXPECT_FALSE(linesAxes.empty()) << c.name; }
    if (ierrAxes != 0) {
      EXPECT_EQ(ierrAxes, -2) << c.name;
      continue;
    }
    for (int r = 0; r < 3; ++r) {
      const auto at = static_cast<std::size_t>((3 * r + 2) * nnod);
      EXPECT_EQ(fresh[at], axes[at]) << c.name << ", component " << r + 1;
      EXPECT_EQ(kept[at], axes[at]) << c.name << ", component " << r + 1;
    }
  }
  // The closed form of the tilted square, and the failures past node 1 really fail.
  std::vector<double> normal(72, 0.0);
  Int ierr = 9;
  call(cases[0], false, normal, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_NEAR(normal[2 * 8], 0.0, 1e-14);
  EXPECT_NEAR(normal[5 * 8], -s, 1e-14);
  EXPECT_NEAR(normal[8 * 8], co, 1e-14);
  for (const std::size_t k : {4u, 5u, 8u}) {
    const auto lines = call(cases[k], false, normal, ierr);
    EXPECT_EQ(ierr, -2) << cases[k].name;
    EXPECT_TRUE(anyEquals(lines, cases[k].quad ? " *** ERROR RETURN FROM LAMQ30" : " *** ERROR RETURN FROM LAMT30"))
        << cases[k].name;
  }
}

}  // namespace
}  // namespace pelmox::testing
