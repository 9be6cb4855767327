// DiscreteElementMatrices: the springs, dampers, masses and shims of a superelement, their
// stored matrices compared with matrices formed here by hand (k/L^2 d d', T'·A·T per node block)
// and their eigenvalues (LAPACK dsyev through dsygv with B = I). NodalMatrixKernels: TECC80 against
// a dense T'·A·T of the rigid offset, TATT80 on a stored block-diagonal matrix, ALLD83, LGMA80.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "datahandling/work_arrays.hpp"
#include "elements/allocate_stiffness.hpp"
#include "elements/discrete_elements.hpp"
#include "elements/discrete_element_fixture.hpp"
#include "elements/mass_element_loads.hpp"
#include "elements/zorvu/nodal_matrices.hpp"
#include "matrix/incore_to_supermatrix.hpp"

namespace pelmox::testing {
namespace {

constexpr Int kMaterial = 1, kTransformation = 10, kEccentricity = 7;
constexpr Int kMaxspr = 26, kMaxdmp = 27, kMgsprng = 28, kMgdamp = 29, kMgmass = 86;
constexpr Int kMshglsp = 83, kMglmass = 84, kBntrcos = 40, kGeccen = 55;
constexpr double kTol = 1e-13;

Matrix identity(int n) {
  Matrix I(static_cast<std::size_t>(n * n), 0.0);
  for (int i = 0; i < n; ++i) I[static_cast<std::size_t>(i * n + i)] = 1.0;
  return I;
}
// C = A' B A (all n x n).
Matrix congruence(const Matrix& A, const Matrix& B, int n) {
  Matrix C(static_cast<std::size_t>(n * n), 0.0);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      double s = 0.0;
      for (int k = 0; k < n; ++k)
        for (int l = 0; l < n; ++l) s += A[k + n * i] * B[k + n * l] * A[l + n * j];
      C[static_cast<std::size_t>(i + n * j)] = s;
    }
  return C;
}
// The packed lower triangle of the symmetric A (order n).
std::vector<Real> packed(const Matrix& A, int n) {
  std::vector<Real> p;
  for (int j = 0; j < n; ++j)
    for (int i = j; i < n; ++i) p.push_back(A[static_cast<std::size_t>(i + n * j)]);
  return p;
}
void expectClose(const std::vector<Real>& got, const Matrix& want, double tol, const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  const double scale = std::max(1.0, maxAbs(want));
  for (std::size_t k = 0; k < want.size(); ++k)
    EXPECT_NEAR(got[k], want[k], tol * scale) << what << " word " << k;
}
// A symmetric test matrix of order n with distinct entries.
Matrix sample(int n) {
  Matrix A(static_cast<std::size_t>(n * n));
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) A[static_cast<std::size_t>(i + n * j)] = (i == j) ? 10.0 + i : 1.0 / (1 + i + j);
  return A;
}
// Rotation by ANGLE about z, column-major.
Matrix rotationZ(double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  return {c, s, 0, -s, c, 0, 0, 0, 1};
}
// GELM of a one- or two-node element: record words 1..8, reference record from word 9.
std::vector<Real> gelm(Int ise, Int type, Int n1, Int n2, Int material, Int transformation = 0,
                       Int eccentricity = 0) {
  std::vector<Real> g(22, 0.0);
  g[0] = 100 + ise;
  g[1] = ise;
  g[2] = type;
  g[4] = n1;
  g[5] = n2;
  g[8] = ise;
  g[9] = material;
  g[18] = eccentricity;
  g[19] = transformation;
  return g;
}

using DiscreteElementMatrices = DiscreteElementFixture;
using NodalMatrixKernels = DiscreteElementFixture;

TEST_F(DiscreteElementMatrices, PackedMatrixExpandsToBothTriangles) {
  const Real p[6] = {1, 2, 3, 4, 5, 6};
  Real a[9] = {};
  expandPackedMatrix(p, 3, a);
  const Real want[9] = {1, 2, 3, 2, 4, 5, 3, 5, 6};
  for (int k = 0; k < 9; ++k) EXPECT_EQ(a[k], want[k]) << k;
}

