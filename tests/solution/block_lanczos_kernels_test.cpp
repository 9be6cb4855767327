// The kernels of the block Lanczos solver against LAPACK and hand computations: DRTQ24 against
// dgeqrf (|diag R| equal, Q'Q = I, QR = Z; a zero first column gives R(1,1) = 0 and e_1), the
// Sturm count of BFAC24 against the inertia from dsyev on random band matrices, BNDE24 against
// dsbev (values and vectors, n 1), the Gershgorin bounds of GERS24 around the spectrum, RESN24
// against the dense product, and the two sorts with what they carry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "block_lanczos_test_support.hpp"
#include "solution/eigen/block_lanczos_kernels.hpp"

namespace pelmox {
namespace {

using testing::Dense;
using testing::kMdiArray;

class BandEigenKernels : public testing::BlockLanczosFixture {};

// A random symmetric band matrix of order N with NB diagonals, in band storage and dense.
void randomBand(Int n, Int nb, unsigned seed, Dense& band, Dense& full) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<Real> u(-1.0, 1.0);
  band.assign(static_cast<std::size_t>(nb * n), 0.0);
  full.assign(static_cast<std::size_t>(n * n), 0.0);
  for (Int j = 0; j < n; ++j)
    for (Int r = 0; r < nb && j + r < n; ++r) {
      const Real v = u(gen);
      band[static_cast<std::size_t>(r + j * nb)] = v;
      full[static_cast<std::size_t>(j + r + j * n)] = full[static_cast<std::size_t>(j + (j + r) * n)] = v;
    }
}

// All eigenvalues (ascending) and vectors of the dense symmetric A by dsyev.
void dsyevAll(Int n, Dense a, Dense& w, Dense& z) {
  const int nn = int(n);
  int info = 0, lwork = 64 * nn;
  Dense work(static_cast<std::size_t>(lwork));
  w.assign(static_cast<std::size_t>(n), 0.0);
  dsyev_("V", "L", &nn, a.data(), &nn, w.data(), work.data(), &lwork, &info, 1, 1);
  ASSERT_EQ(info, 0);
  z = a;
}

TEST_F(BandEigenKernels, QrOfABlockOfColumnsAgainstDgeqrf) {
  const Int n = 30, m = 4;
  for (const bool zeroFirst : {false, true}) {
    SCOPED_TRACE(zeroFirst ? "zero first column" : "random block");
    Dense z = testing::randomValues(static_cast<std::size_t>(n * m), 91);
    if (zeroFirst) std::fill(z.begin(), z.begin() + n, 0.0);
    const Int ip = store(5, n, m, 42, z);
    Int desc[4] = {kMdiArray, ip, 7, 3};
    Dense R(static_cast<std::size_t>(m * m)), W(static_cast<std::size_t>(m * m)), chunk(4096);
    Int ierr = 99;
    DRTQ24(n, m, desc, R.data(), W.data(), Int(chunk.size()), chunk.data(), ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(desc[2], 1);
    EXPECT_EQ(desc[3], 1);
    const Dense q = dense(ip, n, m);
    // LAPACK's R of the same block.
    Dense a = z, tau(static_cast<std::size_t>(m)), work(256);
    const int nn = int(n), mm = int(m), lwork = 256;
    int info = 0;
    dgeqrf_(&nn, &mm, a.data(), &nn, tau.data(), work.data(), &lwork, &info);
    ASSERT_EQ(info, 0);
    for (Int i = 0; i < m; ++i)
      EXPECT_NEAR(std::abs(R[static_cast<std::size_t>(i + i * m)]), std::abs(a[static_cast<std::size_t>(i + i * n)]), 1e-13) << i;
    for (Int j = 0; j < m; ++j)
      for (Int l = 0; l < m; ++l) {
        Real qq = 0.0, qr = 0.0;
        for (Int i = 0; i < n; ++i) qq += q[static_cast<std::size_t>(i + j * n)] * q[static_cast<std::size_t>(i + l * n)];
        EXPECT_NEAR(qq, j == l ? 1.0 : 0.0, 1e-14) << j << " " << l;
        for (Int k = 0; k <= l; ++k) qr += q[static_cast<std::size_t>(j + k * n)] * R[static_cast<std::size_t>(k + l * m)];
        EXPECT_NEAR(qr, z[static_cast<std::size_t>(j + l * n)], 1e-13) << "QR row " << j << " col " << l;
      }
    if (zeroFirst) {
      EXPECT_EQ(R[0], 0.0);
      for (Int i = 0; i < n; ++i) EXPECT_EQ(q[static_cast<std::size_t>(i)], i == 0 ? 1.0 : 0.0) << i;
    }
  }
}

TEST_F(BandEigenKernels, SturmCountIsTheInertia) {
  const Int n = 50;
  for (unsigned seed = 1; seed <= 20; ++seed) {
    const Int nb = 2 + Int(seed % 5);
    SCOPED_TRACE(seed);
    Dense band, full, w, z;
    randomBand(n, nb, seed, band, full);
    dsyevAll(n, full, w, z);
    // A shift between two eigenvalues, away from both.
    const Int k = Int(seed * 7 % (n - 1));
    const Real sigma = 0.5 * (w[static_cast<std::size_t>(k)] + w[static_cast<std::size_t>(k + 1)]);
    Dense factor(static_cast<std::size_t>((2 * nb - 1) * n)), window(static_cast<std::size_t>((2 * nb - 1) * nb));
    Int count = -1;
    BFAC24(n, nb, band.data(), sigma, 0, n, nullptr, count, 2 * nb - 1, factor.data(), window.data(), 1e-14);
    EXPECT_EQ(count, k + 1);
  }
}

TEST_F(BandEigenKernels, BandEigenpairsAgainstDsbev) {
  struct Case {
    const char* name;
    Int n, nb, nl, nr;
  };
  for (const Case c : {Case{"lowest five", 50, 3, 1, 5}, Case{"highest five", 50, 3, 46, 50},
                       Case{"all of a tridiagonal", 12, 2, 1, 12}, Case{"order 1", 1, 1, 1, 1}}) {
    SCOPED_TRACE(c.name);
    Dense band, full, w, z;
    randomBand(c.n, c.nb, 17, band, full);
    Dense ab = band, wr(static_cast<std::size_t>(c.n)), zr(static_cast<std::size_t>(c.n * c.n)),
          work(static_cast<std::size_t>(3 * c.n));
    const int nn = int(c.n), kd = int(c.nb - 1), ldab = int(c.nb);
    int info = 0;
    dsbev_("V", "L", &nn, &kd, ab.data(), &ldab, wr.data(), zr.data(), &nn, work.data(), &info, 1, 1);
    ASSERT_EQ(info, 0);
    Real tmin = 1e30, tmax = -1e30;
    GERS24(c.n, c.nb, 1, band.data(), tmin, tmax);
    EXPECT_LE(tmin, wr.front());
    EXPECT_GE(tmax, wr.back());
    const Int k = c.nr - c.nl + 1;
    Dense eig(static_cast<std::size_t>(k)), vec(static_cast<std::size_t>(c.n * k), 0.0),
        intervals(static_cast<std::size_t>(2 * (k + 2))), factor(static_cast<std::size_t>((2 * c.nb - 1) * c.n)),
        window(static_cast<std::size_t>((2 * c.nb - 1) * c.nb)), v(static_cast<std::size_t>(c.n));
    BNDE24(c.n, c.nb, c.nl, c.nr, band.data(), eig.data(), c.n, vec.data(), intervals.data(),
           factor.data(), window.data(), v.data(), 2.220446049250313e-16, tmin, tmax);
    for (Int j = 0; j < k; ++j) {
      EXPECT_NEAR(eig[static_cast<std::size_t>(j)], wr[static_cast<std::size_t>(c.nl - 1 + j)], 1e-12) << j;
      Real d = 0.0;
      for (Int i = 0; i < c.n; ++i)
        d += vec[static_cast<std::size_t>(i + j * c.n)] * zr[static_cast<std::size_t>(i + (c.nl - 1 + j) * c.n)];
      EXPECT_NEAR(std::abs(d), 1.0, 1e-10) << j;
    }
    // BMUL24 is the product with the dense matrix.
    Dense x = testing::randomValues(static_cast<std::size_t>(c.n), 5), y(static_cast<std::size_t>(c.n));
    BMUL24(c.n, c.nb, band.data(), x.data(), y.data());
    for (Int i = 0; i < c.n; ++i) {
      Real s = 0.0;
      for (Int l = 0; l < c.n; ++l) s += full[static_cast<std::size_t>(i + l * c.n)] * x[static_cast<std::size_t>(l)];
      EXPECT_NEAR(y[static_cast<std::size_t>(i)], s, 1e-14) << i;
    }
  }
}

// RESN24: v = beta S(J - NBLOCK + 1..J, i), r = |v|, o = min |v(l)|, by hand on a 2 x 2 beta.
TEST_F(BandEigenKernels, ResidualNormsOfRitzPairs) {
  const Int nblock = 2, ld = 6, J = 6, k = 2;
  const Dense beta = {2.0, 0.0, 1.0, 3.0};  // [[2, 1], [0, 3]]
  Dense S(static_cast<std::size_t>(ld * k), 0.0);
  S[4] = 1.0, S[5] = 2.0;             // pair 1: last rows (1, 2): v = (4, 6)
  S[ld + 4] = -1.0, S[ld + 5] = 0.5;  // pair 2: (-1, 0.5): v = (-1.5, 1.5)
  Dense r(2), o(2), w(2);
  RESN24(nblock, beta.data(), ld, J, S.data(), k, r.data(), o.data(), w.data());
  EXPECT_DOUBLE_EQ(r[0], std::sqrt(52.0));
  EXPECT_DOUBLE_EQ(o[0], 4.0);
  EXPECT_DOUBLE_EQ(r[1], std::sqrt(4.5));
  EXPECT_DOUBLE_EQ(o[1], 1.5);
}

TEST_F(BandEigenKernels, SortsCarryTheirColumns) {
  // Keys 3, 1, 2, 1: ascending, the two 1s in their order.
  const Dense keys = {3.0, 1.0, 2.0, 1.0};
  const Dense expectKeys = {1.0, 1.0, 2.0, 3.0};
  const std::vector<int> from = {1, 3, 2, 0};  // the old position of each sorted entry
  Dense v = keys, r = {30, 10, 20, 11}, third = {-3, -1, -2, -4}, S(static_cast<std::size_t>(2 * 4));
  for (Int j = 0; j < 4; ++j) S[static_cast<std::size_t>(2 * j)] = Real(j), S[static_cast<std::size_t>(2 * j + 1)] = Real(10 * j);
  VSRT24(4, v.data(), r.data(), 1, third.data(), 2, 2, S.data());
  const Dense r0 = {30, 10, 20, 11}, t0 = {-3, -1, -2, -4};
  for (Int j = 0; j < 4; ++j) {
    const int o = from[static_cast<std::size_t>(j)];
    EXPECT_EQ(v[static_cast<std::size_t>(j)], expectKeys[static_cast<std::size_t>(j)]);
    EXPECT_EQ(r[static_cast<std::size_t>(j)], r0[static_cast<std::size_t>(o)]);
    EXPECT_EQ(third[static_cast<std::size_t>(j)], t0[static_cast<std::size_t>(o)]);
    EXPECT_EQ(S[static_cast<std::size_t>(2 * j + 1)], Real(10 * o));
  }
  // The same on supermatrix columns.
  const Int n = 9;
  Dense cols(static_cast<std::size_t>(n * 4));
  for (Int j = 0; j < 4; ++j)
    for (Int i = 0; i < n; ++i) cols[static_cast<std::size_t>(i + j * n)] = Real(100 * j + i);
  const Int ip = store(5, n, 4, 42, cols);
  Int desc[4] = {kMdiArray, ip, 1, 1};
  v = keys, r = r0;
  Dense chunk(1024);
  Int ierr = 99;
  VSRS24(4, v.data(), r.data(), 0, nullptr, n, desc, Int(chunk.size()), chunk.data(), ierr);
  ASSERT_EQ(ierr, 0);
  const Dense sorted = dense(ip, n, 4);
  for (Int j = 0; j < 4; ++j)
    for (Int i = 0; i < n; ++i)
      EXPECT_EQ(sorted[static_cast<std::size_t>(i + j * n)], Real(100 * from[static_cast<std::size_t>(j)] + i)) << j;
}

}  // namespace
}  // namespace pelmox
