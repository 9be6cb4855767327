// GeometricStiffness: the hand-over of element geometric stiffness (ADSK80 adding into a stored
// symmetric stiffness, ALKG83 storing the buckling matrix in entry word 12) and the routines
// that form it from stresses. A SECB beam along X (L 2, section 0.2 x 0.1) under a uniform axial
// stress s couples each translation of nodes K and L by s·A/(3L)·M(K, L), M = [[7, -8, 1], [-8,
// 16, -8], [1, -8, 7]] (the quadratic line's ∫N'_K N'_L by hand); dense references are the
// stiffness plus the matrix added, to 1e-13.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "elements/allocate_stiffness.hpp"
#include "elements/zorvu/curved_shell_geometric_stiffness.hpp"
#include "retracking/geometric_stiffness.hpp"
#include "stress_frame_fixture.hpp"

namespace pelmox::testing {
namespace {

constexpr Int kEntry = 2;

class GeometricStiffness : public SolidFixture {
 protected:
  void SetUp() override {
    SolidFixture::SetUp();
    createElementType(kEntry, 0, 0);
    setControlArray(1, 14, {kEntry});
    index.add({9, 1, 16, {1, 0.1, 0.2, 0.0}});
    index.add({8, 1, 56, {1, 0.0, 0.0, 1.0, 0, 0, 0, 0}});
    index.add({6, 3, 9, {3, 0.1, 0, 0}});
    index.add({6, 4, 16, {4, 0.1, 0, 0}});
    work.assign(static_cast<std::size_t>(safe.MAXSUB() * safe.MAXSUB()), 0.0);
  }
  // A symmetric N x N stiffness with couplings, stored as the entry's stiffness (MPCD word 6).
  std::vector<Real> stiffness(Int n) {
    std::vector<Real> k(static_cast<std::size_t>(n * n));
    for (Int c = 0; c < n; ++c)
      for (Int r = 0; r < n; ++r) k[static_cast<std::size_t>(r + n * c)] = r == c ? 1.0e3 * Real(r + 1) : 1.0 / Real(1 + r + c);
    setMpcdWord(kEntry, 6, writeSupermatrix(4, elementPartitionStarts(n, safe.MAXSUB()), {}, k));
    return k;
  }
  std::vector<Real> stored(Int word) {
    Int rows = 0, cols = 0;
    return readSupermatrix(mpcdWordOf(kEntry, word), rows, cols);
  }
  // GELM of SECB element 1: material 5, section 1, no eccentricity, axes 1.
  std::vector<Real> secb() {
    std::vector<Real> g(20, 0.0);
    g[0] = 101, g[1] = 1, g[2] = 22, g[4] = 1, g[5] = 2, g[6] = 3, g[9] = 5, g[16] = 1, g[19] = 1;
    return g;
  }
  std::vector<Real> work;
};

// The translation entries of the SECB matrix by hand (global translations of nodes K, L along
// axes i, j), zero between different axes.
Real secbTranslation(Real s, Int K, Int L, Int i, Int j) {
  constexpr Real M[3][3] = {{7, -8, 1}, {-8, 16, -8}, {1, -8, 7}};
  return i == j ? s * 0.02 / (3 * 2.0) * M[K][L] : 0.0;
}

TEST_F(GeometricStiffness, SecbStiffeningAddsTheAxialMatrixOnce) {
  nodes({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 6);
  const std::vector<Real> K = stiffness(18);
  std::vector<Real> sig(72, 0.0);
  const Real s = 1.0e6;
  for (std::size_t p = 0; p < 8; ++p) sig[9 * p] = s;
  const std::vector<Real> g = secb();
  for (int pass = 1; pass <= 2; ++pass) {
    Int ierr = 9;
    SSSE79(1, 1, g.data(), 20, sig.data(), 0, ierr);
    ASSERT_EQ(ierr, 0) << "pass " << pass;
    const std::vector<Real> k = stored(6);
    for (Int K1 = 0; K1 < 3; ++K1)
      for (Int L1 = 0; L1 < 3; ++L1)
        for (Int i = 0; i < 3; ++i)
          for (Int j = 0; j < 3; ++j) {
            const std::size_t at = static_cast<std::size_t>((6 * K1 + i) + 18 * (6 * L1 + j));
            EXPECT_NEAR(k[at] - K[at], secbTranslation(s, K1, L1, i, j), 1e-12 * s)
                << "pass " << pass << " nodes " << K1 + 1 << ", " << L1 + 1 << " axes " << i + 1 << ", " << j + 1;
          }
    for (std::size_t c = 0; c < 18; ++c)
      for (std::size_t r = 0; r < 18; ++r) EXPECT_EQ(k[r + 18 * c], k[c + 18 * r]) << r << ", " << c;
  }
  EXPECT_EQ(mpcdWordOf(kEntry, 11), mpcdWordOf(kEntry, 6)) << "the stiffness is marked as stiffened";
}

// Buckling: word 12 holds the negative of the same matrix; a second call replaces it.
TEST_F(GeometricStiffness, SecbBucklingStoresTheNegative) {
  nodes({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 6);
  std::vector<Real> sig(72, 0.0);
  const Real s = 1.0e6;
  for (std::size_t p = 0; p < 8; ++p) sig[9 * p] = s;
  const std::vector<Real> g = secb();
  Int ierr = 9;
  SSSE79(1, 1, g.data(), 20, sig.data(), 3, ierr);
  ASSERT_EQ(ierr, 0);
  const Int first = mpcdWordOf(kEntry, 12);
  ASSERT_GT(first, 0);
  const std::vector<Real> kg = stored(12);
  for (Int K1 = 0; K1 < 3; ++K1)
    for (Int L1 = 0; L1 < 3; ++L1)
      for (Int i = 0; i < 3; ++i)
        EXPECT_NEAR(kg[static_cast<std::size_t>((6 * K1 + i) + 18 * (6 * L1 + i))], -secbTranslation(s, K1, L1, i, i), 1e-12 * s);
  SSSE79(1, 1, g.data(), 20, sig.data(), 3, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_NE(mpcdWordOf(kEntry, 12), 0);
  EXPECT_EQ(stored(12), kg);
}

TEST_F(GeometricStiffness, AdsK80AddsIntoTheStoredBlocks) {
  const std::vector<Real> K = stiffness(18);
  std::vector<Real> A(18 * 18);
  for (std::size_t c = 0; c < 18; ++c)
    for (std::size_t r = 0; r < 18; ++r) A[r + 18 * c] = std::sin(Real(r + 1) * Real(c + 1)) + Real(r == c);
  Int ierr = 9;
  ADSK80(41, mpcdWordOf(kEntry, 6), A.data(), 18, work.data(), ierr);
  ASSERT_EQ(ierr, 0);
  const std::vector<Real> k = stored(6);
  for (std::size_t q = 0; q < k.size(); ++q) EXPECT_NEAR(k[q], K[q] + A[q], 1e-13 * std::abs(K[q] + A[q])) << q;
  // Refused: a rectangular matrix, an order other than NB, no matrix at all.
  const Int rect = writeSupermatrix(5, {1, 19}, {1, 19}, K);
  struct Case {
    const char* what;
    Int ip, nb, flag;
  };
  const Case cases[] = {{"rectangular", rect, 18, -3}, {"other order", mpcdWordOf(kEntry, 6), 12, -3}, {"no matrix", 0, 18, -2}};
  for (const Case& c : cases) {
    ADSK80(41, c.ip, A.data(), c.nb, work.data(), ierr);
    EXPECT_EQ(ierr, c.flag) << c.what;
  }
}

// A block without storage (address 0) refuses a part of A with values and changes nothing;
// a part of zeros passes.
TEST_F(GeometricStiffness, AdsK80RefusesValuesOnAnUnstoredBlock) {
  stiffness(18);
  std::vector<Int> mdi;
  ASSERT_TRUE(readMdi(41, mpcdWordOf(kEntry, 6), mdi));
  const MdiCopy m{mdi.data()};
  putWord(m.IAMA(), m.IPMA() + 3, 0);  // block (1, 2): rows 1-12, columns 13-18
  const std::vector<Real> before = stored(6);
  std::vector<Real> A(18 * 18, 0.0);
  A[0] = 1.0;
  A[5 + 18 * 15] = A[15 + 18 * 5] = 2.0;
  Int ierr = 9;
  ADSK80(41, mpcdWordOf(kEntry, 6), A.data(), 18, work.data(), ierr);
  EXPECT_EQ(ierr, -6);
  EXPECT_EQ(stored(6), before);
  EXPECT_TRUE(anyContains(iwLines(), " *** Error return from ADSK80"));
  A[5 + 18 * 15] = A[15 + 18 * 5] = 0.0;
  ADSK80(41, mpcdWordOf(kEntry, 6), A.data(), 18, work.data(), ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(stored(6)[0], before[0] + 1.0);
}

TEST_F(GeometricStiffness, Alkg83StoresSymmetricAndRefusesMoreThanFivePartitions) {
  std::vector<Real> a(18 * 18);
  for (std::size_t c = 0; c < 18; ++c)
    for (std::size_t r = 0; r < 18; ++r) a[r + 18 * c] = 1.0 / Real(1 + r + c);
  Int ierr = 9;
  std::vector<Int> iwk(2000);
  std::vector<Real> wsub(2000);
  ALKG83(kEntry, 3, 18, a.data(), iwk.data(), wsub.data(), ierr);
  ASSERT_EQ(ierr, 0);
  std::vector<Int> mdi;
  ASSERT_TRUE(readMdi(41, mpcdWordOf(kEntry, 12), mdi));
  EXPECT_EQ(MdiCopy{mdi.data()}.type(), 4);
  EXPECT_EQ(stored(12), a);
  const Int kept = mpcdWordOf(kEntry, 12);
  std::vector<Real> big(73 * 73, 1.0);
  ALKG83(kEntry, 3, 73, big.data(), iwk.data(), wsub.data(), ierr);  // 7 partitions of 12
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(mpcdWordOf(kEntry, 12), kept);
  EXPECT_TRUE(anyContains(iwLines(), " *** ERROR RETURN FROM ALKG83 ***"));
}

// Element data that stop a routine before its kernel: the routine, the GELM word changed and
// the flag. Shells: thickness GELTH 3 at word 21 (17 for the quadrilateral), the stress-point
// integration record at word 20.
TEST_F(GeometricStiffness, BadElementDataStopTheRoutine) {
  nodes({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}, {0, 2, 0}, {0, 1, 0}}, 6);
  index.add({11, 5, 59, {5, 1, 7, 2}});            // triangle rule 7
  index.add({11, 6, 59, {6, 1, 0, 2}});            // triangle rule 0
  index.add({11, 7, 59, {7, 1, 3, 5}});            // five points through the thickness
  index.add({11, 8, 59, {8, 2, 3, 2}});            // not a record of integration points
  index.add({11, 9, 59, {9, 1, 2, 2, 5, 0, 0, 0}});  // quadrilateral, five through the thickness
  enum Routine { SSQU, SSCT, SSFT, SSFQ, SSSE };
  struct Case {
    const char* what;
    Routine routine;
    std::size_t word;
    Real value;
    Int flag;
  };
  const Case cases[] = {
      {"triangle rule 7", SSCT, 19, 5, -5},
      {"triangle rule 0", SSCT, 19, 6, -5},
      {"triangle with 5 points through", SSCT, 19, 7, -5},
      {"triangle record word 2 not 1", SSCT, 19, 8, -4},
      {"quadrilateral with 5 points through", SSQU, 19, 9, -5},
      {"flat quadrilateral thickness reference 0", SSFQ, 16, 0, -4},
      {"flat quadrilateral thickness of another type", SSFQ, 16, 4, -4},
      {"SECB section reference 0", SSSE, 16, 0, -4},
      {"SSQU79 of another element", SSQU, 1, 2, -2},
      {"SSCT79 of another element", SSCT, 1, 2, -2},
      {"SSFT79 of another element", SSFT, 1, 2, -2},
      {"SSFQ79 of another element", SSFQ, 1, 2, -2},
      {"SSSE79 of another element", SSSE, 1, 2, -2},
  };
  std::vector<Real> T(9 * 8, 0.0), sig(9 * 64, 0.0);
  for (const Case& c : cases) {
    std::vector<Real> g(30, 0.0);
    g[0] = 101, g[1] = 1;
    for (std::size_t n = 0; n < 8; ++n) g[4 + n] = Real(n + 1);
    g[20] = 3;
    if (c.routine == SSFQ) g[16] = 3;
    if (c.routine == SSSE) g = secb();
    g[c.word] = c.value;
    if (c.flag == -2) g[4] = 999;  // no such node: the element number is checked first
    const Int n = static_cast<Int>(g.size());
    Int ierr = 9;
    switch (c.routine) {
      case SSQU: SSQU79(1, 1, g.data(), n, T.data(), sig.data(), 3, ierr); break;
      case SSCT: SSCT79(1, 1, g.data(), n, T.data(), sig.data(), 3, ierr); break;
      case SSFT: SSFT79(1, 1, g.data(), n, sig.data(), 3, ierr); break;
      case SSFQ: SSFQ79(1, 1, g.data(), n, sig.data(), 3, ierr); break;
      case SSSE: SSSE79(1, 1, g.data(), n, sig.data(), 3, ierr); break;
    }
    EXPECT_EQ(ierr, c.flag) << c.what;
    EXPECT_EQ(mpcdWordOf(kEntry, 12), 0) << c.what << ": nothing stored";
  }
  EXPECT_TRUE(anyContains(iwLines(), " *** ERROR RETURN FROM SSCT79"));
}

// A flat quadrilateral in XY whose nodal axes are the global ones: the stored matrix is minus
// SCQS36's, each node's five freedoms (u, v, w, rotations about X and Y) on the first five of
// its six and nothing on the sixth.
TEST_F(GeometricStiffness, CurvedShellMatrixIsTheKernelsOnSixFreedomsANode) {
  nodes({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}, {0, 2, 0}, {0, 1, 0}}, 6);
  // T(n, 3(c-1)+a): component c of axis a of node n, here the unit matrix at every node.
  std::vector<Real> T(72, 0.0), sig(72, 0.0);
  for (Int n = 0; n < 8; ++n)
    for (Int a = 0; a < 3; ++a) T[static_cast<std::size_t>(n + 8 * (3 * a + a))] = 1.0;
  for (Int p = 0; p < 8; ++p) sig[static_cast<std::size_t>(9 * p)] = -1.0e6, sig[static_cast<std::size_t>(9 * p + 4)] = 2.0e5;
  std::vector<Real> g(30, 0.0);
  g[0] = 101, g[1] = 1, g[20] = 3;
  for (Int n = 0; n < 8; ++n) g[static_cast<std::size_t>(4 + n)] = Real(n + 1);
  Int ierr = 9;
  SSQU79(1, 1, g.data(), 30, T.data(), sig.data(), 3, ierr);
  ASSERT_EQ(ierr, 0);
  const std::vector<Real> kg = stored(12);
  ASSERT_EQ(kg.size(), 48u * 48u);
  const Real X[8] = {0, 1, 2, 2, 2, 1, 0, 0}, Y[8] = {0, 0, 0, 1, 2, 2, 2, 1}, Z[8] = {}, TH[8] = {0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1};
  std::vector<Real> k5(1600, 0.0);
  SCQS36(k5.data(), sig.data(), X, Y, Z, TH, 1, 0, 2, safe.IW(), 0, ierr);
  ASSERT_GE(ierr, 0);
  for (Int c = 0; c < 48; ++c)
    for (Int r = 0; r < 48; ++r) {
      const Int I = r / 6, a = r % 6, J = c / 6, b = c % 6;
      const Int lo = std::min(5 * I + a, 5 * J + b), hi = std::max(5 * I + a, 5 * J + b);
      const Real want = a == 5 || b == 5 ? 0.0 : -k5[static_cast<std::size_t>(lo + 40 * hi)];
      EXPECT_NEAR(kg[static_cast<std::size_t>(r + 48 * c)], want, 1e-9) << "row " << r << " column " << c;
    }
}

// Thickness reference -1: each node's GELTH record (GELM words 25-32) gives that node's
// thickness; the translations are global and each node's rotations are about its own axes (here
// turned about Z by 10·n degrees): the stored matrix is -A·K6·A^T, K6 the kernel's matrix for
// those thicknesses with a zero sixth freedom, A = diag(I, R_n) node by node.
TEST_F(GeometricStiffness, CurvedQuadTakesEachNodesThicknessAndAxes) {
  const Real X[8] = {0, 1, 2, 2, 2, 1, 0, 0}, Y[8] = {0, 0, 0, 1, 2, 2, 2, 1}, Z[8] = {};
  nodes({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}, {0, 2, 0}, {0, 1, 0}}, 6);
  Real TH[8];
  std::vector<Real> g(32, 0.0);
  g[0] = 101, g[1] = 1, g[20] = -1;
  for (Int n = 0; n < 8; ++n) {
    TH[n] = 0.1 + 0.01 * Real(n);
    index.add({6, 11 + n, 9, {Real(11 + n), TH[n], 0, 0}});
    g[static_cast<std::size_t>(4 + n)] = Real(n + 1), g[static_cast<std::size_t>(24 + n)] = Real(11 + n);
  }
  std::vector<Real> T(72, 0.0), sig(72, 0.0);
  Real R[8][3][3] = {};  // R[n][c][a]: component c of axis a of node n
  for (Int n = 0; n < 8; ++n) {
    const Real t = 10.0 * Real(n) * M_PI / 180.0;
    R[n][0][0] = std::cos(t), R[n][1][0] = std::sin(t), R[n][0][1] = -std::sin(t), R[n][1][1] = std::cos(t), R[n][2][2] = 1.0;
    for (Int c = 0; c < 3; ++c)
      for (Int a = 0; a < 3; ++a) T[static_cast<std::size_t>(n + 8 * (3 * c + a))] = R[n][c][a];
  }
  for (Int p = 0; p < 8; ++p) sig[static_cast<std::size_t>(9 * p)] = -1.0e6, sig[static_cast<std::size_t>(9 * p + 4)] = 2.0e5, sig[static_cast<std::size_t>(9 * p + 1)] = sig[static_cast<std::size_t>(9 * p + 3)] = 3.0e5;
  Int ierr = 9;
  SSQU79(1, 1, g.data(), 32, T.data(), sig.data(), 3, ierr);
  ASSERT_EQ(ierr, 0);
  const std::vector<Real> kg = stored(12);
  ASSERT_EQ(kg.size(), 48u * 48u);
  std::vector<Real> k5(1600, 0.0);
  SCQS36(k5.data(), sig.data(), X, Y, Z, TH, 1, 0, 2, safe.IW(), 0, ierr);
  ASSERT_GE(ierr, 0);
  // K6 in the nodal axes from the upper triangle of the kernel's matrix.
  auto k6 = [&](Int r, Int c) -> Real {
    const Int I = r / 6, a = r % 6, J = c / 6, b = c % 6;
    if (a == 5 || b == 5) return 0.0;
    const Int lo = std::min(5 * I + a, 5 * J + b), hi = std::max(5 * I + a, 5 * J + b);
    return k5[static_cast<std::size_t>(lo + 40 * hi)];
  };
  Real largest = 0.0;
  for (Real v : k5) largest = std::max(largest, std::abs(v));
  for (Int c = 0; c < 48; ++c)
    for (Int r = 0; r < 48; ++r) {
      const Int I = r / 6, J = c / 6, ri = r % 6, ci = c % 6;
      // Row or column turned by R_n on a rotation, kept on a translation.
      auto a = [&](Int n, Int i, Int p) { return i < 3 ? (i == p ? 1.0 : 0.0) : R[n][i - 3][p]; };
      Real want = 0.0;
      for (Int p = 0; p < 3; ++p)
        for (Int q = 0; q < 3; ++q)
          want += a(I, ri, p) * k6(6 * I + 3 * (ri / 3) + p, 6 * J + 3 * (ci / 3) + q) * a(J, ci, q);
      EXPECT_NEAR(kg[static_cast<std::size_t>(r + 48 * c)], -want, 1e-12 * largest) << "row " << r << " column " << c;
    }
}

// Without an integration reference the curved shells take two points through the thickness
// (the triangle rule 3): the matrix equals the one of an explicit record of that choice.
TEST_F(GeometricStiffness, CurvedShellWithoutIntegrationReferenceTakesTwoPoints) {
  index.add({11, 5, 59, {5, 1, 3, 2}});
  index.add({11, 6, 59, {6, 1, 2, 2, 2, 0, 0, 0}});
  struct Case {
    const char* what;
    bool triangle;
    Real record;
  };
  const Case cases[] = {{"triangle", true, 5}, {"quadrilateral", false, 6}};
  for (const Case& c : cases) {
    const Int nnod = c.triangle ? 6 : 8, npts = c.triangle ? 6 : 8;
    if (c.triangle)
      nodes({{2, 0, 0}, {0, 2, 0}, {0, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 0, 0}}, 6);
    else
      nodes({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}, {0, 2, 0}, {0, 1, 0}}, 6);
    std::vector<Real> T(static_cast<std::size_t>(9 * nnod), 0.0), sig(static_cast<std::size_t>(9 * npts), 0.0);
    for (Int n = 0; n < nnod; ++n) T[9 * n] = T[9 * n + 4] = T[9 * n + 8] = 1.0;
    for (Int p = 0; p < npts; ++p) sig[static_cast<std::size_t>(9 * p)] = 1.0e6, sig[static_cast<std::size_t>(9 * p + 4)] = 5.0e5;
    std::vector<std::vector<Real>> got;
    for (Real ref : {0.0, c.record}) {
      std::vector<Real> g(30, 0.0);
      g[0] = 101, g[1] = 1;
      for (Int n = 0; n < nnod; ++n) g[static_cast<std::size_t>(4 + n)] = Real(n + 1);
      g[19] = ref, g[20] = 3;
      Int ierr = 9;
      if (c.triangle)
        SSCT79(1, 1, g.data(), 30, T.data(), sig.data(), 3, ierr);
      else
        SSQU79(1, 1, g.data(), 30, T.data(), sig.data(), 3, ierr);
      ASSERT_GE(ierr, 0) << c.what;
      got.push_back(stored(12));
    }
    EXPECT_EQ(got[0], got[1]) << c.what;
    Real largest = 0.0;
    for (Real v : got[0]) largest = std::max(largest, std::abs(v));
    EXPECT_GT(largest, 0.0) << c.what;
  }
}

}  // namespace
}  // namespace pelmox::testing
