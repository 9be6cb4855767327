// Direct time integration on the spring chain of 20,000 freedoms (K = tridiag(−1, 2, −1) in
// band blocks, unit lumped mass, stiffness-proportional C = 0.001·K), one load history of a
// constant unit load from rest, steps H = 0.1:
// - BM_IntegratorStep: HIHU80 over the history's steps against a plain loop of the same supermatrix
//   calls per step (two MULT21 into the effective load, one SUBS22 with the factor) on the same
//   supermatrices; the ratio is the integrator's bookkeeping (goal ≤ 1.3).
// - BM_DirectAgainstModal: the direct integration of the history (HIHB80, then HIHU80 and
//   DVAT80 at an output time every 10 steps) against modal superposition with the lowest
//   50 modes (the chain's own sines; eigen solution excluded): loads to modal coordinates
//   (MTRA26), each mode integrated exactly to the output times, and back (MTRA26); ratio.
// The chain stands for the HEX8 cube: the integrator's cost per step is the products and the
// substitution, whatever the band.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <vector>

#include "bench_storage.hpp"
#include "bench_supermatrix.hpp"
#include "chain_stiffness.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "matrix/block_substitution.hpp"
#include "matrix/supermatrix_additions.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_copy.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_products.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "solution/dynamic/modal_step_integration.hpp"
#include "solution/dynamic/modal_transforms.hpp"
#include "solution/dynamic/time_integration.hpp"
#include "solution/time_response_drivers.hpp"

