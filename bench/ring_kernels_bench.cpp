// Benchmark of the ring stiffness: AXQQ31 at harmonic 2 with 9 integration points on 100,000
// distorted 8-node ring sections, against the plain alternative on the same sections: the same
// shape functions and B at each point, then D·B and B^T·(D·B)·r·w·detJ by two dgemm per point.
// Report the ratio of the two times per element (AXQQ31 / plain); BLAS runs on one thread.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "deps/blas_lapack.hpp"
#include "elements/axisymmetric_control.hpp"
#include "elements/zorvu/ring_matrices.hpp"
#include "elements/zorvu/ring_model.hpp"

// Both benchmarks walk the same lazily built array of sections with the same elasticity matrix and
// overwrite one 24 x 24 matrix EK per element. Set-up runs before the timed loops, so only element
// work is measured. The harmonic settings reach the code through the global axma, so harmonic()
// must run before the loops.
extern "C" void openblas_set_num_threads(int);

namespace {

using pelmox::Int;
using pelmox::Real;

constexpr int kElements = 100000;

struct Sections {
  std::vector<Real> R, Z;
  Sections() : R(8 * kElements), Z(8 * kElements) {
    std::mt19937 gen(1);
    std::uniform_real_distribution<Real> u(-0.1, 0.1);
    const Real cr[4] = {10.5, 9.5, 9.5, 10.5}, cz[4] = {1, 1, 0, 0};
    for (int e = 0; e < kElements; ++e) {
      Real* r = &R[8 * e];
      Real* z = &Z[8 * e];
      for (int k = 0; k < 4; ++k) r[k] = cr[k] + u(gen), z[k] = cz[k] + u(gen);
      // Midside nodes halve the straight edges between the moved corners; the modulo closes the
      // ring, so node 7 lies between corners 3 and 0.
      for (int k = 0; k < 4; ++k) r[4 + k] = 0.5 * (r[k] + r[(k + 1) % 4]), z[4 + k] = 0.5 * (z[k] + z[(k + 1) % 4]);
    }
  }
};

const Sections& sections() {
  static const Sections s;
  return s;
}

// Isotropic, stored by columns: here c is about 403846, giving 282692 on the normal diagonal,
// 121154 beside it and 80769 for shear. A nu of 0.5 would divide by zero.
std::array<Real, 36> elasticity() {
  std::array<Real, 36> D{};
  const Real E = 2.1e5, nu = 0.3, c = E / ((1 + nu) * (1 - 2 * nu)), g = E / (2 * (1 + nu));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) D[i + 6 * j] = c * (i == j ? 1 - nu : nu);
  for (int i = 3; i < 6; ++i) D[i + 6 * i] = g;
  return D;
}

void harmonic() {
  openblas_set_num_threads(1);
  pelmox::axma.NFH = 2;
  pelmox::axma.LD = 1;
}

void BM_AXQQ31(benchmark::State& state) {
  harmonic();
  const Sections& s = sections();
  const auto D = elasticity();
  std::vector<Real> EK(576);
  for (auto _ : state) {
    for (int e = 0; e < kElements; ++e) {
      Int ierr = 0;
      pelmox::AXQQ31(EK.data(), e + 1, D.data(), &s.R[8 * e], &s.Z[8 * e], 9, 0, 0, ierr);
      benchmark::DoNotOptimize(EK.data());
    }
  }
  // Items are elements, so 1 ms per iteration means 10 ns per element.
  state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_AXQQ31)->Unit(benchmark::kMillisecond);

void BM_PlainRingStiffness(benchmark::State& state) {
  harmonic();
  const Sections& s = sections();
  const auto D = elasticity();
  std::vector<Real> EK(576);
  Real xi[9], eta[9], w[9], F[4], B[144], DB[144];
  pelmox::GAUQ30(9, xi, eta, w);
  // The 2 and 1 repeat NFH and LD from harmonic(); change them together, or the two benchmarks
  // compute different harmonics.
  pelmox::ringIntegratedFactors(2, 1, F);
  const int six = 6, n = 24;
  const Real one = 1.0, zero = 0.0;
  for (auto _ : state) {
    for (int e = 0; e < kElements; ++e) {
      const Real* R = &s.R[8 * e];
      const Real* Z = &s.Z[8 * e];
      // Needed because the second dgemm adds each point's share to EK (beta is one).
      std::fill(EK.begin(), EK.end(), 0.0);
      for (Int ip = 1; ip <= 9; ++ip) {
        pelmox::RingShape p;
        Int ierr = 0;
        pelmox::ringShapeAt(8, 6, R, Z, ip, xi, eta, p, ierr);
        pelmox::BMQQ30(p.r, p.H, p.DHRZ, F, B);
        // ip counts from 1 but w is indexed from 0. The factor enters as dgemm's alpha, which
        // saves a separate scaling pass.
        const Real scale = p.r * w[ip - 1] * p.DETJ;
        dgemm_("N", "N", &six, &n, &six, &one, D.data(), &six, B, &six, &zero, DB, &six, 1, 1);
        dgemm_("T", "N", &n, &n, &six, &scale, B, &six, DB, &six, &one, EK.data(), &n, 1, 1);
      }
      benchmark::DoNotOptimize(EK.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_PlainRingStiffness)->Unit(benchmark::kMillisecond);

}  // namespace
