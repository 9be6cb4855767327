// The hydromass step HYDM91 on generated panel hulls, against the test-side driver's dense
// LAPACK route (dgesv of the same A, B, Kf): all nodes wet, a floating body with dry nodes,
// a half model with a symmetry plane (symmetric and antisymmetric) and the two together; the
// order of its steps and the names of the printed matrices; a closed box symmetric and positive
// semidefinite (dsyev) with its printed rigid-body masses; a node of six freedoms; the
// refusals (level, element type, symmetry switches, density, MAXSUB) and a singular B, each
// with its lines, no result and its scratch matrices released.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "deps/blas_lapack.hpp"
#include "loads/added_mass_driver.hpp"
#include "superelement/hydromass_step.hpp"

namespace pelmox::testing {
namespace {

class HydromassStep : public AddedMassDriver {
 protected:
  static constexpr Int kMassFile = 2, kWorkFile = 3;

  // Superelement 1 of MESH ready for HYDM91: element types (3 or 9 by node count, TYPES in
  // their place when given), level LEVEL, the hydromass segment requested (array 60 word 1)
  // and a saving segment of 10 words behind it.
  void prepare(const PanelMesh& mesh, const HydmCard& card, Int level = 1,
               std::vector<Int> types = {}) {
    layOut(mesh, card);
    if (types.empty()) {
      for (const auto& p : mesh.panels) types.push_back(p.size() == 3 ? 3 : 9);
    }
    const Int p12 = mplcd(1);
    const Int ip = IACD03(54, static_cast<Int>(types.size()));
    Int at = ip;
    NCDW01(54, at, static_cast<Int>(types.size()), types.data());
    put(12, p12 + 53, ip);
    put(11, 2, level);
    put(11, 14, kMplcdWords);
    safe.NMPCD() = 14;
    safe.NMPAR() = 36;
    put(58, 8, kMassFile);
    // External node numbers 101, 102, ... (slot 77) for the diagnoses.
    std::vector<Int> external;
    for (std::size_t n = 0; n < mesh.nodes.size(); ++n) external.push_back(101 + static_cast<Int>(n));
    const Int ip77 = IACD03(77, static_cast<Int>(external.size()));
    at = ip77;
    NCDW01(77, at, static_cast<Int>(external.size()), external.data());
    put(12, p12 + 76, ip77);
    const std::vector<Int> segments(11, 0);
    at = 1;
    NCDW01(60, at, 11, segments.data());
    put(60, 1, -1);
    ASSERT_EQ(safe.IERR(), 0);
  }
  // The retained freedoms: FREEDOMS per node (MSFIG, slot 15) and NRF their sum.
  void freedoms(const std::vector<Int>& perNode) {
    std::vector<Int> first{1};
    for (Int f : perNode) first.push_back(first.back() + f);
    const Int ip = IACD03(15, static_cast<Int>(first.size()));
    Int at = ip;
    NCDW01(15, at, static_cast<Int>(first.size()), first.data());
    put(12, mplcd(1) + 14, ip);
    put(13, word(12, mplcd(1) + 12) + 14, first.back() - 1);
  }
  Int hydm() {
    const Int kctrh[3] = {60, 1, 1}, kctrs[3] = {60, 2, 10};
    Int ierr = 0;
    HYDM91(1, kctrh, kctrs, ierr);
    return ierr;
  }
  static Int result() { return word(11, 8); }
  static Int fileLength(Int file) { return IFNW03(file, 1); }

