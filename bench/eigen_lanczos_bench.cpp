// Benchmark of the eigenvalue solution through the multifrontal solver (EIGA, QFXE91) on the
// cantilever grid of the solver-route benchmark (128 lines of 130 stations: 99,072 freedoms),
// consistent mass: the 50 lowest modes (sigma 0, no range, NEV 50, NLVEC 100, EPS 1.0E-8). The
// run is a whole `pelmox` run in a child process of its own folder; the time is taken from its
// PSL_INIT to the stored modes (the eigenvectors handed to the solution set), with the
// factorisations (PSLK91 steps 1, 12 and 14) and the Lanczos iteration timed apart and the
// operator applications counted (OP x: a solve, B x: a mass product).
// The reference runs in this process on the same matrices: K and M of the grid's beams from the
// element routines BEAS31/BEAS35 as CHOLMOD sparse matrices in the run's equation numbering,
// cholmod_analyze_p with the multifrontal solver's own elimination order (taken from the run),
// supernodal cholmod_factorize, and ARPACK dsaupd/dseupd in mode 3 (NEV 50, NCV 100, tol 1.0E-8,
// sigma 0; OP x by cholmod_solve2, B x by cholmod_sdmult). Before a figure is reported: both
// sets of vectors have relative residuals |K x - lambda M x| / |K x| of at most 1e-6, an LDL'
// factorisation of K - 1.0001 lambda_50 M has exactly 50 negative pivots, and the 50 values agree
// to 1e-6 (counter value_spread; values_agree_1e-8 tells whether they agree to 1e-8). The same
// reference at tolerance 1e-13 and the Rayleigh quotients of its vectors with the exact K and M
// tell how far each side's values are from the eigenvalues (counters *_value_vs_quotients).
// Counters: pelmox_s, reference_s and ratio (goal 0.8 or less), the factorisation / iteration
// split and the OP x and B x counts of both. Arguments: lines, stations, BLAS threads.
// The same comparison on a cube of LHEX bricks (BM_EigenLanczosOnTheCube: EDGE bricks along each
// side, clamped at z = 0; 32 bricks: 104,544 freedoms), whose K and M the reference takes from
// the run itself: the solver's sparse forms of the merged stiffness and mass (the matrix of
// the factorisation at shift 0 is K), written by the child when the refinement first asks for
// their products (the time of writing them is not counted). Arguments: edge, BLAS threads, and
// 1 for ARPACK's steps on one BLAS thread (the run's way), 0 for them on the run's threads.
// Run: pelmox_eigen_lanczos_bench --benchmark_repetitions=3 (the medians are the figures).
// Without CHOLMOD the benchmark reports that it cannot run.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "beam_grid.hpp"
#include "cholmod_reference.hpp"
#include "deps/arpack.hpp"
#include "elements/zorvu/beam_mass.hpp"
#include "elements/zorvu/beam_stiffness.hpp"
#include "run_level_support.hpp"
#include "solver/calls/assembled_matrices.hpp"
#include "solution/eigen/shift_invert_lanczos.hpp"
#include "solver/calls/qfx_phase_table.hpp"
#include "solver/calls/solver_route_calls.hpp"
#include "solver/calls/solver_state.hpp"
#include "superelement/solver_handover.hpp"

