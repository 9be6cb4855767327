// MembraneLoads: side and temperature loads of CSTA, LQUA, ILST and IQQE through their load
// drivers on the superelement of ElementLoadFixture (eight nodes of three freedoms, element 1).
// Expected values are closed forms: the consistent forces of a linearly varying edge load
// (L q/6, L q/3), the uniform CSTA edge load (p L/2 at each end), the thermal forces of a right
// triangle t sigma0 (-b, -a)/2, ..., with sigma0 = E alpha T/(1 - nu); for any temperature
// field the forces are self-equilibrated (zero resultant and zero moment).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "elements/element_load_fixture.hpp"
#include "elements/loop_lookup_caches.hpp"
#include "elements/membrane_loads.hpp"
#include "elements/membrane_material.hpp"
#include "elements/zorvu/membrane_quadrilateral.hpp"
#include "element_test_support.hpp"

namespace pelmox::testing {
namespace {

constexpr Real kE = 2.1e11, kNu = 0.3, kAlpha = 1.2e-5;

class MembraneLoads : public ElementLoadFixture {
 protected:
  void SetUp() override {
    ElementLoadFixture::SetUp();
    // Isotropic plane stress; the element's axes are the superelement's.
    matdat.word(2) = -1.1;
    matdat.word(3) = kE, matdat.word(4) = kNu;
    matdat.word(9) = matdat.word(10) = kAlpha;
    const Real c = kE / (1 - kNu * kNu);
    planeElementData.D = {c, c * kNu, 0, c * kNu, c, 0, 0, 0, c * (1 - kNu) / 2};
    planeElementData.L = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  }
  // BELLO2 of element 1, load case LC, side SIDE, global intensities per side node (real part,
  // then the imaginary part when COMPLEX).
  static std::vector<Real> bello2(Int lc, Int side, std::vector<Real> values, Int complex = 0) {
    std::vector<Real> r{Real(lc), 0, Real(complex), 0, 1, Real(values.size()), 0, Real(side), 0};
    r.insert(r.end(), values.begin(), values.end());
    return r;
  }
  // BEISTE of element 1: one temperature (KIND 1) or one per node from word 8 on.
  static std::vector<Real> beiste(Int lc, std::vector<Real> t, Int kind = 1, Int lotyp = 1, Int gelint = 0) {
    std::vector<Real> r{Real(lc), Real(lotyp), 0, Real(kind), 1, 0, Real(gelint)};
    r.insert(r.end(), t.begin(), t.end());
    return r;
  }

