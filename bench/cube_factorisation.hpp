// The multifrontal solver's numeric factorisation of a bench-host cube, timed alone (clock,
// CPU seconds and page faults of the process), and a random front for the front kernels: shared
// by the factorisation benchmark and the solver scorecard.
#pragma once

#include <sys/resource.h>
#include <time.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "qfx_bench_host.hpp"
#include "solver/calls/partition_store.hpp"
#include "solver/calls/qfx_numerical_exchange.hpp"
#include "solver/factorisation/front_elimination.hpp"
#include "solver/factorisation/front_layout.hpp"

namespace pelmox::bench {

using Clock = std::chrono::steady_clock;

// Solver parameter 10 of the in-memory runs when PELMOX_QFX_LIMIT sets it (see inCoreLimit).
inline const Real kGivenLimit = std::getenv("PELMOX_QFX_LIMIT") ? std::atof(std::getenv("PELMOX_QFX_LIMIT")) : 0.0;

inline double seconds(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// CPU seconds of the process (every thread): on a loaded machine a steadier measure of the
// work than the wall clock, which also counts the time spent waiting for a core.
inline double cpuNow() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}
// CPU seconds of the last timed factorisation (either solver).
inline double lastCpuSeconds = 0.0;
// Page faults of the process (every thread) so far: fresh memory touched, or memory given back
// to the system and taken again.
inline double pageFaultsNow() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_minflt + u.ru_majflt);
}
// Page faults during the last timed QFX factorisation.
inline double lastPageFaults = 0.0;

// Symbolic phase of the cube, then the factorisation timed; LIMIT is solver parameter 10.
// Returns the seconds of the factorisation (negative on failure).
inline double factoriseCube(const testing::Hex8Cube& cube, const testing::HostModel& model, Real limit,
                     bool ldlt, std::vector<Int4>* order = nullptr) {
  resetSolver();
  releaseSolverStore();
  installMetisOrder(order);
  installCubeProvider(cube);
  PslControl inst;
  inst.word(inst::kConfiguration) = 1002;
  Int ierr = 0;
  QFX_INIT(inst, ierr);
  std::vector<Real> p(12, 0.0);
  p[3] = ldlt ? 2 : 1, p[9] = limit;
  // PELMOX_QFX_LEVEL 4: the factorisation's time table (CPU and clock by phase) on unit 6.
  if (const char* level = std::getenv("PELMOX_QFX_LEVEL")) {
    p[6] = std::atof(level);
    inst.word(inst::kUnit) = 6;
  }
  PslDescriptor d100;
  d100.word(2) = 100;
  QFX_SendDdata(d100, nullptr, nullptr, p.data(), inst, ierr);
  testing::loadHostModel(model);
  QFX_EndMap(inst, ierr);
  if (ierr != 0) return -1.0;
  PslDescriptor d200;
  d200.word(2) = 200;
  const double c0 = cpuNow(), f0 = pageFaultsNow();
  const auto t0 = Clock::now();
  QFX_SendDdata(d200, nullptr, nullptr, nullptr, inst, ierr);
  const double s = seconds(t0);
  lastCpuSeconds = cpuNow() - c0;
  lastPageFaults = pageFaultsNow() - f0;
  return ierr == 0 ? s : -1.0;
}

// A random diagonally dominant front of order N with NCOL pivots in the blocked layout (every
// entry in (-1, 1), the diagonal N), with what its elimination needs.
struct RandomFront {
  RandomFront(Int4 n, Int4 ncol, unsigned seed)
      : N(n), NCOL(ncol), DPOS(std::size_t(n + 1)), BLK(std::size_t(n / 64 + 4)),
        D(static_cast<std::size_t>(ncol), Real(n)), rng(seed) {
    QFX_FRONT_LAYOUT(N, NCOL, DPOS.data(), lf, lu, npb, nb, BLK.data());
    F.resize(static_cast<std::size_t>(lf + lu));
    // As in an in-core factorisation, whose limit leaves room for a wide front's grouped copy.
    QFX_RESERVE_ELIMINATION_WORK(work, N, Int(1) << 40);
    fill();
  }
  void fill() {
    for (auto& x : F) x = u(rng);
    for (Int4 j = 1; j <= N; ++j) F[std::size_t(DPOS[std::size_t(j - 1)] - 1)] = Real(N);
  }
  // With THREADS > 1 the front is eliminated as the factorisation eliminates its large fronts:
  // shared on a front team of that many threads.
  void useTeam(int threads) {
    team = threads > 1 ? std::make_unique<QfxFrontTeam>(threads) : nullptr;
    work.team = team.get();
  }
  // In_Memory_FACT of the front (LDLt when the solver state says so); its IERR.
  Int eliminate() {
    std::array<Real, 4> piv{0.0, 1.0, 1.0, 0.0};
    Int nneg = 0, ierr = 0;
    In_Memory_FACT(1, 1, N, NCOL, npb, nb, info, BLK.data(), DPOS.data(), F.data(),
                   F.data() + lf, D.data(), piv, nneg, ierr, work);
    return ierr;
  }
  Int4 N, NCOL, npb = 0, nb = 0;
  Int lf = 0, lu = 0;
  std::vector<Int> DPOS;
  std::vector<Int4> BLK;
  std::vector<Real> F;
  const std::vector<Real> D;
  std::mt19937 rng;
  std::uniform_real_distribution<Real> u{-1.0, 1.0};
  QfxEliminationWork work;
  QfxInfo info;
  std::unique_ptr<QfxFrontTeam> team;
};

}  // namespace pelmox::bench