namespace pelmox::bench {
namespace {

constexpr Int kSub = 42, kModes = 50;
constexpr Real kH = 0.1;

// Superelement 1 of the chain: MPLCD words 146 (K), 148 (C), 150 (M); MD-file table words 16 and
// 44 name file 1.
struct ChainModel {
  Int kN = 0, kSteps = 0;
  Int K = 0, C = 0, M = 0, loads = 0, times[3] = {1, 0, 2};
  bool ok = false;
  ChainModel(Int n, Int steps) : kN(n), kSteps(steps) {
    safe.lastElementNumber() = 1;
    const Int E = IACD03(12, 250);
    Int at = E;
    CDAC01(12, at, 250, 0);
    const Int entry[14] = {1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, E, 250};
    at = IACD03(11, 14);
    NCDW01(11, at, 14, entry);
    const Int mdfi = IACD03(58, 48);
    at = mdfi;
    CDAC01(58, at, 48, 1);
    K = chainStiffness(kN, kSub);
    M = unitMass(kN, kSub);
    Int f = 0;
    COPY21(kMdi, K, kMdi, C, kMa, 1, 2, 4, 0, f);
    if (f >= 0) SCAL21(kMdi, C, 0.001, f);
    for (const auto& [word, ip] : {std::pair{146, K}, {148, C}, {150, M}}) {
      at = E + word - 1;
      SCDW00(12, at, ip);
    }
    loads = MCDE03(5, kN, 2, kSub, 2, kMdi, kMa);
    Int file = 1;
    ALSM03(kMdi, loads, file);
    std::vector<Real> ones(2 * kN, 1.0), wsub(kSub * kSub);
    TRAM82(ones.data(), kMdi, loads, 1, 1, kN, 2, wsub, 1, f);
    const Real t[2] = {0.0, 2.0 * kSteps * kH};
    times[1] = IAMD03(file, 2);
    at = times[1];
    MAWT02(1, at, 2, t);
    ok = f >= 0 && safe.IERR() == 0;
  }
  // A zero vector of the chain (released by RELA80 once handed to HIHB80).
  Int zeroVector() const {
    const Int ip = MCDE03(5, kN, 1, kSub, 1, kMdi, kMa);
    Int file = 1, f = 0;
    ALSM03(kMdi, ip, file);
    std::vector<Real> z(kN, 0.0), wsub(kSub * kSub);
    TRAM82(z.data(), kMdi, ip, 1, 1, kN, 1, wsub, 1, f);
    return ip;
  }
};

void BM_IntegratorStep(benchmark::State& state) {
  BenchStorage storage(1, 80);
  if (!storage.ok()) return state.SkipWithError("no data handling system");
  ChainModel model(state.range(0), state.range(1));
  const Int kSteps = model.kSteps;
  if (!model.ok) return state.SkipWithError("the chain could not be made");
  std::vector<Int> record(21, 0);
  measure(state, "hihu80", "plain", [&](double& blockTime, double& plainTime) {
    resetTimeIntegrator();
    Int idr[3] = {0, 0, 0}, f = 0, nstp = 0;
    HIHB80(1, 2, model.loads, model.zeroVector(), model.zeroVector(), idr, f);
    if (f != 0) return false;
    Real T = 0.0, H = kH;
    // The start (initial acceleration, factorisation) and one step outside the timing.
    HIHU80(0.25, 1.0, T, kH, H, nstp, 0, 0, 0, 10, 1e-8, 10.0, 1e-14, kMdi, model.times, idr,
           record.data());
    if (record[0] != 0) return false;
    const auto t0 = Clock::now();
    HIHU80(0.25, 1.0, T, kSteps * kH, H, nstp, 0, 0, 0, 10, 1e-8, 10.0, 1e-14, kMdi,
           model.times, idr, record.data());
    const auto t1 = Clock::now();
    if (record[0] != 0) return false;
    // The same products and substitution, step after step, on the integrator's own vectors.
    const TimeIntegratorState& s = timeIntegrator;
    for (Int k = 1; k < kSteps; ++k) {
      MULT21(kMdi, model.C, kMdi, s.IPV, kMdi, s.IPRX, -11, f);
      if (f >= 0) MULT21(kMdi, model.K, kMdi, s.IPU, kMdi, s.IPRX, -11, f);
      if (f >= 0) SUBS22(kMdi, s.IPMDIG, kMdi, s.IPRX, 0, f);
      if (f < 0) return false;
    }
    const auto t2 = Clock::now();
    blockTime = seconds(t0, t1);
    plainTime = seconds(t1, t2);
    RELA80(f);
    return f == 0;
  });
}

void BM_DirectAgainstModal(benchmark::State& state) {
  BenchStorage storage(1, 80);
  if (!storage.ok()) return state.SkipWithError("no data handling system");
  ChainModel model(state.range(0), state.range(1));
  const Int kN = model.kN, kSteps = model.kSteps, kOutputs = kSteps / 10;
  if (!model.ok) return state.SkipWithError("the chain could not be made");
  // The lowest modes of the chain with unit mass: φ_j(i) = √(2/(n+1))·sin(ijπ/(n+1)),
  // λ_j = 2 − 2cos(jπ/(n+1)).
  const Int phi = MCDE03(5, kN, kModes, kSub, kSub, kMdi, kMa);
  Int file = 1, f = 0;
  ALSM03(kMdi, phi, file);
  std::vector<Real> dense(static_cast<std::size_t>(kN * kModes)), lambda(kModes);
  const Real a = std::numbers::pi / static_cast<Real>(kN + 1), s = std::sqrt(2.0 / (kN + 1));
  for (Int j = 1; j <= kModes; ++j) {
    lambda[j - 1] = 2.0 - 2.0 * std::cos(j * a);
    for (Int i = 1; i <= kN; ++i) dense[(i - 1) + (j - 1) * kN] = s * std::sin(i * j * a);
  }
  std::vector<Real> wsub(kSub * kSub);
  TRAM82(dense.data(), kMdi, phi, 1, 1, kN, kModes, wsub, 1, f);
  if (f < 0) return state.SkipWithError("the modes could not be stored");
  std::vector<Real> outs(kOutputs), times = {0.0, 2.0 * kSteps * kH};
  for (Int k = 1; k <= kOutputs; ++k) outs[k - 1] = k * 10 * kH;
  std::vector<Int> record(21, 0);
  measure(state, "direct", "modal", [&](double& directTime, double& modalTime) {
    resetTimeIntegrator();
    const Int solution = MCDE03(5, kN, 3 * kOutputs, kSub, 3 * (kSub / 3), kMdi, kMa);
    Int fl = 1, err = 0;
    ALSM03(kMdi, solution, fl);
    const auto t0 = Clock::now();
    Int idr[3] = {0, 0, 0}, nstp = 0;
    HIHB80(1, 2, model.loads, model.zeroVector(), model.zeroVector(), idr, err);
    Real T = 0.0, H = kH;
    for (Int k = 1; k <= kOutputs && err == 0; ++k) {
      HIHU80(0.25, 1.0, T, outs[k - 1], H, nstp, 0, 0, 0, 10, 1e-8, 10.0, 1e-14, kMdi,
             model.times, idr, record.data());
      err = record[0];
      if (err == 0) DVAT80(kMdi, solution, 3 * k - 2, err);
    }
    if (err == 0) RELA80(err);
    const auto t1 = Clock::now();
    RESM03(kMdi, solution);
    if (err != 0) return false;
    // Modal superposition of the same history.
    resetModalSearchPositions();
    const auto t2 = Clock::now();
    Int modalLoads = 0, none = 0, back = 0;
    MTRA26(modalLoads, none, model.loads, 0, phi, 4, err);
    const Int modal = MCDE03(5, 3 * kOutputs, kModes, 3 * (kSub / 3), kSub, kMdi, kMa);
    ALSM03(kMdi, modal, fl);
    std::vector<Real> loads(2), resp(3 * kOutputs);
    for (Int i = 1; i <= kModes && err == 0; ++i) {
      TRAM82(loads.data(), kMdi, modalLoads, i, 1, 1, 2, wsub, -1, err);
      const Real coff[2] = {0.001 * lambda[i - 1], lambda[i - 1]};
      Real y[2] = {0.0, 0.0};
      if (err >= 0)
        err = modalHistory(coff, y, 2, times.data(), loads.data(), kOutputs, outs.data(), 1, 0,
                           resp.data());
      if (err >= 0) TRAM82(resp.data(), kMdi, modal, 1, i, 3 * kOutputs, 1, wsub, 1, err);
      if (err > 0) err = 0;
    }
    if (err == 0) MTRA26(back, none, modal, 0, phi, 3, err);
    const auto t3 = Clock::now();
    for (Int ip : {modalLoads, modal, back})
      if (ip > 0) RESM03(kMdi, ip);
    directTime = seconds(t0, t1);
    modalTime = seconds(t2, t3);
    return err == 0;
  });
}

// Freedoms and steps: the chain of the size and a small one for a quick look.
void sizes(benchmark::internal::Benchmark* b) {
  b->Args({2000, 100})->Args({20000, 1000})->ArgNames({"n", "steps"});
  b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
}
BENCHMARK(BM_IntegratorStep)->Apply(sizes);
BENCHMARK(BM_DirectAgainstModal)->Apply(sizes);

}  // namespace
}  // namespace pelmox::bench
