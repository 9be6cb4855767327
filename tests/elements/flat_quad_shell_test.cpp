// Tests of the flat quadrilateral shell (FQUS31, FQUS35, FQUS36, the drilling tie). Truth: the
// null space by dsyev (the six rigid motions and the uniform drilling rotation, which the tie
// takes away), the drilling block written out by hand, the element mass rho t A, and on a
// square plate of 8 x 8 elements solved densely the centre deflections 0.00406 q a^4 / D (simply supported) and 0.00126 q a^4 / D (clamped) of
// Timoshenko's tables (dposv) and the buckling load 4 pi^2 D / b^2 under uniaxial compression
// (dsygv).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "deps/blas_lapack.hpp"
#include "element_test_support.hpp"
#include "elements/zorvu/flat_quad_shell.hpp"
#include "solid_test_support.hpp"

namespace pelmox {
namespace {

class FlatQuadShell : public testing::DhsFixture {};

using testing::planeStress;

TEST_F(FlatQuadShell, RigidMotionsAndTheDrillingBlock) {
  const double X[4] = {0, 2, 2.4, 0.3}, Y[4] = {0, 0, 1.6, 1.1};
  const auto CT = planeStress(1000.0, 0.3);
  for (Int ishear : {0, 1}) {
    SCOPED_TRACE("ISHEAR " + std::to_string(ishear));
    std::vector<double> EK(576), A1(32), ADQ(36);
    Int ierr = 5;
    FQUS31(ishear, X, Y, 0.2, CT.data(), 1e-3, EK.data(), 0, 1, 0, 0, ierr, A1.data(), ADQ.data());
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(testing::nullity(EK, 24), 7);
    const double k = EK[5 + 24 * 5];
    EXPECT_GT(k, 0.0);
    for (int i = 5; i < 24; i += 6) {
      double row = 0.0;
      for (int j = 0; j < 24; ++j) {
        EXPECT_EQ(EK[i + 24 * j], EK[j + 24 * i]);
        if (j % 6 == 5) {
          EXPECT_DOUBLE_EQ(EK[i + 24 * j], i == j ? k : -k / 3);
        } else {
          EXPECT_EQ(EK[i + 24 * j], 0.0);
        }
        row += EK[i + 24 * j];
      }
      EXPECT_NEAR(row, 0.0, 1e-15 * k);
    }
    // k is SINGK times the smallest rotational bending diagonal.
    double smallest = 1e300;
    for (int n = 0; n < 4; ++n)
      for (int r : {3, 4}) smallest = std::min(smallest, EK[(6 * n + r) * 25]);
    EXPECT_NEAR(k, 1e-3 * smallest, 1e-15 * smallest);
  }
}

// The drilling tie of FQUS: K_tie = G t A g g' added to FQUS31's matrix. Truth: the shoelace
// area, the membrane rotation (dv/dx - du/dy)/2 of a linear field by hand, dsyev null spaces.
TEST_F(FlatQuadShell, DrillingTieFollowsTheMembraneRotation) {
  const double X[4] = {0, 2, 2.4, 0.3}, Y[4] = {0, 0, 1.6, 1.1}, th = 0.2;
  const auto CT = planeStress(1000.0, 0.3);
  const double area = 0.5 * ((X[0] * Y[1] - X[1] * Y[0]) + (X[1] * Y[2] - X[2] * Y[1]) +
                             (X[2] * Y[3] - X[3] * Y[2]) + (X[3] * Y[0] - X[0] * Y[3]));
  const double gta = CT[8] * th * area;
  for (Int ishear : {0, 1}) {
    SCOPED_TRACE("ISHEAR " + std::to_string(ishear));
    std::vector<double> EK(576), A1(32), ADQ(36);
    Int ierr = 5;
    FQUS31(ishear, X, Y, th, CT.data(), 1e-3, EK.data(), 0, 1, 0, 0, ierr, A1.data(), ADQ.data());
    ASSERT_EQ(ierr, 0);
    std::vector<double> tied = EK;
    ASSERT_TRUE(tieDrillingToMembrane(tied.data(), X, Y, CT.data(), th));
    std::vector<double> tie(576);
    double big = 0.0;
    for (int i = 0; i < 576; ++i) tie[i] = tied[i] - EK[i], big = std::max(big, std::fabs(tied[i]));
    // The uniform drilling rotation is no longer free: the six rigid motions only.
    EXPECT_EQ(testing::nullity(tied, 24), 6);
    // Linear membrane fields u = a x + b y, v = c x + d y with rz = (c - b) / 2 at every node,
    // the in-plane rigid rotation among them (a = d = 0, c = -b): no force from the tie, none
    // from the whole element for the rotation.
    struct Field {
      const char* name;
      double a, b, c, d;
    } fields[] = {{"rotation", 0, -1, 1, 0}, {"stretch and shear", 1e-3, 2e-3, -5e-4, 3e-3}};
    for (const auto& f : fields) {
      const auto q = testing::linearMembraneField(X, Y, 4, f.a, f.b, f.c, f.d);
      EXPECT_LT(testing::largestForce(tie, q), 1e-12 * big) << f.name;
      if (f.a == 0) {
        EXPECT_LT(testing::largestForce(tied, q), 1e-12 * big) << f.name;
      }
    }
    // A uniform drilling rotation rz = 1 alone (no membrane rotation): energy G t A, and the
    // same with the nodes at rest and the membrane turned instead.
    std::vector<double> spin(24, 0.0), turn(24, 0.0);
    for (int n = 0; n < 4; ++n) spin[6 * n + 5] = 1.0, turn[6 * n] = -Y[n], turn[6 * n + 1] = X[n];
    EXPECT_NEAR(testing::energyOf(tie, spin), gta, 1e-12 * gta);
    EXPECT_NEAR(testing::energyOf(tie, turn), gta, 1e-12 * gta);
  }
  // Nodes numbered clockwise: no positive centre Jacobian, nothing added.
  const double Xc[4] = {0, 0.3, 2.4, 2}, Yc[4] = {0, 1.1, 1.6, 0};
  std::vector<double> EK(576, 1.5);
  EXPECT_FALSE(tieDrillingToMembrane(EK.data(), Xc, Yc, CT.data(), th));
  EXPECT_EQ(EK, std::vector<double>(576, 1.5));
}

TEST_F(FlatQuadShell, RefusedElements) {
  const auto CT = planeStress(1000.0, 0.3);
  std::vector<double> EK(576), A1(32), ADQ(36);
  auto run = [&](std::array<double, 4> X, std::array<double, 4> Y, Int ielvrs) {
    return [&, X, Y, ielvrs](Int u) {
      Int ierr = 0;
      FQUS31(0, X.data(), Y.data(), 0.2, CT.data(), 1e-8, EK.data(), ielvrs, 4, 0, u, ierr,
             A1.data(), ADQ.data());
      return ierr;
    };
  };
  const testing::RefusalCase cases[] = {
      {"dart", run({0, 4, 1, 0}, {0, 0, 1, 4}, 0), -1, "     UNPERMISSABLE ELEMENT SHAPE"},
      {"clockwise", run({0, 2, 2, 0}, {0, 0, -1, -1}, 0), -2, " *** ERROR RETURN FROM FQUS31 ***"},
      {"dart with the drilling membrane", run({0, 4, 1, 0}, {0, 0, 1, 4}, 1220), -1,
       " *** ERROR RETURN FROM FQUS31 ***"},
  };
  testing::expectRefusals(cases);
}

TEST_F(FlatQuadShell, MassTotalsAndLumping) {
  const double X[4] = {0, 2, 2.4, 0.3}, Y[4] = {0, 0, 1.6, 1.1}, t = 0.2, rho = 3.0;
  const double A = 0.5 * ((X[1] - X[3]) * Y[2] + X[2] * Y[3]), mass = rho * t * A;
  const auto CT = planeStress(1000.0, 0.3);
  for (Int ielvrs : {0, 1220}) {
    std::vector<double> EK(576), A1(32), ADQ(36), EM(576);
    Int ierr = 0;
    FQUS31(0, X, Y, t, CT.data(), 1e-8, EK.data(), ielvrs, 1, -1, 0, ierr, A1.data(), ADQ.data());
    ASSERT_EQ(ierr, 0);
    for (Int lump : {0, 1}) {
      SCOPED_TRACE("IELVRS " + std::to_string(ielvrs) + " LUMP " + std::to_string(lump));
      ierr = 5;
      FQUS35(EM.data(), A1.data(), ADQ.data(), X, Y, 0, 0.3, t, ielvrs, 1, rho, lump, 0, 0, ierr);
      ASSERT_EQ(ierr, 0);
      // Each translation carries the element mass: the sum over its rows and columns.
      for (int d : {0, 1, 2}) {
        double sum = 0.0;
        for (int i = d; i < 24; i += 6)
          for (int j = d; j < 24; j += 6) sum += EM[i + 24 * j];
        EXPECT_NEAR(sum, mass, 1e-12 * mass) << "translation " << d;
      }
      for (int j = 0; j < 24; ++j)
        for (int i = 0; i < 24; ++i) {
          EXPECT_NEAR(EM[i + 24 * j], EM[j + 24 * i], 1e-14 * mass);
          // No coupling of the membrane and the bending freedoms; none at all when lumped.
          const bool bi = i % 6 >= 2 && i % 6 <= 4, bj = j % 6 >= 2 && j % 6 <= 4;
          if ((lump == 1 && i != j) || bi != bj) { EXPECT_EQ(EM[i + 24 * j], 0.0) << i << "," << j; }
        }
      // FQUS leaves the rz inertia to the driver; FQAS has its own.
      EXPECT_EQ(EM[5 * 25] > 0.0, ielvrs != 0);
    }
  }
  // Clockwise corners: refused by the drilling membrane's mass (-1) or the area test (-2).
  const double Xc[4] = {0, 2, 2, 0}, Yc[4] = {0, 0, -1, -1};
  std::vector<double> A1(32, 0.0), ADQ(36, 0.0), EM(576);
  for (const auto& [ielvrs, expected] : {std::pair<Int, Int>{0, -2}, {1220, -1}}) {
    testing::UnitCapture unit;
    Int ierr = 0;
    FQUS35(EM.data(), A1.data(), ADQ.data(), Xc, Yc, 0, 0.3, 0.2, ielvrs, 7, 1.0, 0, unit.kUnit, 0, ierr);
    EXPECT_EQ(ierr, expected) << ielvrs;
    EXPECT_TRUE(unit.contains(" *** ERROR RETURN FROM FQUS35 ***")) << ielvrs;
    for (double v : EM) EXPECT_EQ(v, 0.0);
  }
}

// A square plate of side a in N x N FQUS elements in the x-y plane; the element axes are the
// global ones, so the element matrices add straight in.
struct SquareMesh {
  int N, nn;
  double h;
  SquareMesh(double a, int cells) : N(cells), nn(cells + 1), h(a / cells) {}
  int node(int i, int j) const { return j * nn + i; }
  int freedoms() const { return 6 * nn * nn; }
  template <class Element>
  testing::Matrix assemble(Element element) const {
    const int n = freedoms();
    testing::Matrix K(static_cast<std::size_t>(n) * n, 0.0);
    const double X[4] = {0, h, h, 0}, Y[4] = {0, 0, h, h};
    std::vector<double> EK(576);
    for (int j = 0; j < N; ++j)
      for (int i = 0; i < N; ++i) {
        std::fill(EK.begin(), EK.end(), 0.0);
        element(X, Y, EK.data());
        const int nodes[4] = {node(i, j), node(i + 1, j), node(i + 1, j + 1), node(i, j + 1)};
        for (int b = 0; b < 24; ++b)
          for (int a = 0; a < 24; ++a)
            K[static_cast<std::size_t>(6 * nodes[a / 6] + a % 6) + static_cast<std::size_t>(n) * (6 * nodes[b / 6] + b % 6)] +=
                EK[a + 24 * b];
      }
    return K;
  }
  // The centre deflection of the plate held outside KEEP under a unit load per area as nodal
  // shares of each element's quarter (dposv); NaN when K is not positive definite there.
  double centreDeflection(const testing::Matrix& K, const std::vector<int>& keep) const {
    int r = static_cast<int>(keep.size()), one = 1, info = 0, centre = -1;
    auto Kr = testing::restrict(K, freedoms(), keep);
    std::vector<double> f(r, 0.0);
    for (int k = 0; k < r; ++k) {
      if (keep[k] % 6 != 2) continue;
      const int at = keep[k] / 6, i = at % nn, j = at / nn;
      f[k] = h * h * ((i == 0 || i == N) ? 0.5 : 1.0) * ((j == 0 || j == N) ? 0.5 : 1.0);
      if (at == node(N / 2, N / 2)) centre = k;
    }
    dposv_("U", &r, &one, Kr.data(), &r, f.data(), &r, &info, 1);
    return info == 0 && centre >= 0 ? f[centre] : std::nan("");
  }
};

// The FQUS stiffness of a thin plate element, as SquareMesh::assemble takes it.
auto plateStiffness(const std::array<double, 9>& CT, double t) {
  return [&CT, t](const double* X, const double* Y, double* EK) {
    std::vector<double> A1(32), ADQ(36);
    Int ierr = 0;
    FQUS31(0, X, Y, t, CT.data(), 1e-8, EK, 0, 1, -1, 0, ierr, A1.data(), ADQ.data());
  };
}

TEST_F(FlatQuadShell, SquarePlateDeflectionAndBuckling) {
  const double Emod = 2.1e11, nu = 0.3, t = 0.01, a = 1.0;
  const auto CT = planeStress(Emod, nu);
  const double D = Emod * t * t * t / (12 * (1 - nu * nu));
  const auto stiffness = plateStiffness(CT, t);
  // The bending freedoms only; w held on the edges, and for the clamped plate both rotations.
  auto bendingFreedoms = [&](const SquareMesh& m, bool clamped) {
    std::vector<int> keep;
    for (int j = 0; j <= m.N; ++j)
      for (int i = 0; i <= m.N; ++i) {
        const bool edge = i == 0 || j == 0 || i == m.N || j == m.N;
        if (edge && clamped) continue;
        if (!edge) keep.push_back(6 * m.node(i, j) + 2);
        keep.push_back(6 * m.node(i, j) + 3);
        keep.push_back(6 * m.node(i, j) + 4);
      }
    return keep;
  };
  // Uniform q as nodal shares q h^2 / 4 of each element, 16 x 16 over the plate: the mesh of
  // 8 x 8 on a symmetric quarter.
  SquareMesh m(a, 16);
  int n = m.freedoms();
  auto K = m.assemble(stiffness);
  for (const auto& [clamped, coefficient] : {std::pair{false, 0.00406}, std::pair{true, 0.00126}}) {
    const double w = m.centreDeflection(K, bendingFreedoms(m, clamped));
    EXPECT_NEAR(w * D / (coefficient * a * a * a * a), 1.0, 0.02) << (clamped ? "clamped" : "simply supported");
  }
  // Simply supported, 8 x 8, under Nx: K x = lambda G x as G x = (1 / lambda) K x by dsygv.
  m = SquareMesh(a, 8);
  n = m.freedoms();
  K = m.assemble(stiffness);
  const auto G = m.assemble([&](const double* X, const double* Y, double* EKT) {
    const double sm[3] = {-1.0, 0.0, 0.0};
    Int ierr = 0;
    FQUS36(X, Y, sm, EKT, 0, 0, ierr);
  });
  const auto keep = bendingFreedoms(m, false);
  const int r = static_cast<int>(keep.size());
  auto Gr = testing::restrict(G, n, keep);
  for (auto& v : Gr) v = -v;
  const auto mu = testing::generalizedEigenvalues(Gr, testing::restrict(K, n, keep), r);
  const double ncr = 1.0 / mu.back(), closed = 4 * std::numbers::pi * std::numbers::pi * D / (a * a);
  EXPECT_NEAR(ncr / closed, 1.0, 0.02) << "Ncr " << ncr << " closed form " << closed;
}

// The simply supported square plate on whole-plate meshes of 4, 8 and 16 elements a side, with
// the tangential rotation held along each edge as well as w (w = 0 along an edge makes dw/ds
// vanish there, as in Navier's solution): the centre deflection comes within 0.6 % of Navier's
// 0.00406235 q a^4 / D at 8 x 8 and the error falls by four at each halving of the mesh. Left
// free, that rotation lets the boundary curvature of the edge elements go slack and the error
// only halves with the mesh (5.8 %, 2.9 %, 1.4 %).
TEST_F(FlatQuadShell, SimplySupportedPlateConvergesQuadratically) {
  const double Emod = 2.1e11, nu = 0.3, t = 0.01, a = 1.0;
  const auto CT = planeStress(Emod, nu);
  const double D = Emod * t * t * t / (12 * (1 - nu * nu));
  std::vector<double> error;
  for (int cells : {4, 8, 16}) {
    SquareMesh m(a, cells);
    const auto K = m.assemble(plateStiffness(CT, t));
    std::vector<int> keep;
    for (int j = 0; j <= m.N; ++j)
      for (int i = 0; i <= m.N; ++i) {
        const bool xEdge = i == 0 || i == m.N, yEdge = j == 0 || j == m.N;
        if (!xEdge && !yEdge) keep.push_back(6 * m.node(i, j) + 2);
        if (!xEdge) keep.push_back(6 * m.node(i, j) + 3);  // rx = dw/dy, tangential on x = 0, a
        if (!yEdge) keep.push_back(6 * m.node(i, j) + 4);  // ry = -dw/dx, tangential on y = 0, a
      }
    error.push_back(m.centreDeflection(K, keep) * D / (0.00406235 * a * a * a * a) - 1.0);
  }
  EXPECT_LT(std::fabs(error[1]), 0.006);
  EXPECT_NEAR(error[0] / error[1], 4.0, 0.6);
  EXPECT_NEAR(error[1] / error[2], 4.0, 0.6);
}

// The distorted five-element patch of a 0.24 x 0.12 rectangle (the membrane patch of the
// benchmarks) as FQUS elements in their own frames, with ISHEAR 0 and 1: the twelve outer
// freedoms of each corner take the exact field, the inner four nodes are solved for by a dense
// solve and must carry it: u = 1e-3 (x + y), v = 1e-3 y, and w of uniform curvatures and twist
// (w,xx, w,yy, 2 w,xy) = (1, -2, 3) 1e-3 with its rotations (the drilling rotation, held at 0
// outside, is not part of the field). Then every rigid motion of the element in space, a translation and a rotation
// vector omega (u = omega x r), gives no nodal force.
TEST_F(FlatQuadShell, DistortedPatchAndRigidMotionsInSpace) {
  const double nodes[8][2] = {{0, 0},       {0.24, 0},     {0.24, 0.12},  {0, 0.12},
                              {0.04, 0.02}, {0.18, 0.03}, {0.16, 0.08}, {0.08, 0.08}};
  const int elements[5][4] = {{0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}, {4, 5, 6, 7}};
  const auto CT = planeStress(1e6, 0.25);
  const double th = 0.01;
  // The exact field at (x, y): u, v, w, rx = dw/dy, ry = -dw/dx, rz = 0 (no in-plane turn).
  auto field = [](double x, double y) {
    const double k1 = 1e-3, k2 = -2e-3, k12 = 3e-3;
    return std::array<double, 6>{1e-3 * (x + y), 1e-3 * y, (k1 * x * x + k12 * x * y + k2 * y * y) / 2,
                                 k2 * y + k12 * x / 2, -(k1 * x + k12 * y / 2), 0.0};
  };
  for (Int ishear : {0, 1}) {
    SCOPED_TRACE("ISHEAR " + std::to_string(ishear));
    testing::Matrix K(48 * 48, 0.0);
    std::vector<std::array<double, 4>> frames;  // origin x, y and the cosine, sine of side 1
    for (const auto& el : elements) {
      const double* o = nodes[el[0]];
      const double dx = nodes[el[1]][0] - o[0], dy = nodes[el[1]][1] - o[1], len = std::hypot(dx, dy);
      const double c = dx / len, s = dy / len;
      frames.push_back({o[0], o[1], c, s});
      double X[4], Y[4];
      for (int a = 0; a < 4; ++a) {
        const double px = nodes[el[a]][0] - o[0], py = nodes[el[a]][1] - o[1];
        X[a] = c * px + s * py;
        Y[a] = -s * px + c * py;
      }
      Y[1] = 0.0;
      std::vector<double> EK(576), A1(32), ADQ(36);
      Int ierr = 0;
      FQUS31(ishear, X, Y, th, CT.data(), 1e-3, EK.data(), 0, 1, -1, 0, ierr, A1.data(), ADQ.data());
      ASSERT_EQ(ierr, 0);
      // Local freedoms from the patch's: T turns (u, v) and (rx, ry) by the side angle.
      std::vector<double> T(576, 0.0);
      for (int a = 0; a < 4; ++a)
        for (int pair : {0, 3}) {
          const int i = 6 * a + pair;
          T[i + 24 * i] = c, T[i + 24 * (i + 1)] = s;
          T[(i + 1) + 24 * i] = -s, T[(i + 1) + 24 * (i + 1)] = c;
          T[(i + 2) + 24 * (i + 2)] = 1.0;
        }
      for (int b = 0; b < 24; ++b)
        for (int a = 0; a < 24; ++a) {
          double v = 0.0;
          for (int k = 0; k < 24; ++k)
            for (int l = 0; l < 24; ++l) v += T[k + 24 * a] * EK[k + 24 * l] * T[l + 24 * b];
          K[(6 * el[a / 6] + a % 6) + 48 * (6 * el[b / 6] + b % 6)] += v;
        }
    }
    std::vector<double> u(48, 0.0);
    for (int n = 0; n < 4; ++n) {
      const auto f = field(nodes[n][0], nodes[n][1]);
      std::copy(f.begin(), f.end(), u.begin() + 6 * n);
    }
    std::vector<int> inner;
    for (int k = 24; k < 48; ++k) inner.push_back(k);
    std::vector<double> rhs(24, 0.0);
    for (int i = 0; i < 24; ++i)
      for (int j = 0; j < 24; ++j) rhs[i] -= K[(24 + i) + 48 * j] * u[j];
    testing::denseSolve(testing::restrict(K, 48, inner), rhs, 24);
    for (int n = 4; n < 8; ++n) {
      const auto f = field(nodes[n][0], nodes[n][1]);
      for (int d = 0; d < 5; ++d)
        EXPECT_NEAR(rhs[6 * (n - 4) + d], f[static_cast<std::size_t>(d)], 1e-10) << "node " << n + 1 << " freedom " << d + 1;
    }
  }
  // Rigid motions of one distorted element: translations t and rotations omega about the origin.
  const double X[4] = {0, 2, 2.4, 0.3}, Y[4] = {0, 0, 1.6, 1.1};
  std::vector<double> EK(576), A1(32), ADQ(36);
  Int ierr = 0;
  FQUS31(0, X, Y, 0.2, CT.data(), 1e-3, EK.data(), 0, 1, -1, 0, ierr, A1.data(), ADQ.data());
  ASSERT_EQ(ierr, 0);
  double scale = 0.0;
  for (double v : EK) scale = std::max(scale, std::fabs(v));
  for (int m = 0; m < 6; ++m) {
    const double t[3] = {m == 0 ? 1.0 : 0.0, m == 1 ? 1.0 : 0.0, m == 2 ? 1.0 : 0.0};
    const double w[3] = {m == 3 ? 1.0 : 0.0, m == 4 ? 1.0 : 0.0, m == 5 ? 1.0 : 0.0};
    std::vector<double> q(24);
    for (int a = 0; a < 4; ++a) {
      const double r[3] = {X[a], Y[a], 0.0};
      q[6 * a] = t[0] + w[1] * r[2] - w[2] * r[1];
      q[6 * a + 1] = t[1] + w[2] * r[0] - w[0] * r[2];
      q[6 * a + 2] = t[2] + w[0] * r[1] - w[1] * r[0];
      for (int d = 0; d < 3; ++d) q[6 * a + 3 + d] = w[d];
    }
    for (int i = 0; i < 24; ++i) {
      double f = 0.0;
      for (int j = 0; j < 24; ++j) f += EK[i + 24 * j] * q[j];
      EXPECT_NEAR(f, 0.0, 1e-12 * scale) << "motion " << m << " freedom " << i + 1;
    }
  }
}

TEST_F(FlatQuadShell, GeometricStiffnessBlocksAndRefusal) {
  const double X[4] = {0, 2, 2.4, 0.3}, Y[4] = {0, 0, 1.6, 1.1}, sm[3] = {3.0, -1.0, 0.5};
  std::vector<double> EKT(576, 0.0);
  Int ierr = 7;
  FQUS36(X, Y, sm, EKT.data(), 0, 0, ierr);
  ASSERT_EQ(ierr, 0);
  // The same 4 x 4 block on u, v and w, rows summing to zero, nothing elsewhere.
  for (int i = 0; i < 24; ++i)
    for (int j = 0; j < 24; ++j) {
      const int di = i % 6, dj = j % 6;
      if (di != dj || di > 2) {
        EXPECT_EQ(EKT[i + 24 * j], 0.0);
      } else {
        EXPECT_EQ(EKT[i + 24 * j], EKT[(6 * (i / 6)) + 24 * (6 * (j / 6))]);
        EXPECT_EQ(EKT[i + 24 * j], EKT[j + 24 * i]);
      }
    }
  for (int i = 0; i < 4; ++i) {
    double row = 0.0;
    for (int j = 0; j < 4; ++j) row += EKT[6 * i + 24 * 6 * j];
    EXPECT_NEAR(row, 0.0, 1e-12);
  }
  // A uniform Nx on a rectangle a x b: G(1,1) = Nx b / (3 a) by hand.
  const double R[4] = {0, 2, 2, 0}, S[4] = {0, 0, 1, 1}, nx[3] = {1.0, 0.0, 0.0};
  std::vector<double> G(576, 0.0);
  FQUS36(R, S, nx, G.data(), 0, 0, ierr);
  EXPECT_NEAR(G[0], 1.0 / 6.0, 1e-14);
  // Clockwise corners: a Jacobian below zero is refused and EKT keeps what it held.
  const double Yc[4] = {0, 0, -1, -1};
  std::vector<double> kept(576, 2.0);
  testing::UnitCapture unit;
  FQUS36(R, Yc, sm, kept.data(), 0, unit.kUnit, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_TRUE(unit.contains(" *** ERROR RETURN FROM FQUS36 ***"));
  for (double v : kept) EXPECT_EQ(v, 2.0);
}

}  // namespace
}  // namespace pelmox
