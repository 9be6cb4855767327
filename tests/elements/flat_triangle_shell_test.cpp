// Tests of the flat triangular shell FTRS/FTAS (FTRS31, FTRS35, FTRS36, SMER30).
// Truth: the null space by dsyev; the element mass rho t A; membrane and bending patch tests on
// the MacNeal-Harder patch solved densely (dgesv) against the exact linear and quadratic fields;
// the buckling load 4 pi^2 D / b^2 of a simply supported square plate (dsygv); the centre
// deflection 0.01160 P a^2 / D of a simply supported square plate under a central force
// (Timoshenko's table).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "common/datahandling_test_support.hpp"
#include "deps/blas_lapack.hpp"
#include "element_test_support.hpp"
#include "elements/zorvu/drilling_triangle.hpp"
#include "elements/zorvu/flat_triangle_shell.hpp"
#include "elements/zorvu/triangle_plate_bending.hpp"
#include "solid_test_support.hpp"

namespace pelmox {
namespace {

using testing::Matrix;

// The suite's fixture: the dense solves of these small systems on one BLAS thread, so that a
// loaded machine does not make them spin.
class FlatTriangleShell : public testing::DhsFixture {
 protected:
  void SetUp() override {
    DhsFixture::SetUp();
    blasThreads_ = openblas_get_num_threads();
    openblas_set_num_threads(1);
  }
  void TearDown() override {
    openblas_set_num_threads(blasThreads_);
    DhsFixture::TearDown();
  }

