// Tests of the one-pass assembly of the dipole and source matrices A and B of a whole hull:
// with MAXSUB 7 (several row and column partitions) the stored A and B equal, bit for bit, those
// of HMTR80/HMQU80 called element by element and, without images, the dense matrices of a
// plain loop that adds the panel integrals (DIPSO3, DSQREG, DSQVER) panel by panel; also when
// only one column strip is held at a time, so that strips leave and come back.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "added_mass_driver.hpp"
#include "control/line_helpers.hpp"
#include "loads/panel_integrals.hpp"

namespace pelmox::testing {
namespace {

struct HullCase {
  const char* name;
  bool triangles;    // every box face cut into triangles
  bool mixed;        // every other quadrilateral split into two triangles
  bool plane;        // the half box x >= 0 with the symmetry plane x = 0
  std::size_t strip; // words of the strips held per matrix
};

void PrintTo(const HullCase& c, std::ostream* os) { *os << c.name; }

class AddedMassHullPass : public AddedMassDriver,
                          public ::testing::WithParamInterface<HullCase> {};

PanelMesh hullMesh(const HullCase& c) {
  PanelMesh mesh = boxMesh(2, 3, 1, 3, c.triangles, {-1, -1, -5});
  if (c.plane) mesh = subMesh(mesh, [](const Point& p) { return p[0] >= -1e-12; });
  if (c.mixed) {
    std::vector<std::vector<Int>> panels;
    for (std::size_t e = 0; e < mesh.panels.size(); ++e) {
      const auto& p = mesh.panels[e];
      if (e % 2 == 0) {
        panels.push_back({p[0], p[1], p[2]});
        panels.push_back({p[0], p[2], p[3]});
      } else {
        panels.push_back(p);
      }
    }
    mesh.panels = panels;
  }
  return mesh;
}

// A and B (NIG square) of MESH without images: every panel at every node, its integrals added
// into the columns of its vertices' nodes.
void plainLoop(const PanelMesh& mesh, Real wlev, Dense& A, Dense& B) {
  const Int n = static_cast<Int>(mesh.nodes.size());
  A = B = Dense{n, n, std::vector<Real>(static_cast<std::size_t>(n * n))};
  for (std::size_t e = 0; e < mesh.panels.size(); ++e) {
    const auto& panel = mesh.panels[e];
    const std::vector<Real> xq = mesh.layout(e);
    for (Int j = 0; j < n; ++j) {
      const auto& p = mesh.nodes[static_cast<std::size_t>(j)];
      Real sour[4] = {}, dip[4] = {};
      if (panel.size() == 3) {
        Int ierr = 0;
        DIPSO3(p.data(), xq.data(), dip, sour, wlev, safe.IW(), ierr);
        ASSERT_GE(ierr, 0);
      } else {
        int vertex = 0;
        for (int k = 0; k < 4; ++k)
          if (panel[static_cast<std::size_t>(k)] == j + 1) vertex = k + 1;
        if (vertex > 0) {
          Real s1[4], d1[4];
          DSQVER(xq.data(), vertex, sour, dip);
          DSQREG(xq.data(), p.data(), wlev, s1, d1, 1);
          for (int k = 0; k < 4; ++k) sour[k] += s1[k], dip[k] += d1[k];
        } else {
          DSQREG(xq.data(), p.data(), wlev, sour, dip, 0);
        }
      }
      for (std::size_t k = 0; k < panel.size(); ++k) {
        A(j, panel[k] - 1) += dip[k];
        B(j, panel[k] - 1) += sour[k];
      }
    }
  }
}

TEST_P(AddedMassHullPass, EqualsElementCallsAndThePlainLoop) {
  const HullCase& c = GetParam();
  safe.MAXSUB() = 7;
  const PanelMesh mesh = hullMesh(c);
  layOut(mesh, HydmCard{0, 1, c.plane ? 1 : 0, 0.0});
  const Int nig = static_cast<Int>(mesh.nodes.size()), ncase = c.plane ? 2 : 1;
  const Int ixy[2] = {c.plane ? 1 : 0, 0};
  const Real rxy[2] = {0, 0};
  Int t1 = 0, nrp = 0, f = 0;
  HMAL80(nig, ncase, 41, t1, nrp, f);
  ASSERT_EQ(f, 0);
  ASSERT_GE(nrp, 4) << "the hull must span several partitions";
  const Int ia = newMatrix(t1, t1), ib = newMatrix(t1, t1);
  const Int ea = newMatrix(t1, t1), eb = newMatrix(t1, t1);
  std::vector<Int> want;
  for (const auto& p : mesh.panels) want.push_back(static_cast<Int>(p.size()));
  Int failed = 0;
  hullDipoleSourceMatrices(1, want, 41, ia, ib, ixy, rxy, failed, f, c.strip);
  ASSERT_EQ(f, 0);
  EXPECT_EQ(failed, 0);
  for (Int e = 1; e <= static_cast<Int>(want.size()); ++e) {
    if (want[static_cast<std::size_t>(e - 1)] == 3)
      HMTR80(1, e, 41, ea, eb, ixy, rxy, f);
    else
      HMQU80(1, e, 41, ea, eb, ixy, rxy, f);
    ASSERT_EQ(f, 0) << "element " << e;
  }
  const Int n = nig * ncase;
  const Dense A = dense(ia, n, n), B = dense(ib, n, n);
  EXPECT_EQ(A.v, dense(ea, n, n).v);
  EXPECT_EQ(B.v, dense(eb, n, n).v);
  if (!c.plane) {
    Dense pa, pb;
    plainLoop(mesh, 0.0, pa, pb);
    EXPECT_EQ(A.v, pa.v);
    EXPECT_EQ(B.v, pb.v);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Hulls, AddedMassHullPass,
    ::testing::Values(HullCase{"quadrilaterals", false, false, false, kHullStripWords},
                      HullCase{"quadrilateralsOneStripAtATime", false, false, false, 1},
                      HullCase{"triangles", true, false, false, kHullStripWords},
                      HullCase{"mixedOneStripAtATime", false, true, false, 1},
                      HullCase{"symmetryPlaneOneStripAtATime", false, false, true, 1}),
    [](const ::testing::TestParamInfo<HullCase>& info) { return std::string(info.param.name); });

class AddedMassHullErrors : public AddedMassDriver {};

TEST_F(AddedMassHullErrors, FailingElementIsNamedWithItsRoutine) {
  // A quadrilateral (element 1) and a triangle (element 2): an element of the other node count
  // than wanted stops the pass with -1, the element, the routine of the wanted kind and the
  // element's external number.
  struct Case {
    std::vector<Int> want;
    Int failed;
    const char* routine;
    const char* external;
  };
  const Case cases[] = {
      {{4, 4}, 2, " *** ERROR RETURN FROM HMQU80",
       "     ERROR OCCURRED FOR ELEMENT WITH EXTERNAL NO. =    1002"},
      {{3, 3}, 1, " *** ERROR RETURN FROM HMTR80",
       "     ERROR OCCURRED FOR ELEMENT WITH EXTERNAL NO. =    1001"}};
  const PanelMesh mesh{{{0, 0, -1}, {1, 0, -1}, {1, 1, -1}, {0, 1, -1}, {0.5, 2, -1}},
                       {{1, 2, 3, 4}, {3, 4, 5}}};
  layOut(mesh, HydmCard{0, 1});
  Int t1 = 0, nrp = 0, f = 0;
  HMAL80(5, 1, 41, t1, nrp, f);
  const Int ixy[2] = {0, 0};
  const Real rxy[2] = {0, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.routine);
    const Int ia = newMatrix(t1, t1), ib = newMatrix(t1, t1);
    Int failed = 0;
    hullDipoleSourceMatrices(1, c.want, 41, ia, ib, ixy, rxy, failed, f);
    EXPECT_EQ(f, -1);
    EXPECT_EQ(failed, c.failed);
    const auto lines = iwLines();
    EXPECT_TRUE(anyEquals(lines, c.routine));
    EXPECT_TRUE(anyEquals(lines, c.external));
  }
  // The right kinds go in whole.
  const Int ia = newMatrix(t1, t1), ib = newMatrix(t1, t1);
  Int failed = 0;
  hullDipoleSourceMatrices(1, std::vector<Int>{4, 3}, 41, ia, ib, ixy, rxy, failed, f);
  EXPECT_EQ(f, 0);
  EXPECT_EQ(failed, 0);
}

}  // namespace
}  // namespace pelmox::testing
