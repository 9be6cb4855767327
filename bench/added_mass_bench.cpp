// The dipole and source matrices A and B of a deep sphere of about 2,000 quadrilateral panels
// (a cube of 6 x 18 x 18 faces projected onto the sphere, 1,944 panels, 1,946 nodes): the
// quadrilaterals of HMQU80 over every panel in one pass (hullDipoleSourceMatrices, as the
// reduction's added-mass step calls it), each at all collocation points, adding into the stored
// supermatrices, against a plain double loop (panels x points) that calls the same panel
// integrals (DSQREG, DSQVER at a panel's own vertex) and adds into dense in-core matrices.
// Reports the ratio and the time per panel-point pair.
// The whole added-mass step HYDM91 on the same hull (MAXSUB 42, the run's default) against the
// dense LAPACK route in the same run: the same panel integrals into dense A and B, the same free
// terms, dense C and L, dgesv of B X = A, Kf = C X + (C X)', dgesv of Kf Y = L', AM = rho L Y
// by dgemm; one BLAS thread on both sides. Reports the ratio, the time of each phase of the
// dense route and the agreement of the rigid-body added masses.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "../tests/loads/panel_mesh.hpp"
#include "bench_storage.hpp"
#include "bench_supermatrix.hpp"
#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "deps/blas_lapack.hpp"
#include "loads/added_mass.hpp"
#include "loads/panel_integrals.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "platform/units.hpp"
#include "shell/print_module.hpp"
#include "superelement/hydromass_step.hpp"

