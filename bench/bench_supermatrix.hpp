// Shared pieces of the supermatrix benchmarks: supermatrices on file 1 of the benchmark's data
// handling system filled from and read into dense matrices, random matrices from a fixed seed,
// a MAXSUB setting for one benchmark, and the measurement of a block routine against its plain
// alternative in the same iteration, reported as their ratio.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "datahandling/safe_parameters.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "random_matrices.hpp"

namespace pelmox::bench {

using Clock = std::chrono::steady_clock;

inline constexpr Int kMdi = 41, kMa = 42;

inline double seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// A supermatrix of type IT, N x M, in blocks of P rows and Q columns, given space on file 1
// and released when the benchmark ends.
class Supermatrix {
 public:
  Supermatrix(Int it, Int n, Int m, Int p, Int q)
      : n_(n), m_(m), ip_(pelmox::MCDE03(it, n, m, p, q, kMdi, kMa)),
        wsub_(static_cast<std::size_t>(safe.MAXSUB() * safe.MAXSUB())) {
    Int file = 1;
    pelmox::ALSM03(kMdi, ip_, file);
  }
  ~Supermatrix() {
    if (ip_ > 0) pelmox::RESM03(kMdi, ip_);
  }
  Int ip() const { return ip_; }
  // Writes the dense N x M matrix D (of a symmetric matrix only the upper triangle is kept).
  bool store(std::vector<Real>& d) {
    Int ierr = 0;
    pelmox::TRAM82(d.data(), kMdi, ip_, 1, 1, n_, m_, wsub_, 1, ierr);
    return ierr >= 0;
  }
  // Reads the whole matrix into D.
  bool load(std::vector<Real>& d) {
    Int ierr = 0;
    pelmox::TRAM82(d.data(), kMdi, ip_, 1, 1, n_, m_, wsub_, -1, ierr);
    return ierr >= 0;
  }

 private:
  Int n_, m_, ip_;
  std::vector<Real> wsub_;
};

// Sets MAXSUB for one benchmark and puts the previous value back.
class MaxsubSetting {
 public:
  explicit MaxsubSetting(Int maxsub) : saved_(safe.MAXSUB()) { safe.MAXSUB() = maxsub; }
  ~MaxsubSetting() { safe.MAXSUB() = saved_; }

 private:
  Int saved_;
};

// Runs PASS once outside the measurement (work areas, file space and BLAS threads set up), then
// once per iteration. PASS(blockTime, plainTime) runs the block routine and the plain one,
// returns their seconds and false on a failure. Reports BLOCK_s, PLAIN_s and BLOCK_over_PLAIN;
// false, the benchmark skipped, after a failure.
template <class Pass>
bool measure(benchmark::State& state, const std::string& block, const std::string& plain,
             Pass&& pass) {
  double blockTime = 0, plainTime = 0, blockSum = 0, plainSum = 0;
  if (!pass(blockTime, plainTime)) {
    state.SkipWithError("a block routine or its plain alternative failed");
    return false;
  }
  for (auto _ : state) {
    if (!pass(blockTime, plainTime)) {
      state.SkipWithError("a block routine or its plain alternative failed");
      return false;
    }
    blockSum += blockTime;
    plainSum += plainTime;
    state.SetIterationTime(blockTime);
  }
  state.counters[block + "_s"] = blockSum / state.iterations();
  state.counters[plain + "_s"] = plainSum / state.iterations();
  state.counters[block + "_over_" + plain] = blockSum / plainSum;
  return true;
}

// Largest |A - B| over the largest |B| (0 when B is zero): the check that a block routine and its
// plain alternative gave the same answer before their times are compared.
inline Real relativeDifference(const std::vector<Real>& a, const std::vector<Real>& b) {
  Real diff = 0, scale = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    diff = std::max(diff, std::fabs(a[i] - b[i]));
    scale = std::max(scale, std::fabs(b[i]));
  }
  return scale > 0 ? diff / scale : diff;
}

}  // namespace pelmox::bench