 private:
  int blasThreads_ = 1;
};

std::array<double, 9> planeStress(double E, double nu) {
  const double c = E / (1.0 - nu * nu);
  return {c, c * nu, 0, c * nu, c, 0, 0, 0, c * (1.0 - nu) / 2.0};
}

const double kX[3] = {0.0, 2.0, 0.7}, kY[3] = {0.0, 0.0, 1.3};
constexpr int kRz[3] = {5, 11, 17};                         // 0-based rz freedoms
constexpr int kBending[9] = {2, 3, 4, 8, 9, 10, 14, 15, 16};  // 0-based w, rx, ry

Matrix shellStiffness(Int ielvrs, Int& ierr, double t = 1.0, double singk = 1e-8) {
  const auto E = planeStress(1e6, 0.3);
  Matrix K(324, 5.0);
  FTRS31(kX, kY, t, E.data(), singk, K.data(), ielvrs, 3, -1, 0, ierr);
  return K;
}

TEST_F(FlatTriangleShell, StiffnessNullSpaceAndDrillingBlock) {
  Int ierr = 9;
  const Matrix K = shellStiffness(0, ierr);
  ASSERT_EQ(ierr, 0);
  // Six rigid motions and the uniform rz.
  EXPECT_EQ(testing::nullity(K, 18, 1e-11), 7);
  const auto E = planeStress(1e6, 0.3);
  double DT[9], EKB[81];
  for (int k = 0; k < 9; ++k) DT[k] = E[k] / 12.0;
  TRPL31(kX[1], kX[2], kY[2], DT, EKB, 0, 0, ierr);
  double kmin = EKB[10];
  for (int r : {2, 4, 5, 7, 8}) kmin = std::min(kmin, EKB[r * 10]);
  for (int a : kRz)
    for (int b : kRz) EXPECT_EQ(K[a + 18 * b], a == b ? 1e-8 * kmin : -0.5e-8 * kmin) << a << "," << b;
  // No coupling between membrane and bending freedoms.
  for (int b : kBending)
    for (int m : {0, 1, 5, 6, 7, 11, 12, 13, 17}) EXPECT_EQ(K[b + 18 * m], 0.0) << b << "," << m;

  // FTAS: the rz terms are the drilling membrane's, its 1e-12 penalty aside six zero modes.
  const Matrix Ka = shellStiffness(2220, ierr);
  ASSERT_EQ(ierr, 0);
  double EKM[81];
  DFTA31(EKM, E.data(), kX, kY, 1.0, 2220, 3, 0, -1, ierr);
  const int m[9] = {0, 1, 5, 6, 7, 11, 12, 13, 17};
  for (int i = 0; i < 9; ++i)
    for (int j = 0; j < 9; ++j) EXPECT_EQ(Ka[m[i] + 18 * m[j]], EKM[i + 9 * j]);
  EXPECT_EQ(testing::nullity(Ka, 18, 1e-14), 6);
  // Hundreds digit 3: the block replaces the rz-rz terms, the rz-u, v couplings stay.
  const Matrix Kb = shellStiffness(2320, ierr);
  DFTA31(EKM, E.data(), kX, kY, 1.0, 2320, 3, 0, -1, ierr);
  EXPECT_EQ(Kb[5 + 18 * 5], 1e-8 * kmin);
  EXPECT_EQ(Kb[5 + 18 * 11], -0.5e-8 * kmin);
  EXPECT_EQ(Kb[5 + 18 * 0], EKM[2 + 9 * 0]);
}

TEST_F(FlatTriangleShell, MassTotalsLumpingAndRefusals) {
  const double rho = 7.8, t = 0.05, area = 0.5 * kX[1] * kY[2], m = rho * t * area;
  for (Int ielvrs : {0, 2220}) {
    SCOPED_TRACE("IELVRS " + std::to_string(ielvrs));
    Matrix M(324), L1(324), L2(324);
    Int ierr = 9;
    FTRS35(M.data(), kX[1], kX[2], kY[2], t, ielvrs, 3, rho, 0, 0, 0, ierr);
    ASSERT_EQ(ierr, 0);
    // A rigid translation in u and in w carries the element mass.
    for (int d : {0, 2}) {
      double s = 0;
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) s += M[6 * i + d + 18 * (6 * j + d)];
      EXPECT_NEAR(s, m, 1e-12) << "direction " << d;
    }
    for (int b : kBending)
      for (int mm : {0, 1, 5, 6, 7, 11, 12, 13, 17}) EXPECT_EQ(M[b + 18 * mm], 0.0);
    FTRS35(L1.data(), kX[1], kX[2], kY[2], t, ielvrs, 3, rho, 1, 0, 0, ierr);
    FTRS35(L2.data(), kX[1], kX[2], kY[2], t, ielvrs, 3, rho, 2, 0, 0, ierr);
    EXPECT_EQ(L1, L2);
    for (int i = 0; i < 18; ++i)
      for (int j = 0; j < 18; ++j) {
        if (i != j) {
          EXPECT_EQ(L1[i + 18 * j], 0.0);
        }
      }
    EXPECT_NEAR(L1[2 * 19] + L1[8 * 19] + L1[14 * 19], m, 1e-13);
    EXPECT_NEAR(L1[0] + L1[6 * 19] + L1[12 * 19], m, 1e-13);
  }
  Matrix M(324), EK(324, 3.0);
  double ekb[81] = {}, ekm[81] = {};
  const testing::RefusalCase cases[] = {
      {"FTRS clockwise", [&](Int u) { Int e = 0; FTRS35(M.data(), 2.0, 0.7, -1.3, t, 0, 3, rho, 0, u, 0, e); return e; }, -1,
       " *** ERROR FROM SUBROUTINE FTRS35 ***"},
      {"FTAS clockwise", [&](Int u) { Int e = 0; FTRS35(M.data(), 2.0, 0.7, -1.3, t, 2220, 3, rho, 0, u, 0, e); return e; }, -1,
       " *** ERROR RETURN FROM DFTA35 ***"},
      {"SMER30 order 17", [&](Int u) { Int e = 0; SMER30(3, 9, ekb, 9, ekm, 17, EK.data(), u, 0, e); return e; }, -2,
       " *** ERROR RETURN FROM SMER30"},
      {"SMER30 no nodes", [&](Int u) { Int e = 0; SMER30(0, 9, ekb, 9, ekm, 18, EK.data(), u, 0, e); return e; }, -1,
       " *** ERROR RETURN FROM SMER30"},
      {"FTRS31 sliver", [&](Int u) { Int e = 0; const double x[3] = {0, 2, 1}, y[3] = {0, 0, 1e-3};
         const auto E = planeStress(1, 0.3); FTRS31(x, y, t, E.data(), 1e-8, EK.data(), 0, 3, -1, u, e); return e; }, -1,
       " *** ERROR RETURN FROM FTRS31"},
      {"FTRS36 node 3 below", [&](Int u) { Int e = 0; const double sm[3] = {1, 0, 0}, y[3] = {0, 0, -1};
         FTRS36(kX, y, sm, M.data(), 0, u, e); return e; }, -1, " *** ERROR RETURN FROM FTRS36"},
  };
  testing::expectRefusals(cases);
  for (int k = 0; k < 324; ++k) ASSERT_TRUE(k >= 0 && EK[k] == EK[k]);  // no NaN stored
}

// A mesh of flat triangles in the global x-y plane with six freedoms a node.
struct Mesh {
  std::vector<double> x, y;
  std::vector<std::array<int, 3>> tri;  // anticlockwise
  int n() const { return 6 * static_cast<int>(x.size()); }
};

// The element's local frame: node 1 at the origin, node 2 on x; c, s the direction of side 1-2.
struct Frame {
  double X[3], Y[3], c, s;
};
Frame frameOf(const Mesh& m, const std::array<int, 3>& t) {
  const double dx = m.x[t[1]] - m.x[t[0]], dy = m.y[t[1]] - m.y[t[0]], L = std::hypot(dx, dy);
  Frame f{{0, L, 0}, {0, 0, 0}, dx / L, dy / L};
  const double px = m.x[t[2]] - m.x[t[0]], py = m.y[t[2]] - m.y[t[0]];
  f.X[2] = px * f.c + py * f.s;
  f.Y[2] = -px * f.s + py * f.c;
  return f;
}
// Local 18-vector of global node freedoms: (u, v) and (rx, ry) rotate, w and rz stay.
void rotate(const Frame& f, const double* g, double* l) {
  for (int k = 0; k < 3; ++k) {
    const double* a = g + 6 * k;
    double* b = l + 6 * k;
    b[0] = f.c * a[0] + f.s * a[1], b[1] = -f.s * a[0] + f.c * a[1], b[2] = a[2];
    b[3] = f.c * a[3] + f.s * a[4], b[4] = -f.s * a[3] + f.c * a[4], b[5] = a[5];
  }
}
// Adds T^T EK T of each element to K (order m.n()); ELEMENT(frame, EK) forms EK.
template <class Element>
void assemble(const Mesh& m, Matrix& K, Element element) {
  const int n = m.n();
  K.assign(static_cast<std::size_t>(n) * n, 0.0);
  for (const auto& t : m.tri) {
    const Frame f = frameOf(m, t);
    Matrix EK(324, 0.0), T(324, 0.0);
    element(f, EK.data());
    for (int j = 0; j < 18; ++j) {
      double e[18] = {}, l[18];
      e[j] = 1;
      rotate(f, e, l);
      for (int i = 0; i < 18; ++i) T[i + 18 * j] = l[i];
    }
    Matrix TK(324, 0.0);  // T^T EK
    for (int j = 0; j < 18; ++j)
      for (int a = 0; a < 18; ++a)
        for (int i = 0; i < 18; ++i) TK[a + 18 * j] += T[i + 18 * a] * EK[i + 18 * j];
    for (int a = 0; a < 18; ++a)
      for (int b = 0; b < 18; ++b) {
        double s = 0;
        for (int j = 0; j < 18; ++j) s += TK[a + 18 * j] * T[j + 18 * b];
        const int ga = 6 * t[a / 6] + a % 6, gb = 6 * t[b / 6] + b % 6;
        K[ga + static_cast<std::size_t>(n) * gb] += s;
      }
  }
}

// Solves K u = f with the freedoms HELD at the values of U; returns u.
std::vector<double> solveHeld(const Matrix& K, int n, std::vector<double> u, const std::vector<bool>& held,
                              const std::vector<double>& f) {
  std::vector<int> freeDofs;
  for (int i = 0; i < n; ++i)
    if (!held[i]) freeDofs.push_back(i);
  const int m = static_cast<int>(freeDofs.size());
  Matrix A(static_cast<std::size_t>(m) * m);
  std::vector<double> b(m);
  for (int r = 0; r < m; ++r) {
    b[r] = f[freeDofs[r]];
    for (int j = 0; j < n; ++j)
      if (held[j]) b[r] -= K[freeDofs[r] + static_cast<std::size_t>(n) * j] * u[j];
    for (int c = 0; c < m; ++c) A[r + static_cast<std::size_t>(m) * c] = K[freeDofs[r] + static_cast<std::size_t>(n) * freeDofs[c]];
  }
  testing::denseSolve(A, b, m);
  for (int r = 0; r < m; ++r) u[freeDofs[r]] = b[r];
  return u;
}

// The MacNeal-Harder patch 0.24 x 0.12, four interior nodes, five quadrilaterals cut in two.
Mesh patch() {
  Mesh m{{0, 0.24, 0.24, 0, 0.04, 0.18, 0.16, 0.08}, {0, 0, 0.12, 0.12, 0.02, 0.03, 0.08, 0.08}, {}};
  const int quads[5][4] = {{0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}, {4, 5, 6, 7}};
  for (const auto& q : quads) {
    m.tri.push_back({q[0], q[1], q[2]});
    m.tri.push_back({q[0], q[2], q[3]});
  }
  return m;
}

TEST_F(FlatTriangleShell, MembraneAndBendingPatchTests) {
  const Mesh m = patch();
  const int n = m.n();
  const double t = 0.001;
  const auto E = planeStress(1e6, 0.25);
  struct Case {
    Int ielvrs;
    bool bending;
  } cases[] = {{0, false}, {2220, false}, {0, true}, {2220, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.bending ? "bending" : "membrane") + " IELVRS " + std::to_string(c.ielvrs));
    Matrix K;
    assemble(m, K, [&](const Frame& f, double* EK) {
      Int ierr = 0;
      FTRS31(f.X, f.Y, t, E.data(), 1e-8, EK, c.ielvrs, 1, -1, 0, ierr);
      ASSERT_GE(ierr, 0);
    });
    // Exact fields: u = 1e-3 (x + y), v = 1e-3 y; w = 1e-3 (x^2 + x y + y^2) / 2.
    std::vector<double> exact(n, 0.0);
    std::vector<bool> held(n, true);
    for (std::size_t k = 0; k < m.x.size(); ++k) {
      const double x = m.x[k], y = m.y[k];
      double* d = &exact[6 * k];
      if (c.bending) {
        d[2] = 0.5e-3 * (x * x + x * y + y * y);
        d[3] = 0.5e-3 * (x + 2 * y);   // rx = w_y
        d[4] = -0.5e-3 * (2 * x + y);  // ry = -w_x
      } else {
        d[0] = 1e-3 * (x + y), d[1] = 1e-3 * y;
      }
      if (k >= 4)
        for (int i = 0; i < 5; ++i) held[6 * k + i] = false;  // rz stays held
    }
    std::vector<double> start = exact;
    for (std::size_t k = 4; k < m.x.size(); ++k)
      for (int i = 0; i < 5; ++i) start[6 * k + i] = 0.0;
    const auto u = solveHeld(K, n, start, held, std::vector<double>(n, 0.0));
    for (int i = 24; i < n; ++i) EXPECT_NEAR(u[i], exact[i], 1e-9 * 1e-3) << "freedom " << i;
    // Element 1 (nodes 1, 2, 6) has the global axes. Membrane: sigma = (1333.3, 1333.3, 400) on
    // both surfaces; bending: moments 1.111e-7, 3.333e-8 give the surface stresses
    // +-6 M / t^2 = +-0.667, +-0.200.
    const Frame f = frameOf(m, m.tri[0]);
    double delta[18], sig[24];
    const double zero[18] = {};
    for (int a = 0; a < 3; ++a)
      for (int d = 0; d < 6; ++d) delta[6 * a + d] = u[6 * m.tri[0][a] + d];
    Int ierr = 9, ipo = 0;
    FTRS32(sig, delta, ipo, zero, zero, t, E.data(), f.X[1], f.X[2], f.Y[2], c.ielvrs, 1, 0, 0, ierr);
    ASSERT_EQ(ierr, 0);
    const double expect[3] = {c.bending ? 0.666667 : 1333.3333, c.bending ? 0.666667 : 1333.3333,
                              c.bending ? 0.2 : 400.0};
    for (int p = 0; p < 4; ++p)
      for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(sig[6 * p + k], expect[k], 1e-6 * std::fabs(expect[k]) + 1e-6) << "point " << p + 1;
        EXPECT_NEAR(sig[6 * p + 3 + k], c.bending ? -expect[k] : expect[k], 1e-6 * std::fabs(expect[k]) + 1e-6)
            << "point " << p + 1;
      }
  }
}