  // Runs HYDM91 twice on the prepared hull (the request restored in between); the second call
  // must find every matrix of the first released: neither file grows. Returns the flag.
  Int twiceWithoutGrowth() {
    const Int first = hydm();
    const Int work = fileLength(kWorkFile);
    put(60, 1, -1);
    if (first == 0) RESM03(41, result());
    put(11, 8, 0);
    const Int mass = fileLength(kMassFile);
    EXPECT_EQ(hydm(), first);
    EXPECT_EQ(fileLength(kWorkFile), work) << "work matrices not released";
    if (first != 0) {
      EXPECT_EQ(fileLength(kMassFile), mass) << "AM not released";
    }
    return first;
  }
};

// Nodes of MESH below the water level WLEV (the wet-node rule with draught 1 and tolerance
// 0.001 is met by every mesh here with a margin).
std::vector<Int> wetNodes(const PanelMesh& mesh, Real wlev) {
  std::vector<Int> wet;
  for (std::size_t n = 0; n < mesh.nodes.size(); ++n) {
    if (mesh.nodes[n][2] - wlev < -1e-6) wet.push_back(static_cast<Int>(n + 1));
  }
  return wet;
}

TEST_F(HydromassStep, AddedMassEqualsTheDenseRoute) {
  const PanelMesh deepBox = boxMesh(2, 1, 1, 2, false, {0, 0, -20});
  const PanelMesh floating =
      subMesh(cubeSphereMesh(1, 4, false), [](const Point& p) { return p[2] <= 1e-12; });
  const PanelMesh half = subMesh(cubeSphereMesh(1, 4, true, {0, 0, -20}),
                                 [](const Point& p) { return p[0] >= -1e-12; });
  const PanelMesh floatingHalf =
      subMesh(floating, [](const Point& p) { return p[0] >= -1e-12; });
  const struct {
    const char* name;
    const PanelMesh* mesh;
    Int xFlag;
    bool dryNodes;
  } cases[] = {{"closed box, all wet", &deepBox, 0, false},
               {"floating hemisphere, waterline dry", &floating, 0, true},
               {"half sphere, symmetric", &half, 1, false},
               {"half sphere, antisymmetric", &half, -1, false},
               {"floating half, symmetric", &floatingHalf, 1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    HydmCard card{0, 1025};
    card.xFlag = c.xFlag;
    prepare(*c.mesh, card);
    const AddedMassResult dense = run();
    ASSERT_EQ(dense.flag, 0);
    ASSERT_EQ(twiceWithoutGrowth(), 0);
    const std::vector<Int> wet = wetNodes(*c.mesh, 0);
    ASSERT_EQ(static_cast<Int>(wet.size()), dense.nigw);
    EXPECT_EQ(dense.nigw < dense.nig, c.dryNodes);
    const Int nig = dense.nig, n3 = 3 * nig;
    // The cases combined as the symmetric motion (or antisymmetric, KSYM -1) of the two
    // halves: the mirror half's x displacements opposite to the half's.
    const Int nb = 3 * dense.nigw;
    auto combined = [&](Int i, Int j) {
      if (dense.ncase == 1) return dense.am(i, j);
      const Real mirror = j % 3 == 0 ? -1.0 : 1.0;
      return dense.amCases(i, j) + static_cast<Real>(c.xFlag) * mirror * dense.amCases(i, nb + j);
    };
    const Dense am = this->dense(result(), n3, n3);
    std::vector<Int> at(static_cast<std::size_t>(nig), -1);  // wet index of each node
    for (std::size_t w = 0; w < wet.size(); ++w) at[static_cast<std::size_t>(wet[w] - 1)] = static_cast<Int>(w);
    Real big = 0, err = 0;
    for (Int i = 0; i < n3; ++i) {
      for (Int j = 0; j < n3; ++j) {
        const Int wi = at[static_cast<std::size_t>(i / 3)], wj = at[static_cast<std::size_t>(j / 3)];
        const Real ref = wi < 0 || wj < 0 ? 0.0 : combined(3 * wi + i % 3, 3 * wj + j % 3);
        big = std::max(big, std::abs(ref));
        err = std::max(err, std::abs(am(i, j) - ref));
      }
    }
    EXPECT_LT(err, 1e-8 * big);
    // Done: the segment, the saving request, the status line.
    EXPECT_EQ(word(60, 1), 1);
    EXPECT_EQ(word(60, 6), -1);
    EXPECT_TRUE(anyEquals(printed(), std::string(36, ' ') +
                                         "- COMPUTATION OF HYDRODYNAMIC MASS PERFORMED -"));
  }
}

TEST_F(HydromassStep, BoxOfQuadrilateralsIsSymmetricPositiveSemidefinite) {
  // Box 2 x 1 x 1 of 40 quadrilaterals, deep: AM symmetric, positive semidefinite (LAPACK
  // dsyev), and the node blocks' diagonals summed per direction are the rigid-body added
  // masses the step prints; the zero reduced stiffness beside it.
  const PanelMesh box = boxMesh(2, 1, 1, 2, false, {0, 0, -20});
  prepare(box, HydmCard{0, 1025});
  ASSERT_EQ(hydm(), 0);
  const int n = 3 * static_cast<int>(box.nodes.size());
  Dense am = dense(result(), n, n);
  Real asym = 0, big = 0;
  std::array<Real, 3> rigid{};
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      asym = std::max(asym, std::abs(am(i, j) - am(j, i)));
      big = std::max(big, std::abs(am(i, j)));
      if (i % 3 == j % 3) rigid[static_cast<std::size_t>(i % 3)] += am(i, j);
    }
  }
  EXPECT_LT(asym, 1e-10 * big);
  for (int d = 0; d < 3; ++d) {
    const std::string label = d == 0 ? "        Global added mass:           M"
                                     : "                                     M";
    EXPECT_TRUE(anyEquals(printed(), label + "XYZ"[d] + " =" +
                                         realField("(1P,E14.4)", rigid[static_cast<std::size_t>(d)])))
        << "XYZ"[d];
  }
  std::vector<double> w(static_cast<std::size_t>(n)), work(static_cast<std::size_t>(10 * n));
  int lwork = 10 * n, info = 0;
  dsyev_("N", "U", &n, am.v.data(), &n, w.data(), work.data(), &lwork, &info, 1, 1);
  ASSERT_EQ(info, 0);
  // Only motion normal to the hull moves water: one positive eigenvalue per node (the rank of
  // L, 3·nodes x nodes), the rest zero to rounding; none negative.
  EXPECT_GT(w.front(), -1e-12 * w.back());
  const auto positive = std::count_if(w.begin(), w.end(), [&](double x) { return x > 1e-9 * w.back(); });
  EXPECT_EQ(positive, static_cast<long>(box.nodes.size()));
  EXPECT_EQ(dense(word(11, 6), n, n).v, std::vector<Real>(static_cast<std::size_t>(n * n), 0.0));
}

TEST_F(HydromassStep, StepsInOrderAndMatricesByName) {
  HydmCard card{0, 1025};
  prepare(boxMesh(1, 1, 1, 1, false, {0, 0, -5}), card);
  safe.IPSW09() = 3;
  ASSERT_EQ(hydm(), 0);
  const std::vector<std::string> order = {
      " ENTERING HYDM91", "    MATRIX A", "    MATRIX B", "    MATRIX C", "    MATRIX L",
      " SET UP A,B,C AND L", "     NIG =       8 NIGW =       8", " FACTOR B", " SOLVE BX=A",
      "    MATRIX KF", "    MATRIX LT", " FACTOR Kf", " SOLVE Kf*X=Lt", "    MATRIX AM",
      " TIME CONSUMED IN HYDM91", " LEAVING HYDM91"};
  const auto iw = iwLines();
  auto it = iw.begin();
  for (const auto& step : order) {
    it = std::find_if(it, iw.end(), [&](const std::string& l) { return l.rfind(step, 0) == 0; });
    ASSERT_NE(it, iw.end()) << step << " missing or out of order";
  }
  // At the default print level only the timing lines.
  TearDown();
  SetUp();
  prepare(boxMesh(1, 1, 1, 1, false, {0, 0, -5}), card);
  ASSERT_EQ(hydm(), 0);
  for (const auto& l : iwLines()) {
    EXPECT_EQ(l.rfind("    MATRIX", 0), std::string::npos) << l;
    EXPECT_EQ(l.rfind(" ENTERING HYDM91", 0), std::string::npos) << l;
  }
}

TEST_F(HydromassStep, NodeOfSixFreedomsKeepsItsTranslations) {
  // Node 1 of the box with six retained freedoms: its rows 1-3 are the translations of the
  // three-freedom result, rows 4-6 zero, every other node three rows further on.
  const PanelMesh box = boxMesh(1, 1, 1, 1, false, {0, 0, -5});
  prepare(box, HydmCard{0, 1025});
  ASSERT_EQ(hydm(), 0);
  const Int n = 3 * static_cast<Int>(box.nodes.size());
  const Dense three = dense(result(), n, n);
  TearDown();
  SetUp();
  prepare(box, HydmCard{0, 1025});
  std::vector<Int> perNode(box.nodes.size(), 3);
  perNode[0] = 6;
  freedoms(perNode);
  ASSERT_EQ(hydm(), 0);
  const Dense six = dense(result(), n + 3, n + 3);
  auto row = [](Int i) { return i < 3 ? i : i + 3; };
  for (Int i = 0; i < n; ++i) {
    for (Int j = 0; j < n; ++j) {
      EXPECT_NEAR(six(row(i), row(j)), three(i, j), 1e-9 * std::abs(three(0, 0)));
    }
  }
  for (Int i = 3; i < 6; ++i) {
    for (Int j = 0; j < n + 3; ++j) EXPECT_EQ(six(i, j), 0.0);
  }
}

TEST_F(HydromassStep, RefusalsLeaveNoResultAndNoScratch) {
  const PanelMesh box = boxMesh(1, 1, 1, 1, false, {0, 0, -5});
  // The box with its first node doubled at the same place for panel 1: rows 1 and 9 of B
  // are equal.
  PanelMesh doubled = box;
  doubled.nodes.push_back(box.nodes[0]);
  for (auto& p : doubled.panels) {
    if (p == doubled.panels.front()) std::replace(p.begin(), p.end(), Int{1}, Int{9});
  }
  const struct {
    const char* name;
    const PanelMesh* mesh;
    HydmCard card;
    Int level, maxsub, flag;
    std::vector<Int> types;
    const char* printLine;
    const char* iwLine;
  } cases[] = {
      {"second level", &box, {0, 1025}, 2, 42, -8, {},
       "     - The superelement must be a first level element.", nullptr},
      {"element type 6", &box, {0, 1025}, 1, 42, -8, {9, 9, 6, 9, 9, 9},
       "     Element type    6 is not allowed in hydromass superement.",
       " *** ERROR *** ELTYP =    6 FOR ISE =     3 IS NOT ALLOWED IN HYDROMASS SUPERELEMENT"},
      {"two planes", &box, {0, 1025, 1, 0, 1, 0}, 1, 42, -8, {},
       "       Two symmetry planes are not allowed.", nullptr},
      {"switch 2", &box, {0, 1025, 2, 0}, 1, 42, -8, {},
       "       A symmetry switch must be -1, 0 or 1.", nullptr},
      {"density 0", &box, {0, 0}, 1, 42, -8, {},
       "       The water density RHO is less than or equal to zero.", nullptr},
      {"MAXSUB 501", &box, {0, 1025}, 1, 501, -9, {}, " *** IPVT-ARRAY TOO SMALL ***",
       " *** ERROR *** Size of IPVT =    500 MUST BE LARGER THAN    501"},
      {"singular B", &doubled, {0, 1025}, 1, 42, -4, {},
       "     The error may be related to External Node no:     109",
       " *** Error in factorisation of B-matrix."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    prepare(*c.mesh, c.card, c.level, c.types);
    safe.MAXSUB() = c.maxsub;
    EXPECT_EQ(twiceWithoutGrowth(), c.flag);
    EXPECT_EQ(result(), 0);
    EXPECT_EQ(word(60, 1), -1);
    const auto lis = printed();
    EXPECT_TRUE(anyEquals(lis, c.printLine));
    EXPECT_TRUE(anyEquals(lis,
                          " *** Error occurred during computation of hydrodynamic added mass matrix."));
    EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR RETURN FROM HYDM91"));
    EXPECT_TRUE(anyEquals(iwLines(), "     ERROR FLAG =" + intField(c.flag, 5)));
    if (c.iwLine != nullptr) {
      EXPECT_TRUE(anyEquals(iwLines(), c.iwLine));
    }
  }
}

}  // namespace
}  // namespace pelmox::testing
