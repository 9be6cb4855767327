// The 20-node brick's stiffness against an independent integration, and the straight
// cantilever of six bricks in a dense harness. The independent matrix is written out here from
// the serendipity functions in closed form and literal Gauss-Legendre points and weights: the
// normal-strain rows with one rule, the shear rows with another, B^T D B summed point by point.
// The cantilever (L 6, depth 0.2, thickness 0.1, E 1e7, nu 0.3, root clamped, unit tip shear
// as the consistent face shares -1/12 and 1/3) is assembled from IHEX31, solved with dposv and
// compared with beam theory with shear: 0.1081 in plane, 0.4321 out of plane.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "deps/blas_lapack.hpp"
#include "elements/zorvu/hexahedron20.hpp"
#include "solid_test_support.hpp"

namespace pelmox {
namespace {

using testing::Nodes;

// Natural coordinates of the 20 nodes: 1-8 around zeta = -1 (corners and midsides
// alternating), 9-12 the midsides of the edges along zeta, 13-20 around zeta = +1.
constexpr double kNat[20][3] = {
    {-1, -1, -1}, {0, -1, -1}, {1, -1, -1}, {1, 0, -1}, {1, 1, -1}, {0, 1, -1}, {-1, 1, -1},
    {-1, 0, -1},  {-1, -1, 0}, {1, -1, 0},  {1, 1, 0},  {-1, 1, 0}, {-1, -1, 1}, {0, -1, 1},
    {1, -1, 1},   {1, 0, 1},   {1, 1, 1},   {0, 1, 1},  {-1, 1, 1}, {-1, 0, 1}};

// Natural derivatives of serendipity function k at (r, s, t), closed form.
std::array<double, 3> naturalDerivatives(int k, double r, double s, double t) {
  const double a = kNat[k][0], b = kNat[k][1], c = kNat[k][2];
  if (a != 0 && b != 0 && c != 0) {
    const double pr = 1 + a * r, ps = 1 + b * s, pt = 1 + c * t, q = a * r + b * s + c * t - 2;
    return {a * ps * pt * (q + pr) / 8, b * pr * pt * (q + ps) / 8, c * pr * ps * (q + pt) / 8};
  }
  if (a == 0) return {-2 * r * (1 + b * s) * (1 + c * t) / 4, b * (1 - r * r) * (1 + c * t) / 4,
                      c * (1 - r * r) * (1 + b * s) / 4};
  if (b == 0) return {a * (1 - s * s) * (1 + c * t) / 4, -2 * s * (1 + a * r) * (1 + c * t) / 4,
                      c * (1 - s * s) * (1 + a * r) / 4};
  return {a * (1 - t * t) * (1 + b * s) / 4, b * (1 - t * t) * (1 + a * r) / 4,
          -2 * t * (1 + a * r) * (1 + b * s) / 4};
}

// Gauss-Legendre points and weights on [-1, 1], literal values.
void gaussRule(int n, std::vector<double>& x, std::vector<double>& w) {
  switch (n) {
    case 1: x = {0.0}, w = {2.0}; break;
    case 2: x = {-1 / std::sqrt(3.0), 1 / std::sqrt(3.0)}, w = {1.0, 1.0}; break;
    case 3: x = {-std::sqrt(0.6), 0.0, std::sqrt(0.6)}, w = {5.0 / 9, 8.0 / 9, 5.0 / 9}; break;
    default: {
      const double a = std::sqrt(3.0 / 7 + 2.0 / 7 * std::sqrt(1.2)),
                   b = std::sqrt(3.0 / 7 - 2.0 / 7 * std::sqrt(1.2)),
                   wa = (18 - std::sqrt(30.0)) / 36, wb = (18 + std::sqrt(30.0)) / 36;
      x = {-a, -b, b, a}, w = {wa, wb, wb, wa};
    }
  }
}

// 60 x 60 stiffness: normal rows (xx, yy, zz) over the p-point rule, shear rows (xy, yz, zx)
// over the q-point rule, in the axes of the coordinates given; D isotropic (no coupling).
std::vector<double> independentStiffness(const Nodes& e, const std::array<double, 36>& D, int p,
                                         int q) {
  std::vector<double> K(3600, 0.0);
  for (int part = 0; part < 2; ++part) {
    std::vector<double> g, w;
    gaussRule(part == 0 ? p : q, g, w);
    const int n = static_cast<int>(g.size());
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        for (int l = 0; l < n; ++l) {
          double dn[20][3], J[3][3] = {};
          for (int k = 0; k < 20; ++k) {
            const auto d = naturalDerivatives(k, g[i], g[j], g[l]);
            for (int a = 0; a < 3; ++a) {
              dn[k][a] = d[a];
              J[a][0] += d[a] * e.x[k], J[a][1] += d[a] * e.y[k], J[a][2] += d[a] * e.z[k];
            }
          }
          const double det = J[0][0] * (J[1][1] * J[2][2] - J[1][2] * J[2][1]) -
                             J[0][1] * (J[1][0] * J[2][2] - J[1][2] * J[2][0]) +
                             J[0][2] * (J[1][0] * J[2][1] - J[1][1] * J[2][0]);
          // Inverse by cofactors: Ji(c, a) = cof(a, c) / det.
          double Ji[3][3];
          for (int a = 0; a < 3; ++a)
            for (int c = 0; c < 3; ++c) {
              const int a1 = (a + 1) % 3, a2 = (a + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
              Ji[c][a] = (J[a1][c1] * J[a2][c2] - J[a1][c2] * J[a2][c1]) / det;
            }
          double B[6][60] = {};
          for (int k = 0; k < 20; ++k) {
            double dx[3];
            for (int c = 0; c < 3; ++c)
              dx[c] = Ji[c][0] * dn[k][0] + Ji[c][1] * dn[k][1] + Ji[c][2] * dn[k][2];
            B[0][3 * k] = dx[0], B[1][3 * k + 1] = dx[1], B[2][3 * k + 2] = dx[2];
            B[3][3 * k] = dx[1], B[3][3 * k + 1] = dx[0];
            B[4][3 * k + 1] = dx[2], B[4][3 * k + 2] = dx[1];
            B[5][3 * k] = dx[2], B[5][3 * k + 2] = dx[0];
          }
          const double f = w[i] * w[j] * w[l] * std::fabs(det);
          const int r0 = part == 0 ? 0 : 3;
          for (int a = 0; a < 60; ++a)
            for (int b = 0; b < 60; ++b) {
              double s = 0.0;
              for (int r = r0; r < r0 + 3; ++r)
                for (int c = r0; c < r0 + 3; ++c) s += B[r][a] * D[r + 6 * c] * B[c][b];
              K[a + 60 * b] += f * s;
            }
        }
  }
  return K;
}

double largestDifference(const std::vector<double>& A, const std::vector<double>& B) {
  double d = 0.0, m = 0.0;
  for (size_t i = 0; i < A.size(); ++i) {
    d = std::max(d, std::fabs(A[i] - B[i]));
    m = std::max(m, std::fabs(B[i]));
  }
  return d / m;
}

Nodes brick(std::array<double, 3> (*map)(std::array<double, 3>)) {
  return testing::mappedNodes(20, zorvu::hex20NodeCoordinates, map);
}

TEST(HexahedronKernel, TwentyNodeStiffnessAgainstAnIndependentIntegration) {
  // Plain rules on the distorted, rotated brick; selective rules on an axis-parallel box of the
  // cantilever's proportions (0.5 x 0.2 x 0.1), whose objective axes are the global ones.
  const auto D = testing::isotropicD(1.0e7, 0.3);
  const Nodes distorted = brick(testing::distorted);
  const Nodes box = brick([](std::array<double, 3> n) {
    return std::array<double, 3>{1.25 + 0.25 * n[0], 0.1 * n[1], 0.05 * n[2]};
  });
  struct Case {
    const char* name;
    const Nodes* nodes;
    Int int1;
    int p, q;  // points of the normal and of the shear rows
  } cases[] = {{"distorted, 2", &distorted, 2, 2, 2}, {"distorted, 3", &distorted, 3, 3, 3},
               {"distorted, 4", &distorted, 4, 4, 4}, {"box, 3", &box, 3, 3, 3},
               {"box, 32", &box, 32, 3, 2},          {"box, 33", &box, 33, 3, 3},
               {"box, 22", &box, 22, 2, 2},          {"box, 42", &box, 42, 4, 2},
               {"box, 43", &box, 43, 4, 3}};
  for (const auto& c : cases) {
    std::vector<double> EK(1890);
    Int ierr = 9;
    IHEX31(EK.data(), c.nodes->x.data(), c.nodes->y.data(), c.nodes->z.data(), D.data(), 1,
           c.int1, 0, 0, ierr);
    ASSERT_EQ(ierr, 0) << c.name;
    EXPECT_LT(largestDifference(testing::expandPacked(EK.data(), 20),
                                independentStiffness(*c.nodes, D, c.p, c.q)),
              1e-12)
        << c.name;
  }
}

// The cantilever of NE bricks along x on a grid of quadratic points (i, j, k), i = 0..2 NE,
// j, k = 0..2; a point is a node unless two of its indices are odd.
struct Cantilever {
  static constexpr double kL = 6.0, kDepth = 0.2, kThickness = 0.1;
  int ne;
  std::map<std::tuple<int, int, int>, int> number;
  std::vector<double> x, y, z;
  std::vector<std::array<int, 20>> elements;
  explicit Cantilever(int NE) : ne(NE) {
    for (int i = 0; i <= 2 * ne; ++i)
      for (int j = 0; j <= 2; ++j)
        for (int k = 0; k <= 2; ++k) {
          if (i % 2 + j % 2 + k % 2 >= 2) continue;
          number[{i, j, k}] = static_cast<int>(x.size());
          x.push_back(kL * i / (2.0 * ne));
          y.push_back(kDepth * (j - 1) / 2.0);
          z.push_back(kThickness * (k - 1) / 2.0);
        }
    for (int a = 0; a < ne; ++a) {
      std::array<int, 20> e{};
      for (int K = 0; K < 20; ++K)  // xi along x, eta along y, zeta along z
        e[K] = number.at({2 * a + 1 + static_cast<int>(kNat[K][0]),
                          1 + static_cast<int>(kNat[K][1]), 1 + static_cast<int>(kNat[K][2])});
      elements.push_back(e);
    }
  }
};

// How the root is held: every freedom of the root face, or the clamp of beam theory (u on the
// whole root face, v along its line y = 0, w along its line z = 0: the section stays plane and
// in place but contracts freely across).
enum class Root { Fixed, Beam };

// Tip deflections (along y in case 1, along z in case 2) at the tip corner (L, 0.1, 0.05) and
// the mean over the eight tip nodes.
struct TipDeflections {
  double corner[2], mean[2];
};
TipDeflections solveCantilever(const Cantilever& m, Int int1, Root root, double nu) {
  const auto D = testing::isotropicD(1.0e7, nu);
  const int nn = static_cast<int>(m.x.size()), N = 3 * nn;
  std::vector<double> K(static_cast<size_t>(N) * N, 0.0);
  for (const auto& e : m.elements) {
    Nodes p;
    for (int n : e) p.x.push_back(m.x[n]), p.y.push_back(m.y[n]), p.z.push_back(m.z[n]);
    std::vector<double> EK(1890);
    Int ierr = 9;
    IHEX31(EK.data(), p.x.data(), p.y.data(), p.z.data(), D.data(), 1, int1, 0, 0, ierr);
    EXPECT_EQ(ierr, 0);
    const auto k = testing::expandPacked(EK.data(), 20);
    for (int b = 0; b < 60; ++b)
      for (int a = 0; a < 60; ++a)
        K[3 * e[a / 3] + a % 3 + static_cast<size_t>(N) * (3 * e[b / 3] + b % 3)] += k[a + 60 * b];
  }
  std::vector<int> keep;
  for (int q = 0; q < N; ++q) {
    const int node = q / 3, d = q % 3;
    const bool held = m.x[node] == 0.0 &&
                      (root == Root::Fixed || d == 0 || (d == 1 && m.y[node] == 0.0) ||
                       (d == 2 && m.z[node] == 0.0));
    if (!held) keep.push_back(q);
  }
  const int n = static_cast<int>(keep.size());
  auto A = testing::restrict(K, N, keep);
  // The unit tip shear as the consistent shares of a uniform traction on the tip face.
  std::vector<double> F(2 * static_cast<size_t>(n), 0.0);
  for (int q = 0; q < n; ++q) {
    const int node = keep[q] / 3, d = keep[q] % 3;
    if (m.x[node] != Cantilever::kL || d == 0) continue;
    const bool corner = m.y[node] != 0.0 && m.z[node] != 0.0;
    F[q + static_cast<size_t>(n) * (d - 1)] = corner ? -1.0 / 12 : 1.0 / 3;
  }
  int two = 2, info = 0;
  dposv_("U", &n, &two, A.data(), &n, F.data(), &n, &info, 1);
  EXPECT_EQ(info, 0);
  TipDeflections t{};
  const int tip = m.number.at({2 * m.ne, 2, 2});
  for (int q = 0; q < n; ++q) {
    const int node = keep[q] / 3, d = keep[q] % 3;
    if (m.x[node] != Cantilever::kL || d == 0) continue;
    t.mean[d - 1] += F[q + static_cast<size_t>(n) * (d - 1)] / 8;
    if (node == tip) t.corner[d - 1] = F[q + static_cast<size_t>(n) * (d - 1)];
  }
  return t;
}

TEST(HexahedronKernel, StraightCantileverAgainstBeamTheory) {
  // Beam theory with shear (kappa 5/6): P L^3 / 3 E I + P L / (kappa G A) = 0.10809 in plane
  // (I = 0.1 0.2^3 / 12) and 0.43209 out of plane (I = 0.2 0.1^3 / 12).
  const double G = 1.0e7 / 2.6, shear = 6.0 / (5.0 / 6.0 * G * 0.02);
  const double exact[2] = {216.0 / (3 * 1.0e7 * 0.1 * 0.008 / 12) + shear,
                           216.0 / (3 * 1.0e7 * 0.2 * 0.001 / 12) + shear};
  EXPECT_NEAR(exact[0], 0.1081, 5e-5);
  EXPECT_NEAR(exact[1], 0.4321, 5e-5);
  // With the beam's clamp six bricks reach beam theory (the selective rule to 0.1 %, the full
  // 3 x 3 x 3 rule within 1 %: its parasitic shear). Holding the root's lateral freedoms too
  // keeps the root from its Poisson contraction: a local stiffening of 2.5 % in plane and 3 %
  // out of plane on six bricks, which only refinement along the beam removes.
  struct Case {
    const char* name;
    int elements;
    Int int1;
    Root root;
    double low, high;  // bounds of both deflections over beam theory
  } cases[] = {
      {"beam clamp, INT1 32", 6, 32, Root::Beam, 0.999, 1.001},
      {"beam clamp, INT1 42", 6, 42, Root::Beam, 0.999, 1.001},
      {"beam clamp, INT1 3", 6, 3, Root::Beam, 0.99, 0.996},
      {"beam clamp, INT1 33", 6, 33, Root::Beam, 0.99, 0.996},
      {"beam clamp, INT1 4", 6, 4, Root::Beam, 0.99, 0.996},
      {"root fixed, INT1 32", 6, 32, Root::Fixed, 0.965, 0.98},
      {"root fixed, INT1 3", 6, 3, Root::Fixed, 0.955, 0.975},
      {"root fixed, INT1 32, 12 bricks", 12, 32, Root::Fixed, 0.98, 0.99},
      {"root fixed, INT1 32, 24 bricks", 24, 32, Root::Fixed, 0.99, 0.995},
  };
  for (const auto& c : cases) {
    const auto t = solveCantilever(Cantilever(c.elements), c.int1, c.root, 0.3);
    for (int d = 0; d < 2; ++d) {
      EXPECT_GE(t.corner[d] / exact[d], c.low) << c.name << (d ? ", out of plane" : ", in plane");
      EXPECT_LE(t.corner[d] / exact[d], c.high) << c.name << (d ? ", out of plane" : ", in plane");
      // The consistent face shares bend the tip face as a whole: its nodes move alike.
      EXPECT_NEAR(t.mean[d], t.corner[d], 1e-5 * t.corner[d]) << c.name;
    }
  }
  // Without Poisson's contraction the two clamps agree to 1e-6: what is left is the spread of
  // the shear reaction over the root, held on one line or on the whole face.
  const auto fixed = solveCantilever(Cantilever(6), 32, Root::Fixed, 0.0);
  const auto beam = solveCantilever(Cantilever(6), 32, Root::Beam, 0.0);
  for (int d = 0; d < 2; ++d) EXPECT_NEAR(fixed.corner[d], beam.corner[d], 2e-6 * beam.corner[d]);
}

}  // namespace
}  // namespace pelmox