// AXIS80 between (0,0,0) and (3,4,0), k = 1000: (k/L^2) d d' in blocks [D, -D; -D, D] over the
// translations, whose only non-zero eigenvalue is 2k; the damper AXDA80 stores the same as
// damping. Nodes of 2 freedoms take the x, y components.
TEST_F(DiscreteElementMatrices, AxialSpringAndDamperFromTheNodeCoordinates) {
  const double k = 1000.0;
  struct Case {
    int freedoms;
    bool damper;
  };
  for (const Case c : {Case{6, false}, Case{3, false}, Case{2, false}, Case{6, true}}) {
    SCOPED_TRACE(std::to_string(c.freedoms) + (c.damper ? " damper" : " spring"));
    clear();
    layout({{0, 0, 0, c.freedoms}, {3, 4, 0, c.freedoms}}, 1);
    property(kMaterial, 5, c.damper ? kMaxdmp : kMaxspr, {k, 0, 0});
    const auto g = gelm(1, c.damper ? 17 : 16, 1, 2, 5);
    Int e = 0;
    if (c.damper) AXDA80(1, 1, g.data(), 22, 1, e);
    else AXIS80(1, 1, g.data(), 22, 1, e);
    ASSERT_EQ(e, 0);
    const int n = 2 * c.freedoms, t = c.freedoms == 2 ? 2 : 3;
    const double d[3] = {3.0 / 5.0, 4.0 / 5.0, 0.0};
    Matrix want(static_cast<std::size_t>(n * n), 0.0);
    for (int a = 0; a < 2; ++a)
      for (int b = 0; b < 2; ++b)
        for (int i = 0; i < t; ++i)
          for (int j = 0; j < t; ++j)
            want[static_cast<std::size_t>(a * c.freedoms + i + n * (b * c.freedoms + j))] =
                (a == b ? 1 : -1) * k * d[i] * d[j];
    const auto got = stored(2, c.damper ? 9 : 6, n, n);
    expectClose(got, want, kTol, "matrix");
    const auto w = generalizedEigenvalues(got, identity(n), n);
    EXPECT_NEAR(w.back(), 2 * k, 1e-9 * k);
    for (int i = 0; i + 1 < n; ++i) EXPECT_NEAR(w[static_cast<std::size_t>(i)], 0.0, 1e-9 * k) << i;
  }
}

// Freedom counts the axial kernels do not serve, and nodes of different counts, are refused
// with -3 and the user's lines; nothing is stored.
TEST_F(DiscreteElementMatrices, AxialSpringRefusesUnfitNodes) {
  for (const auto& counts : std::vector<std::pair<int, int>>{{6, 3}, {4, 4}, {1, 1}}) {
    clear();
    layout({{0, 0, 0, counts.first}, {3, 4, 0, counts.second}}, 1);
    property(kMaterial, 5, kMaxspr, {1000, 0, 0});
    const auto g = gelm(1, 16, 1, 2, 5);
    Int e = 0;
    AXIS80(1, 1, g.data(), 22, 1, e);
    EXPECT_EQ(e, -3) << counts.first << "/" << counts.second;
    EXPECT_TRUE(stored(2, 6, 2, 2).empty());
    EXPECT_TRUE(anyContains(printLines(), " *** ERROR ***    for the two noded axial spring element"));
  }
}

// GSPR80, GDAM80, GMAS80: the packed record's matrix, turned by a BNTRCOS record T into
// T'·A·T per 3 x 3 node block (eigenvalues kept).
TEST_F(DiscreteElementMatrices, OneNodeMatricesTurnedPerNodeBlock) {
  const Matrix A = sample(6);
  const Matrix T = rotationZ(0.3);
  Matrix Te(36, 0.0);
  for (int b = 0; b < 2; ++b)
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) Te[static_cast<std::size_t>(3 * b + i + 6 * (3 * b + j))] = T[static_cast<std::size_t>(i + 3 * j)];
  const Matrix want = congruence(Te, A, 6);
  struct Case {
    Int type, idtype, word;
  };
  for (const Case c : {Case{18, kMgsprng, 6}, Case{19, kMgdamp, 9}, Case{11, kMgmass, 8}}) {
    SCOPED_TRACE(c.type);
    clear();
    layout({{1, 2, 3, 6}}, 1);
    std::vector<Real> words{6};
    for (Real v : packed(A, 6)) words.push_back(v);
    property(kMaterial, 3, c.idtype, words);
    property(kTransformation, 4, kBntrcos, {T.begin(), T.end()});
    const auto g = gelm(1, c.type, 1, 0, 3, 4);
    const Int lctr[4] = {-1, -1, 0, 0};
    Int e = 0;
    if (c.type == 18) GSPR80(1, 1, g.data(), 22, 1, e);
    if (c.type == 19) GDAM80(1, 1, g.data(), 22, 1, e);
    if (c.type == 11) GMAS80(1, 1, lctr, 4, g.data(), 22, 1, e);
    ASSERT_EQ(e, 0);
    const auto got = stored(2, c.word, 6, 6);
    expectClose(got, want, kTol, "turned");
    const auto w0 = generalizedEigenvalues(A, identity(6), 6), w1 = generalizedEigenvalues(got, identity(6), 6);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(w0[static_cast<std::size_t>(i)], w1[static_cast<std::size_t>(i)], 1e-12 * 20);
  }
}

