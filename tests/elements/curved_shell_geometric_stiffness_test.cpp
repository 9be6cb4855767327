// Tests of the curved-shell geometric stiffness. Truth: the buckling load of a clamped-free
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

TEST_F(CurvedShellGeometricStiffness, CantileverStripBucklesAtTheEulerLoad) {
  // A strip L x b x t of 8-node elements along X, clamped at X = 0, unit end compression:
  // sx = -1/(b t). Flat in XY, so the nodal axes are X, Y, Z and five freedoms assemble directly.
  const int ne = 4;
  const double L = 10.0, b = 1.0, t = 0.05, E = 1000.0, h = L / ne;
  const double el[4] = {1, E, 0.0, 0};
  std::vector<double> eli(21, 0.0);
  std::map<std::pair<long, long>, int> ids;
  std::vector<std::vector<int>> conn;
  std::vector<Layer> layers;
  for (int e = 0; e < ne; ++e) {
    Layer l = square(t);
    std::vector<int> c;
    for (int k = 0; k < 8; ++k) {
      l.x[k] = e * h + (l.x[k] + 1.0) * h / 2, l.y[k] = (l.y[k] + 1.0) * b / 2;
      const auto key = std::make_pair(std::lround(l.x[k] * 1000), std::lround(l.y[k] * 1000));
      ids.try_emplace(key, static_cast<int>(ids.size()));
      c.push_back(ids[key]);
    }
    layers.push_back(l), conn.push_back(c);
  }
  const int n = 5 * static_cast<int>(ids.size());
  std::vector<double> K(n * n, 0.0), KG(n * n, 0.0);
  for (int e = 0; e < ne; ++e) {
    const Layer& l = layers[e];
    std::vector<double> k(1600, 0.0), T(72, 0.0);
    Int ierr = 0;
    SCQS31(k.data(), l.x.data(), l.y.data(), l.z.data(), l.th.data(), e + 1, 1, el, eli.data(), -1.1, 0, 2, 2,
           T.data(), kIwUnit, 0, ierr);
    ASSERT_EQ(ierr, 0);
    const std::vector<double> kg = quadKG(l, uniform(8, -1.0 / (b * t), 0, 0), 2, ierr);
    ASSERT_EQ(ierr, 0);
    for (int a = 0; a < 40; ++a)
      for (int c = 0; c < 40; ++c) {
        const bool upper = a / 5 <= c / 5;
        const double kv = upper ? k[a + 40 * c] : k[c + 40 * a], gv = upper ? kg[a + 40 * c] : kg[c + 40 * a];
        const int A = 5 * conn[e][a / 5] + a % 5, C = 5 * conn[e][c / 5] + c % 5;
        K[A + n * C] += kv, KG[A + n * C] -= gv;
      }
  }
  // Clamp the nodes at X = 0: unit diagonal in K, zero in -KG.
  for (const auto& [key, id] : ids)
    if (key.first == 0)
      for (int f = 0; f < 5; ++f) {
        const int d = 5 * id + f;
        for (int m = 0; m < n; ++m) K[d + n * m] = K[m + n * d] = KG[d + n * m] = KG[m + n * d] = 0.0;
        K[d + n * d] = 1.0;
      }
  // -KG phi = mu K phi; the largest mu is 1 / Pcr.
  std::vector<double> w(n), work(1);
  int itype = 1, lwork = -1, info = 0;
  dsygv_(&itype, "N", "U", &n, KG.data(), &n, K.data(), &n, w.data(), work.data(), &lwork, &info, 1, 1);
  lwork = static_cast<int>(work[0]);
  work.resize(lwork);
  dsygv_(&itype, "N", "U", &n, KG.data(), &n, K.data(), &n, w.data(), work.data(), &lwork, &info, 1, 1);
  ASSERT_EQ(info, 0);
  const double pcr = 1.0 / w[n - 1], euler = M_PI * M_PI * E * b * t * t * t / 12.0 / (4.0 * L * L);
  EXPECT_NEAR(pcr / euler, 1.0, 0.01) << pcr << " against " << euler;
}

}  // namespace
}  // namespace pelmox