  // The family's driver on element 1 with local = global coordinates X, Y (z 0) and thickness
  // TH; the flag.
  Int run(Int nnod, const std::vector<Real>& X, const std::vector<Real>& Y, Real th, Real phi = 0.0) {
    std::vector<Real> coor(static_cast<std::size_t>(3 * nnod), 0.0);
    for (Int k = 0; k < nnod; ++k) coor[k] = X[k], coor[nnod + k] = Y[k];
    const Real TH[4] = {th, th, th, th};
    Int e = 9;
    switch (nnod) {
      case 3: ELMC80(1, 1, 7, 1, 3, nodes, X.data(), Y.data(), coor.data(), TH, phi, e); break;
      case 4: ELMU80(1, 1, 7, 1, 4, nodes, X.data(), Y.data(), coor.data(), TH, phi, e); break;
      case 6: ELML80(1, 1, 7, 1, 6, nodes, X.data(), Y.data(), coor.data(), TH, phi, e); break;
      default: ELMQ80(1, 1, 7, 1, 8, nodes, X.data(), Y.data(), coor.data(), TH, phi, e); break;
    }
    return e;
  }
  // Column LC (1-based) of element 1's load matrix: 3 rows a node.
  std::vector<Real> column(Int nnod, Int lc) {
    const std::vector<Real> m = loadMatrix(1, 3 * nnod);
    if (m.empty()) return {};
    return {m.begin() + 3 * nnod * (lc - 1), m.begin() + 3 * nnod * lc};
  }
  Int nodes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
};

// Element shapes: a unit-thick CSTA right triangle, an LQUA 2 x 1, an ILST and an IQQE (2 x 1,
// midside nodes at the middles).
const std::vector<Real> kTriX{0, 3, 0}, kTriY{0, 0, 2};
const std::vector<Real> kQuaX{0, 2, 2, 0}, kQuaY{0, 0, 1, 1};
const std::vector<Real> kIlstX{0, 3, 0, 1.5, 1.5, 0}, kIlstY{0, 0, 2, 0, 1, 1};
const std::vector<Real> kIqqeX{0, 2, 2, 0, 1, 2, 1, 0}, kIqqeY{0, 0, 1, 1, 0, 0.5, 1, 0.5};

// Side loads against closed forms: node forces (x, y) per element node.
TEST_F(MembraneLoads, SideLoadsGiveTheConsistentNodalForces) {
  struct Case {
    const char* name;
    Int nnod;
    const std::vector<Real>&X, &Y;
    std::vector<Real> record;
    std::vector<Real> want;  // x, y per node
  };
  const Real q = 600.0;
  const Case cases[] = {
      // LQUA side 2 (x = 2, length 1) from 0 at node 2 to q at node 3, along x: L q/6, L q/3.
      {"LQUA linear 0 to q", 4, kQuaX, kQuaY, bello2(1, 2, {0, 0, 0, q, 0, 0}),
       {0, 0, q / 6, 0, q / 3, 0, 0, 0}},
      // LQUA side 4 runs from node 4 to node 1: first value at node 4.
      {"LQUA side 4", 4, kQuaX, kQuaY, bello2(1, 4, {0, q, 0, 0, 0, 0}),
       {0, q / 6, 0, 0, 0, 0, 0, q / 3}},
      // LQUA side 2 with both parts: x (across the side) from q at node 2 to 0, y (along it)
      // from 0 to q at node 3; each component L (2 p_I + p_J)/6 at I, L (p_I + 2 p_J)/6 at J.
      {"LQUA across and along the side", 4, kQuaX, kQuaY, bello2(1, 2, {q, 0, 0, 0, q, 0}),
       {0, 0, q / 3, q / 6, q / 6, q / 3, 0, 0}},
      // 1 N/mm on a side of 20 000 mm: applied (the test is relative to the load's magnitude).
      {"LQUA small load on a long side", 4, {0, 20000, 20000, 0}, {0, 0, 10000, 10000},
       bello2(1, 1, {0, 1, 0, 0, 1, 0}), {0, 10000, 0, 10000, 0, 0, 0, 0}},
      // CSTA side 1 (nodes 2-3, length sqrt 13), uniform (p, r): p L/2, r L/2 at nodes 2, 3.
      {"CSTA uniform", 3, kTriX, kTriY, bello2(1, 1, {2, 5, 0, 2, 5, 0}),
       {0, 0, std::sqrt(13.0), 2.5 * std::sqrt(13.0), std::sqrt(13.0), 2.5 * std::sqrt(13.0)}},
      // ILST side 3 (1-4-2, length 3), uniform q along y: L q (1/6, 2/3, 1/6).
      {"ILST uniform", 6, kIlstX, kIlstY, bello2(1, 3, {0, q, 0, 0, q, 0, 0, q, 0}),
       {0, 3 * q / 6, 0, 3 * q / 6, 0, 0, 0, 2 * q, 0, 0, 0, 0}},
      // IQQE side code 1 (2-6-3, length 1), uniform q along x: L q (1/6, 2/3, 1/6).
      {"IQQE uniform", 8, kIqqeX, kIqqeY, bello2(1, 1, {q, 0, 0, q, 0, 0, q, 0, 0}),
       {0, 0, q / 6, 0, q / 6, 0, 0, 0, 0, 0, 2 * q / 3, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    loads({{46, {c.record}}});
    ASSERT_EQ(run(c.nnod, c.X, c.Y, 0.01), 0) << c.name;
    const std::vector<Real> f = column(c.nnod, 1);
    ASSERT_EQ(f.size(), static_cast<std::size_t>(3 * c.nnod)) << c.name;
    for (Int k = 0; k < c.nnod; ++k) {
      for (Int a = 0; a < 2; ++a)
        EXPECT_NEAR(f[3 * k + a], c.want[2 * k + a], 1e-12 * 1e4) << c.name << " node " << k + 1 << " comp " << a;
      EXPECT_EQ(f[3 * k + 2], 0.0) << c.name;
    }
  }
  EXPECT_FALSE(anyContains(iwLines(), "WARNING")) << "in-plane loads raise no warning";
}

// One LQUA of a general shape with records on each of its sides, in turn and repeated, in the
// three load cases: every column is the sum of its records' consistent forces. Truth: a load
// varying linearly from p_I at node I to p_J at node J over a straight side of length L gives
// L (2 p_I + p_J)/6 at I and L (p_I + 2 p_J)/6 at J, component by component, whatever the side's
// direction (the routine splits each record across and along its side and joins the parts).
TEST_F(MembraneLoads, LquaRecordsOnEverySideOfOneElement) {
  const std::vector<Real> X{0, 2.2, 1.9, -0.3}, Y{0, 0.4, 1.6, 1.1};
  struct Side {
    Int lc, side;
    Real pi[2], pj[2];  // global (x, y) at the side's first and second node
  };
  const Side sides[] = {{1, 1, {3, 1}, {-2, 4}}, {2, 2, {1, -5}, {6, 2}}, {2, 2, {2, 2}, {0, 1}},
                        {3, 3, {-4, 0}, {1, 3}}, {1, 4, {0, 2}, {5, -1}}, {3, 1, {1, 1}, {1, 1}},
                        {2, 4, {-1, 3}, {2, 2}}};
  std::vector<std::vector<Real>> records;
  std::vector<std::vector<Real>> want(3, std::vector<Real>(8, 0.0));
  for (const Side& s : sides) {
    records.push_back(bello2(s.lc, s.side, {s.pi[0], s.pi[1], 0, s.pj[0], s.pj[1], 0}));
    const Int I = s.side - 1, J = s.side % 4;
    const Real L = std::hypot(X[J] - X[I], Y[J] - Y[I]);
    for (int a = 0; a < 2; ++a) {
      want[s.lc - 1][2 * I + a] += L * (2 * s.pi[a] + s.pj[a]) / 6;
      want[s.lc - 1][2 * J + a] += L * (s.pi[a] + 2 * s.pj[a]) / 6;
    }
  }
  loads({{46, records}});
  ASSERT_EQ(run(4, X, Y, 0.01), 0);
  for (Int lc = 1; lc <= 3; ++lc) {
    const std::vector<Real> f = column(4, lc);
    ASSERT_EQ(f.size(), 12u) << lc;
    for (Int k = 0; k < 4; ++k) {
      for (Int a = 0; a < 2; ++a)
        EXPECT_NEAR(f[3 * k + a], want[lc - 1][2 * k + a], 1e-12 * 20) << "case " << lc << " node " << k + 1 << " comp " << a;
      EXPECT_EQ(f[3 * k + 2], 0.0) << "case " << lc;
    }
  }
}

// Per family two side loads (BELLO2s of other sides and values) and nodal temperatures.
struct MixedLoads {
  const char* name;
  Int nnod;
  const std::vector<Real>&X, &Y;
  std::vector<Real> side1, side2, temps;
};
std::vector<MixedLoads> mixedLoads() {
  auto bello2 = [](Int lc, Int side, std::vector<Real> v) {
    std::vector<Real> r{Real(lc), 0, 0, 0, 1, Real(v.size()), 0, Real(side), 0};
    r.insert(r.end(), v.begin(), v.end());
    return r;
  };
  return {{"CSTA", 3, kTriX, kTriY, bello2(1, 1, {2, 5, 0, 2, 5, 0}), bello2(2, 3, {1, 3, 0, 1, 3, 0}), {40}},
          {"LQUA", 4, kQuaX, kQuaY, bello2(1, 2, {0, 0, 0, 600, 0, 0}), bello2(2, 1, {0, 7, 0, 0, 9, 0}),
           {10, 30, -20, 55}},
          {"ILST", 6, kIlstX, kIlstY, bello2(1, 3, {0, 6, 0, 0, 6, 0, 0, 6, 0}),
           bello2(2, 1, {4, 0, 0, 5, 0, 0, 6, 0, 0}), {10, 30, -20, 0, 0, 0}},
          {"IQQE", 8, kIqqeX, kIqqeY, bello2(1, 1, {6, 0, 0, 6, 0, 0, 6, 0, 0}),
           bello2(2, 4, {0, 1, 0, 0, 2, 0, 0, 3, 0}), {10, 30, -20, 55, 0, 0, 0, 0}}};
}

// Nodes with six freedoms: every vector of a routine lands on the first three freedoms of each
// node and zeros on the rotations, the later records of the call as the first, and the matrix is
// bitwise the one built with the element trace on (every vector then placed by EMBL80 alone).
TEST_F(MembraneLoads, RecordsPlacedOnNodesOfSixFreedoms) {
  const auto cases = mixedLoads();
  freedoms({6, 3, 6, 6, 3, 3, 6, 3});
  const Int counts[8] = {6, 3, 6, 6, 3, 3, 6, 3};
  for (const MixedLoads& c : cases) {
    Int rows = 0;
    for (Int k = 0; k < c.nnod; ++k) rows += counts[k];
    std::vector<Real> built[2];
    for (const Int trace : {0, 3}) {
      safe.IPSW08() = trace;
      loads({{46, {c.side1, c.side2, c.side1}},
             {63, {beiste(1, c.temps, c.nnod == 3 ? 1 : 2), beiste(3, c.temps, 2), beiste(2, {25}, 1)}}});
      const Int e = run(c.nnod, c.X, c.Y, 0.02);
      safe.IPSW08() = 0;
      ASSERT_EQ(e, 0) << c.name << " trace " << trace;
      built[trace == 0 ? 0 : 1] = loadMatrix(1, rows);
    }
    ASSERT_EQ(built[0].size(), static_cast<std::size_t>(3 * rows)) << c.name;
    EXPECT_EQ(built[0], built[1]) << c.name;
    for (Int lc = 0; lc < 3; ++lc) {
      Int at = rows * lc;
      Real size = 0;
      for (Int k = 0; k < c.nnod; ++k) {
        for (Int r = 0; r < 2; ++r) size = std::max(size, std::fabs(built[0][static_cast<std::size_t>(at + r)]));
        for (Int r = 2; r < counts[k]; ++r)
          EXPECT_EQ(built[0][static_cast<std::size_t>(at + r)], 0.0) << c.name << " case " << lc + 1 << " node " << k + 1;
        at += counts[k];
      }
      EXPECT_GT(size, 0.0) << c.name << " case " << lc + 1;
    }
  }
}

// In a run the driver holds the element's scratch area in memory (transfers untraced) and the
// routines add their vectors there in place: the load and initial-strain matrices are bitwise
// those built through the file (transfers quiet, nothing held), for inclined element axes,
// several records of a case and cases out of order.
TEST_F(MembraneLoads, VectorsAddedInTheHeldAreaAsThroughTheFile) {
  // Element axes turned by 0.5 about (1, 2, 3) (Rodrigues): every entry of L non-zero.
  const Real t = 0.5, c = std::cos(t), s = std::sin(t), r = std::sqrt(14.0);
  const Real n[3] = {1 / r, 2 / r, 3 / r};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const int k = 3 - i - j;  // the third index where i, j differ
      const Real cross = i == j ? 0.0 : ((j - i + 3) % 3 == 1 ? -1.0 : 1.0) * s * n[k];
      planeElementData.L[static_cast<std::size_t>(i + 3 * j)] = (i == j ? c : 0.0) + (1 - c) * n[i] * n[j] + cross;
    }
  for (Real v : planeElementData.L) ASSERT_NE(v, 0.0);
  for (const MixedLoads& k : mixedLoads()) {
    std::vector<Real> built[2], strains[2];
    for (const Int quiet : {-1, 0}) {
      safe.IPSWMD() = quiet;
      safe.IPSWCD() = quiet;
      loads({{46, {k.side2, k.side1, k.side1}},
             {63, {beiste(3, k.temps, k.nnod == 3 ? 1 : 2), beiste(1, {25}, 1), beiste(3, {-5}, 1)}}});
      const Int e = run(k.nnod, k.X, k.Y, 0.02);
      ASSERT_EQ(e, 0) << k.name << " quiet " << quiet;
      built[quiet + 1] = loadMatrix(1, 3 * k.nnod);
      strains[quiet + 1] = elementSlotMatrix(1, 6, 3 * k.nnod);
    }
    ASSERT_EQ(built[0].size(), static_cast<std::size_t>(3 * 3 * k.nnod)) << k.name;
    EXPECT_EQ(built[0], built[1]) << k.name;
    EXPECT_EQ(strains[0], strains[1]) << k.name;
    EXPECT_NE(built[0][2], 0.0) << k.name << ": the axes give every component";
  }
}

// Inside the element loop the routines read each record where FILI80 keeps it instead of a copy:
// the matrices, strains and lines are bitwise those of the copies read with nothing kept, for
// records that hold every word a routine reads and for short ones whose missing words read as 0
// (a side load of one node's values, a temperature of one node's value for all nodes), and a
// refused record is shown with the same words.
TEST_F(MembraneLoads, RecordsReadInPlaceAnswerAsCopies) {
  safe.IPSWMD() = 0;
  safe.IPSWCD() = 0;
  for (const MixedLoads& k : mixedLoads()) {
    const auto side = static_cast<Int>(k.side1[7]);
    for (const bool refused : {false, true}) {
      std::vector<Real> built[2], strains[2];
      std::vector<std::string> lines[2];
      for (const bool loop : {false, true}) {
        std::vector<std::vector<Real>> sides{k.side2, k.side1, bello2(3, side, {2, 7, 0})};
        if (refused) sides.push_back(bello2(1, 9, {1, 0, 0, 1, 0, 0, 1, 0, 0}));
        loads({{46, sides},
               {63, {beiste(3, k.temps, k.nnod == 3 ? 1 : 2), beiste(1, {25}, 1), beiste(2, {-5}, 2)}}});
        const auto before = iwLines().size();
        Int e = 0;
        if (loop) {
          const LoopLookupCacheScope caches;
          e = run(k.nnod, k.X, k.Y, 0.02);
        } else {
          e = run(k.nnod, k.X, k.Y, 0.02);
        }
        ASSERT_EQ(e, refused ? -2 : 0) << k.name;
        const std::vector<std::string> all = iwLines();
        lines[loop].assign(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        if (refused) continue;
        built[loop] = loadMatrix(1, 3 * k.nnod);
        strains[loop] = elementSlotMatrix(1, 6, 3 * k.nnod);
      }
      EXPECT_EQ(built[0], built[1]) << k.name;
      EXPECT_EQ(strains[0], strains[1]) << k.name;
      EXPECT_EQ(lines[0], lines[1]) << k.name;
      if (refused) {
        EXPECT_TRUE(anyContains(lines[1], "     ERROR IN LOAD INPUT IN BELLO2 FOR ISE =")) << k.name;
      } else {
        ASSERT_EQ(built[1].size(), static_cast<std::size_t>(3 * 3 * k.nnod)) << k.name;
        const std::vector<Real> third = column(k.nnod, 3);
        EXPECT_NE(std::count(third.begin(), third.end(), 0.0), static_cast<std::ptrdiff_t>(third.size()))
            << k.name << ": the short records load";
      }
    }
  }
}

// A varying CSTA side load is applied as its mean with warning 10; an out-of-plane component is
// dropped with warning 9; the 21st warning 10 only says that printing stops.
TEST_F(MembraneLoads, CstaWarningsAndTheirLimit) {
  loads({{46, {bello2(1, 3, {1, 0, 0, 3, 0, 0})}}});
  ASSERT_EQ(run(3, kTriX, kTriY, 0.01), 0);
  std::vector<Real> f = column(3, 1);
  // Side 3 (nodes 1-2, length 3), mean 2: 3 at each end.
  EXPECT_NEAR(f[0], 3.0, 1e-12);
  EXPECT_NEAR(f[3], 3.0, 1e-12);
  EXPECT_TRUE(anyContains(iwLines(), " *** WARNING 10  ISE=     1 IELT=        1 Loadcase     1 Varying line load"));
  EXPECT_TRUE(anyContains(printLines(), "     - Average values are used: Px =    2.000E+00 Py =   0.000E+00"));

  loads({{46, {bello2(2, 3, {0, 4, 7, 0, 4, 7})}}});
  ASSERT_EQ(run(3, kTriX, kTriY, 0.01), 0);
  f = column(3, 2);
  EXPECT_NEAR(f[1], 6.0, 1e-12);
  EXPECT_EQ(f[2] + f[5] + f[8], 0.0) << "the normal part has no effect";
  EXPECT_TRUE(anyContains(iwLines(), " *** WARNING  9  ISE=     1 IELT=        1 Loadcase     2 has components out of membrane plane"));

  loads({{46, {bello2(1, 3, {1, 0, 0, 3, 0, 0})}}});
  for (int k = 2; k <= 21; ++k) ASSERT_EQ(run(3, kTriX, kTriY, 0.01), 0);
  EXPECT_EQ(warningCounters.WARNCT[9], 21);
  EXPECT_TRUE(anyContains(iwLines(), " *** THE NO. OF WARNINGS EXCEEDS 20. PRINT IS TURNED OFF"));
}

// An element inclined in space takes a load lying in its plane without warning 9, and the
// forces come back in the superelement's axes.
TEST_F(MembraneLoads, InclinedElementKeepsAnInPlaneLoad) {
  // Element axes: x along (1,0,0), y along (0,c,s), z along (0,-s,c), 30 degrees about x.
  const Real c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
  planeElementData.L = {1, 0, 0, 0, c, -s, 0, s, c};
  const Real w = 700.0;
  loads({{46, {bello2(1, 2, {0, w * c, w * s, 0, w * c, w * s})}}});
  ASSERT_EQ(run(4, kQuaX, kQuaY, 0.01), 0);
  const std::vector<Real> f = column(4, 1);
  // Uniform w along local y on side 2 (length 1): w/2 at nodes 2 and 3, in global (0, c, s).
  for (Int n : {1, 2}) {
    EXPECT_NEAR(f[3 * n + 1], 0.5 * w * c, 1e-9) << n;
    EXPECT_NEAR(f[3 * n + 2], 0.5 * w * s, 1e-9) << n;
  }
  EXPECT_FALSE(anyContains(iwLines(), "WARNING  9"));
}

// A complex record adds its real part to its case's column and its imaginary part to the
// imaginary column; two records of one case add up.
TEST_F(MembraneLoads, ComplexRecordsAndSums) {
  columns({2, 0, 3});  // case 2 has its imaginary part in column 3
  loads({{46, {bello2(2, 2, {0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 12, 0}, 1), bello2(2, 2, {0, 0, 0, 6, 0, 0})}}});
  ASSERT_EQ(run(4, kQuaX, kQuaY, 0.01), 0);
  EXPECT_NEAR(column(4, 2)[6], 2 * 6.0 / 3, 1e-12) << "two real parts";
  EXPECT_NEAR(column(4, 3)[7], 12.0 / 3, 1e-12) << "the imaginary part";
  EXPECT_NEAR(column(4, 1)[6], 0.0, 0.0);
}

// CSTA on (0,0), (a,0), (0,b) heated by T: F1 = (t s0/2)(-b, -a), F2 = (t s0 b/2, 0),
// F3 = (0, t s0 a/2), s0 = E alpha T/(1 - nu); the strains alpha T stored at every node.
TEST_F(MembraneLoads, CstaTemperatureAgainstTheClosedForm) {
  const Real a = 3, b = 2, t = 0.01, T = 100, s0 = kE * kAlpha * T / (1 - kNu);
  loads({{63, {beiste(1, {T})}}});
  ASSERT_EQ(run(3, kTriX, kTriY, t), 0);
  const std::vector<Real> f = column(3, 1);
  const Real want[6] = {-t * s0 * b / 2, -t * s0 * a / 2, t * s0 * b / 2, 0, 0, t * s0 * a / 2};
  for (int k = 0; k < 3; ++k)
    for (int q = 0; q < 2; ++q) EXPECT_NEAR(f[3 * k + q], want[2 * k + q], 1e-12 * s0) << k << q;
  const std::vector<Real> eps = elementSlotMatrix(1, 6, 9);
  ASSERT_EQ(eps.size(), 27u);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(eps[3 * k], kAlpha * T, 1e-18);
    EXPECT_NEAR(eps[3 * k + 1], kAlpha * T, 1e-18);
    EXPECT_EQ(eps[3 * k + 2], 0.0);
  }
}

// Any temperature field gives self-equilibrated forces on every family: sum F = 0 and
// sum x F_y - y F_x = 0; plane strain multiplies the strains by 1 + nu.
TEST_F(MembraneLoads, TemperatureForcesAreSelfEquilibrated) {
  struct Case {
    const char* name;
    Int nnod;
    const std::vector<Real>&X, &Y;
    std::vector<Real> temps;
    Int gelint;
  };
  propertyIndex.add({3, 5, 53, {5, 1, 3}});
  const Case cases[] = {
      {"CSTA", 3, kTriX, kTriY, {40}, 0},
      {"LQUA", 4, kQuaX, kQuaY, {10, 30, -20, 55}, 0},
      {"ILST", 6, kIlstX, kIlstY, {10, 30, -20, 0, 0, 0}, 0},
      {"IQQE", 8, kIqqeX, kIqqeY, {10, 30, -20, 55, 0, 0, 0, 0}, 0},
      {"IQQE 3 x 3 points", 8, kIqqeX, kIqqeY, {10, 30, -20, 55, 0, 0, 0, 0}, 5},
  };
  for (const bool strain : {false, true}) {
    matdat.word(12) = matdat.word(13) = strain ? kNu : 0.0;
    for (const Case& c : cases) {
      const std::string name = std::string(c.name) + (strain ? " plane strain" : "");
      loads({{63, {beiste(1, c.temps, c.nnod == 3 ? 1 : 2, -1, c.gelint)}}});
      ASSERT_EQ(run(c.nnod, c.X, c.Y, 0.02), 0) << name;
      const std::vector<Real> f = column(c.nnod, 1);
      Real fx = 0, fy = 0, mz = 0, size = 0;
      for (Int k = 0; k < c.nnod; ++k) {
        fx += f[3 * k], fy += f[3 * k + 1];
        mz += c.X[k] * f[3 * k + 1] - c.Y[k] * f[3 * k];
        size = std::max({size, std::fabs(f[3 * k]), std::fabs(f[3 * k + 1])});
      }
      EXPECT_GT(size, 1e4) << name;
      EXPECT_NEAR(fx, 0.0, 1e-12 * size) << name;
      EXPECT_NEAR(fy, 0.0, 1e-12 * size) << name;
      EXPECT_NEAR(mz, 0.0, 1e-12 * size) << name;
      const std::vector<Real> eps = elementSlotMatrix(1, 6, 3 * c.nnod);
      EXPECT_NEAR(eps[0], kAlpha * c.temps[0] * (strain ? 1 + kNu : 1.0), 1e-18) << name;
    }
  }
}

// LQUA: the records of a call share the element's integration points and a later element forms
// its own. Each load column is LQUA34 of its record's free strains (alpha T (1 + nu), alpha T
// (1 + nu), 0 at each node), bit for bit, over three load cases of node temperatures on two
// shapes run in turn; the third row of every node stays 0.
TEST_F(MembraneLoads, LquaTemperatureColumnsAreTheKernelsLoads) {
  const std::vector<Real> shapes[2][2] = {{kQuaX, kQuaY}, {{0, 3, 2.5, 0.4}, {0, 0.2, 1.8, 1.1}}};
  const std::vector<Real> temps[3] = {{10, 30, -20, 55}, {-5, -5, -5, -5}, {0, 100, 0, 3}};
  const Real th = 0.02, TH[4] = {th, th, th, th};
  for (const auto& shape : shapes) {
    const std::vector<Real>&X = shape[0], &Y = shape[1];
    loads({{63, {beiste(1, temps[0], 2), beiste(2, temps[1], 2), beiste(3, temps[2], 2)}}});
    ASSERT_EQ(run(4, X, Y, th), 0);
    for (Int lc = 1; lc <= 3; ++lc) {
      const std::string name = "x2 " + std::to_string(X[1]) + " case " + std::to_string(lc);
      Real eps[12];
      for (int k = 0; k < 4; ++k) {
        const Real T = temps[lc - 1][static_cast<std::size_t>(k)];
        eps[3 * k] = matdat.word(9) * T * (1.0 + matdat.word(12));
        eps[3 * k + 1] = matdat.word(10) * T * (1.0 + matdat.word(13));
        eps[3 * k + 2] = 0.0;
      }
      Real F[8];
      Int e = 9;
      LQUA34(F, planeElementData.D.data(), X.data(), Y.data(), eps, TH, 0, 0, e);
      ASSERT_EQ(e, 0) << name;
      const std::vector<Real> f = column(4, lc);
      ASSERT_EQ(f.size(), 12u) << name;
      for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(f[3 * k], F[2 * k]) << name << " node " << k + 1;
        EXPECT_EQ(f[3 * k + 1], F[2 * k + 1]) << name << " node " << k + 1;
        EXPECT_EQ(f[3 * k + 2], 0.0) << name << " node " << k + 1;
      }
    }
  }
}

// One temperature for the element (KIND 1) acts at every node as the same temperature given node
// by node (KIND 2): load column and strains bitwise equal, and every node's strains are the
// plane-strain free strains (alpha1 T (1 + nu1), alpha2 T (1 + nu2), 0), for an anisotropic
// material turned to the element's axes by the material angle phi (hand calculation: with
// c = cos(-phi), s = sin(-phi), (c^2 e1 + s^2 e2, s^2 e1 + c^2 e2, 2 s c (e2 - e1))).
TEST_F(MembraneLoads, UniformTemperatureActsAtEveryNode) {
  const Real T = 35.0;
  struct Case {
    const char* name;
    Int nnod;
    const std::vector<Real>&X, &Y;
  };
  const Case cases[] = {{"LQUA", 4, kQuaX, kQuaY}, {"ILST", 6, kIlstX, kIlstY}, {"IQQE", 8, kIqqeX, kIqqeY}};
  for (const bool anisotropic : {false, true}) {
    const Real phi = anisotropic ? 0.4 : 0.0, alpha2 = anisotropic ? 2 * kAlpha : kAlpha;
    const Real nu2 = anisotropic ? 0.2 : kNu;
    matdat.word(2) = anisotropic ? 2.0 : -1.1;
    matdat.word(10) = alpha2;
    matdat.word(12) = kNu, matdat.word(13) = nu2;
    const Real e1 = kAlpha * T * (1 + kNu), e2 = alpha2 * T * (1 + nu2);
    const Real c = std::cos(-phi), s = std::sin(-phi);
    const Real want[3] = {c * c * e1 + s * s * e2, s * s * e1 + c * c * e2, 2 * s * c * (e2 - e1)};
    for (const Case& k : cases) {
      const std::string name = std::string(k.name) + (anisotropic ? " anisotropic" : "");
      std::vector<Real> forces[2], strains[2];
      for (const Int kind : {1, 2}) {
        const std::vector<Real> temps = kind == 1 ? std::vector<Real>{T} : std::vector<Real>(k.nnod, T);
        loads({{63, {beiste(1, temps, kind)}}});
        ASSERT_EQ(run(k.nnod, k.X, k.Y, 0.02, phi), 0) << name << " kind " << kind;
        forces[kind - 1] = column(k.nnod, 1);
        strains[kind - 1] = elementSlotMatrix(1, 6, 3 * k.nnod);
      }
      EXPECT_EQ(forces[0], forces[1]) << name;
      EXPECT_EQ(strains[0], strains[1]) << name;
      ASSERT_GE(strains[0].size(), static_cast<std::size_t>(3 * k.nnod)) << name;
      for (Int n = 0; n < k.nnod; ++n)
        for (Int q = 0; q < 3; ++q)
          EXPECT_NEAR(strains[0][3 * n + q], want[q], 1e-12 * e2) << name << " node " << n + 1 << " strain " << q + 1;
    }
  }
}

// Refusals: the flag, the error return on IW and, for a side the family does not have, the
// record; the driver fails the element.
TEST_F(MembraneLoads, RefusalsNameTheRoutine) {
  propertyIndex.add({3, 5, 53, {5, 1, 5}});
  propertyIndex.add({3, 6, 53, {6, 2, 2}});
  struct Case {
    const char* name;
    Int nnod;
    Int kind;
    std::vector<Real> record;
    const char* routine;
    Int flag;
  };
  const Case cases[] = {
      {"LQUA side 5", 4, 46, bello2(1, 5, {1, 0, 0, 1, 0, 0}), "LLMU80", -7},
      {"CSTA side 4", 3, 46, bello2(1, 4, {1, 0, 0, 1, 0, 0}), "LLMC80", -7},
      {"ILST side 4", 6, 46, bello2(1, 4, {1, 0, 0, 1, 0, 0, 1, 0, 0}), "LLML80", -6},
      {"IQQE side code 2", 8, 46, bello2(1, 2, {1, 0, 0, 1, 0, 0, 1, 0, 0}), "LLMQ80", -6},
      {"LQUA LOTYP 2", 4, 63, beiste(1, {5}, 1, 2), "LIMU80", -3},
      {"CSTA LOTYP 2", 3, 63, beiste(1, {5}, 1, 2), "LIMC80", -3},
      {"IQQE 5 Gauss points", 8, 63, beiste(1, {5}, 1, 1, 5), "LIMQ80", -4},
      {"ILST GELINT word 2 not 1", 6, 63, beiste(1, {5}, 1, 1, 6), "LIML80", -8},
      {"IQQE no GELINT record", 8, 63, beiste(1, {5}, 1, 1, 9), "LIMQ80", -8},
  };
  for (const Case& c : cases) {
    loads({{c.kind, {c.record}}});
    EXPECT_EQ(run(c.nnod, c.nnod == 3 ? kTriX : c.nnod == 4 ? kQuaX : c.nnod == 6 ? kIlstX : kIqqeX,
                  c.nnod == 3 ? kTriY : c.nnod == 4 ? kQuaY : c.nnod == 6 ? kIlstY : kIqqeY, 0.01),
              -2)
        << c.name;
    const std::vector<std::string> iw = iwLines();
    EXPECT_TRUE(anyContains(iw, std::string(" *** ERROR RETURN FROM ") + c.routine)) << c.name;
    EXPECT_TRUE(anyContains(iw, "     ERROR FLAG =" + std::string(c.flag <= -10 ? 2 : 3, ' ') + std::to_string(c.flag)))
        << c.name;
    if (c.kind == 46 && c.flag == -7) {
      EXPECT_TRUE(anyContains(iw, "     ERROR IN LOAD INPUT IN BELLO2 FOR ISE =")) << c.name;
    }
  }
}

// A node with fewer than three freedoms cannot take a vector: EMBL80 refuses it, and so the
// routine (-5), for the first record as for any other, whatever the element trace.
TEST_F(MembraneLoads, NodeOfTooFewFreedomsIsRefusedByThePlacing) {
  freedoms({3, 2, 3, 6});
  for (const Int trace : {0, 3}) {
    for (const auto& [kind, record, routine] :
         {std::tuple{46, bello2(1, 1, {0, 5, 0, 0, 5, 0}), "LLMU80"},
          std::tuple{63, beiste(1, {40}), "LIMU80"}}) {
      safe.IPSW08() = trace;
      loads({{kind, {record}}});
      const Int e = run(4, kQuaX, kQuaY, 0.01);
      safe.IPSW08() = 0;
      EXPECT_EQ(e, -2) << routine << " trace " << trace;
      const std::vector<std::string> iw = iwLines();
      EXPECT_TRUE(anyContains(iw, std::string(" *** ERROR RETURN FROM ") + routine)) << routine;
      EXPECT_TRUE(anyContains(iw, "     ERROR FLAG =   -5")) << routine << " trace " << trace;
    }
  }
}

}  // namespace
}  // namespace pelmox::testing
