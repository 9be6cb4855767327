// Benchmarks of the solid load kernels against published reference values, in a dense harness:
// the elements' stiffness assembled into one matrix, the supports taken out, LAPACK dposv, the
// stresses from the element's stress routine. NAFEMS LE10 (thick elliptic plate under a
// pressure on its upper face, 20-node hexahedra): sigma_yy at D (2, 0, 0.3) is -5.38 MPa. A tube
// with a radial temperature in plane strain against the closed form of thermoelasticity.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <tuple>
#include <vector>

#include "deps/blas_lapack.hpp"
#include "elements/zorvu/hexahedron20.hpp"
#include "elements/zorvu/quadratic_solid_loads.hpp"
#include "elements/zorvu/solid_shape_functions.hpp"
#include "solid_test_support.hpp"

namespace pelmox {
namespace {

// A structured mesh of 20-node hexahedra on a grid of quadratic nodes (i, j, k), 0..2N each;
// a grid point is a node unless two or more of its indices are odd. Local xi runs along j
// (radial), eta along i (hoop), zeta along k (thickness), which gives positive Jacobians.
struct Hex20Mesh {
  int ni, nj, nk;  // elements per direction (i hoop, j radial, k thickness)
  std::map<std::tuple<int, int, int>, int> number;  // grid point -> node (0-based)
  std::vector<double> x, y, z;
  std::vector<std::array<int, 20>> elements;

