// Complex symmetric block factorisation and substitution: CDEC26 + CSUB26 of a dense complex
// symmetric matrix of order 1,200 in submatrices of 120 with 10 right-hand sides (real and
// imaginary parts as supermatrices on a matrix-data file; the buffer pool of 24,000,000 words
// holds the matrices and the factors whole, so the data handling system works in memory)
// against LAPACK's zsytrf + zsytrs of the same matrix in core, in the same iteration; counter
// ratio_cdec26 (target 1.5 or less). And the load interpolation INLO80 of two 1,000,000-word
// load columns into a column-contiguous vector against a plain pread of the same two columns
// from a plain file; counter ratio_inlo80 (target 1.3 or less). BLAS runs on one thread.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <complex>
#include <filesystem>
#include <vector>

#include "bench_storage.hpp"
#include "bench_supermatrix.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "solution/dynamic/complex_block_solve.hpp"
#include "solution/dynamic/load_interpolation.hpp"

extern "C" {
void openblas_set_num_threads(int);
void zsytrf_(const char* uplo, const int* n, double* a, const int* lda, int* ipiv, double* work, const int* lwork,
             int* info, std::size_t);
void zsytrs_(const char* uplo, const int* n, const int* nrhs, const double* a, const int* lda, const int* ipiv,
             double* b, const int* ldb, int* info, std::size_t);
}

