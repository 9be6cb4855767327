// The rigid-body check on a hand-made reduced superelement: one BEAS beam of L = 2 along X from
// (1, 0, 0) to (3, 0, 0) (E 2.0E11, G = E/2.6, A 1.0E-2, Iy = Iz 1.0E-5, IT 2.0E-5), both nodes
// retained with six freedoms (two output groups of six), its 12 x 12 stiffness the textbook
// matrix stored as a symmetric supermatrix in element-entry word 6. A variant keeps node 2's
// translations only: its stiffness is the beam's with node 2's rotations condensed away (a dense
// LAPACK solve here), which still has the six rigid-body modes. Another adds a ground spring of
// 1.0 along X at node 2, which resists the X translation by exactly that spring times XDISP.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "deps/blas_lapack.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "matrixfile/node_blocks_fixture.hpp"
#include "matrixfile/rigid_body_check.hpp"
#include "model/stored_records.hpp"
#include "shell/print_module.hpp"
#include "solution/rigid_body_steps.hpp"

namespace pelmox::testing {
namespace {

constexpr double kE = 2.0e11, kG = kE / 2.6, kA = 1.0e-2, kI = 1.0e-5, kIt = 2.0e-5, kL = 2.0;

// The 12 x 12 stiffness of a beam along X (column-major).
std::vector<double> beamAlongX() {
  std::vector<double> K(144, 0.0);
  auto add = [&](int r, int c, double v) {
    K[std::size_t(r + 12 * c)] += v;
    if (r != c) K[std::size_t(c + 12 * r)] += v;
  };
  const double ea = kE * kA / kL, gj = kG * kIt / kL, b = 12 * kE * kI / (kL * kL * kL), m = 6 * kE * kI / (kL * kL),
               f = 4 * kE * kI / kL, h = 2 * kE * kI / kL;
  add(0, 0, ea), add(6, 6, ea), add(0, 6, -ea);
  add(3, 3, gj), add(9, 9, gj), add(3, 9, -gj);
  // Bending in XY (v, rz) and in XZ (w, ry; opposite sign of the coupling).
  for (int s : {1, -1}) {
    const int t = s == 1 ? 1 : 2, r = s == 1 ? 5 : 4;
    add(t, t, b), add(t + 6, t + 6, b), add(t, t + 6, -b);
    add(t, r, s * m), add(t, r + 6, s * m), add(t + 6, r, -s * m), add(t + 6, r + 6, -s * m);
    add(r, r, f), add(r + 6, r + 6, f), add(r, r + 6, h);
  }
  return K;
}

// K with the freedoms DROP condensed away (Schur complement by dgesv); N the order kept.
std::vector<double> condensed(const std::vector<double>& K, int n, const std::vector<int>& keep, const std::vector<int>& drop) {
  const int k = int(keep.size()), d = int(drop.size());
  std::vector<double> kdd(std::size_t(d * d)), kdk(std::size_t(d * k)), out(std::size_t(k * k));
  for (int c = 0; c < d; ++c)
    for (int r = 0; r < d; ++r) kdd[std::size_t(r + d * c)] = K[std::size_t(drop[r] + n * drop[c])];
  for (int c = 0; c < k; ++c)
    for (int r = 0; r < d; ++r) kdk[std::size_t(r + d * c)] = K[std::size_t(drop[r] + n * keep[c])];
  std::vector<double> x = kdk;
  std::vector<int> ipiv(static_cast<std::size_t>(d));
  int info = 0;
  dgesv_(&d, &k, kdd.data(), &d, ipiv.data(), x.data(), &d, &info);
  EXPECT_EQ(info, 0);
  for (int c = 0; c < k; ++c)
    for (int r = 0; r < k; ++r) {
      double v = K[std::size_t(keep[r] + n * keep[c])];
      for (int q = 0; q < d; ++q) v -= K[std::size_t(drop[q] + n * keep[r])] * x[std::size_t(q + d * c)];
      out[std::size_t(r + k * c)] = v;
    }
  return out;
}

class RigidBodyCheck : public NodeBlocksTest {
 protected:
  // The superelement: node 1 with six freedoms, node 2 with SECOND (6 or 3, translations), the
  // stiffness K of their freedoms, the retained list LIST and the centre of the coordinates.
  void build(Int second, const std::vector<double>& K, const std::vector<Int>& list) {
    ASSERT_EQ(readCommands("Z\n"), 0);
    makeSuperelement({6, 6}, 1);
    const Int n = 6 + second;
    // Output groups: one per node, both retained.
    array(21, {1, 7, 7 + second});
    array(22, {1, 2, 3});
    array(23, {1, 2});
    array(55, {1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6});
    array(19, list);
    for (auto [w, v] : {std::pair<Int, Int>{1, 2}, {3, Int(list.size())}, {5, 7}, {9, 2}, {10, 0}, {11, 0},
                        {12, 2}, {13, 0}, {14, 0}, {15, n}, {19, 1}})
      set(13, IPMPAR + w - 1, v);
    addGroup(grp::GNODE, {{11, 1, 6, 123456}, {12, 2, 6, 123456}});
    addCoordinates({{1, 0, 0}, {3, 0, 0}});
    // The stiffness as a symmetric supermatrix in element-entry word 6.
    const Int ip = MCDE03(4, n, n, n, n, 41, 42);
    Int file = ICDR00(58, 4);
    ALSM03(41, ip, file);
    std::vector<Real> wsub(std::size_t(n * n));
    Int e = 0;
    std::vector<Real> a(K.begin(), K.end());
    TRAM82(a.data(), 41, ip, 1, 1, n, n, wsub, 1, e);
    ASSERT_GE(e, 0);
    set(11, 14 * (IELT - 1) + 6, ip);
    ASSERT_GE(safe.IERR(), 0);
  }
  // RIGD88's reactions REAC of each node and their sums, without print (PRINT 2).
  RigidSums nodeBlockSums(std::array<Real, 14> PAR, std::vector<RigidBlock>* reactions = nullptr) {
    PAR[0] = 2;
    const Real DISP[3] = {PAR[1], PAR[2], PAR[3]};
    const Real ANG[3] = {PAR[4] * kDegreesToRadians, PAR[5] * kDegreesToRadians, PAR[6] * kDegreesToRadians};
    const Real RC[3] = {PAR[9], PAR[10], PAR[11]};
    RigidSums SUMS{};
    const Int rows[2] = {6, ICDR00(21, IPCD80(IELT, 21) + 2) - 7}, first[2] = {1, 7};
    Int itrp = 0, ktype = 0;
    const Int ip = IGPM80(itrp, ktype, IELT, 1, 2, 2, 2, 1);
    for (Int J = 1; J <= 2; ++J) {
      RigidBlock REAC{};
      Int idof[6] = {};
      for (Int P = 1; P <= 2; ++P) {
        Int e = 0;
        NFOR88(IELT, 7, 1, ip, first[J - 1], first[P - 1], rows[J - 1], rows[P - 1], 2, J, P, ktype, DISP, ANG, RC,
               REAC, idof, e);
        EXPECT_EQ(e, 0);
      }
      Int e = 0;
      RFOR88(IELT, 7, J, rows[J - 1], J == 1 ? -1 : 0, -1, PAR.data(), RC, REAC, idof, SUMS, e);
      EXPECT_EQ(e, 0);
      if (reactions) reactions->push_back(REAC);
    }
    return SUMS;
  }
  // The six sum rows printed on the print file (the nine values of each, NaN when blank).
  std::vector<std::array<double, 9>> printedSums() {
    std::vector<std::array<double, 9>> rows;
    bool in = false;
    for (const std::string& l : printLines()) {
      if (l.find(" SUM OF REACTION FORCES DUE TO RIGID BODY MOTION.") != std::string::npos) in = true, rows.clear();
      if (!in || l.size() < 30 || l.substr(3, 5).find_first_not_of(' ') == std::string::npos) continue;
      const std::string label = l.substr(3, 5);
      if (std::string("XDISPYDISPZDISPANGX ANGY ANGZ ").find(label) == std::string::npos) continue;
      std::array<double, 9> v{};
      for (int f = 0; f < 9; ++f) {
        const std::string t = l.substr(std::size_t(26 + 10 * f + f / 3), 10);
        v[std::size_t(f)] = t.find_first_not_of(' ') == std::string::npos ? std::nan("") : std::stod(t);
      }
      rows.push_back(v);
    }
    return rows;
  }
};

class RigidBodyNodeBlocks : public RigidBodyCheck {};
class RigidBodyProduct : public RigidBodyCheck {};
class RigidBodyReport : public RigidBodyCheck {};

std::array<Real, 14> parameters(std::vector<Real> given) {
  given.resize(14, 0.0);
  return rigidBodyParameters(given.data(), 14);
}

Real sumAt(const RigidSums& s, int row, int motion) { return s[std::size_t((row - 1) + 9 * (motion - 1))]; }

TEST_F(RigidBodyNodeBlocks, AFreeBeamGivesNoReactionsAboutAnyCentre) {
  build(6, beamAlongX(), {1, 2});
  // Rotations of 2.5 degrees about (1, 2, 3), translations of 1.
  const RigidSums s = nodeBlockSums(parameters({2, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3}));
  for (int m = 1; m <= 6; ++m)
    for (int r = 1; r <= 9; ++r) EXPECT_NEAR(sumAt(s, r, m), 0.0, 1e-9 * kE * kA) << "row " << r << " motion " << m;
}

TEST_F(RigidBodyNodeBlocks, AGroundSpringResistsTheFieldsThatMoveItsFreedom) {
  std::vector<double> K = beamAlongX();
  K[6 + 12 * 6] += 1.0;  // node 2, X
  build(6, K, {1, 2});
  // XDISP 2; rotation about Z through (1, 2, 3): node 2 at (3, 0, 0) moves -az·dy = 2·az along X.
  std::vector<RigidBlock> reac;
  const RigidSums s = nodeBlockSums(parameters({2, 2, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3}), &reac);
  const double az = 2.5 * kDegreesToRadians;
  ASSERT_EQ(reac.size(), 2u);
  EXPECT_NEAR(reac[1][0], 2.0, 1e-6);           // code 1, motion 1
  EXPECT_NEAR(reac[1][0 + 6 * 5], 2.0 * az, 1e-6);  // code 1, motion 6
  EXPECT_NEAR(sumAt(s, 1, 1), 2.0, 1e-6);
  // The X force at (3, 0, 0) about the centre (1, 2, 3): Y moment -Fx·dz = 6, Z moment Fx·dy = -4.
  EXPECT_NEAR(sumAt(s, 8, 1), 2.0 * 3.0, 1e-6);
  EXPECT_NEAR(sumAt(s, 9, 1), -2.0 * 2.0, 1e-6);
}

TEST_F(RigidBodyNodeBlocks, ASixAndAThreeFreedomNodeAreCheckedByTheirCodes) {
  const std::vector<int> keep = {0, 1, 2, 3, 4, 5, 6, 7, 8}, drop = {9, 10, 11};
  build(3, condensed(beamAlongX(), 12, keep, drop), {1, 2, -1, -2, -3});
  Int idof[6] = {}, iselt = 0, e = 0;
  GETF80(IELT, iselt, 2, 3, 1, idof, e);
  EXPECT_EQ(e, 0);
  EXPECT_EQ(iselt, 7);
  EXPECT_EQ((std::array<Int, 6>{idof[0], idof[1], idof[2], idof[3], idof[4], idof[5]}),
            (std::array<Int, 6>{1, 2, 3, 0, 0, 0}));
  const RigidSums s = nodeBlockSums(parameters({2, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3}));
  for (int m = 1; m <= 6; ++m)
    for (int r = 1; r <= 9; ++r) EXPECT_NEAR(sumAt(s, r, m), 0.0, 1e-9 * kE * kA) << "row " << r << " motion " << m;
}

TEST_F(RigidBodyNodeBlocks, FreedomCodesComeFromTheRetainedList) {
  build(6, beamAlongX(), {1, 2, -1, -2, -3});
  struct Case {
    const char* what;
    Int node, NF, MODE, flag;
    std::array<Int, 6> codes;
  } cases[] = {
      {"node 1 stands for all its freedoms", 1, 6, 1, 0, {1, 2, 3, 4, 5, 6}},
      {"node 2 keeps the marked positions", 2, 3, 1, 0, {1, 2, 3, 0, 0, 0}},
      {"a node that is not in the list keeps its own list", 2, 6, 1, 0, {1, 2, 3, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    Int idof[6] = {}, iselt = 0, e = 9;
    GETF80(IELT, iselt, c.node, c.NF, c.MODE, idof, e);
    EXPECT_EQ(e, c.flag) << c.what;
    EXPECT_EQ((std::array<Int, 6>{idof[0], idof[1], idof[2], idof[3], idof[4], idof[5]}), c.codes) << c.what;
  }
  // A supernode followed by nothing but the list's end has no retained freedom marked.
  array(19, {1, 2});
  set(13, IPMPAR + 2, 2);
  Int idof[6] = {}, iselt = 0, e = 0;
  GETF80(IELT, iselt, 2, 3, 1, idof, e);
  EXPECT_EQ(e, -1);
  EXPECT_TRUE(contains(printLines(), "SUPERNODE WITH NO SUPER DEGR. OF FREED. FOUND") ||
              contains(maintenanceLines(), " *** ERROR RETURN FROM 'GETF80'"));
}

TEST_F(RigidBodyProduct, GivesTheSumsOfTheNodeBlocks) {
  std::vector<double> K = beamAlongX();
  K[6 + 12 * 6] += 1.0e3;
  K[2 + 12 * 2] += 5.0e2;
  build(6, K, {1, 2});
  const std::array<Real, 14> PAR = parameters({2, 1, 2, 3, 1, 2, 3, 0, 0, 1, 2, 3});
  Int nnod = 0, e = 0;
  RIGD88(IELT, PAR.data(), 1, nnod, e);
  EXPECT_EQ(e, 0);
  EXPECT_EQ(nnod, 2);
  const auto blocks = printedSums();
  RIGM88(IELT, PAR.data(), 1, nnod, e);
  EXPECT_EQ(e, 0);
  const auto product = printedSums();
  ASSERT_EQ(blocks.size(), 6u);
  ASSERT_EQ(product.size(), 6u);
  for (int m = 0; m < 6; ++m)
    for (int f = 0; f < 9; ++f)  // equal to the three printed digits, rounding noise aside
      EXPECT_NEAR(blocks[m][f], product[m][f], 1e-6 + 1e-3 * std::fabs(blocks[m][f])) << "motion " << m + 1 << " field " << f + 1;
  EXPECT_NEAR(blocks[0][0], 1.0e3, 1.0);   // XDISP 1: the spring along X
  EXPECT_NEAR(blocks[2][2], 1.5e3, 1.0);   // ZDISP 3: 500 at node 1 along Z
}

TEST_F(RigidBodyReport, TheSumsTableLeavesTheMomentsOfATranslationCheckBlank) {
  build(6, beamAlongX(), {1, 2});
  RigidSums s{};
  for (int k = 0; k < 54; ++k) s[std::size_t(k)] = 0.5 * (k + 1);
  Int e = 9;
  SFOR88(IELT, 7, parameters({0}).data(), s, 3, e);
  EXPECT_EQ(e, 0);
  const auto rows = printedSums();
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[1][0], 5.0);  // Y motion row 1: the tenth value
  for (int f = 3; f < 6; ++f) EXPECT_TRUE(std::isnan(rows[0][f])) << f;
  EXPECT_EQ(rows[5][8], 27.0);
  const auto lis = printLines();
  EXPECT_TRUE(contains(lis, "  PRINT   =   0")) << "PRINT 0 gives the parameter block first";
  EXPECT_TRUE(contains(lis, " NO ROTATIONAL DEGREES OF FREEDOM: ONLY THE TRANSLATIONAL REACTIONS WERE CHECKED."));
}

TEST_F(RigidBodyReport, TheNodeTableHeadingRepeatsOnEveryPage) {
  build(6, beamAlongX(), {1, 2});
  std::array<Real, 14> PAR = parameters({1});
  RigidBlock REAC{};
  REAC[0] = 1.0;  // over FORCLIM: every call prints the node
  const Real RC[3] = {0, 0, 0};
  const Int idof[6] = {1, 2, 3, 4, 5, 6};
  RigidSums SUMS{};
  for (int k = 0; k < 30; ++k) {
    Int e = 0;
    RFOR88(IELT, 7, 1, 6, k == 0 ? -1 : 0, -1, PAR.data(), RC, REAC, idof, SUMS, e);
    ASSERT_EQ(e, 0);
  }
  CHGPAG(0);
  int headings = 0, lines = 0;
  for (const std::string& l : printLines()) {
    if (l.find(" REACTION FORCES IN NODES DUE TO RIGID BODY MOTION.") != std::string::npos) ++headings;
    if (l.rfind("  XDISP    11", 0) == 0) ++lines;
  }
  EXPECT_EQ(lines, 30);
  EXPECT_GE(headings, 3) << "210 node lines take several pages, each under the table heading";
  EXPECT_NEAR(SUMS[0], 30.0, 1e-12);
}

TEST(RigidBodySteps, ZerosTakeTheDefaults) {
  std::vector<Real> card = {1, 0, 3, 0, 0, 7, 0, 0, 0, 1, 2, 3, 0, 0.5};
  const auto p = rigidBodyParameters(card.data(), 14);
  const std::array<Real, 14> want = {1, 1.0, 3, 1.0, 2.5, 7, 2.5, 0, 0, 1, 2, 3, 1.0e-4, 0.5};
  EXPECT_EQ(p, want);
  const auto none = rigidBodyParameters(card.data(), 0);
  EXPECT_EQ(none[0], 0.0);
  EXPECT_EQ(none[1], 1.0);
  EXPECT_EQ(none[4], 2.5);
  EXPECT_EQ(none[12], 1.0e-4);
}

TEST_F(RigidBodyNodeBlocks, RigidFieldsOfANode) {
  // Translations (1, 2, 3), angles (ax, ay, az) at offset (dx, dy, dz) = (1, -2, 4).
  const Real D[3] = {1, 2, 3}, A[3] = {0.1, 0.2, 0.3};
  const RigidBlock U = rigidBodyDisplacements(D, A, 1, -2, 4);
  auto u = [&](int code, int motion) { return U[std::size_t((code - 1) + 6 * (motion - 1))]; };
  EXPECT_EQ(u(1, 1), 1);
  EXPECT_EQ(u(2, 2), 2);
  EXPECT_EQ(u(3, 3), 3);
  // Each rotation: the displacement is the angle vector crossed with the offset.
  const double want[3][3] = {{-0.1 * 4, 0.1 * -2, 0.1}, {0.2 * 4, -0.2 * 1, 0.2}, {-0.3 * -2, 0.3 * 1, 0.3}};
  const int codes[3][3] = {{2, 3, 4}, {1, 3, 5}, {1, 2, 6}};
  for (int m = 0; m < 3; ++m)
    for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(u(codes[m][k], m + 4), want[m][k]) << "motion " << m + 4;
}

}  // namespace
}  // namespace pelmox::testing