namespace {

using pelmox::Int;
using pelmox::Real;
using pelmox::safe;
using pelmox::bench::Clock;
using pelmox::bench::measure;
using pelmox::bench::seconds;

constexpr int kDiv = 18;
constexpr Real kWlev = 100.0;  // far above the sphere: the image terms stay small
constexpr Real kRho = 1025.0;
constexpr int kPrintUnit = 74;

pelmox::bench::BenchStorage& storage() {
  static pelmox::bench::BenchStorage s(3, 90);
  return s;
}

void put(Int ia, Int ip, Int value) {
  const Int v[1] = {value};
  pelmox::NCDW01(ia, ip, 1, v);
}

// Area of WORDS in array IA whose position goes to MPLCD slot SLOT.
void area(Int ia, Int p12, Int slot, const std::vector<Int>& w) {
  const Int ip = pelmox::IACD03(ia, static_cast<Int>(w.size()));
  Int at = ip;
  pelmox::NCDW01(ia, at, static_cast<Int>(w.size()), w.data());
  put(12, p12 + slot - 1, ip);
}

struct Model {
  pelmox::testing::PanelMesh mesh;
  Int nig = 0, nse = 0, ia = 0, ib = 0;
  bool ok = false;
};

// Superelement 1 of the sphere's panels (normals into the hull) and its matrices A and B.
Model build() {
  Model md;
  if (!storage().ok()) return md;
  pelmox::bench::runTransferSwitches();
  md.mesh = pelmox::testing::cubeSphereMesh(1.0, kDiv, false);
  md.nig = static_cast<Int>(md.mesh.nodes.size());
  md.nse = static_cast<Int>(md.mesh.panels.size());
  const std::vector<Int> zeros(600, 0);
  Int ip = 1;
  pelmox::NCDW01(11, ip, 14, zeros.data());
  put(11, 1, md.nse);
  put(11, 13, 1);
  const Int p12 = 1;
  ip = p12;
  pelmox::NCDW01(12, ip, 250, zeros.data());
  put(12, p12 + 12, 1);
  ip = 1;
  pelmox::NCDW01(13, ip, 36, zeros.data());
  put(13, 1, md.nig);  // MPAR word 1: the node count
  put(12, p12 + 56, 1);
  ip = 1;
  pelmox::NCDW01(57, ip, 600, zeros.data());
  // GCOORD: one record (number, x, y, z) per node on file 1.
  std::vector<Real> g;
  for (Int n = 0; n < md.nig; ++n) {
    const auto& x = md.mesh.nodes[static_cast<std::size_t>(n)];
    g.insert(g.end(), {4.0, Real(n + 1), x[0], x[1], x[2]});
  }
  Int file = 1;
  const Int a = pelmox::IAMD03(file, static_cast<Int>(g.size()));
  ip = a;
  pelmox::MAWT02(1, ip, static_cast<Int>(g.size()), g.data());
  const Int entry[3] = {1, a, static_cast<Int>(g.size())};
  ip = 1 + 3 * 6 - 3;
  pelmox::NCDW01(57, ip, 3, entry);
  std::vector<Int> starts{1}, nodes, sides(static_cast<std::size_t>(md.nse), 1), ext;
  for (Int e = 0; e < md.nse; ++e) {
    const auto& p = md.mesh.panels[static_cast<std::size_t>(e)];
    nodes.insert(nodes.end(), p.begin(), p.end());
    starts.push_back(static_cast<Int>(nodes.size()) + 1);
    ext.push_back(1000 + e + 1);
  }
  area(16, p12, 16, starts);
  area(17, p12, 17, nodes);
  area(65, p12, 65, sides);
  area(76, p12, 76, ext);
  pelmox::hydmCardReader = [](Int, std::array<Real, 12>& c) {
    c = {};
    c[0] = 1, c[1] = kWlev, c[2] = kRho;
    return Int{0};
  };
  // What the added-mass step reads besides: level 1, the entry and block lengths, every
  // element a quadrilateral (slot 54), NRF = 3·NIG, the mass and work files, the requested
  // hydrodynamic-mass segment (array 60 word 1) with a saving segment behind it, and a print
  // file for its lines.
  put(11, 2, 1);
  put(11, 14, 250);
  safe.NMPCD() = 14;
  safe.NMPAR() = 36;
  put(13, 15, 3 * md.nig);
  area(54, p12, 54, std::vector<Int>(static_cast<std::size_t>(md.nse), 9));
  put(58, 8, 2);
  put(58, 36, 3);
  ip = 1;
  pelmox::NCDW01(60, ip, 11, zeros.data());
  pelmox::resetPrintModule();
  pelmox::INIDEF();
  pelmox::UnitOpen print;
  print.file = (storage().dir() / "print.txt").string();
  print.status = pelmox::OpenStatus::Replace;
  if (pelmox::openUnit(kPrintUnit, print) != 0) return md;
  pelmox::INIUNI(kPrintUnit);
  Int t1 = 0, nrp = 0, f = 0;
  pelmox::HMAL80(md.nig, 1, 41, t1, nrp, f);
  if (f < 0) return md;
  for (Int* m : {&md.ia, &md.ib}) {
    *m = pelmox::MPAR03(41, t1, 41, t1, 41, 42, 5, 1);
    Int scratch = 3;
    pelmox::ALSM03(41, *m, scratch);
  }
  md.ok = safe.IERR() == 0;
  return md;
}

const Model& model() {
  static const Model md = build();
  return md;
}

// The plain alternative: every panel at every node, the same integrals, added into dense A, B.
bool plainLoop(const Model& md, std::vector<Real>& A, std::vector<Real>& B) {
  const std::size_t n = static_cast<std::size_t>(md.nig);
  for (std::size_t e = 0; e < md.mesh.panels.size(); ++e) {
    const auto& panel = md.mesh.panels[e];
    const std::vector<Real> xq = md.mesh.layout(e);
    for (std::size_t j = 0; j < n; ++j) {
      const auto& p = md.mesh.nodes[j];
      Real sour[4], dip[4];
      int vertex = 0;
      for (int k = 0; k < 4; ++k)
        if (panel[static_cast<std::size_t>(k)] == static_cast<Int>(j + 1)) vertex = k + 1;
      if (vertex > 0) {
        Real s1[4], d1[4];
        pelmox::DSQVER(xq.data(), vertex, sour, dip);
        pelmox::DSQREG(xq.data(), p.data(), kWlev, s1, d1, 1);
        for (int k = 0; k < 4; ++k) sour[k] += s1[k], dip[k] += d1[k];
      } else {
        pelmox::DSQREG(xq.data(), p.data(), kWlev, sour, dip, 0);
      }
      for (int k = 0; k < 4; ++k) {
        const std::size_t c = static_cast<std::size_t>(panel[static_cast<std::size_t>(k)] - 1);
        A[j + n * c] += dip[k];
        B[j + n * c] += sour[k];
      }
    }
  }
  return true;
}

void BM_AddedMassMatrices(benchmark::State& state) {
  const Model& md = model();
  if (!md.ok) {
    state.SkipWithError("the model could not be set up");
    return;
  }
  const std::size_t n = static_cast<std::size_t>(md.nig);
  std::vector<Real> A(n * n), B(n * n);
  const Int ixy[2] = {0, 0};
  const Real rxy[2] = {0, 0};
  const std::vector<Int> quadrilaterals(static_cast<std::size_t>(md.nse), 4);
  measure(state, "hmqu80", "plain", [&](double& routineTime, double& plainTime) {
    const auto t0 = Clock::now();
    Int failed = 0, ierr = 0;
    pelmox::hullDipoleSourceMatrices(1, quadrilaterals, 41, md.ia, md.ib, ixy, rxy, failed, ierr);
    if (ierr < 0) {
      std::fprintf(stderr, "HMQU80 panel %ld: %ld\n", long(failed), long(ierr));
      return false;
    }
    const auto t1 = Clock::now();
    plainLoop(md, A, B);
    const auto t2 = Clock::now();
    benchmark::DoNotOptimize(A.data());
    benchmark::DoNotOptimize(B.data());
    routineTime = seconds(t0, t1);
    plainTime = seconds(t1, t2);
    return true;
  });
  // Both sides added the same passes: the stored A and B equal the dense ones.
  std::vector<Real> stored(n * n), wsub(static_cast<std::size_t>(safe.MAXSUB() * safe.MAXSUB()));
  Real difference = 0;
  for (auto [ip, dense] : {std::pair<Int, const std::vector<Real>*>{md.ia, &A}, {md.ib, &B}}) {
    Int ierr = 0;
    pelmox::TRAM82(stored.data(), 41, ip, 1, 1, md.nig, md.nig, wsub, -1, ierr);
    if (ierr < 0) state.SkipWithError("A or B could not be read back");
    difference = std::max(difference, pelmox::bench::relativeDifference(stored, *dense));
  }
  state.counters["relative_difference"] = difference;
  const Real pairs = Real(md.nse) * Real(md.nig);
  state.counters["panels"] = Real(md.nse);
  state.counters["points"] = Real(md.nig);
  state.counters["hmqu80_us_per_pair"] =
      state.counters["hmqu80_s"] * 1.0e6 / pairs;
}

// Dense C and L of the hull (C not halved), as SETCQU forms them: 2 x 2 Gauss points a panel.
void plainSurfaceMatrices(const Model& md, std::vector<Real>& C, std::vector<Real>& L) {
  const std::size_t n = static_cast<std::size_t>(md.nig);
  std::fill(C.begin(), C.end(), 0.0);
  std::fill(L.begin(), L.end(), 0.0);
  const Real g = 1.0 / std::sqrt(3.0);
  for (std::size_t e = 0; e < md.mesh.panels.size(); ++e) {
    const auto& panel = md.mesh.panels[e];
    const std::vector<Real> xq = md.mesh.layout(e);
    for (Real xi : {-g, g}) {
      for (Real eta : {-g, g}) {
        Real nv[3], jac = 0, shape[4];
        pelmox::QUGEOM(xq.data(), xi, eta, nv, jac, 1);
        for (int k = 0; k < 4; ++k) pelmox::QUSHAP(k + 1, xi, eta, shape[k]);
        for (int i = 0; i < 4; ++i) {
          for (int j = 0; j < 4; ++j) {
            const std::size_t p = static_cast<std::size_t>(panel[static_cast<std::size_t>(j)] - 1);
            const std::size_t q = static_cast<std::size_t>(panel[static_cast<std::size_t>(i)] - 1);
            const Real w = shape[i] * shape[j];
            C[p + n * q] += w * jac;
            for (std::size_t d = 0; d < 3; ++d) L[3 * p + d + 3 * n * q] += w * nv[d];
          }
        }
      }
    }
  }
}

// The dense route: its added mass in AM (3·NIG square); the seconds of its phases (fill, B
// solve, Kf and its solve, the product) in PHASES.
bool denseRoute(const Model& md, std::vector<Real>& AM, std::array<double, 4>& phases) {
  const std::size_t n = static_cast<std::size_t>(md.nig);
  const auto t0 = Clock::now();
  std::vector<Real> A(n * n), B(n * n), C(n * n), L(3 * n * n), free(n);
  plainLoop(md, A, B);
  const Int ixy[2] = {0, 0};
  const Real rxy[2] = {0, 0};
  Int f = 0;
  pelmox::hullFreeTerms(1, ixy, rxy, kWlev, free.data(), f);
  if (f < 0) return false;
  for (std::size_t i = 0; i < n; ++i) A[i + n * i] += free[i];
  plainSurfaceMatrices(md, C, L);
  for (Real& c : C) c *= 0.5;
  const auto t1 = Clock::now();
  const int nn = static_cast<int>(n), n3 = 3 * nn;
  std::vector<int> ipiv(n);
  int info = 0;
  dgesv_(&nn, &nn, B.data(), &nn, ipiv.data(), A.data(), &nn, &info);
  if (info != 0) return false;
  const auto t2 = Clock::now();
  const double one = 1.0, zero = 0.0;
  std::vector<Real> cx(n * n);
  dgemm_("N", "N", &nn, &nn, &nn, &one, C.data(), &nn, A.data(), &nn, &zero, cx.data(),
                 &nn, 1, 1);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j <= i; ++j) B[i + n * j] = B[j + n * i] = cx[i + n * j] + cx[j + n * i];
  }
  std::vector<Real> y(3 * n * n);
  for (std::size_t i = 0; i < 3 * n; ++i) {
    for (std::size_t j = 0; j < n; ++j) y[j + n * i] = L[i + 3 * n * j];
  }
  dgesv_(&nn, &n3, B.data(), &nn, ipiv.data(), y.data(), &nn, &info);
  if (info != 0) return false;
  const auto t3 = Clock::now();
  dgemm_("N", "N", &n3, &n3, &nn, &kRho, L.data(), &n3, y.data(), &nn, &zero, AM.data(),
                 &n3, 1, 1);
  const auto t4 = Clock::now();
  phases = {seconds(t0, t1), seconds(t1, t2), seconds(t2, t3), seconds(t3, t4)};
  return true;
}

