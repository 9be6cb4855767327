// Complex symmetric block factorisation and substitution against LAPACK's zsysv of the same
// system: the harmonic matrix K - w²M + i(wC + G) of a spring chain of 40 freedoms for three
// partitionings, a full matrix whose block rows sum many terms, a sparse one whose blocks hold
// something only inside them, the blocks the factorisation
// keeps in memory against those it reads back, the absent U blocks of a block-diagonal matrix
// with one far coupling, a singular pencil, and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "datahandling/control_data.hpp"
#include "deps/blas_lapack.hpp"
#include "loads/loads_fixture.hpp"
#include "matrix/matrix_test_support.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "solution/dynamic/complex_block_solve.hpp"

namespace pelmox::testing {
namespace {

using C = std::complex<Real>;

class ComplexSupermatrixSolve : public LoadsTest {
 protected:
  void TearDown() override {
    cdec26KeptWords = nullptr;
    csub26KeptWords = nullptr;
    LoadsTest::TearDown();
  }
  // A supermatrix of type IT, R x K in partitions of MAXSUB, holding the column-major A.
  static Int store(Int it, Int r, Int k, std::vector<Real> a) {
    const Int sub = safe.MAXSUB();
    const Int ip = MCDE03(it, r, k, sub, sub, 41, 42);
    EXPECT_GT(ip, 0);
    Int f = ICDR00(58, 16);
    ALSM03(41, ip, f);
    std::vector<Real> wsub(static_cast<std::size_t>(sub * sub));
    Int e = 0;
    TRAM82(a.data(), 41, ip, 1, 1, r, k, wsub, 1, e);
    EXPECT_GE(e, 0);
    return ip;
  }
  static std::vector<Real> values(Int ip, Int r, Int k) {
    std::vector<Real> a(static_cast<std::size_t>(r * k));
    std::vector<Real> wsub(static_cast<std::size_t>(safe.MAXSUB() * safe.MAXSUB()));
    Int e = 0;
    TRAM82(a.data(), 41, ip, 1, 1, r, k, wsub, -1, e);
    EXPECT_GE(e, 0);
    return a;
  }
  // X of A X = B by zsysv (A symmetric, column-major parts).
  static std::vector<C> reference(Int n, Int m, const std::vector<Real>& ar,
                                  const std::vector<Real>& ai, const std::vector<Real>& br,
                                  const std::vector<Real>& bi) {
    std::vector<C> a(static_cast<std::size_t>(n * n)), b(static_cast<std::size_t>(n * m));
    for (std::size_t k = 0; k < a.size(); ++k) a[k] = {ar[k], ai[k]};
    for (std::size_t k = 0; k < b.size(); ++k) b[k] = {br[k], bi[k]};
    const int nn = static_cast<int>(n), mm = static_cast<int>(m);
    int lwork = 64 * nn, info = 0;
    std::vector<int> ipiv(static_cast<std::size_t>(n));
    std::vector<C> work(static_cast<std::size_t>(lwork));
    zsysv_("U", &nn, &mm, reinterpret_cast<Real*>(a.data()), &nn, ipiv.data(),
           reinterpret_cast<Real*>(b.data()), &nn, reinterpret_cast<Real*>(work.data()), &lwork,
           &info, 1);
    EXPECT_EQ(info, 0);
    return b;
  }
  struct Solution {
    Int ierr = 9, ipur = 0, ipui = 0, ipddr = 0, ipddi = 0, ippiv = 0, ipxr = 0, ipxi = 0;
  };
  static Solution factorAndSolve(Int ipar, Int ipai, Int ipbr, Int ipbi) {
    Solution s;
    CDEC26(ipar, ipai, 0.0, std::sqrt(0x1p-52), s.ipur, s.ipui, s.ipddr, s.ipddi, s.ippiv,
           s.ierr);
    if (s.ierr != 0) return s;
    CSUB26(ipbr, ipbi, s.ipur, s.ipui, s.ipddr, s.ipddi, s.ippiv, s.ipxr, s.ipxi, s.ierr);
    return s;
  }
  static Real error(const std::vector<Real>& xr, const std::vector<Real>& xi,
                    const std::vector<C>& x) {
    Real d = 0.0, s = 0.0;
    for (std::size_t k = 0; k < x.size(); ++k) {
      d = std::max(d, std::abs(C(xr[k], xi[k]) - x[k]));
      s = std::max(s, std::abs(x[k]));
    }
    return d / s;
  }
  // Factorises A (n x n parts AR, AI) and solves for B (n x m) in partitions of each MAXSUB,
  // each solution against zsysv; then MORE (B and the factors stored, the solution) if given.
  using FurtherChecks = std::function<void(Int ipbr, Int ipbi, const Solution& s)>;
  static void solveInBlocksOf(std::initializer_list<Int> maxsubs, Int n, Int m,
                              const std::vector<Real>& ar, const std::vector<Real>& ai,
                              const std::vector<Real>& br, const std::vector<Real>& bi,
                              const FurtherChecks& more = {}) {
    const auto x = reference(n, m, ar, ai, br, bi);
    for (Int maxsub : maxsubs) {
      SCOPED_TRACE("MAXSUB " + std::to_string(maxsub));
      safe.MAXSUB() = maxsub;
      const Int ipar = store(4, n, n, ar), ipai = store(4, n, n, ai);
      const Int ipbr = store(5, n, m, br), ipbi = store(5, n, m, bi);
      const Solution s = factorAndSolve(ipar, ipai, ipbr, ipbi);
      ASSERT_EQ(s.ierr, 0);
      EXPECT_LE(error(values(s.ipxr, n, m), values(s.ipxi, n, m), x), 1e-12);
      if (more) more(ipbr, ipbi, s);
    }
  }
  static std::vector<Real> chain(Int n, Real diag, Real off) {
    std::vector<Real> a(static_cast<std::size_t>(n * n), 0.0);
    for (Int i = 0; i < n; ++i) {
      a[i + i * n] = diag;
      if (i + 1 < n) a[i + 1 + i * n] = a[i + (i + 1) * n] = off;
    }
    return a;
  }
};

// A = K - w²I + i(w·0.05K + 0.02K), w² = 0.7, B 40 x 3.
TEST_F(ComplexSupermatrixSolve, SpringChainAgainstZsysv) {
  const Int n = 40, m = 3;
  const Real w2 = 0.7, w = std::sqrt(w2), g = 0.05 * w + 0.02;
  const auto ar = chain(n, 2.0 - w2, -1.0), ai = chain(n, 2.0 * g, -g);
  const auto br = randomValues(n * m, 1), bi = randomValues(n * m, 2);
  solveInBlocksOf({40, 14, 9}, n, m, ar, ai, br, bi, [&](Int ipbr, Int ipbi, const Solution& s) {
    // A second solve with the same factors: the same X; B unchanged.
    Int xr2 = 0, xi2 = 0, ierr = 9;
    CSUB26(ipbr, ipbi, s.ipur, s.ipui, s.ipddr, s.ipddi, s.ippiv, xr2, xi2, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(values(xr2, n, m), values(s.ipxr, n, m));
    EXPECT_EQ(values(xi2, n, m), values(s.ipxi, n, m));
    EXPECT_EQ(values(ipbr, n, m), br);
    EXPECT_EQ(values(ipbi, n, m), bi);
  });
}

// A full matrix of 40, so that every block row sums the terms of all block rows above it,
// in blocks of 9 and of 14; each against zsysv.
TEST_F(ComplexSupermatrixSolve, FullMatrixAgainstZsysv) {
  const Int n = 40, m = 2;
  auto ar = randomValues(n * n, 3), ai = randomValues(n * n, 4);
  for (Int j = 0; j < n; ++j)
    for (Int i = 0; i < j; ++i) {
      ar[std::size_t(j + i * n)] = ar[std::size_t(i + j * n)];
      ai[std::size_t(j + i * n)] = ai[std::size_t(i + j * n)];
    }
  for (Int i = 0; i < n; ++i) ar[std::size_t(i + i * n)] += Real(n);
  solveInBlocksOf({9, 14}, n, m, ar, ai, randomValues(n * m, 5), randomValues(n * m, 6));
}

// A sparse matrix of 50 whose couplings lie inside the blocks, away from their edges, in blocks
// of 9 and of 12: the updates run over the rows and columns of each block that hold something,
// so spans that start and end inside a block must land where they belong. Against zsysv.
TEST_F(ComplexSupermatrixSolve, SparseBlocksAgainstZsysv) {
  const Int n = 50, m = 2;
  const auto pick = randomValues(n * n, 11), vr = randomValues(n * n, 12),
             vi = randomValues(n * n, 13);
  std::vector<Real> ar(static_cast<std::size_t>(n * n), 0.0), ai(ar.size(), 0.0);
  for (Int j = 0; j < n; ++j)
    for (Int i = 0; i < j; ++i) {
      const std::size_t k = std::size_t(i + j * n);
      if (pick[k] < 0.9) continue;  // one in twenty
      ar[k] = ar[std::size_t(j + i * n)] = vr[k];
      ai[k] = ai[std::size_t(j + i * n)] = vi[k];
    }
  for (Int i = 0; i < n; ++i) {
    ar[std::size_t(i + i * n)] = 3.0 + vr[std::size_t(i + i * n)];
    ai[std::size_t(i + i * n)] = vi[std::size_t(i + i * n)];
  }
  solveInBlocksOf({9, 12}, n, m, ar, ai, randomValues(n * m, 14), randomValues(n * m, 15));
}

// The factorisation keeps the blocks it wrote in memory for its later reads while they fit its
// bound, and reads the others back from the file: with none kept, some (a bound of eight blocks
// of 9 x 9, both parts of U and V) and all, the factors and the solution are the same to the
// last bit, each against zsysv; the substitution with none kept reads the solved blocks of X
// back from the file too. A block-tridiagonal band with a full last block row, so that
// some steps read kept blocks and others read blocks from the file.
TEST_F(ComplexSupermatrixSolve, KeptBlocksReadAsTheFile) {
  const Int n = 43, m = 2;  // the last block row of 7
  safe.MAXSUB() = 9;
  auto ar = randomValues(n * n, 7), ai = randomValues(n * n, 8);
  for (Int j = 0; j < n; ++j)
    for (Int i = 0; i <= j; ++i) {
      const bool coupled = j / 9 - i / 9 <= 1 || j / 9 == 4;
      if (!coupled) ar[std::size_t(i + j * n)] = ai[std::size_t(i + j * n)] = 0.0;
      ar[std::size_t(j + i * n)] = ar[std::size_t(i + j * n)];
      ai[std::size_t(j + i * n)] = ai[std::size_t(i + j * n)];
    }
  for (Int i = 0; i < n; ++i) ar[std::size_t(i + i * n)] += Real(n);
  const auto br = randomValues(n * m, 9), bi = randomValues(n * m, 10);
  const auto x = reference(n, m, ar, ai, br, bi);
  const Int ipar = store(4, n, n, ar), ipai = store(4, n, n, ai);
  const Int ipbr = store(5, n, m, br), ipbi = store(5, n, m, bi);
  struct Case {
    const char* what;
    std::size_t words;  // 0 stands for the default bound
  };
  std::vector<std::vector<Real>> first;
  for (const Case& c : {Case{"default bound", 0}, Case{"none kept", 1},
                        Case{"eight blocks kept", 8 * 4 * 81}}) {
    SCOPED_TRACE(c.what);
    cdec26KeptWords = csub26KeptWords = nullptr;
    if (c.words > 0) cdec26KeptWords = [w = c.words == 1 ? 0 : c.words] { return w; };
    if (c.words == 1) csub26KeptWords = [] { return std::size_t{0}; };
    const Solution s = factorAndSolve(ipar, ipai, ipbr, ipbi);
    ASSERT_EQ(s.ierr, 0);
    const std::vector<std::vector<Real>> got = {
        values(s.ipur, n, n), values(s.ipui, n, n), values(s.ipxr, n, m), values(s.ipxi, n, m)};
    EXPECT_LE(error(got[2], got[3], x), 1e-12);
    if (first.empty()) {
      first = got;
    } else {
      EXPECT_EQ(got, first);
    }
  }
}

// Three diagonal blocks of 9 coupled only by block (1, 3): U_12 and U_23 stay absent.
TEST_F(ComplexSupermatrixSolve, AbsentBlocksStayAbsent) {
  const Int n = 27, m = 2;
  safe.MAXSUB() = 9;
  auto ar = chain(n, 4.0, -1.0), ai = chain(n, 0.3, 0.1);
  for (Int i = 0; i < n; ++i)
    for (Int j = 0; j < n; ++j)
      if (i / 9 != j / 9) ar[i + j * n] = ai[i + j * n] = 0.0;
  ar[2 + 20 * n] = ar[20 + 2 * n] = 0.5;
  ai[4 + 25 * n] = ai[25 + 4 * n] = -0.25;
  const auto br = randomValues(n * m, 3), bi = randomValues(n * m, 4);
  const Int ipar = store(4, n, n, ar), ipai = store(4, n, n, ai);
  // The empty off-diagonal blocks of A absent.
  for (Int ip : {ipar, ipai}) {
    const auto d = [&] {
      std::vector<Int> w;
      readMdi(41, ip, w);
      return w;
    }();
    for (Int k : {2, 5}) {  // blocks (1, 2) and (2, 3) of the stored triangle
      Int at = d[4] + 1 + k;
      SCDW00(42, at, 0);
    }
  }
  const Solution s = factorAndSolve(ipar, ipai, store(5, n, m, br), store(5, n, m, bi));
  ASSERT_EQ(s.ierr, 0);
  EXPECT_LE(error(values(s.ipxr, n, m), values(s.ipxi, n, m), reference(n, m, ar, ai, br, bi)),
            1e-12);
  for (Int ip : {s.ipur, s.ipui}) {
    std::vector<Int> d;
    readMdi(41, ip, d);
    EXPECT_EQ(ICDR00(42, d[4] + 1 + 2), 0);
    EXPECT_EQ(ICDR00(42, d[4] + 1 + 5), 0);
    EXPECT_GT(ICDR00(42, d[4] + 1 + 4), 0);  // U_13
  }
}

// K = [[2, -1], [-1, 1]], M = I at the first eigenvalue: singular whatever the partitions.
TEST_F(ComplexSupermatrixSolve, SingularPencilAndRefusals) {
  const Real l1 = 0.3819660112501051;
  const std::vector<Real> ar{2.0 - l1, -1.0, -1.0, 1.0 - l1}, ai(4, 0.0);
  for (Int maxsub : {2, 1}) {
    safe.MAXSUB() = maxsub;
    const Int ipar = store(4, 2, 2, ar), ipai = store(4, 2, 2, ai);
    Solution s;
    CDEC26(ipar, ipai, 0.0, std::sqrt(0x1p-52), s.ipur, s.ipui, s.ipddr, s.ipddi, s.ippiv, s.ierr);
    EXPECT_EQ(s.ierr, -6) << "MAXSUB " << maxsub;
  }
  safe.MAXSUB() = 2;
  const Int ipar = store(4, 2, 2, chain(2, 2.0, -1.0)), ipai = store(4, 2, 2, ai);
  Solution s;
  for (Real eps : {0.0, 1.5}) {
    CDEC26(ipar, ipai, 0.0, eps, s.ipur, s.ipui, s.ipddr, s.ipddi, s.ippiv, s.ierr);
    EXPECT_EQ(s.ierr, -2) << eps;
  }
  CDEC26(0, ipai, 0.0, 1e-8, s.ipur, s.ipui, s.ipddr, s.ipddi, s.ippiv, s.ierr);
  EXPECT_EQ(s.ierr, -2);
  // A good factorisation, then the substitution with too little /WORK/ and a missing argument.
  CDEC26(ipar, ipai, 0.0, 1e-8, s.ipur, s.ipui, s.ipddr, s.ipddi, s.ippiv, s.ierr);
  ASSERT_EQ(s.ierr, 0);
  const Int ipbr = store(5, 2, 1, {1.0, 0.0}), ipbi = store(5, 2, 1, {0.0, 0.0});
  const Int nwork = safe.NWORK();
  safe.NWORK() = 23;
  CSUB26(ipbr, ipbi, s.ipur, s.ipui, s.ipddr, s.ipddi, s.ippiv, s.ipxr, s.ipxi, s.ierr);
  safe.NWORK() = nwork;
  EXPECT_EQ(s.ierr, -3);
  EXPECT_TRUE(contains(maintenanceLines(), "   NECESSARY DIMENSION OF COMMON /WORK/ :        24"));
  CSUB26(ipbr, 0, s.ipur, s.ipui, s.ipddr, s.ipddi, s.ippiv, s.ipxr, s.ipxi, s.ierr);
  EXPECT_EQ(s.ierr, -2);
  // The factor file word of the MD-file table 0: -5.
  Int at = ICDR00(12, 1) * 0 + 30;
  const Int factorFile = ICDR00(58, 30);
  SCDW00(58, at, 0);
  CDEC26(ipar, ipai, 0.0, 1e-8, s.ipur, s.ipui, s.ipddr, s.ipddi, s.ippiv, s.ierr);
  EXPECT_EQ(s.ierr, -5);
  at = 30;
  SCDW00(58, at, factorFile);
  EXPECT_TRUE(contains(maintenanceLines(), " *** ERROR RETURN FROM CDEC26 ***"));
}

}  // namespace
}  // namespace pelmox::testing
