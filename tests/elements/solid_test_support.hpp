// Support of the solid-element tests: node coordinates of 20- and 8-node bricks (a box, and the
// same box distorted and rotated), an isotropic elasticity matrix, expansion of the packed
// node-block form, eigenvalues of a symmetric matrix (dsyev) and a runner of refusal tables.
#pragma once
#include <array>
#include <cmath>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "element_test_support.hpp"

#include "deps/blas_lapack.hpp"
#include "elements/zorvu/solid_shape_functions.hpp"

namespace pelmox::testing {

struct Nodes {
  std::vector<double> x, y, z;
};

// Isotropic D (6x6, order xx, yy, zz, xy, yz, zx) of E and nu.
inline std::array<double, 36> isotropicD(double E, double nu) {
  std::array<double, 36> D{};
  const double f = E / ((1 + nu) * (1 - 2 * nu));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) D[i + 6 * j] = f * (i == j ? 1 - nu : nu);
  for (int i = 3; i < 6; ++i) D[i + 6 * i] = E / (2 * (1 + nu));
  return D;
}

// Nodes at natural coordinates of each node (table NAT of n nodes) mapped by MAP(xi, eta, zeta).
template <class Map>
Nodes mappedNodes(int n, std::array<double, 3> (*nat)(Int), Map map) {
  Nodes p;
  for (int k = 1; k <= n; ++k) {
    const auto c = map(nat(k));
    p.x.push_back(c[0]);
    p.y.push_back(c[1]);
    p.z.push_back(c[2]);
  }
  return p;
}

// Natural coordinates of node K (1..8) of the 8-node hexahedron.
inline std::array<double, 3> hex8Natural(Int K) {
  static constexpr double xi[8] = {1, -1, -1, 1, 1, -1, -1, 1};
  static constexpr double eta[8] = {1, 1, -1, -1, 1, 1, -1, -1};
  return {xi[K - 1], eta[K - 1], K <= 4 ? -1.0 : 1.0};
}

// The 8-node hexahedron of the natural cube mapped by MAP.
inline Nodes hex8(std::array<double, 3> (*map)(std::array<double, 3>)) {
  return mappedNodes(8, hex8Natural, map);
}

// The 8-node brick P turned inside out (nodes 1-4 and 5-8 interchanged).
inline Nodes insideOut(Nodes p) {
  for (int k = 0; k < 4; ++k) {
    std::swap(p.x[k], p.x[k + 4]);
    std::swap(p.y[k], p.y[k + 4]);
    std::swap(p.z[k], p.z[k + 4]);
  }
  return p;
}

// A smooth distortion of the box [-a, a] x [-b, b] x [-c, c], rotated: x = R (box + bulge).
inline std::array<double, 3> distorted(std::array<double, 3> n) {
  const double x = 1.0 * n[0] + 0.08 * n[1] * n[2] + 0.05 * n[0] * n[1];
  const double y = 0.7 * n[1] + 0.06 * n[0] * n[2] - 0.04 * n[2];
  const double z = 0.5 * n[2] + 0.05 * n[0] * n[1] + 0.03 * n[0];
  const double c = std::cos(0.4), s = std::sin(0.4);
  return {c * x - s * y + 2.0, s * x + c * y - 1.0, z + 0.5};
}

// The symmetric 3n x 3n matrix of the packed node-block form (blocks (i,j), j >= i).
inline std::vector<double> expandPacked(const double* P, int n) {
  const int N = 3 * n;
  std::vector<double> K(N * N);
  int b = 0;
  for (int i = 0; i < n; ++i)
    for (int j = i; j < n; ++j, b += 9)
      for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) {
          K[(3 * i + r) + N * (3 * j + c)] = P[b + r + 3 * c];
          K[(3 * j + c) + N * (3 * i + r)] = P[b + r + 3 * c];
        }
  return K;
}

// Eigenvalues (ascending) of the symmetric N x N matrix A (LAPACK dsyev).
inline std::vector<double> symmetricEigenvalues(std::vector<double> A, int N) {
  std::vector<double> w(N);
  int lwork = -1, info = 0;
  double q = 0;
  dsyev_("N", "L", &N, A.data(), &N, w.data(), &q, &lwork, &info, 1, 1);
  lwork = static_cast<int>(q);
  std::vector<double> work(lwork);
  dsyev_("N", "L", &N, A.data(), &N, w.data(), work.data(), &lwork, &info, 1, 1);
  return w;
}

// Eigenvalues below TOL times the largest.
inline int nullity(const std::vector<double>& K, int N, double tol = 1e-9) {
  const auto w = symmetricEigenvalues(K, N);
  int zero = 0;
  for (double v : w) zero += std::fabs(v) < tol * w.back();
  return zero;
}

// One refused call: RUN calls the routine with its print unit and returns IERR; LINE (when
// given) must stand in what the routine printed.
struct RefusalCase {
  const char* name;
  std::function<Int(Int unit)> run;
  Int ierr;
  const char* line;
};
inline void expectRefusals(std::span<const RefusalCase> cases) {
  for (const auto& c : cases) {
    UnitCapture unit;
    EXPECT_EQ(c.run(unit.kUnit), c.ierr) << c.name;
    if (c.line) {
      EXPECT_TRUE(unit.contains(c.line)) << c.name;
    }
  }
}

}  // namespace pelmox::testing
