// Tests of the curved-shell geometric stiffness. Truth: the buckling loads of a simply supported
// square plate under uniaxial compression, 4 pi^2 D / a^2, and of a clamped-free
// strip under end compression, pi^2 EI / (4 L^2), from a dense LAPACK dsygv on the assembled
// K and KG; structural properties of KG for uniform stresses.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "common/datahandling_test_support.hpp"
#include "deps/blas_lapack.hpp"
#include "elements/curved_shell_layers.hpp"
#include "elements/zorvu/curved_shell_geometric_stiffness.hpp"
#include "elements/zorvu/curved_shell_matrices.hpp"

namespace pelmox {
namespace {

using testing::kIwUnit;
using namespace curved_shell_layers;
using CurvedShellGeometricStiffness = testing::DhsFixture;

// The same membrane tensor (sx, sy, txy) in every column.
std::vector<double> uniform(int npts, double sx, double sy, double txy) {
  std::vector<double> s;
  for (int p = 0; p < npts; ++p) s.insert(s.end(), {sx, txy, 0, txy, sy, 0, 0, 0, 0});
  return s;
}
std::vector<double> quadKG(const Layer& l, const std::vector<double>& sig, Int nze, Int& ierr) {
  std::vector<double> kg(1600, 0.0);
  SCQS36(kg.data(), sig.data(), l.x.data(), l.y.data(), l.z.data(), l.th.data(), 1, 0, nze, kIwUnit, 0, ierr);
  return kg;
}

TEST_F(CurvedShellGeometricStiffness, UniformStressesOnAFlatLayer) {
  const Layer l = square(0.1);
  Int ierr = 0;
  for (double v : quadKG(l, uniform(8, 0, 0, 0), 2, ierr)) EXPECT_EQ(v, 0.0);
  const std::vector<double> one = quadKG(l, uniform(4, 3.0, -1.0, 0.5), 1, ierr);
  EXPECT_EQ(ierr, 0);
  for (Int nze : {2, 3}) {
    const std::vector<double> other = quadKG(l, uniform(4 * nze, 3.0, -1.0, 0.5), nze, ierr);
    EXPECT_EQ(ierr, 0);
    for (int k = 0; k < 1600; ++k) EXPECT_NEAR(other[k], one[k], 1e-12) << "NZE " << nze << " entry " << k;
  }
  // Translations: a multiple of I in every block; rotations about V1, V2 uncoupled in a node.
  for (int I = 0; I < 8; ++I)
    for (int J = I; J < 8; ++J) {
      auto at = [&](int a, int b) { return one[(5 * I + a) + 40 * (5 * J + b)]; };
      for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) EXPECT_NEAR(at(a, b), a == b ? at(0, 0) : 0.0, 1e-12) << I << J;
      if (I == J) {
        EXPECT_NEAR(at(3, 4), 0.0, 1e-12);
        EXPECT_NEAR(at(3, 3), at(4, 4), 1e-12);
      }
    }
  // Triangle: rule code 3 stays 3.
  const Layer t = triangle(0.1);
  std::vector<double> kg(900, 0.0), sig = uniform(6, 3.0, -1.0, 0.5);
  Int code = 3;
  SCTS36(kg.data(), sig.data(), t.x.data(), t.y.data(), t.z.data(), t.th.data(), 1, 0, code, 2, 1, kIwUnit, 0, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(code, 3);
}

TEST_F(CurvedShellGeometricStiffness, RefusedIntegrationChoices) {
  const Layer t = triangle(0.1);
  std::vector<double> kg(900, 0.0), sig = uniform(24, 1, 0, 0);
  for (Int code : {Int{0}, Int{-1}, Int{10}}) {
    Int n = code, ierr = 0;
    SCTS36(kg.data(), sig.data(), t.x.data(), t.y.data(), t.z.data(), t.th.data(), 1, 0, n, 2, 1, kIwUnit, 0, ierr);
    EXPECT_EQ(ierr, -2) << code;
  }
  Int ierr = 0;
  quadKG(square(0.1), uniform(20, 1, 0, 0), 5, ierr);
  EXPECT_EQ(ierr, -2);
  quadKG(square(0.0), uniform(8, 1, 0, 0), 2, ierr);
  EXPECT_EQ(ierr, -3);
  EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR RETURN FROM SCQS36 ***"));
}

// The lowest buckling load factor of a flat mesh nx x ny of 8-node SCQS over [0, A] x [0, B]
// (thickness T, modulus E, Poisson NU) under the uniform membrane stress SX, from a dense dsygv
// of K and -KG; HELD(x, y, f) names the freedoms (five a node, axes X, Y, Z) held at zero.
template <class Held>
double bucklingFactor(int nx, int ny, double A, double B, double T, double E, double NU, double SX, Held held) {
  const double el[4] = {1, E, NU, 0};
  std::vector<double> eli(21, 0.0);
  std::map<std::pair<long, long>, int> ids;
  std::vector<std::vector<int>> conn;
  std::vector<Layer> layers;
  const double hx = A / nx, hy = B / ny;
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < ny; ++j) {
      Layer l = square(T);
      std::vector<int> c;
      for (int k = 0; k < 8; ++k) {
        l.x[k] = i * hx + (l.x[k] + 1.0) * hx / 2, l.y[k] = j * hy + (l.y[k] + 1.0) * hy / 2;
        const auto key = std::make_pair(std::lround(l.x[k] * 1e6), std::lround(l.y[k] * 1e6));
        ids.try_emplace(key, static_cast<int>(ids.size()));
        c.push_back(ids[key]);
      }
      layers.push_back(l), conn.push_back(c);
    }
  const int n = 5 * static_cast<int>(ids.size());
  std::vector<double> K(static_cast<std::size_t>(n) * n, 0.0), KG(static_cast<std::size_t>(n) * n, 0.0);
  for (std::size_t e = 0; e < layers.size(); ++e) {
    const Layer& l = layers[e];
    std::vector<double> k(1600, 0.0), T5(72, 0.0);
    Int ierr = 0;
    SCQS31(k.data(), l.x.data(), l.y.data(), l.z.data(), l.th.data(), Int(e + 1), 1, el, eli.data(), -1.1, 0, 2, 2,
           T5.data(), kIwUnit, 0, ierr);
    EXPECT_EQ(ierr, 0);
    const std::vector<double> kg = quadKG(l, uniform(8, SX, 0, 0), 2, ierr);
    EXPECT_EQ(ierr, 0);
    for (int a = 0; a < 40; ++a)
      for (int c = 0; c < 40; ++c) {
        const bool upper = a / 5 <= c / 5;
        const double kv = upper ? k[a + 40 * c] : k[c + 40 * a], gv = upper ? kg[a + 40 * c] : kg[c + 40 * a];
        const std::size_t I = 5 * conn[e][a / 5] + a % 5, C = 5 * conn[e][c / 5] + c % 5;
        K[I + n * C] += kv, KG[I + n * C] -= gv;
      }
  }
  // Held freedoms: unit diagonal in K, zero in -KG.
  for (const auto& [key, id] : ids)
    for (int f = 0; f < 5; ++f) {
      if (!held(key.first * 1e-6, key.second * 1e-6, f)) continue;
      const std::size_t d = 5 * id + f;
      for (std::size_t m = 0; m < std::size_t(n); ++m) K[d + n * m] = K[m + n * d] = KG[d + n * m] = KG[m + n * d] = 0.0;
      K[d + n * d] = 1.0;
    }
  // -KG phi = mu K phi; the largest mu is 1 / the lowest factor.
  std::vector<double> w(n), work(1);
  int itype = 1, lwork = -1, info = 0;
  dsygv_(&itype, "N", "U", &n, KG.data(), &n, K.data(), &n, w.data(), work.data(), &lwork, &info, 1, 1);
  lwork = static_cast<int>(work[0]);
  work.resize(lwork);
  dsygv_(&itype, "N", "U", &n, KG.data(), &n, K.data(), &n, w.data(), work.data(), &lwork, &info, 1, 1);
  EXPECT_EQ(info, 0);
  return 1.0 / w[n - 1];
}

TEST_F(CurvedShellGeometricStiffness, CantileverStripBucklesAtTheEulerLoad) {
  // A strip L x b x t of 8-node elements along X, clamped at X = 0, unit end compression:
  // sx = -1/(b t). Flat in XY, so the nodal axes are X, Y, Z and five freedoms assemble directly.
  const double L = 10.0, b = 1.0, t = 0.05, E = 1000.0;
  const double pcr = bucklingFactor(4, 1, L, b, t, E, 0.0, -1.0 / (b * t), [](double x, double, int) { return x == 0.0; });
  const double euler = M_PI * M_PI * E * b * t * t * t / 12.0 / (4.0 * L * L);
  EXPECT_NEAR(pcr / euler, 1.0, 0.01) << pcr << " against " << euler;
}

TEST_F(CurvedShellGeometricStiffness, SimplySupportedPlateBucklesAtItsClassicalLoad) {
  // A square plate a x a x t, w held on its four edges, in-plane rigid motions held at two
  // corners, under the uniaxial compression N = 1 (sx = -1/t): Ncr = 4 pi^2 D / a^2.
  const double a = 1.0, t = 0.01, E = 1000.0, nu = 0.3;
  const double ncr = bucklingFactor(8, 8, a, a, t, E, nu, -1.0 / t, [a](double x, double y, int f) {
    const bool edge = x == 0.0 || y == 0.0 || x == a || y == a;
    return (f == 2 && edge) || (x == 0.0 && y == 0.0 && f < 2) || (x == a && y == 0.0 && f == 1);
  });
  const double D = E * t * t * t / (12.0 * (1.0 - nu * nu));
  EXPECT_NEAR(ncr / (4.0 * M_PI * M_PI * D / (a * a)), 1.0, 0.02) << ncr / (4.0 * M_PI * M_PI * D / (a * a));
}

}  // namespace
}  // namespace pelmox
