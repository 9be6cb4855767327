// Tests of the beam hinges and flexible ends: HING81's reading of hinge data, and FLIN80's
// condensation of stiffness, mass and loads against closed forms (a released end rotation) and
// against the dense Schur complement and transformations computed with LAPACK.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "common/datahandling_test_support.hpp"
#include "datahandling/control_data.hpp"
#include "element_test_support.hpp"
#include "elements/beam_hinges.hpp"
#include "common/property_index.hpp"
#include "elements/property_lookup.hpp"
#include "elements/zorvu/beam_axes.hpp"
#include "elements/zorvu/beam_mass.hpp"
#include "elements/zorvu/beam_stiffness.hpp"

namespace pelmox::testing {
namespace {

constexpr double kE = 210e9, kG = 80e9, kA = 0.01, kIY = 2e-5, kIZ = 1e-5, kIT = 3e-5, kL = 2.0;
const double kSect[6] = {kE, kG, kA, kIY, kIZ, kIT};

// Hinge fixture: superelement 1 whose nodes 1 and 2 have six freedoms (node 3 three), the
// FREF80 stand-in for hinge and transformation records, and a beam along global x.
class HingeKernel : public ElementDataFixture {
 protected:
  void SetUp() override {
    ControlDataFixture::SetUp();
    openWithMatrixFile();
    resetHingeTables();
    propertyIndex.clear();
    Int ip = 13;
    const Int p1[1] = {1};
    NCDW01(11, ip, 1, p1);  // MPLCD block of superelement 1 starts at word 1 of array 12
    ip = 15;
    const Int p2[1] = {1};
    NCDW01(12, ip, 1, p2);  // node freedom table at word 1 of array 15
    ip = 57;
    NCDW01(12, ip, 1, p2);  // MLADI at word 1 of array 57
    {
      const std::vector<Int> zeros(600, 0);
      ip = 1;
      NCDW01(57, ip, 600, zeros.data());
    }
    ip = 1;
    const Int first[4] = {1, 7, 13, 16};
    NCDW01(15, ip, 4, first);
    ASSERT_EQ(safe.IERR(), 0);
  }
  void TearDown() override {
    resetHingeTables();
    propertyIndex.clear();
    ControlDataFixture::TearDown();
  }

