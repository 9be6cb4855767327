// Benchmark of the transition solids' stiffness: TRSI31 on 10,000 TRS1 of random shape against
// the dense route it replaces, on the same elements: the axes and T (TRSI31 with IOPVT 1), the
// expanded 60 x 60 IHEX31 matrix of the generated brick, its shell-line blocks turned to the
// local axes by two dgemm with the block-diagonal rotation, the two normal freedoms condensed
// by a dgesv solve and a dgemm, and T' K T by two dgemm. Both routes give the same matrix
// (checked once before timing). Reported as the ratio TRSI31 / dense route.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "deps/blas_lapack.hpp"
#include "elements/zorvu/hexahedron20.hpp"
#include "elements/zorvu/transition_solids.hpp"

namespace {

using pelmox::Int;
using pelmox::Real;

constexpr int kElements = 10000, kTr = 57, kIn = 2, kRe = 58;
// Brick node -> element node of TRS1; -9: on the line of shell node 9.
constexpr int kMap[20] = {1, 2, -9, 3, 4, 5, 6, 7, 8, -9, 10, 11, 12, 13, -9, 14, 15, 16, 17, 18};
constexpr Real kXi[20] = {-1, 0, 1, 1, 1, 0, -1, -1, -1, 1, 1, -1, -1, 0, 1, 1, 1, 0, -1, -1};
constexpr Real kEta[20] = {-1, -1, -1, 0, 1, 1, 1, 0, -1, -1, 1, 1, -1, -1, -1, 0, 1, 1, 1, 0};
constexpr Real kZeta[20] = {-1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1};

struct Element {
  std::array<Real, 18> x{}, y{}, z{};
  Real th[5] = {0, 0, 0, 0, 0};
};

std::array<Real, 36> isotropicD(Real E, Real nu) {
  std::array<Real, 36> D{};
  const Real f = E / ((1 + nu) * (1 - 2 * nu));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) D[static_cast<std::size_t>(i + 6 * j)] = f * (i == j ? 1 - nu : nu);
  for (int i = 3; i < 6; ++i) D[static_cast<std::size_t>(i + 6 * i)] = E / (2 * (1 + nu));
  return D;
}

// Boxes 1 x 0.8 x 0.2 whose nodes are moved by up to 5 % of the size and turned at random.
const std::vector<Element>& elements() {
  static const std::vector<Element> all = [] {
    std::mt19937 gen(7);
    std::uniform_real_distribution<Real> u(-1, 1);
    std::vector<Element> v(kElements);
    for (Element& e : v) {
      const Real a = u(gen) * 3.1, b = u(gen) * 0.5;
      const Real ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
      for (int n = 0; n < 20; ++n) {
        const int m = kMap[n];
        const Real zeta = m > 0 ? kZeta[n] : 0.0;
        Real p[3] = {0.5 * kXi[n], 0.4 * kEta[n], 0.1 * zeta};
        if (m > 0)
          for (Real& c : p) c += 0.05 * 0.2 * u(gen);
        const Real x = ca * p[0] - sa * p[1], y = sa * p[0] + ca * p[1];
        const Real zz = cb * p[2] - sb * y, yy = sb * p[2] + cb * y;
        const int node = std::abs(m) - 1;
        e.x[static_cast<std::size_t>(node)] = x, e.y[static_cast<std::size_t>(node)] = yy;
        e.z[static_cast<std::size_t>(node)] = zz;
      }
      for (Real& t : e.th) t = 0.2 * (1 + 0.1 * u(gen));
    }
    return v;
  }();
  return all;
}

const std::array<Real, 36>& material() {
  static const std::array<Real, 36> D = isotropicD(2.1e11, 0.3);
  return D;
}

// Work of both routes.
struct Work {
  std::vector<Real> ek = std::vector<Real>(3600), vector = std::vector<Real>(45),
                    ekiinv = std::vector<Real>(64), ekir = std::vector<Real>(416),
                    T = std::vector<Real>(3600), packed = std::vector<Real>(1890),
                    K = std::vector<Real>(3600), R = std::vector<Real>(3600),
                    RK = std::vector<Real>(3600), Kl = std::vector<Real>(3600),
                    Krr = std::vector<Real>(kRe * kRe), Kir = std::vector<Real>(kIn * kRe),
                    KT = std::vector<Real>(kRe * kTr), S = std::vector<Real>(kTr * kTr);
  std::array<int, kIn> ipiv{};
};

Int trsi31(const Element& e, Work& w, Int iopvt) {
  Int ierr = 0;
  pelmox::TRSI31(e.x.data(), e.y.data(), e.z.data(), e.th, 1, kTr, kIn, kRe, material().data(), 1,
                 3, 1e-10, iopvt, 0, 0, w.ek.data(), w.vector.data(), w.ekiinv.data(),
                 w.ekir.data(), w.T.data(), ierr);
  return ierr;
}

