// The 8-node brick's initial-strain loads (LHEX34) against a sweep of one integration point at
// a time: every point's functions, Jacobian and stresses formed where the point is met and added
// into the loads in memory, the mode loads in a second sweep of their own, then condensed by A1.
// LHEX34 forms each point once for all sets, shares the stresses between the nodal and the mode
// loads and sums in registers; it must give the same words bit for bit, a point that fails
// part-way through the rule included.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "elements/numeric_constants.hpp"
#include "elements/zorvu/hexahedron8.hpp"
#include "solid_test_support.hpp"

namespace pelmox {
namespace {

constexpr double kXi[8] = {1, -1, -1, 1, 1, -1, -1, 1};
constexpr double kEta[8] = {1, 1, -1, -1, 1, 1, -1, -1};
constexpr double kZeta[8] = {-1, -1, -1, -1, 1, 1, 1, 1};

// B column of direction d, strains in the order xx, yy, zz, xy, xz, yz.
std::array<double, 6> column(double x, double y, double z, int d) {
  if (d == 0) return {x, 0, 0, y, z, 0};
  if (d == 1) return {0, y, 0, x, 0, z};
  return {0, 0, z, 0, x, y};
}

// S := SCALE D' eps0 at a point of functions N, eps0 the point's value of the nodal strains EPS.
void pointStresses(const double* N, const double* EPS, const double* dp, double SCALE, double* S) {
  double e0[6] = {};
  for (int n = 0; n < 8; ++n)
    for (int r = 0; r < 6; ++r) e0[r] += N[n] * EPS[r + 6 * n];
  for (int r = 0; r < 6; ++r) {
    S[r] = 0.0;
    for (int q = 0; q < 6; ++q) S[r] += dp[r + 6 * q] * e0[q];
    S[r] *= SCALE;
  }
}

// The sweep: LHEX34's arguments, its flag returned.
Int sweep(double* P, const double* A1, const double* D, const double* X, const double* Y,
          const double* Z, const double* EC, double* FA, Int NR, Int NIP, Int IOP) {
  static constexpr int kSwap[6] = {0, 1, 2, 3, 5, 4};
  double dp[36];
  for (int c = 0; c < 6; ++c)
    for (int r = 0; r < 6; ++r) dp[r + 6 * c] = D[kSwap[r] + 6 * kSwap[c]];
  double gx[3], gw[3];
  GAUS30(std::span<double>(gx, 3), std::span<double>(gw, 3), NIP);
  for (Int k = 0; k < 24 * NR; ++k) P[k] = 0.0;
  double aji0[9] = {}, det0 = 0.0;
  if (IOP > 0) {
    for (Int k = 0; k < 9 * NR; ++k) FA[k] = 0.0;
    JALH30(aji0, X, Y, Z, 0.0, 0.0, 0.0, det0, 1);
    if (!(det0 > 0.0)) return -2;
  }
  for (Int k = 0; k < NIP; ++k)
    for (Int j = 0; j < NIP; ++j)
      for (Int i = 0; i < NIP; ++i) {
        const double xi = gx[i], eta = gx[j], zeta = gx[k], w = gw[i] * gw[j] * gw[k];
        double aji[9], det = 0.0, N[8], dn[3][8], dx[3][8];
        JALH30(aji, X, Y, Z, xi, eta, zeta, det, 1);
        if (!(det > 0.0)) return -2;
        for (int n = 0; n < 8; ++n) {
          const double a = 1.0 + xi * kXi[n], b = 1.0 + eta * kEta[n], c = 1.0 + zeta * kZeta[n];
          N[n] = 0.125 * a * b * c;
          dn[0][n] = 0.125 * kXi[n] * b * c;
          dn[1][n] = 0.125 * kEta[n] * a * c;
          dn[2][n] = 0.125 * kZeta[n] * a * b;
        }
        for (int n = 0; n < 8; ++n)
          for (int q = 0; q < 3; ++q) dx[q][n] = aji[q] * dn[0][n] + aji[q + 3] * dn[1][n] + aji[q + 6] * dn[2][n];
        for (Int l = 0; l < NR; ++l) {
          double s[6];
          pointStresses(N, EC + 48 * l, dp, w * det, s);
          for (int n = 0; n < 8; ++n)
            for (int d = 0; d < 3; ++d) {
              const auto b = column(dx[0][n], dx[1][n], dx[2][n], d);
              for (int r = 0; r < 6; ++r) P[3 * n + d + 24 * l] += b[r] * s[r];
            }
        }
      }
  if (IOP <= 0) return 0;
  for (Int a = 0; a < NIP; ++a)
    for (Int b = 0; b < NIP; ++b)
      for (Int c = 0; c < NIP; ++c) {
        double N[8];
        for (int n = 0; n < 8; ++n)
          N[n] = 0.125 * (1.0 + gx[a] * kXi[n]) * (1.0 + gx[b] * kEta[n]) * (1.0 + gx[c] * kZeta[n]);
        const double f = det0 * gw[a] * gw[b] * gw[c];
        const double m2[3] = {-2.0 * gx[a], -2.0 * gx[b], -2.0 * gx[c]};
        double dm[3][3];
        for (int m = 0; m < 3; ++m)
          for (int q = 0; q < 3; ++q) dm[q][m] = m2[m] * aji0[q + 3 * m];
        for (Int l = 0; l < NR; ++l) {
          double s[6];
          pointStresses(N, EC + 48 * l, dp, f, s);
          for (int m = 0; m < 3; ++m)
            for (int d = 0; d < 3; ++d) {
              const auto g = column(dm[0][m], dm[1][m], dm[2][m], d);
              for (int q = 0; q < 6; ++q) FA[3 * m + d + 9 * l] += g[q] * s[q];
            }
        }
      }
  for (Int l = 0; l < NR; ++l)
    for (int r = 0; r < 24; ++r) {
      double s = 0.0;
      for (int m = 0; m < 9; ++m) s += A1[r + 24 * m] * FA[m + 9 * l];
      P[r + 24 * l] -= s;
    }
  return 0;
}

bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

struct Shape {
  const char* name;
  testing::Nodes nodes;
};

// The unit cube, a distorted brick, and the cube with node 3 (at the origin) pushed in to
// (0.7, 0.7, 0.7): the centre and the first points keep a positive determinant (0.059 at the
// centre), the rule's last point, next to node 3, folds (-0.038), so the rule fails part-way.
std::vector<Shape> shapes() {
  auto cube = [](std::array<double, 3> n) -> std::array<double, 3> {
    return {0.5 + 0.5 * n[0], 0.5 + 0.5 * n[1], 0.5 + 0.5 * n[2]};
  };
  testing::Nodes folded = testing::mappedNodes(8, testing::hex8Natural, cube);
  folded.x[2] = folded.y[2] = folded.z[2] = 0.7;
  return {{"cube", testing::mappedNodes(8, testing::hex8Natural, cube)},
          {"distorted", testing::mappedNodes(8, testing::hex8Natural, testing::distorted)},
          {"folded at node 3", folded}};
}

TEST(LhexStrainLoadSweep, EveryWordAsThePointByPointSweepGivesIt) {
  const auto D = testing::isotropicD(2.1e11, 0.3);
  std::vector<double> Dx(D.begin(), D.end());
  Dx[1] = Dx[6] = 0.9e11;  // an anisotropic coupling, so that no two D' terms are alike
  Dx[33] = 0.7e11;
  std::vector<double> A1(216);
  for (std::size_t k = 0; k < A1.size(); ++k) A1[k] = std::sin(0.37 * static_cast<double>(k) + 0.1);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Strains: smooth, with signed zeros, with a NaN at one node of the last set.
  struct Strains {
    const char* name;
    double zero;
    bool withNan;
  };
  const Strains strains[] = {{"smooth", 1.0, false}, {"signed zeros", -0.0, false}, {"a NaN", 1.0, true}};
  int failedPartWay = 0, compared = 0;
  for (const Shape& shape : shapes())
    for (const Strains& kind : strains)
      for (Int nip : {2, 3})
        for (Int nr : {1, 4, 5})
          for (Int iop : {0, 1}) {
            std::vector<double> eps(static_cast<std::size_t>(48 * nr));
            for (std::size_t k = 0; k < eps.size(); ++k)
              eps[k] = k % 5 == 2 ? kind.zero * 0.0 : 1e-4 * std::cos(0.61 * static_cast<double>(k) + 0.3);
            if (kind.withNan) eps[eps.size() - 7] = nan;
            const auto n24 = static_cast<std::size_t>(24 * nr), n9 = static_cast<std::size_t>(9 * nr);
            std::vector<double> P(n24 + 2, 3.0), FA(n9 + 2, 3.0), Pr(P), FAr(FA);
            Int e = 9;
            LHEX34(P.data(), A1.data(), Dx.data(), shape.nodes.x.data(), shape.nodes.y.data(),
                   shape.nodes.z.data(), eps.data(), FA.data(), nr, nip, iop, 1, 0, 0, e);
            const Int er = sweep(Pr.data(), A1.data(), Dx.data(), shape.nodes.x.data(), shape.nodes.y.data(),
                                 shape.nodes.z.data(), eps.data(), FAr.data(), nr, nip, iop);
            const std::string label = std::string(shape.name) + ", " + kind.name + ", NIP " +
                                      std::to_string(nip) + ", NR " + std::to_string(nr) + ", IOP " +
                                      std::to_string(iop);
            EXPECT_EQ(e, er) << label;
            EXPECT_TRUE(sameBits(P, Pr)) << label;
            EXPECT_TRUE(sameBits(FA, FAr)) << label;
            if (er == -2 && std::any_of(Pr.begin(), Pr.begin() + 24, [](double v) { return v != 0.0; }))
              ++failedPartWay;
            ++compared;
          }
  EXPECT_EQ(compared, 108);
  // The folded brick fails after some points have added their loads: those partial sums too.
  EXPECT_GT(failedPartWay, 0);
}

}  // namespace
}  // namespace pelmox