namespace pelmox::bench {
namespace {

using C = std::complex<double>;
constexpr Int kN = 1200, kRhs = 10, kSub = 120;

void BM_ComplexBlockSolveAgainstZsytrf(benchmark::State& state) {
  openblas_set_num_threads(1);
  BenchStorage storage(1, 100, {64}, 24000000);
  const MaxsubSetting maxsub(kSub);
  words(58, std::vector<Int>(48, 1));  // every working file of the table is file 1
  if (!storage.ok()) return state.SkipWithError("the data handling system could not be opened");
  // A = K + i·G: K symmetric and diagonally dominant, G symmetric.
  std::vector<Real> ar = spdMatrix(kN, 1), ai = randomMatrix(kN, kN, 2), br = randomMatrix(kN, kRhs, 3),
                    bi = randomMatrix(kN, kRhs, 4);
  for (Int j = 0; j < kN; ++j)
    for (Int i = 0; i < j; ++i) ai[std::size_t(j + i * kN)] = ai[std::size_t(i + j * kN)];
  Supermatrix AR(4, kN, kN, kSub, kSub), AI(4, kN, kN, kSub, kSub), BR(5, kN, kRhs, kSub, kRhs),
      BI(5, kN, kRhs, kSub, kRhs);
  if (!AR.store(ar) || !AI.store(ai) || !BR.store(br) || !BI.store(bi))
    return state.SkipWithError("the matrices could not be stored");
  double ours = 0, lapack = 0, error = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    Int ipur = 0, ipui = 0, ipddr = 0, ipddi = 0, ippiv = 0, ipxr = 0, ipxi = 0, e = 0;
    CDEC26(AR.ip(), AI.ip(), 0.0, std::sqrt(0x1p-52), ipur, ipui, ipddr, ipddi, ippiv, e);
    if (e == 0) CSUB26(BR.ip(), BI.ip(), ipur, ipui, ipddr, ipddi, ippiv, ipxr, ipxi, e);
    const auto t1 = Clock::now();
    if (e != 0) return state.SkipWithError("CDEC26 or CSUB26 failed");
    std::vector<C> a(std::size_t(kN * kN)), b(std::size_t(kN * kRhs));
    for (std::size_t k = 0; k < a.size(); ++k) a[k] = {ar[k], ai[k]};
    for (std::size_t k = 0; k < b.size(); ++k) b[k] = {br[k], bi[k]};
    const int n = int(kN), m = int(kRhs);
    int info = 0, lwork = 64 * n;
    std::vector<int> ipiv(static_cast<std::size_t>(n));
    std::vector<C> work(static_cast<std::size_t>(lwork));
    const auto t2 = Clock::now();
    zsytrf_("U", &n, reinterpret_cast<double*>(a.data()), &n, ipiv.data(), reinterpret_cast<double*>(work.data()),
            &lwork, &info, 1);
    zsytrs_("U", &n, &m, reinterpret_cast<double*>(a.data()), &n, ipiv.data(), reinterpret_cast<double*>(b.data()), &n,
            &info, 1);
    const auto t3 = Clock::now();
    if (info != 0) return state.SkipWithError("zsytrf failed");
    // The two solutions agree.
    std::vector<Real> xr(std::size_t(kN * kRhs)), xi(xr.size());
    std::vector<Real> wsub(std::size_t(kSub * kSub));
    Int t = 0;
    TRAM82(xr.data(), kMdi, ipxr, 1, 1, kN, kRhs, wsub, -1, t);
    TRAM82(xi.data(), kMdi, ipxi, 1, 1, kN, kRhs, wsub, -1, t);
    double d = 0, s = 0;
    for (std::size_t k = 0; k < b.size(); ++k) d = std::max(d, std::abs(C(xr[k], xi[k]) - b[k])), s = std::max(s, std::abs(b[k]));
    error = std::max(error, d / s);
    for (Int ip : {ipur, ipui, ipddr, ipddi, ipxr, ipxi}) RESM03(kMdi, ip);
    ours += seconds(t0, t1);
    lapack += seconds(t2, t3);
    state.SetIterationTime(seconds(t0, t1) + seconds(t2, t3));
  }
  if (lapack > 0) {
    state.counters["ratio_cdec26"] = ours / lapack;
    state.counters["relative_difference"] = error;
  }
}
BENCHMARK(BM_ComplexBlockSolveAgainstZsytrf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

constexpr Int kRows = 1000000;

void BM_LoadInterpolationAgainstPread(benchmark::State& state) {
  BenchStorage storage(1, 100);
  if (!storage.ok()) return state.SkipWithError("the data handling system could not be opened");
  std::vector<Real> columns = randomMatrix(kRows, 2, 5);
  const std::vector<Real> times = {0.0, 1.0};
  auto put = [](const std::vector<Real>& v) {
    Int file = 1;
    const Int n = Int(v.size()), address = IAMD03(file, n);
    Int ip = address;
    MAWT02(1, ip, n, v.data());
    return address;
  };
  const Int idt[3] = {1, put(times), 2}, idr[3] = {1, put(columns), kRows};
  // The target: one column of kRows in partitions of 42, its blocks one after another.
  const Int ipr = MCDE03(5, kRows, 1, 42, 1, kMdi, kMa);
  Int file = 1;
  ALSZ03(kMdi, ipr, file);
  const Int address = IAMD03(file, kRows);
  std::vector<Int> mdi(7);
  Int at = ipr;
  NCDR01(kMdi, at, 7, mdi.data());
  for (Int p = 1; p <= mdi[5]; ++p) {
    Int w = mdi[4] + 1 + p;
    SCDW00(mdi[3], w, address + (p - 1) * 42);
  }
  // The same two columns in a plain file.
  const std::filesystem::path plainFile = storage.dir() / "columns.bin";
  const int fd = ::open(plainFile.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
  if (fd < 0 || ::pwrite(fd, columns.data(), columns.size() * sizeof(Real), 0) != Int(columns.size() * sizeof(Real)))
    return state.SkipWithError("the plain file could not be written");
  std::vector<Real> back(columns.size());
  double ours = 0, plain = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    Int e = 0;
    INLO80(0.5, ipr, kMdi, idt, idr, e);
    const auto t1 = Clock::now();
    if (e != 0) return state.SkipWithError("INLO80 failed");
    if (::pread(fd, back.data(), back.size() * sizeof(Real), 0) != Int(back.size() * sizeof(Real)))
      return state.SkipWithError("the plain read failed");
    const auto t2 = Clock::now();
    benchmark::DoNotOptimize(back.data());
    ours += seconds(t0, t1);
    plain += seconds(t1, t2);
    state.SetIterationTime(seconds(t0, t2));
  }
  ::close(fd);
  if (plain > 0) state.counters["ratio_inlo80"] = ours / plain;
}
BENCHMARK(BM_LoadInterpolationAgainstPread)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace pelmox::bench