// The dense route for element E; its matrix in W.S (57 x 57).
bool dense(const Element& e, Work& w) {
  if (trsi31(e, w, 1) != 0) return false;
  const Real* F = w.vector.data();  // axes of shell point 1, rows t, s, n
  std::array<Real, 20> xh{}, yh{}, zh{};
  for (int b = 0; b < 20; ++b) {
    const int node = std::abs(kMap[b]) - 1;
    const Real off = kMap[b] < 0 ? kZeta[b] * e.th[0] / 2 : 0.0;
    xh[static_cast<std::size_t>(b)] = e.x[static_cast<std::size_t>(node)] + off * F[2];
    yh[static_cast<std::size_t>(b)] = e.y[static_cast<std::size_t>(node)] + off * F[5];
    zh[static_cast<std::size_t>(b)] = e.z[static_cast<std::size_t>(node)] + off * F[8];
  }
  Int ierr = 0;
  pelmox::IHEX31(w.packed.data(), xh.data(), yh.data(), zh.data(), material().data(), 1, 3, 0, 0,
                 ierr);
  if (ierr != 0) return false;
  int at = 0;
  for (int i = 0; i < 20; ++i)
    for (int j = i; j < 20; ++j)
      for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r, ++at) {
          w.K[static_cast<std::size_t>((3 * i + r) + 60 * (3 * j + c))] = w.packed[static_cast<std::size_t>(at)];
          w.K[static_cast<std::size_t>((3 * j + c) + 60 * (3 * i + r))] = w.packed[static_cast<std::size_t>(at)];
        }
  // Local components on the shell line: Kl = R K R'.
  std::fill(w.R.begin(), w.R.end(), 0.0);
  for (int b = 0; b < 20; ++b)
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
        w.R[static_cast<std::size_t>((3 * b + r) + 60 * (3 * b + c))] =
            kMap[b] < 0 ? F[r + 3 * c] : (r == c ? 1.0 : 0.0);
  const int n60 = 60, nre = kRe, nin = kIn, ntr = kTr;
  const Real one = 1, zero = 0, minus = -1;
  dgemm_("N", "N", &n60, &n60, &n60, &one, w.R.data(), &n60, w.K.data(), &n60, &zero, w.RK.data(), &n60, 1, 1);
  dgemm_("N", "T", &n60, &n60, &n60, &one, w.RK.data(), &n60, w.R.data(), &n60, &zero, w.Kl.data(), &n60, 1, 1);
  // Condensed freedoms: the normal components of brick nodes 3 and 15.
  int kept[kRe], gone[kIn], nk = 0, ng = 0;
  for (int f = 0; f < 60; ++f) {
    if (f == 3 * 2 + 2 || f == 3 * 14 + 2) gone[ng++] = f;
    else kept[nk++] = f;
  }
  Real kii[kIn * kIn];
  for (int j = 0; j < kRe; ++j) {
    for (int i = 0; i < kRe; ++i)
      w.Krr[static_cast<std::size_t>(i + kRe * j)] = w.Kl[static_cast<std::size_t>(kept[i] + 60 * kept[j])];
    for (int i = 0; i < kIn; ++i)
      w.Kir[static_cast<std::size_t>(i + kIn * j)] = w.Kl[static_cast<std::size_t>(gone[i] + 60 * kept[j])];
  }
  for (int j = 0; j < kIn; ++j)
    for (int i = 0; i < kIn; ++i) kii[i + kIn * j] = w.Kl[static_cast<std::size_t>(gone[i] + 60 * gone[j])];
  std::vector<Real>& X = w.RK;  // K_II^-1 K_IR
  std::copy(w.Kir.begin(), w.Kir.end(), X.begin());
  int info = 0;
  dgesv_(&nin, &nre, kii, &nin, w.ipiv.data(), X.data(), &nin, &info);
  if (info != 0) return false;
  dgemm_("T", "N", &nre, &nre, &nin, &minus, w.Kir.data(), &nin, X.data(), &nin, &one, w.Krr.data(), &nre, 1, 1);
  // T' K T.
  dgemm_("N", "N", &nre, &ntr, &nre, &one, w.Krr.data(), &nre, w.T.data(), &nre, &zero, w.KT.data(), &nre, 1, 1);
  dgemm_("T", "N", &ntr, &ntr, &nre, &one, w.T.data(), &nre, w.KT.data(), &nre, &zero, w.S.data(), &ntr, 1, 1);
  return true;
}

void BM_Trsi31(benchmark::State& state) {
  Work w;
  for (auto _ : state) {
    for (const Element& e : elements())
      if (trsi31(e, w, 0) != 0) return state.SkipWithError("TRSI31 failed");
    benchmark::DoNotOptimize(w.ek.data());
  }
  state.SetItemsProcessed(state.iterations() * kElements);
}

void BM_DenseRoute(benchmark::State& state) {
  Work w;
  {
    // The same matrix both ways, on the first element.
    if (trsi31(elements()[0], w, 0) != 0 || !dense(elements()[0], w))
      return state.SkipWithError("a route failed");
    Real big = 0, diff = 0;
    for (int i = 0; i < kTr * kTr; ++i) {
      big = std::max(big, std::fabs(w.ek[static_cast<std::size_t>(i)]));
      diff = std::max(diff, std::fabs(w.ek[static_cast<std::size_t>(i)] - w.S[static_cast<std::size_t>(i)]));
    }
    if (diff > 1e-10 * big) return state.SkipWithError("the routes differ");
  }
  for (auto _ : state) {
    for (const Element& e : elements())
      if (!dense(e, w)) return state.SkipWithError("dense route failed");
    benchmark::DoNotOptimize(w.S.data());
  }
  state.SetItemsProcessed(state.iterations() * kElements);
}

BENCHMARK(BM_Trsi31)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DenseRoute)->Unit(benchmark::kMillisecond);

}  // namespace
