// CurvedShellLoadKernel: the line loads of SCTS33/SCQS33 and the initial-strain vectors of
// SCTS34/SCQS34, and both with a layer's shape kept across calls. Truth: the integrals of the quadratic side functions (l/30 [4 2 -1; 2 16 2;
// -1 2 4]), the shares 1/6, 2/3, 1/6 of a uniform load along a side, the resultant and first
// moment of a linear load on a centre line, the boundary tractions sigma0 t n of a uniform
// initial stress (sigma0 = E eps0 / (1 - nu)) and the edge moments sigma1 t^2 / 6 of a linear
// one, and a free flat layer expanding without stress: K u = F for u = eps0 x.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "common/datahandling_test_support.hpp"
#include "deps/blas_lapack.hpp"
#include "elements/curved_shell_layers.hpp"
#include "elements/zorvu/curved_shell_matrices.hpp"
#include "elements/zorvu/curved_shell_stresses.hpp"

namespace pelmox {
namespace {

using testing::kIwUnit;
using namespace curved_shell_layers;
using CurvedShellLoadKernel = testing::DhsFixture;

constexpr Real kE = 2.1e11, kNu = 0.3, kT = 0.1;
const Real kEl[3] = {0.0, kE, kNu};

// Line-load vectors of one line of the layer (LINE, values 3 per line node), NLV 1; RULE the
// triangle's rule code, 3 x 3 Gauss points on the quadrilateral.
std::vector<Real> lineVector(const Layer& l, Int line, const std::vector<Real>& q, Int rule, Int& ierr) {
  std::vector<Real> P(5 * static_cast<std::size_t>(l.nnod)), T(9 * static_cast<std::size_t>(l.nnod));
  Int itype[4] = {0, 0, 0, 1}, isl[6] = {};
  isl[line - 1] = 1;
  if (l.nnod == 6)
    SCTS33(P.data(), q.data(), itype, isl, l.x.data(), l.y.data(), l.z.data(), l.th.data(), T.data(), rule, 1, 0, 1, 0, kIwUnit, 0, ierr);
  else
    SCQS33(P.data(), q.data(), itype, isl, l.x.data(), l.y.data(), l.z.data(), l.th.data(), T.data(), 3, 3, 1, 0, 1, 0, kIwUnit, 0, ierr);
  return P;
}

TEST_F(CurvedShellLoadKernel, LineLoadsOnSidesAndCentreLines) {
  const Layer tri = triangle(kT), sq = square(kT);
  // The side matrix of the straight side 2-5-3 of length 2.
  Real M[9];
  const Int side[3] = {2, 5, 3};
  PRL630(M, tri.x.data(), tri.y.data(), tri.z.data(), side, 3);
  const Real ref[9] = {4, 2, -1, 2, 16, 2, -1, 2, 4};
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(M[k], 2.0 / 30.0 * ref[k], 1e-12) << k;
  // A uniform q_z along a side: qL/6, 2qL/3, qL/6 on its nodes' z rows, nothing else.
  const Real q = 7.0, L = 2.0;
  struct Case {
    const Layer* layer;
    Int line;
    std::array<Int, 3> nodes;
  };
  for (const Case& c : {Case{&tri, 1, {2, 5, 3}}, Case{&tri, 3, {1, 4, 2}}, Case{&sq, 6, {1, 2, 3}}, Case{&sq, 4, {7, 6, 5}}}) {
    SCOPED_TRACE(c.line);
    Int ierr = 9;
    const Real len = c.layer->nnod == 6 && c.line == 3 ? L * std::sqrt(2.0) : L;
    const std::vector<Real> P = lineVector(*c.layer, c.line, {0, 0, q, 0, 0, q, 0, 0, q}, 6, ierr);
    EXPECT_EQ(ierr, 0);
    std::vector<Real> want(P.size(), 0.0);
    const Real share[3] = {1.0 / 6.0, 2.0 / 3.0, 1.0 / 6.0};
    for (int a = 0; a < 3; ++a) want[5 * static_cast<std::size_t>(c.nodes[a] - 1) + 2] = share[a] * q * len;
    for (std::size_t k = 0; k < P.size(); ++k) EXPECT_NEAR(P[k], want[k], 1e-12) << k;
  }
  // The centre line XI = 0 (nodes 2, 6) with z loads q1, q2 at its ends: resultant q1 + q2 (L 2)
  // and first moment about the x axis (q2 - q1) / 3, spread over all eight nodes.
  Int ierr = 9;
  const std::vector<Real> P = lineVector(sq, 2, {0, 0, 3.0, 0, 0, 9.0}, 3, ierr);
  EXPECT_EQ(ierr, 0);
  Real fz = 0.0, my = 0.0, other = 0.0;
  for (int k = 0; k < 8; ++k) {
    fz += P[5 * k + 2], my += P[5 * k + 2] * sq.y[k];
    other += std::fabs(P[5 * k]) + std::fabs(P[5 * k + 1]) + std::fabs(P[5 * k + 3]) + std::fabs(P[5 * k + 4]);
  }
  EXPECT_NEAR(fz, 12.0, 1e-12);
  EXPECT_NEAR(my, 2.0, 1e-12);
  EXPECT_EQ(other, 0.0);
  // A line load behind a pressure vector in one call reads its own values.
  std::vector<Real> Q(8, 5.0);
  Q.insert(Q.end(), {0, 0, 3.0, 0, 0, 9.0});
  Int itype[8] = {0, 1, 0, 0, 0, 0, 0, 1}, isl[12] = {0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
  std::vector<Real> both(80), T(72);
  SCQS33(both.data(), Q.data(), itype, isl, sq.x.data(), sq.y.data(), sq.z.data(), sq.th.data(), T.data(), 3, 3, 2, 0, 1, 0, kIwUnit, 0, ierr);
  EXPECT_EQ(ierr, 0);
  for (int k = 0; k < 40; ++k) EXPECT_NEAR(both[40 + k], P[k], 1e-12) << k;
}

// The consistent edge shares of a uniform traction s n (s per unit length) round the layer's
// counterclockwise quadratic edges (corner, mid-side, corner): 3 components a node.
std::vector<Real> edgeShares(const Layer& l, Real s) {
  const std::vector<std::array<int, 3>> edges = l.nnod == 6 ? std::vector<std::array<int, 3>>{{0, 3, 1}, {1, 4, 2}, {2, 5, 0}}
                                                            : std::vector<std::array<int, 3>>{{0, 1, 2}, {2, 3, 4}, {4, 5, 6}, {6, 7, 0}};
  std::vector<Real> f(3 * static_cast<std::size_t>(l.nnod), 0.0);
  const Real share[3] = {1.0 / 6.0, 2.0 / 3.0, 1.0 / 6.0};
  for (const auto& e : edges) {
    const Real dx = l.x[e[2]] - l.x[e[0]], dy = l.y[e[2]] - l.y[e[0]];
    for (int a = 0; a < 3; ++a) f[3 * e[a]] += share[a] * s * dy, f[3 * e[a] + 1] -= share[a] * s * dx;
  }
  return f;
}

std::vector<Real> strainVector(const Layer& l, Real eps, Real deps, Int icn, Int rule, Int& ierr, std::vector<Real>& T) {
  const std::size_t n = static_cast<std::size_t>(l.nnod);
  std::vector<Real> RL(5 * n), EPS(5 * n, 0.0), DEPS(5 * n, 0.0);
  T.assign(9 * n, 0.0);
  for (std::size_t k = 0; k < n; ++k) EPS[k] = eps, DEPS[k] = deps;
  if (l.nnod == 6)
    SCTS34(RL.data(), l.x.data(), l.y.data(), l.z.data(), l.th.data(), 1, 1, kEl, nullptr, -1.1, 0, EPS.data(), DEPS.data(), icn, T.data(), rule, 1, kIwUnit, 0, ierr);
  else
    SCQS34(RL.data(), l.x.data(), l.y.data(), l.z.data(), l.th.data(), 1, 1, kEl, nullptr, -1.1, 0, EPS.data(), DEPS.data(), icn, T.data(), rule, rule, kIwUnit, 0, ierr);
  return RL;
}

TEST_F(CurvedShellLoadKernel, UniformInitialStrainsOnFlatLayers) {
  const Real eps = 1.2e-3, deps = 0.8e-3;
  const Real sigma0 = kE * eps / (1.0 - kNu), sigma1 = kE * deps / (1.0 - kNu);
  for (const Layer& l : {square(kT), triangle(kT)}) {
    SCOPED_TRACE(l.nnod);
    const int n = l.nnod;
    Int ierr = 9;
    std::vector<Real> T;
    // Constant through the thickness: the edge tractions sigma0 t, no moments.
    std::vector<Real> RL = strainVector(l, eps, 0.0, -1, 3, ierr, T);
    EXPECT_EQ(ierr, 0);
    std::vector<Real> f = edgeShares(l, sigma0 * kT);
    for (int k = 0; k < n; ++k) {
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(RL[5 * k + c], f[3 * k + c], 1e-12 * sigma0 * kT) << k << c;
      EXPECT_NEAR(RL[5 * k + 3], 0.0, 1e-12 * sigma0 * kT);
      EXPECT_NEAR(RL[5 * k + 4], 0.0, 1e-12 * sigma0 * kT);
    }
    // A gradient alone: no forces, the edge moments sigma1 t^2 / 6 on the rotations (the fourth
    // freedom pairs with -V2, the fifth with V1).
    RL = strainVector(l, 0.0, deps, -10, 3, ierr, T);
    EXPECT_EQ(ierr, 0);
    f = edgeShares(l, sigma1 * kT * kT / 6.0);
    const Real scale = sigma1 * kT * kT;
    for (int k = 0; k < n; ++k) {
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(RL[5 * k + c], 0.0, 1e-12 * scale);
      Real a = 0.0, b = 0.0;
      for (int c = 0; c < 3; ++c) a -= f[3 * k + c] * T[k + n * (3 * c + 1)], b += f[3 * k + c] * T[k + n * (3 * c)];
      EXPECT_NEAR(RL[5 * k + 3], a, 1e-12 * scale) << k;
      EXPECT_NEAR(RL[5 * k + 4], b, 1e-12 * scale) << k;
    }
    // ICN -1 reads no gradient.
    const std::vector<Real> plain = strainVector(l, eps, 0.0, -1, 3, ierr, T);
    RL = strainVector(l, eps, deps, -1, 3, ierr, T);
    for (std::size_t k = 0; k < RL.size(); ++k) EXPECT_EQ(RL[k], plain[k]);
  }
}

// The layer's stiffness EK (upper node blocks stored) and its nodal axes TK, full integration;
// the kernel's flag.
Int layerStiffness(const Layer& l, std::vector<Real>& EK, std::vector<Real>& TK) {
  Int e = 0;
  if (l.nnod == 6) {
    Real shfac = 1.0;
    Int code = 6;
    SCTS31(EK.data(), l.x.data(), l.y.data(), l.z.data(), l.th.data(), 1, 1, kEl, nullptr, -1.1, shfac, 0, TK.data(), code, kIwUnit, 0, e);
  } else {
    SCQS31(EK.data(), l.x.data(), l.y.data(), l.z.data(), l.th.data(), 1, 1, kEl, nullptr, -1.1, 0, 3, 3, TK.data(), kIwUnit, 0, e);
  }
  return e;
}

TEST_F(CurvedShellLoadKernel, FreeThermalExpansionNeedsNoStress) {
  // A flat distorted layer in a tilted plane through the origin: u = eps0 x is its free
  // expansion, so K u equals the initial-strain vector.
  const Real eps = 1.0e-3;
  for (const Layer& base : {square(kT), triangle(kT)}) {
    const Layer l = tilted(base);
    SCOPED_TRACE(l.nnod);
    const int n = l.nnod, nd = 5 * n;
    Int ierr = 9;
    std::vector<Real> T, EK(static_cast<std::size_t>(nd * nd), 0.0), TK(9 * static_cast<std::size_t>(n));
    const std::vector<Real> RL = strainVector(l, eps, 0.0, -1, n == 6 ? 6 : 3, ierr, T);
    EXPECT_EQ(ierr, 0);
    ASSERT_EQ(layerStiffness(l, EK, TK), 0);
    std::vector<Real> u(static_cast<std::size_t>(nd), 0.0);
    for (int k = 0; k < n; ++k) u[5 * k] = eps * l.x[k], u[5 * k + 1] = eps * l.y[k], u[5 * k + 2] = eps * l.z[k];
    Real big = 0.0;
    for (Real v : RL) big = std::max(big, std::fabs(v));
    for (int r = 0; r < nd; ++r) {
      Real ku = 0.0;
      for (int c = 0; c < nd; ++c) {
        // Node blocks on and above the block diagonal are stored.
        const bool upper = r / 5 <= c / 5;
        ku += (upper ? EK[r + nd * c] : EK[c + nd * r]) * u[c];
      }
      EXPECT_NEAR(ku, RL[r], 1e-9 * big) << r;
    }
  }
}

TEST_F(CurvedShellLoadKernel, FreeHeatedLayerHasNoStress) {
  // The thermal load of a free tilted layer, held against rigid motion only (three, two and one
  // translations at three corners), solved densely (dgesv): the stresses with the same initial
  // strain vanish at every stress point and level through the thickness.
  const Real eps = 1.0e-3, sigma0 = kE * eps / (1.0 - kNu);
  struct Case {
    Layer layer;
    int a, b, c;  // the corners held
  };
  for (const Case& k : {Case{tilted(square(kT)), 0, 2, 6}, Case{tilted(triangle(kT)), 2, 0, 1}}) {
    const Layer& l = k.layer;
    const int n = l.nnod, nd = 5 * n;
    SCOPED_TRACE(n == 6 ? "SCTS" : "SCQS");
    Int ierr = 9;
    std::vector<Real> T, EK(static_cast<std::size_t>(nd * nd), 0.0), TK(9 * static_cast<std::size_t>(n));
    const std::vector<Real> RL = strainVector(l, eps, 0.0, -1, n == 6 ? 6 : 3, ierr, T);
    ASSERT_EQ(ierr, 0);
    ASSERT_EQ(layerStiffness(l, EK, TK), 0);
    std::vector<bool> held(static_cast<std::size_t>(nd), false);
    for (int f : {5 * k.a, 5 * k.a + 1, 5 * k.a + 2, 5 * k.b + 1, 5 * k.b + 2, 5 * k.c + 2}) held[static_cast<std::size_t>(f)] = true;
    std::vector<int> free;
    for (int f = 0; f < nd; ++f)
      if (!held[static_cast<std::size_t>(f)]) free.push_back(f);
    const int m = static_cast<int>(free.size()), one = 1;
    std::vector<Real> A(static_cast<std::size_t>(m * m)), b(static_cast<std::size_t>(m));
    for (int i = 0; i < m; ++i) {
      const int r = free[static_cast<std::size_t>(i)];
      b[static_cast<std::size_t>(i)] = RL[static_cast<std::size_t>(r)];
      for (int j = 0; j < m; ++j) {
        const int c = free[static_cast<std::size_t>(j)];
        A[static_cast<std::size_t>(i + m * j)] = r / 5 <= c / 5 ? EK[static_cast<std::size_t>(r + nd * c)] : EK[static_cast<std::size_t>(c + nd * r)];
      }
    }
    std::vector<int> ipiv(static_cast<std::size_t>(m));
    int info = 0;
    dgesv_(&m, &one, A.data(), &m, ipiv.data(), b.data(), &m, &info);
    ASSERT_EQ(info, 0);
    std::vector<Real> V(static_cast<std::size_t>(nd), 0.0), EPSOI(10 * static_cast<std::size_t>(n), 0.0), SIGOI(EPSOI.size(), 0.0);
    for (int i = 0; i < m; ++i) V[static_cast<std::size_t>(free[static_cast<std::size_t>(i)])] = b[static_cast<std::size_t>(i)];
    for (int q = 0; q < n; ++q) EPSOI[static_cast<std::size_t>(5 * q)] = EPSOI[static_cast<std::size_t>(5 * q + 1)] = eps;
    const Real el[3] = {0.0, kE, kNu};
    const Real g = 0.5773502691896257;
    const std::vector<std::array<Real, 2>> points = n == 6 ? std::vector<std::array<Real, 2>>{{1.0 / 6, 1.0 / 6}, {2.0 / 3, 1.0 / 6}, {1.0 / 6, 2.0 / 3}}
                                                             : std::vector<std::array<Real, 2>>{{-g, -g}, {g, -g}, {g, g}, {-g, g}};
    for (const auto& p : points)
      for (Real ze : {-g, g}) {
        std::array<Real, 5> sig{};
        std::array<Real, 9> tax{};
        CurvedShellStressPoint P;
        Int f = 9;
        if (n == 6)
          SCTS32(sig.data(), tax.data(), V.data(), 1, EPSOI.data(), SIGOI.data(), l.x.data(), l.y.data(), l.z.data(), l.th.data(), 1, 1, 1, el,
                 nullptr, -1.1, 1, 1, 0, p[0], p[1], ze, TK.data(), P, 0, 0, kIwUnit, 0, f);
        else
          SCQS32(sig.data(), tax.data(), V.data(), 1, EPSOI.data(), SIGOI.data(), l.x.data(), l.y.data(), l.z.data(), l.th.data(), 1, 1, 1, el,
                 nullptr, -1.1, 1, 1, 0, p[0], p[1], ze, TK.data(), P, 0, kIwUnit, 0, f);
        ASSERT_EQ(f, 0);
        for (int c = 0; c < 5; ++c) EXPECT_NEAR(sig[static_cast<std::size_t>(c)], 0.0, 1e-9 * sigma0) << "point (" << p[0] << ", " << p[1] << ") ZE " << ze << " component " << c + 1;
      }
  }
}

TEST_F(CurvedShellLoadKernel, CurvedLayerForcesSumToZeroAndRulesAreChecked) {
  const Layer l = cylinder(square(kT), 3.0);
  Int ierr = 9;
  std::vector<Real> T;
  const std::vector<Real> RL = strainVector(l, 2e-3, 1e-3, -10, 3, ierr, T);
  EXPECT_EQ(ierr, 0);
  for (int c = 0; c < 3; ++c) {
    Real sum = 0.0, big = 0.0;
    for (int k = 0; k < 8; ++k) sum += RL[5 * k + c], big = std::max(big, std::fabs(RL[5 * k + c]));
    EXPECT_NEAR(sum, 0.0, 1e-11 * big) << c;
  }
  // Rules outside the tables are refused before anything is integrated.
  for (Int rule : {0, 4}) {
    const std::vector<Real> bad = strainVector(square(kT), 1e-3, 0.0, -1, rule, ierr, T);
    EXPECT_EQ(ierr, -2) << rule;
    for (Real v : bad) EXPECT_EQ(v, 0.0);
  }
  const Layer tri = triangle(kT);
  for (Int code : {0, 10}) {
    strainVector(tri, 1e-3, 0.0, -1, code, ierr, T);
    EXPECT_EQ(ierr, -2) << code;
  }
  // The triangle's rule code comes back as its point count.
  const std::size_t n = 6;
  std::vector<Real> out(30), EPS(5 * n, 1e-3), DEPS(5 * n, 0.0), TN(54);
  Int code = 2;
  SCTS34(out.data(), tri.x.data(), tri.y.data(), tri.z.data(), tri.th.data(), 1, 1, kEl, nullptr, -1.1, 0, EPS.data(), DEPS.data(), -1, TN.data(), code, 1, kIwUnit, 0, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(code, 3);
}

// Strains given in the axes of an anisotropic layer turned 30 degrees from the element's x axis
// (an isotropic matrix written as a layer matrix, so D is the same at every angle): the vector
// equals that of the layer at 0 degrees with the strains turned to the element's axes by hand,
// the in-plane strains as a tensor and the transverse shear pair as a vector.
TEST_F(CurvedShellLoadKernel, MaterialAxisStrainsAreTurnedToTheElementAxes) {
  const Layer l = square(kT);
  const double f = kE / (1 - kNu * kNu), g = kE / 3.12, G = kE / 2.6;
  const double el[8] = {1, 1, 0, 0, 7, 1, 0, 0};
  auto vector = [&](double angle, const std::array<double, 5>& x) {
    double eli[21] = {0.1, angle, f, kNu * f, f, 0, 0, G, 0, 0, 0, g, 0, 0, 0, 0, g};
    std::vector<Real> RL(40), EPS(40, 0.0), DEPS(40, 0.0), T(72);
    for (int i = 0; i < 5; ++i)
      for (int k = 0; k < 8; ++k) EPS[static_cast<std::size_t>(k + 8 * i)] = x[static_cast<std::size_t>(i)];
    Int ierr = 9;
    SCQS34(RL.data(), l.x.data(), l.y.data(), l.z.data(), l.th.data(), 1, 1, el, eli, 0.0, 0, EPS.data(), DEPS.data(), 1,
           T.data(), 3, 3, kIwUnit, 0, ierr);
    EXPECT_EQ(ierr, 0);
    return RL;
  };
  const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6), e = 1e-3;
  struct Case {
    const char* name;
    std::array<double, 5> material, element;
  };
  const Case cases[] = {{"normal strain along the material axis", {e, 0, 0, 0, 0}, {e * c * c, e * s * s, 2 * e * s * c, 0, 0}},
                        {"transverse shear across it", {0, 0, 0, e, 0}, {0, 0, 0, e * c, e * s}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const std::vector<Real> turned = vector(30.0, k.material), byHand = vector(0.0, k.element);
    Real big = 0.0;
    for (Real v : byHand) big = std::max(big, std::fabs(v));
    EXPECT_GT(big, 0.0);
    for (std::size_t r = 0; r < 40; ++r) EXPECT_NEAR(turned[r], byHand[r], 1e-12 * big) << r;
  }
}

// What a kernel call gave: flag, rule word, vector, nodal axes.
struct CallResult {
  Int ierr, rule;
  std::vector<Real> vector, axes;
};
// A call with a kept shape against the kernel's own call: every word equal (the axes when the
// call succeeded), and the shape kept exactly when it did.
void expectSameCall(const CallResult& got, const CallResult& want, bool formed) {
  EXPECT_EQ(got.ierr, want.ierr);
  EXPECT_EQ(got.rule, want.rule);
  for (std::size_t k = 0; k < want.vector.size(); ++k) EXPECT_EQ(got.vector[k], want.vector[k]) << k;
  if (want.ierr >= 0) {
    for (std::size_t k = 0; k < want.axes.size(); ++k) EXPECT_EQ(got.axes[k], want.axes[k]) << k;
  }
  EXPECT_EQ(formed, want.ierr >= 0);
}

// A layer's shape kept across calls (curvedShellStrainLoads) gives, call after call, exactly the
// vector, nodal axes, point count and flag of SCTS34/SCQS34 on the same inputs: on flat layers
// (closed form through the thickness) and curved ones (two levels), isotropic and anisotropic,
// with the layer, the rule or the triangle's projection changed between calls, and after a
// refused call. Truth: the kernels themselves, compared bit for bit.
TEST_F(CurvedShellLoadKernel, KeptLayerShapeGivesTheKernelVectorsBitForBit) {
  const double f = kE / (1 - kNu * kNu), g = kE / 3.12, G = kE / 2.6;
  const double elAniso[8] = {1, 1, 0, 0, 7, 1, 0, 0};
  const double eli[21] = {0.1, 25.0, f, kNu * f, f, 0, 0, G, 0, 0, 0, g, 0, 0, 0, 0, g};
  struct Call {
    const char* name;
    Layer layer;
    Int rule, npet, icn, iproj;
    bool aniso;
    Real scale;
  };
  const Layer sq = square(kT), tri = triangle(kT);
  const std::vector<Call> calls = {
      {"flat square", sq, 2, 2, -10, 0, false, 1.0},
      {"flat square, next case", sq, 2, 2, -10, 0, false, 2.5},
      {"flat square, other rule", sq, 3, 2, -1, 0, false, 1.0},
      {"curved square", cylinder(square(kT), 3.0), 2, 2, -10, 0, false, 1.0},
      {"curved square, next case", cylinder(square(kT), 3.0), 2, 2, -10, 0, false, -0.7},
      {"anisotropic tilted square", tilted(square(kT)), 3, 3, 10, 0, true, 1.0},
      {"anisotropic tilted square, next case", tilted(square(kT)), 3, 3, 10, 0, true, 3.0},
      {"refused rule", sq, 4, 4, -1, 0, false, 1.0},
      {"flat square after the refusal", sq, 2, 2, -10, 0, false, 1.5},
      {"tilted triangle", tilted(tri), 6, 0, -10, 0, false, 1.0},
      {"tilted triangle, projected", tilted(tri), 6, 0, -10, 1, false, 1.0},
      {"tilted triangle, projected, next case", tilted(tri), 6, 0, -10, 1, false, 0.5},
  };
  CurvedShellStrainGeometry kept;
  for (const Call& c : calls) {
    SCOPED_TRACE(c.name);
    const Layer& l = c.layer;
    const bool triangle = l.nnod == 6;
    const std::size_t n = static_cast<std::size_t>(l.nnod);
    std::vector<Real> EPS(5 * n), DEPS(5 * n);
    for (std::size_t k = 0; k < 5 * n; ++k) EPS[k] = c.scale * 1e-3 * (1.0 + 0.1 * Real(k)), DEPS[k] = c.scale * 2e-4 * Real(k % 7);
    const Real* el = c.aniso ? elAniso : kEl;
    const Real* layer = c.aniso ? eli : nullptr;
    const Real anistr = c.aniso ? 0.0 : -1.1;
    std::vector<Real> want(5 * n, 1.0), got(5 * n, 2.0), Twant(9 * n, 1.0), Tgot(9 * n, 2.0);
    Int ruleWant = c.rule, ruleGot = c.rule, ierrWant = 9, ierrGot = 9;
    if (triangle)
      SCTS34(want.data(), l.x.data(), l.y.data(), l.z.data(), l.th.data(), 1, 1, el, layer, anistr, 0, EPS.data(), DEPS.data(), c.icn,
             Twant.data(), ruleWant, c.iproj, kIwUnit, 0, ierrWant);
    else
      SCQS34(want.data(), l.x.data(), l.y.data(), l.z.data(), l.th.data(), 1, 1, el, layer, anistr, 0, EPS.data(), DEPS.data(), c.icn,
             Twant.data(), c.rule, c.npet, kIwUnit, 0, ierrWant);
    curvedShellStrainLoads(kept, triangle, got.data(), l.x.data(), l.y.data(), l.z.data(), l.th.data(), 1, 1, el, layer, anistr, 0,
                           EPS.data(), DEPS.data(), c.icn, Tgot.data(), ruleGot, c.npet, c.iproj, kIwUnit, 0, ierrGot);
    expectSameCall({ierrGot, ruleGot, got, Tgot}, {ierrWant, ruleWant, want, Twant}, kept.formed);
  }
  // The kept shape is what the next call on the same inputs integrates with: a changed
  // determinant in it shows in the vector.
  std::vector<Real> EPS(40, 1e-3), DEPS(40, 0.0), RL(40), T(72);
  Int rule = 2, ierr = 9;
  curvedShellStrainLoads(kept, false, RL.data(), sq.x.data(), sq.y.data(), sq.z.data(), sq.th.data(), 1, 1, kEl, nullptr, -1.1, 0,
                         EPS.data(), DEPS.data(), -1, T.data(), rule, 2, 0, kIwUnit, 0, ierr);
  ASSERT_EQ(ierr, 0);
  for (auto& level : kept.levels) level.wdet = 0.0;
  curvedShellStrainLoads(kept, false, RL.data(), sq.x.data(), sq.y.data(), sq.z.data(), sq.th.data(), 1, 1, kEl, nullptr, -1.1, 0,
                         EPS.data(), DEPS.data(), -1, T.data(), rule, 2, 0, kIwUnit, 0, ierr);
  for (Real v : RL) EXPECT_EQ(v, 0.0);
}

// The load kernels with a kept shape (curvedShellLoadVectors) give exactly SCTS33/SCQS33's
// vectors, axes and flags, record after record: pressures on the three surfaces, tractions and
// line loads, the layer or the rule changed between calls, and after a refused call. Truth: the
// kernels themselves, bit for bit.
TEST_F(CurvedShellLoadKernel, KeptLayerShapeGivesTheLoadVectorsBitForBit) {
  struct Call {
    const char* name;
    Layer layer;
    Int rule, ngp2, kind, surface;  // kind 1 pressure, 2 traction, 3 line load (surface: line)
    Real scale;
  };
  const Layer sq = square(kT), tri = triangle(kT);
  const std::vector<Call> calls = {
      {"curved square, mid-surface pressure", cylinder(square(kT), 3.0), 2, 2, 1, 2, 1.0},
      {"the same, next record", cylinder(square(kT), 3.0), 2, 2, 1, 2, 2.0},
      {"the same, upper surface", cylinder(square(kT), 3.0), 2, 2, 1, 3, -1.0},
      {"the same, traction on the lower surface", cylinder(square(kT), 3.0), 2, 2, 2, 1, 1.0},
      {"the same, line load", cylinder(square(kT), 3.0), 2, 2, 3, 4, 1.0},
      {"the same, other rule", cylinder(square(kT), 3.0), 3, 2, 1, 2, 1.0},
      {"tilted square", tilted(square(kT)), 3, 2, 1, 2, 1.0},
      {"refused order", sq, 5, 2, 1, 2, 1.0},
      {"flat square after the refusal", sq, 2, 2, 1, 2, 1.0},
      {"tilted triangle", tilted(tri), 6, 0, 1, 3, 1.0},
      {"tilted triangle, next record", tilted(tri), 6, 0, 2, 2, 0.5},
      {"tilted triangle, other rule", tilted(tri), 3, 0, 1, 3, 1.0},
  };
  CurvedShellLoadGeometry kept;
  for (const Call& c : calls) {
    SCOPED_TRACE(c.name);
    const Layer& l = c.layer;
    const bool triangle = l.nnod == 6;
    const std::size_t n = static_cast<std::size_t>(l.nnod);
    Int itype[4] = {}, isl[6] = {};
    itype[c.kind] = 1;
    isl[c.surface - 1] = 1;
    std::vector<Real> q(3 * n);
    for (std::size_t k = 0; k < q.size(); ++k) q[k] = c.scale * (100.0 + 7.0 * Real(k));
    std::vector<Real> want(5 * n, 1.0), got(5 * n, 2.0), Twant(9 * n, 1.0), Tgot(9 * n, 2.0);
    Int codeWant = c.rule, codeGot = c.rule, ierrWant = 9, ierrGot = 9;
    if (triangle)
      SCTS33(want.data(), q.data(), itype, isl, l.x.data(), l.y.data(), l.z.data(), l.th.data(), Twant.data(), codeWant, 1, 0, 1, 0,
             kIwUnit, 0, ierrWant);
    else
      SCQS33(want.data(), q.data(), itype, isl, l.x.data(), l.y.data(), l.z.data(), l.th.data(), Twant.data(), c.rule, c.ngp2, 1, 0,
             1, 0, kIwUnit, 0, ierrWant);
    curvedShellLoadVectors(kept, triangle, got.data(), q.data(), itype, isl, l.x.data(), l.y.data(), l.z.data(), l.th.data(),
                           Tgot.data(), codeGot, c.rule, c.ngp2, 1, 0, 1, 0, kIwUnit, 0, ierrGot);
    expectSameCall({ierrGot, codeGot, got, Tgot}, {ierrWant, codeWant, want, Twant}, kept.formed);
  }
  // The kept shape is what the next call on the same inputs integrates with: a changed kernel
  // matrix in it shows in the vector.
  const Int itype[4] = {0, 1, 0, 0}, isl[6] = {0, 1, 0, 0, 0, 0};
  std::vector<Real> q(8, 1000.0), P(40), T(72);
  Int code = 0, ierr = 9;
  curvedShellLoadVectors(kept, false, P.data(), q.data(), itype, isl, sq.x.data(), sq.y.data(), sq.z.data(), sq.th.data(), T.data(),
                         code, 2, 2, 1, 0, 1, 0, kIwUnit, 0, ierr);
  ASSERT_EQ(ierr, 0);
  for (Real& w : kept.matrices.PRSM) w = 0.0;
  curvedShellLoadVectors(kept, false, P.data(), q.data(), itype, isl, sq.x.data(), sq.y.data(), sq.z.data(), sq.th.data(), T.data(),
                         code, 2, 2, 1, 0, 1, 0, kIwUnit, 0, ierr);
  for (Real v : P) EXPECT_EQ(v, 0.0);
}

}  // namespace
}  // namespace pelmox