// A negative freedom count gives the matrix in the node's transformed axes: at a node whose
// input group has a transformation, T·K·T' with the node's 6 x 6 block of the superelement's
// node-transformation matrix; at a node without one, K unchanged.
TEST_F(DiscreteElementMatrices, GroundSpringInTheNodesTransformedAxes) {
  const Matrix A = sample(6), T = rotationZ(0.8);
  Matrix B(36, 0.0);
  for (int b = 0; b < 2; ++b)
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) B[static_cast<std::size_t>(3 * b + i + 6 * (3 * b + j))] = T[static_cast<std::size_t>(i + 3 * j)];
  Matrix Bt(36);
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) Bt[static_cast<std::size_t>(i + 6 * j)] = B[static_cast<std::size_t>(j + 6 * i)];
  for (const Int listed : {Int{5}, Int{6}}) {
    SCOPED_TRACE(listed);
    clear();
    layout({{0, 0, 0, 6}}, 1);
    const Int part[2] = {1, 7};
    Int ncp = -1, ip41 = 0, ip42 = 0, e = 0;
    std::vector<Int> iwk(200);
    std::vector<Real> wsub(200);
    MRIT82(3, 1, ncp, part, 1, 41, 42, ip41, ip42, B.data(), iwk.data(), wsub.data(), 0, e);
    ASSERT_EQ(e, 0);
    for (const auto& [ia, ip, v] : std::vector<std::array<Int, 3>>{
             {12, 13, 1}, {13, 4, 1}, {13, 7, 0}, {12, 16, 1}, {16, 1, 1}, {12, 17, 1},
             {17, 1, 5}, {12, 20, 1}, {20, 1, listed}, {12, 101, ip41}})
      put(ia, ip, v);
    std::vector<Real> words{-6};
    for (Real v : packed(A, 6)) words.push_back(v);
    property(kMaterial, 3, kMgsprng, words);
    const auto g = gelm(1, 18, 1, 0, 3);
    GSPR80(1, 1, g.data(), 22, 1, e);
    ASSERT_EQ(e, 0);
    expectClose(stored(2, 6, 6, 6), listed == 5 ? congruence(Bt, A, 6) : A, kTol, "spring");
  }
}