TEST_F(FlatTriangleShell, LoadVectorsByHand) {
  const double x2 = kX[1], x3 = kX[2], y3 = kY[2], t = 0.05, A = 0.5 * x2 * y3;
  double F[18];
  Int ierr = 9;
  // Linear transverse line load qa, qb on side 3 (nodes 1, 2): the cubic Hermite shape functions
  // give XL2 (7 qa + 3 qb) / 20 and XL2 (3 qa + 7 qb) / 20.
  const double qa = 2.0, qb = 5.0;
  double P[9] = {0, 0, qa, qb, 0, 0, 0, 0, 0};
  for (Int ielvrs : {0, 2220}) {
    FTRS33(F, x2, x3, y3, t, P, 3, 1, ielvrs, 1, 0, 0, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_NEAR(F[2], x2 * (7 * qa + 3 * qb) / 20, 1e-13);
    EXPECT_NEAR(F[8], x2 * (3 * qa + 7 * qb) / 20, 1e-13);
    EXPECT_NEAR(F[14], 0.0, 1e-14);
  }
  // Uniform pressure: p A / 3 at each node, no moments.
  const double pr[9] = {4, 4, 4, 0, 0, 0, 0, 0, 0};
  FTRS33(F, x2, x3, y3, t, pr, 0, -1, 0, 1, 0, 0, ierr);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(F[6 * i + 2], 4 * A / 3, 1e-13);
  for (int i : {3, 4, 5, 9, 10, 11}) EXPECT_EQ(F[i], 0.0);
  // Traction along x on the top surface: each node's ry moment is +TH/2 times its u force.
  const double tr[9] = {1, 0, 0, 2, 0, 0, 3, 0, 0};
  FTRS33(F, x2, x3, y3, t, tr, 3, -2, 0, 1, 0, 0, ierr);
  double total = 0;
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(F[6 * i + 4], 0.5 * t * F[6 * i], 1e-15) << "node " << i + 1;
    total += F[6 * i];
  }
  EXPECT_NEAR(total, 2.0 * A, 1e-13);  // the mean traction times the area
  // A side that does not exist: -2 and the zero vector.
  testing::UnitCapture unit;
  FTRS33(F, x2, x3, y3, t, P, 4, 1, 0, 1, unit.kUnit, 0, ierr);
  EXPECT_EQ(ierr, -2);
  for (double v : F) EXPECT_EQ(v, 0.0);
  EXPECT_TRUE(unit.contains(" ****  E R R O R FROM FTRS33 ****"));
}