  // A hinge record: option, transformation reference, six values.
  static void hingeRecord(Int ref, Int option, Int transformation, std::vector<double> v) {
    PropertyRecord r;
    r.IREFTY = 5;
    r.IREFNO = ref;
    r.IDTYPE = 13;
    r.words = {static_cast<double>(ref), static_cast<double>(option),
               static_cast<double>(transformation), 0.0};
    r.words.insert(r.words.end(), v.begin(), v.end());
    propertyIndex.add(r);
  }
  static void transformationRecord(Int ref, const double* T) {
    PropertyRecord r;
    r.IREFTY = 10;
    r.IREFNO = ref;
    r.IDTYPE = 12;
    r.words = {static_cast<double>(ref)};
    r.words.insert(r.words.end(), T, T + 9);
    propertyIndex.add(r);
  }
  // GELM of element ISE 1 between nodes 1 and 2 with hinge reference word 18 (and per-end
  // references in words 21, 22).
  static std::vector<double> gelm(double w18, double end1 = 0, double end2 = 0) {
    std::vector<double> g(24, 0.0);
    g[1] = 1;
    g[4] = 1;
    g[5] = 2;
    g[17] = w18;
    g[20] = end1;
    g[21] = end2;
    return g;
  }
  // EC of a beam from (0,0,0) to the end point E2 with guiding point G.
  static std::vector<double> ec(const double* e2 = nullptr, const double* gp = nullptr) {
    std::vector<double> c(35, 0.0);
    const double d2[3] = {kL, 0, 0}, dg[3] = {0, 0, 1};
    if (!e2) e2 = d2;
    if (!gp) gp = dg;
    for (int k = 0; k < 3; ++k) {
      c[2 + 3 * k + 1] = e2[k];
      c[2 + 3 * k + 2] = gp[k];
    }
    return c;
  }
  // HING81 for GELM and EC; returns IFIX.
  Int hing(const std::vector<double>& g, const std::vector<double>& c, double* tran, Int& ierr) {
    Int ifix = -1;
    HING81(1, 1, g.data(), static_cast<Int>(g.size()), c.data(), 35, tran, 18, ifix, ierr);
    return ifix;
  }
  static void stiffness(const std::vector<double>& c, double* K) {
    const double X[3] = {c[2], c[3], c[4]}, Y[3] = {c[5], c[6], c[7]}, Z[3] = {c[8], c[9], c[10]};
    const double z2[2] = {0, 0}, z6[6] = {0, 0, 0, 0, 0, 0};
    Int ierr = 0;
    BEAS31(K, X, Y, Z, kSect, z2, z2, z6, 1, 0, 0, ierr);
  }
  static Int flin(double* A, Int imod, const double* tran, Int ncol = 12, Int narr = 450) {
    double W[9], work[600];
    Int ierr = 0;
    FLIN80(2, 6, ncol, 3, tran, imod, W, work, narr, A, ierr);
    return ierr;
  }
};

TEST_F(HingeKernel, ReleasedEndRotationGivesTheProppedCantileverMatrix) {
  hingeRecord(1, 1, 0, {1, 1, 1, 1, 1, 0});  // theta z free
  auto g = gelm(-1, 0, 1);
  auto c = ec();
  double tran[18];
  Int ierr = 0;
  ASSERT_EQ(hing(g, c, tran, ierr), 1);
  ASSERT_EQ(ierr, 0);
  double K[144];
  stiffness(c, K);
  ASSERT_EQ(flin(K, 1, tran), 0);
  const double k = 3 * kE * kIY / (kL * kL * kL);
  const int f[3] = {1, 5, 7};  // v1, theta z1, v2 (0-based)
  const double want[3][3] = {{1, kL, -1}, {kL, kL * kL, -kL}, {-1, -kL, 1}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      EXPECT_NEAR(K[f[j] * 12 + f[i]], k * want[i][j], 1e-9 * k * kL * kL) << i << "," << j;
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(K[11 * 12 + i], 0.0, 1e-6) << "released row " << i;
}

// One released rotation with fixation 0.5 or a spring S: the condensed diagonal is d S/(d + S)
// with d the element's own stiffness of that freedom (S = d for fixation 0.5).
TEST_F(HingeKernel, FixationAndSpringOnOneFreedom) {
  const double d = 4 * kE * kIY / kL;
  struct Case {
    Int option;
    double value, S;
  } cases[] = {{1, 0.5, d}, {2, 1.0e6, 1.0e6}, {2, 3.0 * d, 3.0 * d}, {2, 2e4 * d, -1}};
  for (const auto& cs : cases) {
    propertyIndex.clear();
    hingeRecord(1, cs.option, 0, {1, 1, 1, 1, 1, cs.value});
    if (cs.option == 2) {
      propertyIndex.records.back().words = {1, 2, 0, 0, -1, -1, -1, -1, -1, cs.value};
      propertyIndex.install();
    }
    auto g = gelm(-1, 0, 1);
    auto c = ec();
    double tran[18], K[144], K0[144];
    Int ierr = 0;
    ASSERT_EQ(hing(g, c, tran, ierr), 1);
    stiffness(c, K);
    stiffness(c, K0);
    ASSERT_EQ(flin(K, 1, tran), 0);
    if (cs.S < 0) {  // at least 10,000 times d: rigid, the matrix is unchanged
      for (int k = 0; k < 144; ++k) EXPECT_NEAR(K[k], K0[k], 1e-6 * std::fabs(K0[k]) + 1e-3);
    } else {
      EXPECT_NEAR(K[143], d * cs.S / (d + cs.S), 1e-9 * d) << cs.value;
    }
  }
}

// A random rotated hinge system with springs on a random set of freedoms: stiffness equals the
// dense Schur complement, mass (M T + T^T M)/2 and loads T^T R (all formed with LAPACK).
TEST_F(HingeKernel, AnySetEqualsTheDenseCondensation) {
  std::mt19937 gen(11);
  std::uniform_real_distribution<double> u(-1, 1);
  // A rotation for the transformation record of end 2 (rows the hinge axes).
  double Rh[9];
  {
    const double X[3] = {0, u(gen), 0.3}, Y[3] = {0, u(gen), u(gen)}, Z[3] = {0, 1, u(gen)};
    BAXS30(Rh, X, Y, Z);
  }
  transformationRecord(7, Rh);
  const double e2[3] = {1.2, 1.1, -0.9}, gp[3] = {0.3, -0.2, 1.0};
  auto c = ec(e2, gp);
  const double d = 4 * kE * kIY / kL;
  hingeRecord(1, 2, 0, {-1, 0.3 * d, -1, 0.0, 2.0 * d, -1});
  hingeRecord(2, 2, 7, {0.5 * kE * kA, -1, -1, 0.1 * d, -1, 0.0});
  auto g = gelm(-1, 1, 2);
  double tran[18];
  Int ierr = 0;
  ASSERT_EQ(hing(g, c, tran, ierr), 1);
  ASSERT_EQ(ierr, 0);
  double K[144], M[144], R[24];
  stiffness(c, K);
  {
    const double X[3] = {c[2], c[3], c[4]}, Y[3] = {c[5], c[6], c[7]}, Z[3] = {c[8], c[9], c[10]};
    const double z6[6] = {0, 0, 0, 0, 0, 0};
    double hyd[8] = {};
    BEAS35(M, hyd, X, Y, Z, kA, kIY + kIZ, 7850, z6, 0, 1, 0, 0);
  }
  for (double& r : R) r = u(gen) * 1000;
  // Dense reference: Tr (block rotation to hinge axes), springs S on the spring freedoms.
  Matrix Tr(144, 0.0);
  double Te[9];
  {
    const double X[3] = {c[2], c[3], c[4]}, Y[3] = {c[5], c[6], c[7]}, Z[3] = {c[8], c[9], c[10]};
    BAXS30(Te, X, Y, Z);
  }
  for (int b = 0; b < 4; ++b) {
    const double* B = b < 2 ? Te : Rh;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) Tr[(3 * b + j) * 12 + 3 * b + i] = B[j * 3 + i];
  }
  auto mul = [](const Matrix& A, const Matrix& B, int n, int m, int k, bool ta, bool tb) {
    Matrix C(static_cast<std::size_t>(n) * m, 0.0);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < m; ++j)
        for (int l = 0; l < k; ++l)
          C[j * n + i] += (ta ? A[i * k + l] : A[l * n + i]) * (tb ? B[l * m + j] : B[j * k + l]);
    return C;
  };
  Matrix Kd(K, K + 144), Md(M, M + 144), Rd(R, R + 24);
  Matrix Kh = mul(mul(Tr, Kd, 12, 12, 12, false, false), Tr, 12, 12, 12, false, true);
  Matrix Mh = mul(mul(Tr, Md, 12, 12, 12, false, false), Tr, 12, 12, 12, false, true);
  Matrix Rh2 = mul(Tr, Rd, 12, 2, 12, false, false);
  const std::vector<int> b = {1, 3, 4, 6, 9, 11};
  const double S[6] = {0.3 * d, 0.0, 2.0 * d, 0.5 * kE * kA, 0.1 * d, 0.0};
  std::vector<int> f;
  for (int i = 0; i < 12; ++i)
    if (std::find(b.begin(), b.end(), i) == b.end()) f.push_back(i);
  // G K_bf and G by LAPACK solves with K_bb + S.
  Matrix C(36);
  for (int j = 0; j < 6; ++j)
    for (int i = 0; i < 6; ++i) C[j * 6 + i] = Kh[b[j] * 12 + b[i]] + (i == j ? S[i] : 0.0);
  Matrix Ginv(36, 0.0);
  for (int j = 0; j < 6; ++j) {
    std::vector<double> e(6, 0.0);
    e[j] = 1;
    denseSolve(C, e, 6);
    for (int i = 0; i < 6; ++i) Ginv[j * 6 + i] = e[i];
  }
  // T on the permuted order (f then b), scattered back to the natural order.
  Matrix T(144, 0.0);
  for (int i : f) T[i * 12 + i] = 1.0;
  for (int bi = 0; bi < 6; ++bi) {
    for (int fj : f) {
      double gk = 0;
      for (int l = 0; l < 6; ++l) gk += Ginv[l * 6 + bi] * Kh[fj * 12 + b[l]];
      T[fj * 12 + b[bi]] = -gk;
    }
    for (int bj = 0; bj < 6; ++bj) T[b[bj] * 12 + b[bi]] = S[bj] * Ginv[bi * 6 + bj];  // (S G)^T
  }
  // Stiffness: K_ff - K_fb G K_bf, K_bf' = S G K_bf, K_bb' = K_bb G S.
  Matrix Kc(Kh);
  for (int fi : f)
    for (int fj : f)
      for (int l = 0; l < 6; ++l)
        for (int m = 0; m < 6; ++m) Kc[fj * 12 + fi] -= Kh[b[l] * 12 + fi] * Ginv[m * 6 + l] * Kh[fj * 12 + b[m]];
  for (int bi = 0; bi < 6; ++bi) {
    for (int fj : f) {
      double v = 0;
      for (int m = 0; m < 6; ++m) v += S[bi] * Ginv[m * 6 + bi] * Kh[fj * 12 + b[m]];
      Kc[fj * 12 + b[bi]] = Kc[b[bi] * 12 + fj] = v;
    }
    for (int bj = 0; bj < 6; ++bj) {
      double v = 0;
      for (int m = 0; m < 6; ++m) v += Kh[b[m] * 12 + b[bi]] * Ginv[bj * 6 + m] * S[bj];
      Kc[b[bj] * 12 + b[bi]] = v;
    }
  }
  Matrix MT = mul(Mh, T, 12, 12, 12, false, false), TM = mul(T, Mh, 12, 12, 12, true, false);
  Matrix Rc = mul(T, Rh2, 12, 2, 12, true, false);
  // Back to global axes.
  auto back = [&](const Matrix& A, int ncol, bool square) {
    Matrix B = mul(Tr, A, 12, ncol, 12, true, false);
    return square ? mul(B, Tr, 12, 12, 12, false, false) : B;
  };
  Matrix Mc(144);
  for (int k = 0; k < 144; ++k) Mc[k] = 0.5 * (MT[k] + TM[k]);
  Matrix Kg = back(Kc, 12, true), Mg = back(Mc, 12, true), Rg = back(Rc, 2, false);
  ASSERT_EQ(flin(K, 1, tran), 0);
  ASSERT_EQ(flin(M, 2, tran), 0);
  ASSERT_EQ(flin(R, 3, tran, 2), 0);
  const double kmax = maxAbs(Kd), mmax = maxAbs(Md), rmax = maxAbs(Rd);
  for (int k = 0; k < 144; ++k) {
    EXPECT_NEAR(K[k], Kg[k], 1e-9 * kmax) << "K " << k;
    EXPECT_NEAR(M[k], Mg[k], 1e-9 * mmax) << "M " << k;
  }
  for (int k = 0; k < 24; ++k) EXPECT_NEAR(R[k], Rg[k], 1e-9 * rmax) << "R " << k;
}

TEST_F(HingeKernel, FreeTorsionAtBothEndsIsSingular) {
  hingeRecord(1, 1, 0, {1, 1, 1, 0, 1, 1});
  auto g = gelm(1);
  auto c = ec();
  double tran[18], K[144];
  Int ierr = 0;
  ASSERT_EQ(hing(g, c, tran, ierr), 1);
  stiffness(c, K);
  EXPECT_EQ(flin(K, 1, tran), -4);
  EXPECT_TRUE(anyContains(iwLines(), "DUE TO SINGULARITY THE MODIFICATION OF THE MATRIX IS NOT PERFORMED."));
  // The failed stiffness step leaves no layout: the element's mass and loads are refused.
  double M[144] = {};
  EXPECT_EQ(flin(M, 2, tran), -3);
}

TEST_F(HingeKernel, HingeDataCases) {
  double tran[18];
  Int ierr = 0;
  auto c = ec();
  // No hinge reference: IFIX 0, the tables keep what they held.
  hingeTables.RHIN[0] = 42;
  EXPECT_EQ(hing(gelm(0), c, tran, ierr), 0);
  EXPECT_EQ(hingeTables.RHIN[0], 42);
  struct Case {
    Int option;
    std::vector<double> values;
    Int ifix;
  } cases[] = {{1, {1, 1, 1 + 5e-7, 1, 1, 1}, 0},
               {2, {-1, -1, -1, -1, -2e-6, -1}, 0},
               {1, {1, 1, 1, 1, 1 - 5e-5, 1}, 1},
               {2, {-1, -1, -1, -1, -5e-7, -1}, 1}};
  for (const auto& cs : cases) {
    propertyIndex.clear();
    hingeRecord(3, cs.option, 0, cs.values);
    EXPECT_EQ(hing(gelm(3), c, tran, ierr), cs.ifix) << cs.option;
    EXPECT_EQ(ierr, 0);
  }
  // Within 1e-4 of rigid but effective: no spring freedom, no condensation, flag 0.
  propertyIndex.clear();
  hingeRecord(3, 1, 0, cases[2].values);
  ASSERT_EQ(hing(gelm(3), c, tran, ierr), 1);
  double K[144], K0[144];
  stiffness(c, K);
  stiffness(c, K0);
  EXPECT_EQ(flin(K, 1, tran), 0);
  for (int k = 0; k < 144; ++k) EXPECT_NEAR(K[k], K0[k], 1e-12 * std::fabs(K0[k]) + 1e-6);
  // Errors: missing hinge record, missing transformation, element number, node freedoms.
  propertyIndex.clear();
  hingeRecord(3, 1, 9, {0, 1, 1, 1, 1, 1});
  hing(gelm(4), c, tran, ierr);
  EXPECT_EQ(ierr, -3);
  hing(gelm(3), c, tran, ierr);
  EXPECT_EQ(ierr, -4);
  auto g = gelm(3);
  g[1] = 2;
  hing(g, c, tran, ierr);
  EXPECT_EQ(ierr, -6);
  g = gelm(3);
  g[5] = 3;  // node 3 has three freedoms
  hing(g, c, tran, ierr);
  EXPECT_EQ(ierr, -5);
}

TEST_F(HingeKernel, MassAndLoadsNeedTheElementsStiffnessStep) {
  hingeRecord(1, 1, 0, {1, 1, 1, 1, 1, 0});
  auto c = ec();
  double tran[18], M[144] = {}, R[12] = {}, K[144];
  Int ierr = 0;
  ASSERT_EQ(hing(gelm(-1, 0, 1), c, tran, ierr), 1);
  EXPECT_EQ(flin(M, 2, tran), -3);
  EXPECT_EQ(flin(R, 3, tran, 1), -3);
  // The layout of one element does not serve the next, even one without hinges.
  stiffness(c, K);
  ASSERT_EQ(flin(K, 1, tran), 0);
  EXPECT_EQ(flin(R, 3, tran, 1), 0);
  EXPECT_EQ(hing(gelm(0), c, tran, ierr), 0);
  EXPECT_EQ(flin(R, 3, tran, 1), -3);
}

// All twelve freedoms on springs: the condensed matrix is K G S, the work demand 446 words.
TEST_F(HingeKernel, AllFreedomsReleasedOnSprings) {
  const double s = 1e7;
  hingeRecord(1, 2, 0, {s, s, s, s, s, s});
  auto c = ec();
  double tran[18], K[144], K0[144];
  Int ierr = 0;
  ASSERT_EQ(hing(gelm(1), c, tran, ierr), 1);
  stiffness(c, K);
  stiffness(c, K0);
  EXPECT_EQ(flin(K, 1, tran, 12, 445), -2);
  stiffness(c, K);
  ASSERT_EQ(flin(K, 1, tran, 12, 446), 0);
  // K G S with G = (K + s I)^-1: K' (K + s I) = s K.
  for (int i = 0; i < 12; ++i)
    for (int j = 0; j < 12; ++j) {
      double v = 0;
      for (int l = 0; l < 12; ++l) v += K[l * 12 + i] * (K0[j * 12 + l] + (l == j ? s : 0.0));
      EXPECT_NEAR(v, s * K0[j * 12 + i], 1e-9 * s * maxAbs(Matrix(K0, K0 + 144))) << i << "," << j;
    }
}

TEST_F(HingeKernel, FreeHingeLoadReachesTheRigidFreedoms) {
  hingeRecord(1, 1, 0, {1, 1, 1, 1, 1, 0});
  auto c = ec();
  double tran[18], K[144];
  Int ierr = 0;
  ASSERT_EQ(hing(gelm(-1, 0, 1), c, tran, ierr), 1);
  stiffness(c, K);
  ASSERT_EQ(flin(K, 1, tran), 0);
  // A moment M on the free rotation of end 2 of a propped beam: v1, v2 get -/+ 3M/(2L) and the
  // end-1 rotation -M/2: R_f - K_fb K_bb^-1 R_b (the released freedom's load vanishes).
  const double m = 100.0;
  double R[12] = {};
  R[11] = m;
  ASSERT_EQ(flin(R, 3, tran, 1), 0);
  EXPECT_NEAR(R[11], 0.0, 1e-9);
  EXPECT_NEAR(R[1], -3 * m / (2 * kL), 1e-9);
  EXPECT_NEAR(R[7], 3 * m / (2 * kL), 1e-9);
  EXPECT_NEAR(R[5], -m / 2, 1e-9);
}

}  // namespace
}  // namespace pelmox::testing