// Records that do not fit the node: a freedom count other than the node's (-4 and the user's
// lines), a record shorter than its packed matrix (-4), a node of 11 freedoms (-5), a
// transformation at a node of 4 freedoms (-7), a record of another type (-6).
TEST_F(DiscreteElementMatrices, GroundSpringRefusals) {
  struct Case {
    const char* what;
    int freedoms;
    std::vector<Real> record;  // after the reference number
    Int idtype, transformation, flag;
    const char* line;
  };
  const std::vector<Real> ones(10, 1.0);
  auto record = [&](Real m, std::size_t values) {
    std::vector<Real> r{m};
    r.insert(r.end(), ones.begin(), ones.begin() + static_cast<long>(values));
    return r;
  };
  const Case cases[] = {
      {"m 3 at 6", 6, record(3, 6), kMgsprng, 0, -4, "     NDOF on material data record =  3 is not equal to "},
      {"short record", 3, record(3, 4), kMgsprng, 0, -4,
       "     The material record holds fewer values than its packed matrix."},
      {"11 freedoms", 11, record(11, 0), kMgsprng, 0, -5, nullptr},
      {"transformed 4", 4, record(4, 10), kMgsprng, 4, -7, "     This node has   4 degrees of freedom."},
      {"wrong type", 3, record(3, 6), kMgdamp, 0, -6, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clear();
    layout({{0, 0, 0, c.freedoms}}, 1);
    const std::vector<Real>& rec = c.record;
    property(kMaterial, 3, c.idtype, rec);
    property(kTransformation, 4, kBntrcos, {1, 0, 0, 0, 1, 0, 0, 0, 1});
    const auto g = gelm(1, 18, 1, 0, 3, c.transformation);
    Int e = 0;
    GSPR80(1, 1, g.data(), 22, 1, e);
    EXPECT_EQ(e, c.flag);
    EXPECT_TRUE(stored(2, 6, 1, 1).empty());
    if (c.line != nullptr) {
      EXPECT_TRUE(anyContains(printLines(), c.line)) << c.line;
    }
  }
}

// GLSH with N1 = 6, N2 = 3: order 9, the record's matrix; with one transformation per node
// (GELM 20 negative, node 2 none) R'·K·R, R = diag(T, T, I3).
TEST_F(DiscreteElementMatrices, TwoNodeShimOfSixAndThreeFreedoms) {
  const Matrix A = sample(9);
  const Matrix T = rotationZ(-0.7);
  Matrix R = identity(9);
  for (int b = 0; b < 2; ++b)
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) R[static_cast<std::size_t>(3 * b + i + 9 * (3 * b + j))] = T[static_cast<std::size_t>(i + 3 * j)];
  for (const Int t : {Int{0}, Int{-1}}) {
    SCOPED_TRACE(t);
    clear();
    layout({{0, 0, 0, 6}, {1, 0, 0, 3}}, 1);
    std::vector<Real> words{0, 6, 3};
    for (Real v : packed(A, 9)) words.push_back(v);
    property(kMaterial, 3, kMshglsp, words);
    property(kTransformation, 4, kBntrcos, {T.begin(), T.end()});
    auto g = gelm(1, 40, 1, 2, 3, t);
    g[20] = 4;  // node 1's transformation
    const Int lctr[4] = {-1, 0, 0, 0};
    Int e = 0;
    SHIM80(1, 1, lctr, 4, g.data(), 22, 1, e);
    ASSERT_EQ(e, 0);
    expectClose(stored(2, 6, 9, 9), t == 0 ? A : congruence(R, A, 9), kTol, "shim");
  }
  // The record's counts in the other order: -3; GLSH when only mass is asked for: nothing.
  clear();
  layout({{0, 0, 0, 6}, {1, 0, 0, 3}}, 1);
  std::vector<Real> words{0, 3, 6};
  for (Real v : packed(A, 9)) words.push_back(v);
  property(kMaterial, 3, kMshglsp, words);
  const auto g = gelm(1, 40, 1, 2, 3);
  const Int stiffness[4] = {-1, 0, 0, 0}, massOnly[4] = {0, -1, 0, 0};
  Int e = 0;
  SHIM80(1, 1, stiffness, 4, g.data(), 22, 1, e);
  EXPECT_EQ(e, -3);
  SHIM80(1, 1, massOnly, 4, g.data(), 22, 1, e);
  EXPECT_EQ(e, 0);
  EXPECT_TRUE(stored(2, 6, 9, 9).empty());
}

// TECC80: mass m at e = (0, 0, h) referred to the node equals T'·A·T of the rigid offset
// (u_point = u + theta x e): M(4,4) = M(5,5) = m h^2, M(1,5) = m h, M(2,4) = -m h.
TEST_F(NodalMatrixKernels, EccentricMassMovesToTheNode) {
  const double m = 3.0, h = 0.5;
  Matrix A(36, 0.0);
  for (int i = 0; i < 3; ++i) A[static_cast<std::size_t>(7 * i)] = m;
  for (int i = 3; i < 6; ++i) A[static_cast<std::size_t>(7 * i)] = 0.25 * (i + 1);
  const double e[3] = {0.0, 0.0, h};
  Matrix T = identity(6);  // rows: point translations from node translations and rotations
  // u_point = u + theta x e: column 3+a of row b is (e_a x e)_b.
  T[0 + 6 * 4] = e[2];
  T[0 + 6 * 5] = -e[1];
  T[1 + 6 * 3] = -e[2];
  T[1 + 6 * 5] = e[0];
  T[2 + 6 * 3] = e[1];
  T[2 + 6 * 4] = -e[0];
  const Matrix want = congruence(T, A, 6);
  Matrix got = A;
  Int ierr = 0;
  TECC80(got.data(), 6, e, 1, safe.IW(), 0, ierr);
  ASSERT_EQ(ierr, 0);
  expectClose(got, want, kTol, "TECC80");
  EXPECT_NEAR(got[3 + 6 * 3] - A[3 + 6 * 3], m * h * h, kTol);
  EXPECT_NEAR(got[4 + 6 * 4] - A[4 + 6 * 4], m * h * h, kTol);
  EXPECT_NEAR(got[0 + 6 * 4], m * h, kTol);
  EXPECT_NEAR(got[1 + 6 * 3], -m * h, kTol);
  Matrix twelve(144, 1.0);
  TECC80(twelve.data(), 12, e, 1, safe.IW(), 0, ierr);
  EXPECT_EQ(ierr, -3);
  EXPECT_EQ(twelve[0], 1.0);
}

