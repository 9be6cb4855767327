// Random dense matrices from a fixed seed for the benchmarks: a general one and a symmetric
// positive definite one.
#pragma once
#include <random>
#include <vector>

#include "platform/types.hpp"

namespace pelmox::bench {

// An N x M matrix of values uniform in (-1, 1) from the generator seeded with SEED.
inline std::vector<Real> randomMatrix(Int n, Int m, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<Real> dist(-1.0, 1.0);
  std::vector<Real> b(static_cast<std::size_t>(n * m));
  for (auto& x : b) x = dist(rng);
  return b;
}

// A symmetric positive definite N x N matrix: random from SEED, 2N added on the diagonal.
inline std::vector<Real> spdMatrix(Int n, unsigned seed) {
  std::vector<Real> a = randomMatrix(n, n, seed);
  for (Int j = 0; j < n; ++j) {
    for (Int i = 0; i < j; ++i) a[j + i * n] = a[i + j * n];
    a[j + j * n] += static_cast<Real>(2 * n);
  }
  return a;
}

}  // namespace pelmox::bench