TEST_F(FlatTriangleShell, FreeElementUnderInitialStrainsIsStressFree) {
  // Surface strains without twist difference: the element held only against its rigid motions
  // (u1, v1, v2, w1, rx1, ry1, rz1) takes them; its stresses with the strains subtracted vanish.
  const auto E = planeStress(1e6, 0.3);
  const double t = 0.05;
  double E0[18];
  const double s1[3] = {1e-3, -0.4e-3, 0.6e-3}, s2[3] = {-0.5e-3, 0.8e-3, 0.6e-3};
  for (int k = 0; k < 3; ++k)
    for (int c = 0; c < 3; ++c) E0[6 * k + c] = s1[c], E0[6 * k + 3 + c] = s2[c];
  for (Int ielvrs : {0, 2220}) {
    SCOPED_TRACE("IELVRS " + std::to_string(ielvrs));
    Int ierr = 9;
    std::vector<double> F(18);
    FTRS34(F.data(), E.data(), kX[1], kX[2], kY[2], E0, t, ielvrs, 1, 0, 0, ierr);
    ASSERT_EQ(ierr, 0);
    Matrix K(324);
    FTRS31(kX, kY, t, E.data(), 1e-8, K.data(), ielvrs, 1, -1, 0, ierr);
    std::vector<bool> held(18, false);
    for (int i : {0, 1, 2, 3, 4, 5, 7}) held[i] = true;
    const auto u = solveHeld(K, 18, std::vector<double>(18, 0.0), held, F);
    double sig[24];
    const double zero[18] = {};
    Int ipo = 1;
    FTRS32(sig, u.data(), ipo, E0, zero, t, E.data(), kX[1], kX[2], kY[2], ielvrs, 1, 0, 0, ierr);
    ASSERT_EQ(ierr, 0);
    for (double v : sig) EXPECT_NEAR(v, 0.0, 1e-7);
  }
  // A twist difference is neglected with a warning; an initial-state code outside 0..3 warns
  // and becomes 0.
  E0[5] = 2e-3;
  testing::UnitCapture unit;
  double F[18], sig[24];
  Int ierr = 0, ipo = 5;
  FTRS34(F, E.data(), kX[1], kX[2], kY[2], E0, t, 0, 1, unit.kUnit, 0, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_TRUE(unit.contains("ILLEGAL CURVATURE OF TWIST DETECTED AND NEGLECTED"));
  const double zero[18] = {};
  FTRS32(sig, zero, ipo, E0, E0, t, E.data(), kX[1], kX[2], kY[2], 0, 1, unit.kUnit, 0, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(ipo, 0);
  for (double v : sig) EXPECT_EQ(v, 0.0);
}

// Square plate a x a of (cells x cells) cells, each cut in two along the rising diagonal.
Mesh squarePlate(double a, int cells) {
  Mesh m;
  const double h = a / cells;
  for (int j = 0; j <= cells; ++j)
    for (int i = 0; i <= cells; ++i) m.x.push_back(i * h), m.y.push_back(j * h);
  auto id = [&](int i, int j) { return j * (cells + 1) + i; };
  for (int j = 0; j < cells; ++j)
    for (int i = 0; i < cells; ++i) {
      m.tri.push_back({id(i, j), id(i + 1, j), id(i + 1, j + 1)});
      m.tri.push_back({id(i, j), id(i + 1, j + 1), id(i, j + 1)});
    }
  return m;
}

TEST_F(FlatTriangleShell, SimplySupportedPlateDeflectionAndBuckling) {
  const double Emod = 2.1e11, nu = 0.3, t = 0.01;
  const auto E = planeStress(Emod, nu);
  const double D = Emod * t * t * t / (12 * (1 - nu * nu));
  // Quarter of the plate a = 1 under the central force P = 1000: edges x = 0 and y = 0 simply
  // supported, the symmetry lines x = 0.5 (u, ry, rz held) and y = 0.5 (v, rx, rz held).
  {
    const Mesh m = squarePlate(0.5, 8);
    const int n = m.n();
    Matrix K;
    assemble(m, K, [&](const Frame& f, double* EK) {
      Int ierr = 0;
      FTRS31(f.X, f.Y, t, E.data(), 1e-8, EK, 0, 1, -1, 0, ierr);
    });
    std::vector<bool> held(n, false);
    std::vector<double> f(n, 0.0);
    for (std::size_t k = 0; k < m.x.size(); ++k) {
      const double x = m.x[k], y = m.y[k];
      if (x == 0 || y == 0) held[6 * k + 2] = true;
      if (x == 0.5) held[6 * k] = held[6 * k + 4] = held[6 * k + 5] = true;
      if (y == 0.5) held[6 * k + 1] = held[6 * k + 3] = held[6 * k + 5] = true;
      if (x == 0.5 && y == 0.5) f[6 * k + 2] = 250.0;
    }
    const auto u = solveHeld(K, n, std::vector<double>(n, 0.0), held, f);
    const double w = u[6 * (m.x.size() - 1) + 2], closed = 0.01160 * 1000.0 / D;
    EXPECT_NEAR(w / closed, 1.0, 0.02) << "w " << w << " closed form " << closed;
  }
  // Whole plate b = 1 under uniaxial compression N: Ncr = 4 pi^2 D / b^2; the bending freedoms
  // with w held on the edges, K x = lambda G x solved as G x = (1/lambda) K x by dsygv.
  {
    const Mesh m = squarePlate(1.0, 8);
    const int n = m.n();
    Matrix K, G;
    assemble(m, K, [&](const Frame& f, double* EK) {
      Int ierr = 0;
      FTRS31(f.X, f.Y, t, E.data(), 1e-8, EK, 0, 1, -1, 0, ierr);
    });
    assemble(m, G, [&](const Frame& f, double* EKT) {
      // Nx = -1 in global axes, in the element's axes (c, s the direction of its x axis).
      const double sm[3] = {-f.c * f.c, -f.s * f.s, f.c * f.s};
      Int ierr = 0;
      FTRS36(f.X, f.Y, sm, EKT, 0, 0, ierr);
    });
    std::vector<int> keep;
    for (std::size_t k = 0; k < m.x.size(); ++k) {
      const bool edge = m.x[k] == 0 || m.y[k] == 0 || m.x[k] == 1 || m.y[k] == 1;
      if (!edge) keep.push_back(6 * k + 2);
      keep.push_back(6 * k + 3);
      keep.push_back(6 * k + 4);
    }
    const int r = static_cast<int>(keep.size());
    Matrix Kr = testing::restrict(K, n, keep), Gr = testing::restrict(G, n, keep);
    for (auto& v : Gr) v = -v;
    const auto mu = testing::generalizedEigenvalues(Gr, Kr, r);
    const double ncr = 1.0 / mu.back(), closed = 4 * std::numbers::pi * std::numbers::pi * D;
    EXPECT_NEAR(ncr / closed, 1.0, 0.03) << "Ncr " << ncr << " closed form " << closed;
  }
}

}  // namespace
}  // namespace pelmox
