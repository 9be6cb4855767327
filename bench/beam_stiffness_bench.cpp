// Benchmark of the 2-node beam stiffness: BEAS31 on 100,000 eccentric beams with shear,
// shear-centre offset and random orientation, against the plain alternative on the same beams:
// the local matrix of BELS31 and the dense congruence Te^T K Te by two dgemm of order 12, where
// Te maps the global node freedoms to the local end freedoms (rotation and rigid links).
// Report the ratio of the two times per beam (BEAS31 / plain).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "deps/blas_lapack.hpp"
#include "elements/zorvu/beam_axes.hpp"
#include "elements/zorvu/beam_stiffness.hpp"

namespace {

using pelmox::Int;
using pelmox::Real;

constexpr int kBeams = 100000;

struct Beams {
  std::vector<Real> X, Y, Z, ecc;
  Beams() : X(3 * kBeams), Y(3 * kBeams), Z(3 * kBeams), ecc(6 * kBeams) {
    std::mt19937 gen(1);
    std::uniform_real_distribution<Real> u(-1.0, 1.0);
    for (int b = 0; b < kBeams; ++b) {
      for (int p = 0; p < 3; ++p) {
        X[3 * b + p] = 10 * u(gen);
        Y[3 * b + p] = 10 * u(gen);
        Z[3 * b + p] = 10 * u(gen);
      }
      for (int k = 0; k < 6; ++k) ecc[6 * b + k] = 0.2 * u(gen);
    }
  }
};

const Beams& beams() {
  static const Beams b;
  return b;
}

const Real kSect[6] = {210e9, 80e9, 0.01, 2e-5, 1e-5, 3e-5};
const Real kShear[2] = {1.2, 1.1}, kCentre[2] = {0.01, -0.02};

void BM_BEAS31(benchmark::State& state) {
  const Beams& b = beams();
  Real K[144];
  for (auto _ : state) {
    for (int e = 0; e < kBeams; ++e) {
      Int ierr = 0;
      pelmox::BEAS31(K, &b.X[3 * e], &b.Y[3 * e], &b.Z[3 * e], kSect, kShear, kCentre, &b.ecc[6 * e],
                     e + 1, 0, 0, ierr);
      benchmark::DoNotOptimize(K);
    }
  }
  state.SetItemsProcessed(state.iterations() * kBeams);
}
BENCHMARK(BM_BEAS31)->Unit(benchmark::kMillisecond);

// The plain alternative for beam E into R (12x12).
void plainStiffness(const Beams& b, int e, Real* R) {
  Real K[144], Te[144], W[144];
  const int n = 12;
  const Real one = 1.0, zero = 0.0;
  {
    {
      const Real* X = &b.X[3 * e];
      const Real* Y = &b.Y[3 * e];
      const Real* Z = &b.Z[3 * e];
      const Real* c = &b.ecc[6 * e];
      pelmox::BELS31(K, pelmox::zorvu::lineLength(X, Y, Z), kSect, kShear, kCentre, e + 1, 0, 0);
      Real T[9];
      pelmox::BAXS30(T, X, Y, Z);
      // Te = E * blockdiag(T): u_end = u_node + theta x (end - node), end - node = -ecc.
      for (int k = 0; k < 144; ++k) Te[k] = 0.0;
      for (int blk = 0; blk < 4; ++blk)
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j) Te[(3 * blk + j) * n + 3 * blk + i] = T[j * 3 + i];
      for (int node = 0; node < 2; ++node) {
        const Real a = c[3 * node], bb = c[3 * node + 1], cc = c[3 * node + 2];
        const int t = 6 * node, r = t + 3;
        // Translation rows gain the rotation columns times the link: -theta x (a, b, c).
        for (int j = 0; j < 3; ++j) {
          const Real rx = Te[(r + j) * n + r], ry = Te[(r + j) * n + r + 1], rz = Te[(r + j) * n + r + 2];
          Te[(r + j) * n + t] = -(ry * cc - rz * bb);
          Te[(r + j) * n + t + 1] = -(rz * a - rx * cc);
          Te[(r + j) * n + t + 2] = -(rx * bb - ry * a);
        }
      }
      dgemm_("N", "N", &n, &n, &n, &one, K, &n, Te, &n, &zero, W, &n, 1, 1);
      dgemm_("T", "N", &n, &n, &n, &one, Te, &n, W, &n, &zero, R, &n, 1, 1);
    }
  }
}

void BM_BELS31PlusDenseCongruence(benchmark::State& state) {
  const Beams& b = beams();
  Real R[144];
  for (auto _ : state) {
    for (int e = 0; e < kBeams; ++e) {
      plainStiffness(b, e, R);
      benchmark::DoNotOptimize(R);
    }
  }
  state.SetItemsProcessed(state.iterations() * kBeams);
  // Both routes give the same matrix: largest difference relative to the largest entry.
  Real K[144], big = 0.0, diff = 0.0;
  for (int e = 0; e < 100; ++e) {
    Int ierr = 0;
    pelmox::BEAS31(K, &b.X[3 * e], &b.Y[3 * e], &b.Z[3 * e], kSect, kShear, kCentre, &b.ecc[6 * e],
                   e + 1, 0, 0, ierr);
    plainStiffness(b, e, R);
    for (int k = 0; k < 144; ++k) {
      big = std::max(big, std::fabs(K[k]));
      diff = std::max(diff, std::fabs(K[k] - R[k]));
    }
  }
  state.counters["max_rel_diff"] = diff / big;
}
BENCHMARK(BM_BELS31PlusDenseCongruence)->Unit(benchmark::kMillisecond);

}  // namespace