// The rigid-body added mass in direction D (0..2) of the 3·NIG square AM.
Real rigidBodyMass(const std::vector<Real>& AM, std::size_t n, std::size_t d) {
  Real m = 0;
  for (std::size_t j = 0; j < n; ++j) {
    for (std::size_t i = 0; i < n; ++i) m += AM[3 * i + d + 3 * n * (3 * j + d)];
  }
  return m;
}

void BM_HydromassStep(benchmark::State& state) {
  const Model& md = model();
  if (!md.ok) {
    state.SkipWithError("the model could not be set up");
    return;
  }
  openblas_set_num_threads(1);
  const std::size_t n = static_cast<std::size_t>(md.nig);
  std::vector<Real> dense(9 * n * n), stored(9 * n * n);
  std::array<double, 4> phases{};
  const Int kctrh[3] = {60, 1, 1}, kctrs[3] = {60, 2, 10};
  const bool ok = measure(state, "hydm91", "dense", [&](double& routineTime, double& plainTime) {
    // A fresh request; the result and the zero stiffness of the last pass released.
    for (Int w : {8, 6}) {
      const Int ip = pelmox::ICDR00(11, w);
      if (ip > 0) pelmox::RESM03(41, ip);
      put(11, w, 0);
    }
    put(60, 1, -1);
    const auto t0 = Clock::now();
    Int ierr = 0;
    pelmox::HYDM91(1, kctrh, kctrs, ierr);
    const auto t1 = Clock::now();
    if (ierr != 0) {
      std::fprintf(stderr, "HYDM91: %ld\n", long(ierr));
      return false;
    }
    if (!denseRoute(md, dense, phases)) return false;
    const auto t2 = Clock::now();
    routineTime = seconds(t0, t1);
    plainTime = seconds(t1, t2);
    return true;
  });
  if (!ok) return;
  // The dense route's phases in the last pass.
  const char* names[4] = {"dense_fill_s", "dense_solve_B_s", "dense_Kf_solve_s", "dense_LY_s"};
  for (std::size_t k = 0; k < 4; ++k) state.counters[names[k]] = phases[k];
  std::vector<Real> wsub(static_cast<std::size_t>(safe.MAXSUB() * safe.MAXSUB()));
  Int ierr = 0;
  pelmox::TRAM82(stored.data(), 41, pelmox::ICDR00(11, 8), 1, 1, 3 * md.nig, 3 * md.nig, wsub,
                 -1, ierr);
  if (ierr < 0) state.SkipWithError("AM could not be read back");
  state.counters["relative_difference"] = pelmox::bench::relativeDifference(stored, dense);
  state.counters["heave_mass"] = rigidBodyMass(stored, n, 2);
  state.counters["heave_mass_dense"] = rigidBodyMass(dense, n, 2);
  state.counters["panels"] = Real(md.nse);
}

}  // namespace

BENCHMARK(BM_AddedMassMatrices)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_HydromassStep)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