// TATT80 on a block-diagonal supermatrix of three 3 x 3 blocks: block 2 gives T·A·T'; K = 4 is
// -4, a 6 x 6 request of a 3 x 3 block -5, and A is kept on both.
TEST_F(NodalMatrixKernels, NodeTransformationBlockTurnsTheMatrix) {
  std::vector<Real> blocks;
  for (double angle : {0.1, 0.4, 0.9})
    for (Real v : rotationZ(angle)) blocks.push_back(v);
  const Int part[4] = {1, 4, 7, 10};
  Int ncp = -1, ip41 = 0, ip42 = 0, e = 0;
  std::vector<Int> iwk(200);
  std::vector<Real> wsub(200);
  MRIT82(3, 3, ncp, part, 1, 41, 42, ip41, ip42, blocks.data(), iwk.data(), wsub.data(), 0, e);
  ASSERT_EQ(e, 0);
  const Matrix A = sample(3);
  Matrix Tt(9);
  const Matrix T = rotationZ(0.4);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) Tt[static_cast<std::size_t>(i + 3 * j)] = T[static_cast<std::size_t>(j + 3 * i)];
  Matrix got = A;
  TATT80(41, ip41, 2, got.data(), 3, 7, e);
  ASSERT_EQ(e, 0);
  expectClose(got, congruence(Tt, A, 3), kTol, "T A T'");
  for (const auto& [k, n, flag] : std::vector<std::array<Int, 3>>{{4, 3, -4}, {2, 6, -5}}) {
    Matrix keep(static_cast<std::size_t>(n * n), 2.0);
    TATT80(41, ip41, k, keep.data(), n, 7, e);
    EXPECT_EQ(e, flag) << k;
    EXPECT_EQ(keep[0], 2.0);
  }
}

// ALLD83 records the damping in word 9 of the element's entry, nothing in words 6 and 8.
TEST_F(NodalMatrixKernels, DampingIsRecordedInWordNine) {
  const Matrix D = sample(4);
  Int e = 0;
  ALLD83(3, 1, 4, D.data(), IWORK(), WORK(), e);
  ASSERT_EQ(e, 0);
  expectClose(stored(3, 9, 4, 4), D, 0.0, "damping");
  EXPECT_TRUE(stored(3, 6, 4, 4).empty());
  EXPECT_TRUE(stored(3, 8, 4, 4).empty());
}

// ALLS83: the 4 x 2 array becomes one column of 8 rows, recorded in word IOP + l + 3m + 4 of the
// element's pointer table (l = 2, m = 1: word 14 for IOP 5); the words around it stay.
TEST_F(NodalMatrixKernels, FurtherArrayIsRecordedInItsPointerSlot) {
  const Int b = 40;
  put(11, 14 * 2 + 13, b);  // element type 3: pointer table from word 40 of array 12
  const std::vector<Int> table{0, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  Int ip = b;
  NCDW01(12, ip, static_cast<Int>(table.size()), table.data());
  const std::vector<Real> es{1, 2, 3, 4, 5, 6, 7, 8};
  Int e = 0;
  ALLS83(3, 1, 5, 4, 2, es.data(), safe.IW(), 0, e);
  ASSERT_EQ(e, 0);
  const Int mdi = ICDR00(12, b + 13);
  ASSERT_GT(mdi, 0);
  EXPECT_EQ(ICDR00(12, b + 12), 0);
  EXPECT_EQ(ICDR00(12, b + 14), 0);
  std::vector<Real> got(8), wsub(4000);
  TRAM82(got.data(), 41, mdi, 1, 1, 8, 1, wsub, -1, e);
  EXPECT_EQ(e, 0);
  EXPECT_EQ(got, es);
  ALLS83(3, 1, 5, 0, 2, es.data(), safe.IW(), 0, e);
  EXPECT_EQ(e, -11);
}

// LGMA80: three nodes are refused; a superelement without gravity or accelerations gets
// nothing (no load matrix recorded).
TEST_F(NodalMatrixKernels, MassLoadsRefuseThreeNodesAndSkipWithoutAccelerations) {
  layout({{0, 0, 0, 6}, {1, 0, 0, 6}, {2, 0, 0, 6}}, 1);
  const Int nodes[3] = {1, 2, 3};
  Int e = 0;
  LGMA80(1, 1, 2, 1, 3, nodes, 18, 1, e);
  EXPECT_EQ(e, -3);
  LGMA80(1, 1, 2, 1, 1, nodes, 6, 1, e);
  EXPECT_EQ(e, 0);
  EXPECT_TRUE(stored(2, 7, 6, 1).empty());
}

}  // namespace
}  // namespace pelmox::testing
