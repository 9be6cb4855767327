// Benchmarks of the modal superposition kernels, each against its plain alternative in the same
// iteration, reported as the ratio. DHML17 carries 1,000 underdamped modes over 1,000 output
// times of a 200-point load table (table search, calls, closed forms) against a plain loop that
// evaluates the same closed forms per step with the table interval known. MTRA26 forms the
// modal loads Phi'·R of a 20,000 x 100 Phi and 10 load columns through the data handling
// system against one dgemm of the same data in memory, both with one BLAS thread.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "bench_storage.hpp"
#include "bench_supermatrix.hpp"
#include "datahandling/control_data.hpp"
#include "deps/blas_lapack.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "solution/dynamic/modal_step_integration.hpp"
#include "solution/dynamic/modal_transforms.hpp"

namespace {

using pelmox::Int;
using pelmox::Real;
using namespace pelmox::bench;

constexpr Int kModes = 1000, kTimes = 1000, kPoints = 200;
constexpr Real kEnd = 10.0;

struct ModalCase {
  std::vector<Real> point, func, beta, alfas, out;
  ModalCase() {
    point.resize(kPoints);
    for (Int i = 0; i < kPoints; ++i) point[i] = kEnd * static_cast<Real>(i) / (kPoints - 1);
    func = randomMatrix(kPoints, 1, 5);
    for (Int m = 0; m < kModes; ++m) {
      const Real w = 2.0 * std::numbers::pi * (0.5 + 0.01 * static_cast<Real>(m));
      alfas.push_back(w * w);
      beta.push_back(2.0 * 0.02 * w);
    }
    for (Int k = 1; k <= kTimes; ++k) out.push_back(kEnd * static_cast<Real>(k) / kTimes);
  }
};

// All modes and steps by DHML17; the final states in Y (2 per mode). False on a flag.
bool throughRoutine(const ModalCase& c, std::vector<Real>& y) {
  pelmox::resetModalSearchPositions();
  for (Int m = 0; m < kModes; ++m) {
    const Real coff[2] = {c.beta[m], c.alfas[m]};
    Real tin = 0.0, state[2] = {0.0, 0.0};
    for (Int k = 0; k < kTimes; ++k) {
      Int ierr = 0;
      pelmox::DHML17(tin, c.out[k], coff, kPoints, c.point.data(), c.func.data(), state, 6, 0,
                     ierr);
      if (ierr != 0) return false;
    }
    y[2 * m] = state[0];
    y[2 * m + 1] = state[1];
  }
  return true;
}

// The same closed forms (complex roots) written out, the table interval carried along.
void plainLoop(const ModalCase& c, std::vector<Real>& y) {
  for (Int m = 0; m < kModes; ++m) {
    const Real beta = c.beta[m], a = c.alfas[m], u = 0.5 * beta;
    const Real w = 0.5 * std::sqrt(4.0 * a - beta * beta), a2 = a * a;
    Real t0 = 0.0, y0 = 0.0, v0 = 0.0;
    Int j = 0;  // interval [point[j], point[j + 1]] holds t0
    for (Int k = 0; k < kTimes; ++k) {
      const Real t1 = c.out[k];
      Real s1 = 0.0, s2 = 0.0;
      for (Int i = j; i < kPoints - 1 && c.point[i] < t1; ++i) {
        const Real p = c.point[i], q = c.point[i + 1], fp = c.func[i], fq = c.func[i + 1];
        const Real s = (fq - fp) / (q - p), cc = (fp * q - fq * p) / (q - p);
        const Real ta = p > t0 ? p : t0, tb = q < t1 ? q : t1;
        const Real fa = cc + s * ta, fb = cc + s * tb, A = t1 - ta, Ab = t1 - tb;
        const Real K = s * (u + w) * (u - w), xa = w * A, xb = w * Ab;
        const Real ea = std::exp(-u * A), eb = std::exp(-u * Ab);
        const Real ca = std::cos(xa), sa = std::sin(xa), cb = std::cos(xb), sb = std::sin(xb);
        const Real sinca = xa == 0.0 ? 1.0 : sa / xa, sincb = xb == 0.0 ? 1.0 : sb / xb;
        s1 += (ea * (ca * (K - u * a * fa) - w * sa * (beta * s - a * fa)) +
               eb * (cb * (u * a * fb - K) + w * sb * (beta * s - a * fb))) /
              a2;
        s2 += (ea * ((beta * s - a * fa) * ca + (K - u * a * fa) * A * sinca) +
               eb * ((a * fb - beta * s) * cb + (u * a * fb - K) * Ab * sincb)) /
              a2;
        if (q <= t1) j = i + 1;
      }
      const Real dt = t1 - t0, wd = w * dt, C = std::cos(wd), S = std::sin(wd) / w;
      const Real e = std::exp(-u * dt);
      const Real yn = e * ((C + u * S) * y0 + S * v0) + s2;
      v0 = s1 - u * s2 + e * ((C - u * S) * v0 - a * S * y0);
      y0 = yn;
      t0 = t1;
      if (j > 0 && c.point[j] > t0) --j;
    }
    y[2 * m] = y0;
    y[2 * m + 1] = v0;
  }
}

void BM_ModalStepIntegration(benchmark::State& state) {
  const ModalCase c;
  std::vector<Real> routine(2 * kModes), plain(2 * kModes);
  measure(state, "dhml17", "plain", [&](double& routineTime, double& plainTime) {
    const auto t0 = Clock::now();
    const bool ok = throughRoutine(c, routine);
    const auto t1 = Clock::now();
    plainLoop(c, plain);
    const auto t2 = Clock::now();
    routineTime = seconds(t0, t1);
    plainTime = seconds(t1, t2);
    return ok && relativeDifference(routine, plain) < 1e-10;
  });
}
BENCHMARK(BM_ModalStepIntegration)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ModalLoads(benchmark::State& state) {
  static BenchStorage storage(2, 60);
  if (!storage.ok()) return state.SkipWithError("the data handling system could not be opened");
  constexpr Int n = 20000, m = 100, l = 10;
  openblas_set_num_threads(1);  // both sides on one core: the machine's load does not decide
  const MaxsubSetting maxsub(100);
  // The modal work file of the MD-file table.
  static const bool table = [] {
    const Int first = pelmox::IACD03(58, 48);
    Int at = first + 15;
    pelmox::SCDW00(58, at, 1);
    return pelmox::safe.IERR() >= 0;
  }();
  if (!table) return state.SkipWithError("the MD-file table could not be made");
  auto phi = randomMatrix(n, m, 1), r = randomMatrix(n, l, 2);
  Supermatrix phiS(5, n, m, 100, 100), rS(5, n, l, 100, 100);
  if (!phiS.store(phi) || !rS.store(r)) return state.SkipWithError("storing failed");
  std::vector<Real> y(m * l), fromFile(m * l);
  const int nn = n, mm = m, ll = l;
  const Real one = 1.0, zero = 0.0;
  measure(state, "mtra26", "dgemm", [&](double& routineTime, double& plainTime) {
    const auto t0 = Clock::now();
    Int ipro = 0, ipio = 0, ierr = 0;
    pelmox::MTRA26(ipro, ipio, rS.ip(), 0, phiS.ip(), 2, ierr);
    const auto t1 = Clock::now();
    dgemm_("T", "N", &mm, &ll, &nn, &one, phi.data(), &nn, r.data(), &nn, &zero, y.data(), &mm, 1,
           1);
    const auto t2 = Clock::now();
    routineTime = seconds(t0, t1);
    plainTime = seconds(t1, t2);
    if (ierr != 0) return false;
    std::vector<Real> wsub(100 * 100);
    Int f = 0;
    pelmox::TRAM82(fromFile.data(), kMdi, ipro, 1, 1, m, l, wsub, -1, f);
    pelmox::RESM03(kMdi, ipro);
    return f >= 0 && relativeDifference(fromFile, y) < 1e-12;
  });
}
BENCHMARK(BM_ModalLoads)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