  template <class Place>
  Hex20Mesh(int NI, int NJ, int NK, Place place) : ni(NI), nj(NJ), nk(NK) {
    for (int i = 0; i <= 2 * ni; ++i)
      for (int j = 0; j <= 2 * nj; ++j)
        for (int k = 0; k <= 2 * nk; ++k) {
          if ((i % 2) + (j % 2) + (k % 2) >= 2) continue;
          number[{i, j, k}] = static_cast<int>(x.size());
          const auto p = place(i / (2.0 * ni), j / (2.0 * nj), k / (2.0 * nk));
          x.push_back(p[0]), y.push_back(p[1]), z.push_back(p[2]);
        }
    for (int a = 0; a < ni; ++a)
      for (int b = 0; b < nj; ++b)
        for (int c = 0; c < nk; ++c) {
          std::array<int, 20> e{};
          for (int K = 1; K <= 20; ++K) {
            const auto n = zorvu::hex20NodeCoordinates(K);
            const int j = 2 * b + 1 + static_cast<int>(n[0]);
            const int i = 2 * a + 1 + static_cast<int>(n[1]);
            const int k = 2 * c + 1 + static_cast<int>(n[2]);
            e[K - 1] = number.at({i, j, k});
          }
          elements.push_back(e);
        }
  }
  int node(int i, int j, int k) const { return number.at({i, j, k}); }
  testing::Nodes of(int e) const {
    testing::Nodes p;
    for (int n : elements[e]) p.x.push_back(x[n]), p.y.push_back(y[n]), p.z.push_back(z[n]);
    return p;
  }
};

TEST(SolidLoadBenchmark, NafemsLe10ThickEllipticPlateUnderPressure) {
  // Quarter plate between the ellipses (x/2)^2 + y^2 = 1 and (x/3.25)^2 + (y/2.75)^2 = 1,
  // z from -0.3 to 0.3; E = 210 GPa, nu = 0.3 (MPa and m). The grid lines run at equal
  // parametric angle between the two ellipses.
  const int NI = 6, NJ = 4, NK = 4;
  const Hex20Mesh mesh(NI, NJ, NK, [](double t, double s, double h) {
    const double th = 0.5 * std::numbers::pi * t, c = std::cos(th), sn = std::sin(th);
    return std::array<double, 3>{(1 - s) * 2.0 * c + s * 3.25 * c, (1 - s) * sn + s * 2.75 * sn,
                                 -0.3 + 0.6 * h};
  });
  const int nn = static_cast<int>(mesh.x.size()), N = 3 * nn;
  const auto D = testing::isotropicD(210e3, 0.3);
  std::vector<double> K(static_cast<size_t>(N) * N, 0.0), F(N, 0.0);
  for (size_t e = 0; e < mesh.elements.size(); ++e) {
    const auto p = mesh.of(static_cast<int>(e));
    std::vector<double> EK(1890);
    Int ierr = 9;
    IHEX31(EK.data(), p.x.data(), p.y.data(), p.z.data(), D.data(), 1, 3, 0, 0, ierr);
    ASSERT_EQ(ierr, 0);
    const auto k = testing::expandPacked(EK.data(), 20);
    const auto& nodes = mesh.elements[e];
    for (int b = 0; b < 60; ++b)
      for (int a = 0; a < 60; ++a)
        K[3 * nodes[a / 3] + a % 3 + static_cast<size_t>(N) * (3 * nodes[b / 3] + b % 3)] +=
            k[a + 60 * b];
    if (e % NK != static_cast<size_t>(NK - 1)) continue;
    // 1 MPa on the upper face (face 6, zeta = +1), pushing down.
    std::vector<double> GI(60, 1.0), FE(60);
    const Int igeo = 1;
    IHEX33(FE.data(), p.x.data(), p.y.data(), p.z.data(), GI.data(), &igeo, 3, 0.0, 1, 3, 3, 3, 1,
           0, 0, ierr);
    ASSERT_EQ(ierr, 0);
    for (int a = 0; a < 60; ++a) F[3 * nodes[a / 3] + a % 3] += FE[a];
  }
  // Total load: the pressure times the area of the quarter annulus, pi (3.25 2.75 - 2) / 4,
  // which the parabolic arcs of the element edges follow to 1e-5.
  double fz = 0.0;
  for (int n = 0; n < nn; ++n) fz += F[3 * n + 2];
  const double area = std::numbers::pi * (3.25 * 2.75 - 2.0) / 4;
  EXPECT_NEAR(fz, -area, 1e-5 * area);
  // Supports: y = 0 symmetry (u_y), x = 0 symmetry (u_x), outer face u_x = u_y = 0, its
  // mid-plane line u_z = 0.
  std::vector<bool> fixed(N, false);
  for (const auto& [g, n] : mesh.number) {
    const auto [i, j, k] = g;
    if (i == 0) fixed[3 * n + 1] = true;
    if (i == 2 * NI) fixed[3 * n] = true;
    if (j == 2 * NJ) fixed[3 * n] = fixed[3 * n + 1] = true;
    if (j == 2 * NJ && k == NK) fixed[3 * n + 2] = true;
  }
  std::vector<int> keep;
  for (int q = 0; q < N; ++q)
    if (!fixed[q]) keep.push_back(q);
  const int m = static_cast<int>(keep.size());
  auto A = testing::restrict(K, N, keep);
  std::vector<double> u(m);
  for (int q = 0; q < m; ++q) u[q] = F[keep[q]];
  int one = 1, info = 0;
  dposv_("U", &m, &one, A.data(), &m, u.data(), &m, &info, 1);
  ASSERT_EQ(info, 0);
  std::vector<double> U(N, 0.0);
  for (int q = 0; q < m; ++q) U[keep[q]] = u[q];
  // D is corner (xi, eta, zeta) = (-1, -1, +1) of the top element at the inner edge on y = 0:
  // the 2x2x2 Gauss-point stresses extrapolated trilinearly there.
  const int e = NK - 1;
  const auto p = mesh.of(e);
  for (Int K = 1; K <= 20; ++K)
    if (zorvu::hex20NodeCoordinates(K) == std::array<Real, 3>{-1, -1, 1}) {
      EXPECT_NEAR(p.x[K - 1], 2.0, 1e-12);
      EXPECT_NEAR(p.y[K - 1], 0.0, 1e-12);
      EXPECT_NEAR(p.z[K - 1], 0.3, 1e-12);
    }
  std::vector<double> V(60), sig(6 * 64), xs(64), ys(64), zs(64), eps0(120, 0.0);
  for (int a = 0; a < 60; ++a) V[a] = U[3 * mesh.elements[e][a / 3] + a % 3];
  Int ierr = 9;
  IHEX32(sig.data(), xs.data(), ys.data(), zs.data(), V.data(), 0, eps0.data(), nullptr,
         p.x.data(), p.y.data(), p.z.data(), D.data(), 2, 2, 2, 1, 0, 0, ierr);
  ASSERT_EQ(ierr, 0);
  const double r3 = std::sqrt(3.0), at[3] = {-r3, -r3, r3};
  double syy = 0.0;
  for (int k = 0; k < 2; ++k)
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i) {
        const double g[3] = {i ? 1.0 : -1.0, j ? 1.0 : -1.0, k ? 1.0 : -1.0};
        const double w = (1 + g[0] * at[0]) * (1 + g[1] * at[1]) * (1 + g[2] * at[2]) / 8;
        syy += w * sig[1 + 6 * (i + 2 * (j + 2 * k))];
      }
  EXPECT_NEAR(syy, -5.38, 0.03 * 5.38) << N << " freedoms";
}

TEST(SolidLoadBenchmark, HollowCylinderWithARadialTemperatureInPlaneStrain) {
  // A quarter of the tube a = 0.5 <= r <= b = 1, one layer 0.2 thick held in z on both faces
  // (plane strain), symmetry on x = 0 and y = 0; E 210 GPa, nu 0.3, alpha 2.3e-4 (MPa), the
  // temperature T = r as nodal initial strains alpha T on the normals (IHEX34). Closed form of
  // the thermoelastic tube (plane strain, free surfaces), with I(r) = int_a^r T r dr =
  // (r^3 - a^3) / 3:
  //   sigma_r = E alpha / ((1 - nu) r^2) ((r^2 - a^2) / (b^2 - a^2) I(b) - I(r)),
  //   sigma_t = E alpha / ((1 - nu) r^2) ((r^2 + a^2) / (b^2 - a^2) I(b) + I(r) - T r^2),
  //   sigma_z = nu (sigma_r + sigma_t) - E alpha T.
  const double a = 0.5, b = 1.0, h = 0.2, E = 210e3, nu = 0.3, alpha = 2.3e-4;
  const int NI = 6, NJ = 4, NK = 1;
  const Hex20Mesh mesh(NI, NJ, NK, [&](double t, double s, double q) {
    const double th = 0.5 * std::numbers::pi * t, r = a + (b - a) * s;
    return std::array<double, 3>{r * std::cos(th), r * std::sin(th), h * q};
  });
  const int nn = static_cast<int>(mesh.x.size()), N = 3 * nn;
  const auto D = testing::isotropicD(E, nu);
  auto thermalStrains = [&](int e) {
    const auto p = mesh.of(e);
    std::vector<double> eps(120, 0.0);
    for (int k = 0; k < 20; ++k)
      for (int r = 0; r < 3; ++r) eps[6 * k + r] = alpha * std::hypot(p.x[k], p.y[k]);
    return eps;
  };
  std::vector<double> K(static_cast<size_t>(N) * N, 0.0), F(N, 0.0);
  for (size_t e = 0; e < mesh.elements.size(); ++e) {
    const auto p = mesh.of(static_cast<int>(e));
    std::vector<double> EK(1890), FE(60);
    Int ierr = 9;
    IHEX31(EK.data(), p.x.data(), p.y.data(), p.z.data(), D.data(), 1, 32, 0, 0, ierr);
    ASSERT_EQ(ierr, 0);
    const auto eps = thermalStrains(static_cast<int>(e));
    IHEX34(FE.data(), p.x.data(), p.y.data(), p.z.data(), D.data(), eps.data(), 3, 3, 3, 1, 0, 0,
           ierr);
    ASSERT_EQ(ierr, 0);
    const auto k = testing::expandPacked(EK.data(), 20);
    const auto& nodes = mesh.elements[e];
    for (int c = 0; c < 60; ++c) {
      F[3 * nodes[c / 3] + c % 3] += FE[c];
      for (int r = 0; r < 60; ++r)
        K[3 * nodes[r / 3] + r % 3 + static_cast<size_t>(N) * (3 * nodes[c / 3] + c % 3)] +=
            k[r + 60 * c];
    }
  }
  std::vector<bool> fixed(N, false);
  for (const auto& [g, n] : mesh.number) {
    const auto [i, j, k] = g;
    (void)j, (void)k;
    if (i == 0) fixed[3 * n + 1] = true;   // y = 0
    if (i == 2 * NI) fixed[3 * n] = true;  // x = 0
    fixed[3 * n + 2] = true;               // plane strain: w = 0 everywhere
  }
  std::vector<int> keep;
  for (int q = 0; q < N; ++q)
    if (!fixed[q]) keep.push_back(q);
  const int m = static_cast<int>(keep.size());
  auto A = testing::restrict(K, N, keep);
  std::vector<double> u(m);
  for (int q = 0; q < m; ++q) u[q] = F[keep[q]];
  int one = 1, info = 0;
  dposv_("U", &m, &one, A.data(), &m, u.data(), &m, &info, 1);
  ASSERT_EQ(info, 0);
  std::vector<double> U(N, 0.0);
  for (int q = 0; q < m; ++q) U[keep[q]] = u[q];
  auto I = [&](double r) { return (r * r * r - a * a * a) / 3; };
  const double f = E * alpha / (1 - nu);
  // Every element's 3 x 3 x 3 stress points against the closed form in polar components.
  const double scale = E * alpha * b;  // 48.3 MPa; the largest misfit is 0.6 % of it
  for (size_t e = 0; e < mesh.elements.size(); ++e) {
    const auto p = mesh.of(static_cast<int>(e));
    std::vector<double> V(60), sig(6 * 64), xs(64), ys(64), zs(64);
    for (int c = 0; c < 60; ++c) V[c] = U[3 * mesh.elements[e][c / 3] + c % 3];
    const auto eps = thermalStrains(static_cast<int>(e));
    Int ierr = 9;
    IHEX32(sig.data(), xs.data(), ys.data(), zs.data(), V.data(), 1, eps.data(), nullptr,
           p.x.data(), p.y.data(), p.z.data(), D.data(), 3, 3, 3, 1, 0, 0, ierr);
    ASSERT_EQ(ierr, 0);
    for (int g = 0; g < 27; ++g) {
      const double r = std::hypot(xs[g], ys[g]), c = xs[g] / r, s = ys[g] / r, T = r;
      const double sr = f / (r * r) * ((r * r - a * a) / (b * b - a * a) * I(b) - I(r));
      const double st = f / (r * r) * ((r * r + a * a) / (b * b - a * a) * I(b) + I(r) - T * r * r);
      const double sz = nu * (sr + st) - E * alpha * T;
      // Stress order xx, yy, zz, xy, xz, yz.
      const double* q = &sig[6 * g];
      const double radial = c * c * q[0] + s * s * q[1] + 2 * c * s * q[3];
      const double hoop = s * s * q[0] + c * c * q[1] - 2 * c * s * q[3];
      const double shear = (q[1] - q[0]) * c * s + q[3] * (c * c - s * s);
      EXPECT_NEAR(radial, sr, 0.01 * scale) << "element " << e << " point " << g + 1;
      EXPECT_NEAR(hoop, st, 0.01 * scale) << "element " << e << " point " << g + 1;
      EXPECT_NEAR(q[2], sz, 0.01 * scale) << "element " << e << " point " << g + 1;
      EXPECT_NEAR(shear, 0.0, 0.01 * scale) << "element " << e << " point " << g + 1;
    }
  }
}

}  // namespace
}  // namespace pelmox