namespace {

namespace fs = std::filesystem;
using pelmox::Int;
using pelmox::Int4;
using pelmox::Real;
using Clock = std::chrono::steady_clock;

constexpr int kModes = 50, kVectors = 100;
constexpr double kTolerance = 1.0e-8;

std::string eigenInput() {
  return "HEAD Grid of cantilevers: lowest modes by multifrontal Lanczos\nCMAS    0    2\nITOP    1\n"
         "SOLM    2\nEIGA   50    0    0  100 1E-8\nIDTY    1\nDYMA    1\nZ\n";
}

// The cube: EDGE LHEX bricks along each side of a unit cube (steel: E 2.1E11, nu 0.3, rho 7800),
// the nodes of the face z = 0 clamped; nodes numbered x fastest, then y, then z.
void writeLhexCube(const fs::path& folder, int edge) {
  const int m = edge + 1;
  const double h = 1.0 / edge;
  auto node = [&](int i, int j, int k) { return double(1 + i + m * j + m * m * k); };
  std::string t;
  t.reserve(std::size_t(m) * std::size_t(m) * std::size_t(m) * 400);
  pelmox::bench::card(t, "IDENT", {1, 1, 3, 0});
  for (int v = 1; v <= m * m * m; ++v) pelmox::bench::card(t, "GNODE", {double(v), double(v), 3, 123});
  for (int k = 0; k < m; ++k)
    for (int j = 0; j < m; ++j)
      for (int i = 0; i < m; ++i) pelmox::bench::card(t, "GCOORD", {node(i, j, k), i * h, j * h, k * h});
  double e = 0;
  for (int k = 0; k < edge; ++k)
    for (int j = 0; j < edge; ++j)
      for (int i = 0; i < edge; ++i) {
        ++e;
        pelmox::bench::card(t, "GELMNT1", {e, e, 21, 0, node(i, j, k), node(i + 1, j, k), node(i + 1, j + 1, k),
                                          node(i, j + 1, k), node(i, j, k + 1), node(i + 1, j, k + 1),
                                          node(i + 1, j + 1, k + 1), node(i, j + 1, k + 1)});
      }
  for (double k = 1; k <= e; ++k) pelmox::bench::card(t, "GELREF1", {k, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < m; ++i) pelmox::bench::card(t, "BNBCD", {node(i, j, 0), 3, 1, 1, 1});
  pelmox::bench::card(t, "MISOSEL", {1, 2.1e11, 0.3, 7800});
  t += "IEND\n";
  std::ofstream(folder / "T1.FEM") << t;
  std::ofstream(folder / "PELMOX.INP") << "HEAD Cube of bricks: lowest modes by multifrontal Lanczos\nCMAS    0    2\n"
                                          "ITOP    1\nSOLM    2\nEIGA   50    0    0  100 1E-8\nIDTY    1\n"
                                          "DYMA    1\nZ\n";
}

// ---- The child run ---------------------------------------------------------------------------

struct ChildLog {
  Clock::time_point origin = Clock::now();
  double start = -1, stored = -1, factorise = 0, lastFactorised = 0, firstStore = -1;
  long solves = 0, products = 0;
  double dumping = 0;         // seconds spent writing the matrices for the reference
  bool keepMatrices = false;  // write the solver's sparse K and M for the reference
  std::vector<Real> values, vectors;  // the stored modes, host freedom order
  Int neq = 0;
  std::vector<Int4> order;      // equations (1-based) in the solver's elimination order
  std::vector<Int4> equations;  // equations of the 12 freedoms of every beam (0: none)
  Int beams = 0;
  double now() const { return std::chrono::duration<double>(Clock::now() - origin).count(); }
};
ChildLog child;

void wrapChild(int threads) {
  openblas_set_num_threads(threads);
  auto& t = pelmox::solverRoute;
  auto init = t.PSL_INIT;
  t.PSL_INIT = [init](pelmox::PslControl& c, Int& e) {
    if (child.start < 0) child.start = child.now();
    init(c, e);
  };
  auto k91 = t.PSLK91;
  t.PSLK91 = [k91](Int ielt, Int step, pelmox::PslControl& c, Int& e) {
    const double t0 = child.now();
    k91(ielt, step, c, e);
    if (step == 1 || step == 12 || step == 14) {
      child.factorise += child.now() - t0;
      child.lastFactorised = child.now();
    }
  };
  auto send = t.PSL_SENDDDATA;
  t.PSL_SENDDDATA = [send](pelmox::PslDescriptor& d, const Int* pos, const Int* block, Real* a,
                           pelmox::PslControl& c, Int& e) {
    if (d.word(2) == 950) ++child.products;
    if (d.word(2) == 210) ++child.solves;
    send(d, pos, block, a, c, e);
  };
  // The solver's elimination order of its nodes (postordered by the assembly tree), as equations.
  auto tree = pelmox::qfxPhases.QFXTRS;
  pelmox::qfxPhases.QFXTRS = [tree](pelmox::QfxDataContext& d, pelmox::QfxInfo& info, Int4* mtree,
                                    pelmox::QfxRealRecord& record, Int4& st) {
    tree(d, info, mtree, record, st);
    if (st < 0) return;
    const Int nodes = Int(info(6));
    const auto &P = d.parts[pelmox::PERM], &XS = d.parts[pelmox::XNODES], &NS = d.parts[pelmox::NODES];
    child.order.clear();
    for (Int p = 1; p <= nodes; ++p) {
      const Int n = P(p);
      for (Int k = XS(n); k < XS(n + 1); ++k)
        if (const Int eq = d.meqn(NS(k)); eq > 0) child.order.push_back(Int4(eq));
    }
    // The equations of the six freedoms of both nodes of every element (0: none), for the
    // reference's numbering: the solver's elements are the run's beams in input order.
    const auto &XE = d.parts[pelmox::XELNOD], &EN = d.parts[pelmox::ELNOD];
    child.equations.assign(std::size_t(12 * child.beams), 0);
    // A beam with a clamped end keeps only its free node; the grid's clamped ends are the first
    // nodes of their beams, so a single node is the second end.
    for (Int e = 1; e <= child.beams; ++e) {
      const Int count = XE(e + 1) - XE(e);
      if (count < 1 || count > 2) continue;
      for (Int j = 0; j < count; ++j) {
        const Int n = EN(XE(e) + j), end = count == 2 ? j : 1;
        for (Int k = XS(n), f = 0; k < XS(n + 1) && f < 6; ++k, ++f)
          child.equations[std::size_t(12 * (e - 1) + 6 * end + f)] = Int4(d.meqn(NS(k)));
      }
    }
  };
  if (child.keepMatrices) {
    // The solver's sparse forms, written once each (lower triangles by column, rows from 1),
    // then the products the refinement asks for, as the run makes them without this wrapper.
    pelmox::lanczosExactProduct = [](char which, Int neq, const Real* x, Real* y) {
      const pelmox::QfxSparseSymmetric& A =
          which == 'M' ? pelmox::qfxState.assembledMatrix : pelmox::qfxState.factorisedMatrix;
      if (A.empty() || A.n != neq) return false;
      static bool written[2] = {false, false};
      if (!written[which == 'M']) {
        const double t0 = child.now();
        std::ofstream out(which == 'M' ? "M.bin" : "K.bin", std::ios::binary);
        const Int nnz = A.start.back();
        out.write(reinterpret_cast<const char*>(&A.n), sizeof(Int));
        out.write(reinterpret_cast<const char*>(A.start.data()), std::streamsize(A.start.size() * sizeof(Int)));
        out.write(reinterpret_cast<const char*>(A.row.data()), std::streamsize(nnz * Int(sizeof(Int4))));
        out.write(reinterpret_cast<const char*>(A.value.data()), std::streamsize(nnz * Int(sizeof(Real))));
        written[which == 'M'] = true;
        child.dumping += child.now() - t0;
      }
      pelmox::qfxSparseProduct(A, neq, 1, x, y);
      return true;
    };
  }
  pelmox::lanczosResultStore = [](Int element, Int kind, Int parts, const Int* block, Real* values,
                                  Int& nlc, Int& f) {
    if (child.firstStore < 0) child.firstStore = child.now();
    const Int first = block[0], count = block[2];
    if (kind == 137) {
      child.values.resize(std::size_t(std::max<Int>(Int(child.values.size()), first - 1 + count)));
      std::copy(values, values + count, child.values.begin() + (first - 1));
    } else if (kind == 136 && child.neq > 0) {
      const std::size_t n = std::size_t(child.neq);
      child.vectors.resize(std::max(child.vectors.size(), n * std::size_t(first - 1 + count)));
      std::copy(values, values + n * std::size_t(count), child.vectors.begin() + std::ptrdiff_t(n * std::size_t(first - 1)));
    }
    pelmox::QFXS68(element, kind, parts, block, values, nlc, f);
    if (kind == 136) child.stored = child.now();
  };
}

[[noreturn]] void childRun(const fs::path& folder, int threads, Int neq, Int beams, bool keepMatrices = false) {
  child.neq = neq;
  child.beams = beams;
  child.keepMatrices = keepMatrices;
  const int status = pelmox::bench::runPelmoxHere(folder, [threads] { wrapChild(threads); });
  {
    std::ofstream out("eiga.txt");
    out << status << ' ' << (child.stored - child.start - child.dumping) << ' ' << child.factorise << ' '
        << (child.stored - child.lastFactorised - child.dumping) << ' ' << child.solves << ' ' << child.products << ' '
        << child.values.size() << '\n';
  }
  std::ofstream modes("modes.bin", std::ios::binary);
  modes.write(reinterpret_cast<const char*>(child.values.data()), std::streamsize(child.values.size() * sizeof(Real)));
  modes.write(reinterpret_cast<const char*>(child.vectors.data()), std::streamsize(child.vectors.size() * sizeof(Real)));
  std::ofstream order("order.bin", std::ios::binary);
  order.write(reinterpret_cast<const char*>(child.order.data()), std::streamsize(child.order.size() * sizeof(Int4)));
  order.write(reinterpret_cast<const char*>(child.equations.data()),
              std::streamsize(child.equations.size() * sizeof(Int4)));
  _exit(0);
}

#ifdef PELMOX_HAVE_CHOLMOD

// ---- The reference ---------------------------------------------------------------------------

// Lower triangles of K and M of the grid's beams (the element routines BEAS31 and BEAS35) in the
// run's equation numbering, as CHOLMOD matrices. EQUATIONS: the equations (1-based, 0 none) of
// the twelve freedoms of every beam, in the order the grid writes them.
struct GridMatrices {
  cholmod_sparse *K = nullptr, *M = nullptr;
};

GridMatrices gridMatrices(int lines, int stations, Int n, const std::vector<Int4>& equations,
                          cholmod_common* cc) {
  using G = pelmox::bench::CantileverGrid;
  std::vector<std::vector<std::pair<Int, Real>>> kc(static_cast<std::size_t>(n)), mc(static_cast<std::size_t>(n));
  const Real sect[6] = {G::kE, G::kE / (2 * (1 + G::kNu)), G::kArea, G::kBending, G::kBending, G::kTorsion};
  const Real none[6] = {0, 0, 0, 0, 0, 0};
  std::vector<Real> EK(144), EM(144), hyd(16, 0.0);
  std::size_t element = 0;
  auto beam = [&](int l1, int s1, int l2, int s2) {
    const Real X[3] = {G::kStep * s1, G::kStep * s2, G::kStep * s1};
    const Real Y[3] = {G::kLineSpacing * l1, G::kLineSpacing * l2, G::kLineSpacing * l1};
    const Real Z[3] = {0, 0, 1};
    Int e = 0;
    pelmox::BEAS31(EK.data(), X, Y, Z, sect, none, none, none, 1, 0, 0, e);
    pelmox::BEAS35(EM.data(), hyd.data(), X, Y, Z, G::kArea, 2 * G::kBending, G::kRho, none, 0, 1, 0, 0);
    Int at[12];
    for (std::size_t k = 0; k < 12; ++k) at[k] = Int(equations[12 * element + k]) - 1;
    ++element;
    for (int c = 0; c < 12; ++c)
      for (int r = 0; r < 12; ++r) {
        if (at[r] < 0 || at[c] < 0 || at[r] < at[c]) continue;
        const Real k = EK[std::size_t(r + 12 * c)], m = EM[std::size_t(r + 12 * c)];
        if (k != 0.0) kc[std::size_t(at[c])].push_back({at[r], k});
        if (m != 0.0) mc[std::size_t(at[c])].push_back({at[r], m});
      }
  };
  for (int l = 0; l < lines; ++l)
    for (int s = 0; s + 1 < stations; ++s) beam(l, s, l, s + 1);
  for (int s = 0; s < stations; ++s)
    for (int l = 0; l + 1 < lines; ++l) beam(l, s, l + 1, s);
  return {pelmox::bench::lowerFromColumns(kc, n, cc), pelmox::bench::lowerFromColumns(mc, n, cc)};
}

struct Reference {
  double seconds = 0, factorise = 0, iterate = 0;
  long solves = 0, products = 0;
  std::vector<Real> values, vectors;
  bool ok = false;
};

// 50 lowest modes of K x = lambda M x by ARPACK mode 3 on CHOLMOD's factor of K in ORDER.
Reference referenceModes(cholmod_sparse* K, cholmod_sparse* M, const std::vector<SuiteSparse_long>& order,
                         cholmod_common* cc, double tol = kTolerance) {
  Reference r;
  const int n = int(K->nrow);
  const auto t0 = Clock::now();
  cc->supernodal = CHOLMOD_SUPERNODAL;
  cc->nmethods = 1;
  cc->method[0].ordering = CHOLMOD_GIVEN;
  cc->postorder = 0;
  std::vector<SuiteSparse_long> perm(order);
  cholmod_factor* L = cholmod_l_analyze_p(K, perm.data(), nullptr, 0, cc);
  const bool factorised = L && cholmod_l_factorize(K, L, cc);
  if (!factorised || L->minor != L->n) {
    cholmod_l_free_factor(&L, cc);
    return r;
  }
  const auto t1 = Clock::now();
  cholmod_dense* b = cholmod_l_allocate_dense(n, 1, n, CHOLMOD_REAL, cc);
  cholmod_dense *x = nullptr, *ywork = nullptr, *ework = nullptr;
  cholmod_dense* out = cholmod_l_allocate_dense(n, 1, n, CHOLMOD_REAL, cc);
  double* bx = static_cast<double*>(b->x);
  auto solveInto = [&](const double* from, double* into) {
    std::copy(from, from + n, bx);
    cholmod_l_solve2(CHOLMOD_A, L, b, nullptr, &x, nullptr, &ywork, &ework, cc);
    std::copy(static_cast<double*>(x->x), static_cast<double*>(x->x) + n, into);
    ++r.solves;
  };
  double one[2] = {1, 0}, zero[2] = {0, 0};
  auto productInto = [&](const double* from, double* into) {
    std::copy(from, from + n, bx);
    cholmod_l_sdmult(M, 0, one, zero, b, out, cc);
    std::copy(static_cast<double*>(out->x), static_cast<double*>(out->x) + n, into);
    ++r.products;
  };
  int ido = 0, nev = kModes, ncv = kVectors, ldv = n, info = 0;
  int iparam[11] = {}, ipntr[14] = {};
  iparam[0] = 1, iparam[2] = 300, iparam[6] = 3;
  const int lworkl = ncv * ncv + 8 * ncv;
  const auto un = static_cast<std::size_t>(n);
  std::vector<double> resid(un), v(un * static_cast<std::size_t>(ncv)), workd(3 * un),
      workl(static_cast<std::size_t>(lworkl)), tmp(un);
  for (;;) {
    dsaupd_(&ido, "G", &n, "LM", &nev, &tol, resid.data(), &ncv, v.data(), &ldv, iparam, ipntr,
            workd.data(), workl.data(), &lworkl, &info, 1, 2);
    double* wd = workd.data() - 1;
    if (ido == -1) {
      productInto(wd + ipntr[0], tmp.data());
      solveInto(tmp.data(), wd + ipntr[1]);
    } else if (ido == 1) {
      solveInto(wd + ipntr[2], wd + ipntr[1]);
    } else if (ido == 2) {
      productInto(wd + ipntr[0], wd + ipntr[1]);
    } else {
      break;
    }
  }
  int rvec = 1, ierr = info;
  std::vector<int> select(static_cast<std::size_t>(ncv));
  std::vector<double> d(static_cast<std::size_t>(ncv));
  const double sigma = 0.0;
  if (info >= 0)
    dseupd_(&rvec, "A", select.data(), d.data(), v.data(), &ldv, &sigma, "G", &n, "LM", &nev, &tol,
            resid.data(), &ncv, v.data(), &ldv, iparam, ipntr, workd.data(), workl.data(), &lworkl,
            &ierr, 1, 1, 2);
  const auto t2 = Clock::now();
  r.seconds = std::chrono::duration<double>(t2 - t0).count();
  r.factorise = std::chrono::duration<double>(t1 - t0).count();
  r.iterate = std::chrono::duration<double>(t2 - t1).count();
  r.ok = info >= 0 && ierr == 0 && iparam[4] >= kModes;
  r.values.assign(d.begin(), d.begin() + kModes);
  r.vectors.assign(v.begin(), v.begin() + std::ptrdiff_t(std::size_t(n) * kModes));
  cholmod_l_free_dense(&b, cc);
  cholmod_l_free_dense(&out, cc);
  cholmod_l_free_dense(&x, cc);
  cholmod_l_free_dense(&ywork, cc);
  cholmod_l_free_dense(&ework, cc);
  cholmod_l_free_factor(&L, cc);
  return r;
}

// For each of the first COUNT modes in VECTORS: VISIT(j, x, K x, M x).
template <class Visit>
void forEachMode(cholmod_sparse* K, cholmod_sparse* M, std::size_t count, const std::vector<Real>& vectors,
                 cholmod_common* cc, Visit&& visit) {
  const Int n = Int(K->nrow);
  cholmod_dense* x = cholmod_l_allocate_dense(n, 1, n, CHOLMOD_REAL, cc);
  cholmod_dense* kx = cholmod_l_allocate_dense(n, 1, n, CHOLMOD_REAL, cc);
  cholmod_dense* mx = cholmod_l_allocate_dense(n, 1, n, CHOLMOD_REAL, cc);
  double one[2] = {1, 0}, zero[2] = {0, 0};
  for (std::size_t j = 0; j < count && (j + 1) * std::size_t(n) <= vectors.size(); ++j) {
    const double* v = vectors.data() + j * std::size_t(n);
    std::copy(v, v + n, static_cast<double*>(x->x));
    cholmod_l_sdmult(K, 0, one, zero, x, kx, cc);
    cholmod_l_sdmult(M, 0, one, zero, x, mx, cc);
    visit(j, v, static_cast<const double*>(kx->x), static_cast<const double*>(mx->x));
  }
  cholmod_l_free_dense(&x, cc);
  cholmod_l_free_dense(&kx, cc);
  cholmod_l_free_dense(&mx, cc);
}

// The largest relative residual |K x - lambda M x| / |K x| over the modes.
double largestResidual(cholmod_sparse* K, cholmod_sparse* M, const std::vector<Real>& values,
                       const std::vector<Real>& vectors, cholmod_common* cc) {
  const Int n = Int(K->nrow);
  double worst = 0;
  forEachMode(K, M, values.size(), vectors, cc, [&](std::size_t j, const double*, const double* a, const double* b) {
    double r2 = 0, k2 = 0;
    for (Int i = 0; i < n; ++i) {
      const double ri = a[i] - values[j] * b[i];
      r2 += ri * ri, k2 += a[i] * a[i];
    }
    worst = std::max(worst, k2 > 0 ? std::sqrt(r2 / k2) : 1.0);
  });
  return worst;
}

// The largest relative distance of the Rayleigh quotients x'Kx / x'Mx of the modes from the
// values TRUTH (the quotients into QUOTIENTS when given): what the vectors are worth, apart
// from the values stored with them.
double largestQuotientError(cholmod_sparse* K, cholmod_sparse* M, const std::vector<Real>& truth,
                            const std::vector<Real>& vectors, cholmod_common* cc,
                            std::vector<Real>* quotients = nullptr) {
  const Int n = Int(K->nrow);
  double worst = 0;
  forEachMode(K, M, truth.size(), vectors, cc, [&](std::size_t j, const double* v, const double* a, const double* b) {
    double xkx = 0, xmx = 0;
    for (Int i = 0; i < n; ++i) xkx += v[i] * a[i], xmx += v[i] * b[i];
    if (quotients) quotients->push_back(xkx / xmx);
    worst = std::max(worst, std::fabs(xkx / xmx - truth[j]) / truth[j]);
  });
  return worst;
}

// Negative pivots of an LDL' factorisation of K - SHIFT M (the eigenvalues below SHIFT).
long eigenvaluesBelow(cholmod_sparse* K, cholmod_sparse* M, double shift, const std::vector<SuiteSparse_long>& order,
                      cholmod_common* cc) {
  double a[2] = {1, 0}, b[2] = {-shift, 0};
  cholmod_sparse* A = cholmod_l_add(K, M, a, b, 1, 1, cc);
  if (!A) return -1;
  A->stype = -1;
  const int supernodal = cc->supernodal, finalLl = cc->final_ll;
  cc->supernodal = CHOLMOD_SIMPLICIAL;
  cc->final_ll = 0;
  std::vector<SuiteSparse_long> perm(order);
  cholmod_factor* L = cholmod_l_analyze_p(A, perm.data(), nullptr, 0, cc);
  long negative = -1;
  if (L && cholmod_l_factorize(A, L, cc) && !L->is_ll && !L->is_super) {
    negative = 0;
    const auto* p = static_cast<SuiteSparse_long*>(L->p);
    const auto* x = static_cast<double*>(L->x);
    for (std::size_t j = 0; j < L->n; ++j)
      if (x[p[j]] < 0) ++negative;
  }
  cc->supernodal = supernodal, cc->final_ll = finalLl;
  cholmod_l_free_factor(&L, cc);
  cholmod_l_free_sparse(&A, cc);
  return negative;
}

#endif

#ifdef PELMOX_HAVE_CHOLMOD

// K and M of the model for the reference, from the run in RUN: EQUATIONS are the equations the
// run gave every beam's freedoms (the grid), or the run's own sparse forms are read (the cube).
using ModelMatrices = std::function<GridMatrices(const std::vector<Int4>& equations, const fs::path& run,
                                                 cholmod_common* cc)>;

// The run and the reference in alternation on the model written in BASE (NEQ equations, BEAMS
// beams whose equations the run reports), the modes of both checked before a figure is reported.
void compareWithReference(benchmark::State& state, const fs::path& base, Int neq, Int beams, int threads,
                          bool keepMatrices, const ModelMatrices& matrices) {
  cholmod_common cc{};
  cholmod_l_start(&cc);
  GridMatrices grid;
  pelmox::bench::useThreads(threads);
  double pelmoxTotal = 0, referenceTotal = 0;
  for (auto _ : state) {
    const fs::path run = pelmox::bench::freshRunFolder(base);
    const pid_t pid = fork();
    if (pid == 0) childRun(run, threads, neq, beams, keepMatrices);
    int ws = 0;
    waitpid(pid, &ws, 0);
    int status = -1;
    double seconds = 0, factorise = 0, iterate = 0;
    long solves = 0, products = 0;
    std::size_t nvalues = 0;
    std::ifstream(run / "eiga.txt") >> status >> seconds >> factorise >> iterate >> solves >> products >> nvalues;
    if (status != 0 || nvalues < std::size_t(kModes)) {
      state.SkipWithError("the EIGA run failed or stored fewer than 50 modes");
      break;
    }
    std::vector<Real> values(nvalues), vectors(nvalues * std::size_t(neq));
    std::vector<Int4> order(static_cast<std::size_t>(neq)), equations(static_cast<std::size_t>(12 * beams));
    {
      std::ifstream in(run / "modes.bin", std::ios::binary);
      in.read(reinterpret_cast<char*>(values.data()), std::streamsize(values.size() * sizeof(Real)));
      in.read(reinterpret_cast<char*>(vectors.data()), std::streamsize(vectors.size() * sizeof(Real)));
      std::ifstream o(run / "order.bin", std::ios::binary);
      o.read(reinterpret_cast<char*>(order.data()), std::streamsize(order.size() * sizeof(Int4)));
      o.read(reinterpret_cast<char*>(equations.data()), std::streamsize(equations.size() * sizeof(Int4)));
      if (!in || !o) {
        state.SkipWithError("the run's modes or elimination order were not kept");
        break;
      }
    }
    std::vector<SuiteSparse_long> elimination(order.begin(), order.end());
    for (auto& e : elimination) --e;
    if (!grid.K) grid = matrices(equations, run, &cc);
    if (!grid.K || !grid.M || Int(grid.K->nrow) != neq || Int(grid.M->nrow) != neq) {
      state.SkipWithError("the model's matrices could not be had");
      break;
    }
    const Reference ref = referenceModes(grid.K, grid.M, elimination, &cc);
    if (!ref.ok) {
      state.SkipWithError("the reference failed");
      break;
    }
    values.resize(kModes), vectors.resize(std::size_t(kModes) * std::size_t(neq));
    double spread = 0;
    for (int j = 0; j < kModes; ++j)
      spread = std::max(spread, std::fabs(values[std::size_t(j)] - ref.values[std::size_t(j)]) / ref.values[std::size_t(j)]);
    const double ownResidual = largestResidual(grid.K, grid.M, values, vectors, &cc);
    const double refResidual = largestResidual(grid.K, grid.M, ref.values, ref.vectors, &cc);
    // The values to near machine accuracy (the same reference at tolerance 1e-13), and each
    // side's distance from them: which of the two the spread comes from.
    const Reference truth = referenceModes(grid.K, grid.M, elimination, &cc, 1.0e-13);
    auto error = [&](const std::vector<Real>& v) {
      double worst = 0;
      for (int j = 0; j < kModes; ++j)
        worst = std::max(worst, std::fabs(v[std::size_t(j)] - truth.values[std::size_t(j)]) / truth.values[std::size_t(j)]);
      return worst;
    };
    if (truth.ok) {
      state.counters["pelmox_value_error"] = error(values);
      state.counters["reference_value_error"] = error(ref.values);
      state.counters["pelmox_quotient_error"] = largestQuotientError(grid.K, grid.M, truth.values, vectors, &cc);
      state.counters["reference_quotient_error"] = largestQuotientError(grid.K, grid.M, truth.values, ref.vectors, &cc);
      // The Rayleigh quotients of the tight vectors with the exact K and M: values free of
      // either factor's rounding (their error is of the square of the vectors' error).
      std::vector<Real> exact;
      state.counters["truth_quotient_error"] = largestQuotientError(grid.K, grid.M, truth.values, truth.vectors, &cc, &exact);
      auto off = [&](const std::vector<Real>& v) {
        double worst = 0;
        for (int j = 0; j < kModes; ++j)
          worst = std::max(worst, std::fabs(v[std::size_t(j)] - exact[std::size_t(j)]) / exact[std::size_t(j)]);
        return worst;
      };
      state.counters["pelmox_value_vs_quotients"] = off(values);
      state.counters["reference_value_vs_quotients"] = off(ref.values);
    }
    const long below = eigenvaluesBelow(grid.K, grid.M, 1.0001 * ref.values.back(), elimination, &cc);
    state.counters["value_spread"] = spread;
    state.counters["residual"] = ownResidual;
    state.counters["reference_residual"] = refResidual;
    state.counters["below_1.0001_lambda50"] = double(below);
    // Both sets must be solutions (residuals, inertia); the value spread is reported beside them.
    // It is not a matter of the tolerance: the values of a run at 1e-13 on CHOLMOD's factor lie
    // as far from the Rayleigh quotients x'Kx / x'Mx of its own vectors (counters
    // *_value_vs_quotients, truth_quotient_error): about 1.7e-8 on this grid, the rounding of a
    // factor of K carried into the lowest eigenvalues. The run refines its converged values to
    // those quotients (with its sparse K and M), so the spread left is the reference's own
    // rounding; pelmox_value_vs_quotients shows how near the run's values are to the quotients.
    state.counters["values_agree_1e-8"] = spread <= 1e-8 ? 1 : 0;
    if (spread > 1e-6 || ownResidual > 1e-6 || refResidual > 1e-6 || below != kModes) {
      static char why[200];
      std::snprintf(why, sizeof why,
                    "the modes do not agree with the reference: spread %.3g, residuals %.3g and %.3g, %ld below",
                    spread, ownResidual, refResidual, below);
      state.SkipWithError(why);
      break;
    }
    state.SetIterationTime(seconds);
    pelmoxTotal += seconds, referenceTotal += ref.seconds;
    state.counters["pelmox_s"] = seconds;
    state.counters["pelmox_factorise_s"] = factorise;
    state.counters["pelmox_iterate_s"] = iterate;
    state.counters["pelmox_OPx"] = double(solves);
    state.counters["pelmox_Bx"] = double(products);
    state.counters["reference_s"] = ref.seconds;
    state.counters["reference_factorise_s"] = ref.factorise;
    state.counters["reference_iterate_s"] = ref.iterate;
    state.counters["reference_OPx"] = double(ref.solves);
    state.counters["reference_Bx"] = double(ref.products);
    state.counters["ratio"] = seconds / ref.seconds;
  }
  cholmod_sparse *K = grid.K, *M = grid.M;
  cholmod_l_free_sparse(&K, &cc);
  cholmod_l_free_sparse(&M, &cc);
  cholmod_l_finish(&cc);
  fs::remove_all(base);
  state.counters["freedoms"] = double(neq);
  state.counters["threads"] = threads;
}

// One of the run's sparse forms written by the child (see wrapChild) as a CHOLMOD matrix.
cholmod_sparse* keptMatrix(const fs::path& file, Int neq, cholmod_common* cc) {
  std::ifstream in(file, std::ios::binary);
  Int n = 0;
  in.read(reinterpret_cast<char*>(&n), sizeof(Int));
  if (!in || n != neq) return nullptr;
  std::vector<Int> start(static_cast<std::size_t>(n + 1));
  in.read(reinterpret_cast<char*>(start.data()), std::streamsize(start.size() * sizeof(Int)));
  const Int nnz = start.back();
  std::vector<Int4> row(static_cast<std::size_t>(nnz));
  std::vector<Real> value(static_cast<std::size_t>(nnz));
  in.read(reinterpret_cast<char*>(row.data()), std::streamsize(row.size() * sizeof(Int4)));
  in.read(reinterpret_cast<char*>(value.data()), std::streamsize(value.size() * sizeof(Real)));
  if (!in) return nullptr;
  std::vector<std::vector<std::pair<Int, Real>>> cols(static_cast<std::size_t>(n));
  for (Int j = 0; j < n; ++j)
    for (Int p = start[std::size_t(j)]; p < start[std::size_t(j + 1)]; ++p)
      cols[std::size_t(j)].push_back({Int(row[std::size_t(p)]) - 1, value[std::size_t(p)]});
  return pelmox::bench::lowerFromColumns(cols, n, cc);
}

#endif

void BM_EigenLanczosOnTheGrid(benchmark::State& state) {
#ifndef PELMOX_HAVE_CHOLMOD
  state.SkipWithError("built without CHOLMOD: no reference");
  for (auto _ : state) {
  }
#else
  const int lines = int(state.range(0)), stations = int(state.range(1)), threads = int(state.range(2));
  const Int neq = Int(6 * lines * (stations - 1));
  const fs::path base = fs::temp_directory_path() / ("pelmox_eiga_bench_" + std::to_string(getpid()));
  fs::create_directories(base);
  pelmox::bench::writeCantileverGrid(base, lines, stations, eigenInput());
  const Int beams = Int(lines * (stations - 1) + stations * (lines - 1));
  compareWithReference(state, base, neq, beams, threads, false,
                       [&](const std::vector<Int4>& equations, const fs::path&, cholmod_common* cc) {
                         return gridMatrices(lines, stations, neq, equations, cc);
                       });
#endif
}
void BM_EigenLanczosOnTheCube(benchmark::State& state) {
#ifndef PELMOX_HAVE_CHOLMOD
  state.SkipWithError("built without CHOLMOD: no reference");
  for (auto _ : state) {
  }
#else
  const int edge = int(state.range(0)), threads = int(state.range(1));
  // 0: ARPACK's steps on the run's BLAS threads, as before they had one of their own.
  pelmox::arpackOnOneBlasThread = state.range(2) != 0;
  state.counters["arpack_on_one_thread"] = double(state.range(2));
  const Int neq = Int(3) * (edge + 1) * (edge + 1) * edge;
  const fs::path base = fs::temp_directory_path() / ("pelmox_eiga_cube_bench_" + std::to_string(getpid()));
  fs::create_directories(base);
  writeLhexCube(base, edge);
  compareWithReference(state, base, neq, 0, threads, true,
                       [&](const std::vector<Int4>&, const fs::path& run, cholmod_common* cc) {
                         return GridMatrices{keptMatrix(run / "K.bin", neq, cc), keptMatrix(run / "M.bin", neq, cc)};
                       });
#endif
}
BENCHMARK(BM_EigenLanczosOnTheCube)
    ->Args({32, 4, 1})
    ->Args({32, 4, 0})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

BENCHMARK(BM_EigenLanczosOnTheGrid)
    ->Args({128, 130, 1})
    ->Args({128, 130, 4})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
