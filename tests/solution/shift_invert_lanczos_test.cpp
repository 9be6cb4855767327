// IRLS65 on a scripted call layer that serves the requests from dense matrices: the B-product
// (950) by M, the solve (210, then 220) by LAPACK's dsysv on K - sigma M. The chain tridiag(-1,
// 2, -1) of order 200 has lambda_j = 4 sin^2(j pi / 402) (closed form); a diagonal mass is
// checked against dsygvd of the same pencil. Residuals and M-orthonormality are computed here
// from the vectors handed to the store. ARIN65's table as one table of cases.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "common/datahandling_test_support.hpp"
#include "deps/blas_lapack.hpp"
#include "solution/eigen/arpack_shared_products.hpp"
#include "solution/eigen/shift_invert_lanczos.hpp"
#include "solver/calls/solver_route_calls.hpp"

namespace pelmox {
namespace {

// A dense pencil served through the call layer, with a record of the requests.
struct ScriptedSolver {
  Int n = 0;
  std::vector<Real> K, M;  // column-major n x n
  Real shift = 0.0;
  Real rounding = 0.0;  // added to the diagonal of the solves' matrix: a factor's rounding
  std::vector<Real> rhs;
  std::vector<Int> codes;  // every request's data code, in order
  Int failCode = 0, failWord = 0;  // a request of this code answers with this error word
  std::vector<Int> stored137, stored136;  // the blocks of the stores
  std::vector<Real> values, vectors;      // what the store received
  Int handedOver = 0;                     // vectors of the 290 hand-over

  // A long chain tridiag(-1, 2, -1) with M = I, served without dense matrices: the solves by
  // LAPACK's dpttrf/dpttrs of K - shift I (factorised at the first solve).
  bool longChain = false;
  std::vector<Real> chainD, chainE;

  void multiply(const Real* x, Real* y) const {
    if (longChain) {
      std::copy(x, x + n, y);
      return;
    }
    for (Int i = 0; i < n; ++i) {
      Real s = 0.0;
      for (Int j = 0; j < n; ++j) s += M[std::size_t(i + j * n)] * x[j];
      y[i] = s;
    }
  }
  // (K - shift M) z = b by dsysv, in place.
  void solve(Real* b) {
    if (longChain) {
      int nn = int(n), one = 1, info = 0;
      if (chainD.empty()) {
        chainD.assign(std::size_t(n), 2.0 - shift);
        chainE.assign(std::size_t(n - 1), -1.0);
        dpttrf_(&nn, chainD.data(), chainE.data(), &info);
        ASSERT_EQ(info, 0);
      }
      dpttrs_(&nn, &one, chainD.data(), chainE.data(), b, &nn, &info);
      ASSERT_EQ(info, 0);
      return;
    }
    std::vector<Real> a(K);
    for (std::size_t k = 0; k < a.size(); ++k) a[k] -= shift * M[k];
    for (Int i = 0; i < n; ++i) a[std::size_t(i + i * n)] += rounding;
    int nn = int(n), one = 1, info = 0, lwork = int(64 * n);
    std::vector<int> ipiv(static_cast<std::size_t>(n));
    std::vector<Real> work(static_cast<std::size_t>(lwork));
    dsysv_("U", &nn, &one, a.data(), &nn, ipiv.data(), b, &nn, work.data(), &lwork, &info, 1);
    ASSERT_EQ(info, 0);
  }
  void install() {
    solverRoute.PSL_SENDDDATA = [this](PslDescriptor& d, const Int* pos, const Int* ival,
                                       Real* data, PslControl& inst, Int& e) {
      const Int code = d.word(2);
      codes.push_back(code);
      e = code == failCode ? failWord : 0;
      if (e < 0) return;
      if (code == 950) {
        multiply(data + (pos[0] - 1), data + (pos[1] - 1));
      } else if (code == 210 && inst.word(inst::kConfiguration) == 1015) {
        std::copy(data + (pos[0] - 1), data + (pos[0] - 1) + n, data + (pos[1] - 1));
        solve(data + (pos[1] - 1));
      } else if (code == 210) {
        rhs.assign(data, data + n);
      } else if (code == 290) {
        handedOver = d.word(6);
        EXPECT_EQ(ival[0], d.word(14));
      }
    };
    solverRoute.PSL_RECVDDATA = [this](PslDescriptor& d, Int, Int4*, Int, Int4*, Int n3,
                                       Real* data, PslControl&, Int& e) {
      codes.push_back(d.word(2));
      e = d.word(2) == failCode ? failWord : 0;
      if (e < 0) return;
      ASSERT_EQ(n3, n);
      std::copy(rhs.begin(), rhs.end(), data);
      solve(data);
    };
    lanczosResultStore = [this](Int, Int kind, Int parts, const Int* block, Real* a, Int&,
                                Int& e) {
      e = 0;
      std::vector<Int>& b = kind == 137 ? stored137 : stored136;
      b.assign(block, block + 5);
      if (kind == 137) values.assign(a, a + block[2]);
      if (kind == 136) vectors.assign(a, a + n * block[3]);
      EXPECT_EQ(parts, kind == 137 ? 1 : 0);
    };
  }
};

class ShiftInvertLanczos : public testing::DhsFixture {
 protected:
  ScriptedSolver s;
  PslControl inst;
  PslDescriptor ides;
  void SetUp() override {
    DhsFixture::SetUp();
    inst.word(inst::kUnit) = testing::kIwUnit;
    inst.word(inst::kConfiguration) = 1005;
    inst.word(inst::kElement) = 1;
    s.install();
    // No exact products unless a test gives them: the values stay the Ritz values.
    lanczosExactProduct = [](char, Int, const Real*, Real*) { return false; };
  }
  void TearDown() override {
    resetSolverRouteTable();
    lanczosResultStore = nullptr;
    lanczosExactProduct = nullptr;
    DhsFixture::TearDown();
  }
  // The chain tridiag(-1, 2, -1) of order N with the diagonal mass MASS(i).
  template <class Mass>
  void chain(Int n, Mass mass) {
    s.n = n;
    s.K.assign(std::size_t(n * n), 0.0);
    s.M.assign(std::size_t(n * n), 0.0);
    for (Int i = 0; i < n; ++i) {
      s.K[std::size_t(i + i * n)] = 2.0;
      if (i + 1 < n) s.K[std::size_t(i + 1 + i * n)] = s.K[std::size_t(i + (i + 1) * n)] = -1.0;
      s.M[std::size_t(i + i * n)] = mass(i);
    }
  }
  Int run(std::vector<Real>& val, Int4& nout, Int4& nconv, Int nev, Int ncv, Real sigma,
          const char* which) {
    s.shift = sigma;
    val.assign(std::size_t(ncv), 0.0);
    Int ierr = 99;
    IRLS65(val.data(), nout, nconv, s.n, nev, ncv, 300, sigma, 1e-12, which, inst, ides, ierr);
    return ierr;
  }
};

TEST_F(ShiftInvertLanczos, ChainPencilsAgainstClosedFormAndDsygvd) {
  struct Case {
    const char* name;
    bool unitMass;
  };
  for (const Case c : {Case{"M = I", true}, Case{"M = diag(1 + i/n)", false}}) {
    SCOPED_TRACE(c.name);
    const Int n = 200, nev = 10;
    chain(n, [&](Int i) { return c.unitMass ? 1.0 : 1.0 + Real(i) / Real(n); });
    // The truth: closed form for M = I, dsygvd of the same pencil for both.
    std::vector<Real> a = s.K, b = s.M, w(static_cast<std::size_t>(n));
    int nn = int(n), itype = 1, info = 0, lwork = int(1 + 6 * n + 2 * n * n), liwork = int(3 + 5 * n);
    std::vector<Real> work(static_cast<std::size_t>(lwork));
    std::vector<int> iwork(static_cast<std::size_t>(liwork));
    dsygvd_(&itype, "N", "U", &nn, a.data(), &nn, b.data(), &nn, w.data(), work.data(), &lwork,
            iwork.data(), &liwork, &info, 1, 1);
    ASSERT_EQ(info, 0);
    ides = PslDescriptor{};
    ides.word(14) = 7;
    s.stored137.clear();
    s.codes.clear();
    std::vector<Real> val;
    Int4 nout = 0, nconv = 0;
    ASSERT_EQ(run(val, nout, nconv, nev, 20, 0.0, "LM"), 0);
    ASSERT_EQ(nconv, nev);
    EXPECT_EQ(nout, 20);
    for (Int j = 1; j <= nev; ++j) {
      const Real lambda = val[std::size_t(j - 1)];
      EXPECT_NEAR(lambda / w[std::size_t(j - 1)], 1.0, 1e-10) << j;
      if (c.unitMass) {
        const Real closed = 4.0 * std::pow(std::sin(Real(j) * std::numbers::pi / 402.0), 2);
        EXPECT_NEAR(lambda / closed, 1.0, 1e-10) << j;
      }
      EXPECT_EQ(s.values[std::size_t(j - 1)], lambda);
    }
    // Stored from the mode number of IDES word 14, values then vectors, then handed over.
    EXPECT_EQ(s.stored137, (std::vector<Int>{7, 1, nev, nev, 1}));
    EXPECT_EQ(s.stored136, (std::vector<Int>{7, 1, nev, nev, 1}));
    EXPECT_EQ(s.handedOver, nev);
    EXPECT_EQ(std::count(s.codes.begin(), s.codes.end(), 290), 1);
    // Residuals and M-orthonormality of the vectors stored.
    std::vector<Real> mphi(static_cast<std::size_t>(n)), kphi(static_cast<std::size_t>(n));
    for (Int j = 0; j < nev; ++j) {
      const Real* phi = s.vectors.data() + j * n;
      s.multiply(phi, mphi.data());
      Real r2 = 0.0, m2 = 0.0;
      for (Int i = 0; i < n; ++i) {
        Real k = 0.0;
        for (Int l = std::max<Int>(0, i - 1); l <= std::min<Int>(n - 1, i + 1); ++l)
          k += s.K[std::size_t(i + l * n)] * phi[l];
        const Real r = k - s.values[std::size_t(j)] * mphi[std::size_t(i)];
        r2 += r * r;
        m2 += mphi[std::size_t(i)] * mphi[std::size_t(i)];
      }
      EXPECT_LE(std::sqrt(r2) / (std::abs(s.values[std::size_t(j)]) * std::sqrt(m2)), 1e-10) << j;
      for (Int l = 0; l < nev; ++l) {
        Real dot = 0.0;
        for (Int i = 0; i < n; ++i) dot += s.vectors[std::size_t(i + l * n)] * mphi[std::size_t(i)];
        EXPECT_NEAR(dot, j == l ? 1.0 : 0.0, 1e-12) << j << " " << l;
      }
    }
  }
}

TEST_F(ShiftInvertLanczos, RefinedValuesAgreeWithDsygv) {
  // The chain of order 60 with M = diag(1 + i/n); the solves' matrix carries 1e-11 on its
  // diagonal, which moves the Ritz values by some 1e-9 relative. With the exact products of K
  // - sigma M and M the values are the Rayleigh quotients of the vectors and agree with dsygv
  // of the exact pencil to 1e-12; the vectors stay M-orthonormal.
  const Int n = 60, nev = 6;
  chain(n, [&](Int i) { return 1.0 + Real(i) / Real(n); });
  std::vector<Real> a = s.K, b = s.M, w(static_cast<std::size_t>(n));
  int nn = int(n), itype = 1, info = 0, lwork = int(64 * n);
  std::vector<Real> work(static_cast<std::size_t>(lwork));
  dsygv_(&itype, "N", "U", &nn, a.data(), &nn, b.data(), &nn, w.data(), work.data(), &lwork,
         &info, 1, 1);
  ASSERT_EQ(info, 0);
  s.rounding = 1e-11;
  struct Case {
    const char* name;
    Real sigma;
    bool exact;   // exact products given
    Real within;  // largest relative distance from dsygv
  };
  const Case cases[] = {{"sigma 0, exact products", 0.0, true, 1e-12},
                        {"sigma 0.004, exact products", 0.004, true, 1e-12},
                        {"sigma 0, Ritz values", 0.0, false, 1e-6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lanczosExactProduct = [&](char which, Int neq, const Real* x, Real* y) {
      if (!c.exact || neq != n) return false;
      s.multiply(x, y);
      if (which == 'M') return true;
      for (Int i = 0; i < n; ++i) {
        Real k = 0.0;
        for (Int j = 0; j < n; ++j) k += s.K[std::size_t(i + j * n)] * x[j];
        y[i] = k - c.sigma * y[i];
      }
      return true;
    };
    std::vector<Real> val;
    Int4 nout = 0, nconv = 0;
    ASSERT_EQ(run(val, nout, nconv, nev, 20, c.sigma, "LM"), 0);
    ASSERT_EQ(nconv, nev);
    Real worst = 0.0;
    for (Int j = 0; j < nev; ++j) {
      worst = std::max(worst, std::fabs(val[std::size_t(j)] / w[std::size_t(j)] - 1.0));
      EXPECT_EQ(s.values[std::size_t(j)], val[std::size_t(j)]) << j;
    }
    EXPECT_LE(worst, c.within);
    // Without the exact products the rounding shows: the refinement is what removes it.
    if (!c.exact) {
      EXPECT_GT(worst, 1e-10);
    }
    std::vector<Real> mphi(static_cast<std::size_t>(n));
    for (Int j = 0; j < nev; ++j) {
      s.multiply(s.vectors.data() + j * n, mphi.data());
      for (Int l = 0; l < nev; ++l) {
        Real dot = 0.0;
        for (Int i = 0; i < n; ++i) dot += s.vectors[std::size_t(i + l * n)] * mphi[std::size_t(i)];
        EXPECT_NEAR(dot, j == l ? 1.0 : 0.0, 1e-12) << j << " " << l;
      }
    }
  }
}

// ARPACK's steps run on one BLAS thread while the run's solves have the others: on a chain long
// enough for BLAS to share its vector sums among threads (order 20000), the values and vectors
// are the same bits at one and at four BLAS threads, and the run's thread count is back after
// the iteration. Each count runs in a child process of its own, as a run would: ARPACK's random
// start vector goes on from its last call within a process. The values against the closed form
// 4 sin^2(j pi / (2 (n + 1))).
// At 4 BLAS threads ARPACK's products of the basis are shared by a team (arpackSharedProducts):
// with 12 Lanczos vectors only the updates ("N", rows cut), with 48 also the coefficients ("T",
// columns cut, from 32 columns on). The values, the vectors and the thread count after the run
// are those of one thread and of the products on ARPACK's thread alone, word for word.
TEST_F(ShiftInvertLanczos, ResultsDoNotDependOnTheBlasThreadCount) {
  const Int n = 20000;
  s.n = n;
  s.longChain = true;
  struct Case {
    Int nev, ncv;
  };
  for (const Case c : {Case{4, 12}, Case{20, 48}}) {
    // The child's values and vectors, then its thread count after the run, through a pipe.
    auto inChild = [&](int threads, bool shared) {
      std::vector<Real> got;
      int fd[2];
      if (pipe(fd) != 0) return got;
      const pid_t child = fork();
      if (child == 0) {
        close(fd[0]);
        openblas_set_num_threads(threads);
        arpackSharedProducts = shared;
        std::vector<Real> val, out;
        Int4 nout = 0, nconv = 0;
        if (run(val, nout, nconv, c.nev, c.ncv, 0.0, "LM") == 0 && nconv == c.nev) {
          out = s.values;
          out.insert(out.end(), s.vectors.begin(), s.vectors.end());
          out.push_back(Real(openblas_get_num_threads()));
        }
        const char* p = reinterpret_cast<const char*>(out.data());
        std::size_t left = out.size() * sizeof(Real);
        while (left > 0) {
          const ssize_t w = write(fd[1], p, left);
          if (w <= 0) break;
          p += w, left -= std::size_t(w);
        }
        close(fd[1]);
        _exit(0);
      }
      close(fd[1]);
      Real word = 0.0;
      std::size_t have = 0;
      char* p = reinterpret_cast<char*>(&word);
      for (ssize_t r; (r = read(fd[0], p + have, sizeof(Real) - have)) > 0;) {
        have += std::size_t(r);
        if (have == sizeof(Real)) got.push_back(word), have = 0;
      }
      close(fd[0]);
      int status = 0;
      waitpid(child, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      return got;
    };
    const std::string what = std::to_string(c.nev) + " of " + std::to_string(c.ncv);
    const std::vector<Real> one = inChild(1, true), four = inChild(4, true), alone = inChild(4, false);
    const std::size_t words = std::size_t(c.nev + n * c.nev + 1);
    ASSERT_EQ(one.size(), words) << what;
    ASSERT_EQ(four.size(), words) << what;
    ASSERT_EQ(alone.size(), words) << what;
    EXPECT_EQ(one.back(), 1.0);
    EXPECT_EQ(four.back(), 4.0);
    EXPECT_EQ(alone.back(), 4.0);
    for (Int j = 1; j <= c.nev; ++j) {
      const Real closed = 4.0 * std::pow(std::sin(Real(j) * std::numbers::pi / Real(2 * (n + 1))), 2);
      EXPECT_NEAR(one[std::size_t(j - 1)] / closed, 1.0, 1e-6) << what << " " << j;
    }
    EXPECT_TRUE(std::equal(one.begin(), one.end() - 1, four.begin())) << what;
    EXPECT_TRUE(std::equal(one.begin(), one.end() - 1, alone.begin())) << what;
  }
}

TEST_F(ShiftInvertLanczos, AboveTheShiftOnlyTheValuesStoredAboveItStay) {
  // K = diag(1..20), M = I. Above sigma 17.5 lie 18, 19, 20; asked for six, "LA" of the
  // shifted-inverted operator also brings 1, 2, 3 (the largest negative 1/(lambda - sigma)),
  // which are cut. With sigma above every value nothing is kept, nothing stored, flag 0.
  s.n = 20;
  s.K.assign(400, 0.0);
  s.M.assign(400, 0.0);
  for (Int i = 0; i < 20; ++i) s.K[std::size_t(i * 21)] = Real(i + 1), s.M[std::size_t(i * 21)] = 1.0;
  struct Case {
    Real sigma;
    std::vector<Real> kept;
  };
  for (const Case& c : {Case{17.5, {18.0, 19.0, 20.0}}, Case{25.0, {}}}) {
    SCOPED_TRACE(c.sigma);
    s.codes.clear();
    s.values.clear();
    std::vector<Real> val;
    Int4 nout = 0, nconv = 0;
    EXPECT_EQ(run(val, nout, nconv, 6, 12, c.sigma, "LA"), 0);
    ASSERT_EQ(nconv, Int4(c.kept.size()));
    EXPECT_EQ(nout, 12 - (6 - nconv));
    for (std::size_t k = 0; k < c.kept.size(); ++k) EXPECT_NEAR(val[k], c.kept[k], 1e-10) << k;
    if (c.kept.empty()) {
      EXPECT_TRUE(s.values.empty());
      EXPECT_EQ(std::count(s.codes.begin(), s.codes.end(), 290), 0);
    } else {
      EXPECT_EQ(s.values.size(), c.kept.size());
    }
  }
}

TEST_F(ShiftInvertLanczos, DeflatedRunsFindTheOtherCopiesOfDoubleValues) {
  // K = diag(1, 1, 2, 2, ..., 15, 15) times M = diag(1 + i/30): every value is exactly double
  // (closed form: lambda = K_ii / M_ii). Runs of one value each nearest the shift 0, each
  // deflated against the pairs of the runs before it, find 1, the other copy of 1, then 2; their
  // vectors are M-orthonormal together, and handing the pairs back stores nothing.
  const Int n = 30;
  s.n = n;
  s.K.assign(std::size_t(n * n), 0.0);
  s.M.assign(std::size_t(n * n), 0.0);
  for (Int i = 0; i < n; ++i) {
    const Real m = 1.0 + Real(i) / 30.0;
    s.M[std::size_t(i + i * n)] = m;
    s.K[std::size_t(i + i * n)] = Real(i / 2 + 1) * m;
  }
  lanczosExactProduct = [&](char which, Int neq, const Real* x, Real* y) {
    if (neq != n) return false;
    s.multiply(x, y);
    if (which == 'K')
      for (Int i = 0; i < n; ++i) y[i] = s.K[std::size_t(i + i * n)] * x[i] - s.shift * y[i];
    return true;
  };
  s.shift = 0.0;
  LanczosPairs found;
  const Real expected[3] = {1.0, 1.0, 2.0};
  for (Int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    std::vector<Real> val(8, 0.0);
    Int4 nout = 0, nconv = 0;
    Int ierr = 99;
    LanczosPairs one;
    shiftInvertLanczos(val.data(), nout, nconv, n, 1, 8, 300, 0.0, 1e-12, "LM", inst, ides, ierr,
                       &one, run > 0 ? &found : nullptr);
    EXPECT_EQ(ierr, 0);
    ASSERT_EQ(one.count(), 1);
    EXPECT_NEAR(one.values[0], expected[run], 1e-10);
    found.values.push_back(one.values[0]);
    found.vectors.insert(found.vectors.end(), one.vectors.begin(), one.vectors.end());
  }
  EXPECT_TRUE(s.values.empty());
  EXPECT_EQ(std::count(s.codes.begin(), s.codes.end(), 290), 0);
  std::vector<Real> mphi(static_cast<std::size_t>(n));
  for (Int j = 0; j < 3; ++j) {
    s.multiply(found.vectors.data() + j * n, mphi.data());
    for (Int l = 0; l < 3; ++l) {
      Real dot = 0.0;
      for (Int i = 0; i < n; ++i) dot += found.vectors[std::size_t(i + l * n)] * mphi[std::size_t(i)];
      EXPECT_NEAR(dot, j == l ? 1.0 : 0.0, 1e-9) << j << " " << l;
    }
  }
}

TEST_F(ShiftInvertLanczos, OneCallSolveOfTheSecondConfigurationAndFailedRequests) {
  chain(30, [](Int) { return 1.0; });
  std::vector<Real> val;
  Int4 nout = 0, nconv = 0;
  // Configuration 1015: the solve is one 210 request; no 220 is ever made.
  inst.word(inst::kConfiguration) = 1015;
  EXPECT_EQ(run(val, nout, nconv, 3, 8, 0.0, "LM"), 0);
  EXPECT_EQ(nconv, 3);
  EXPECT_NEAR(val[0] / (4.0 * std::pow(std::sin(std::numbers::pi / 62.0), 2)), 1.0, 1e-10);
  EXPECT_EQ(std::count(s.codes.begin(), s.codes.end(), 220), 0);
  EXPECT_GT(std::count(s.codes.begin(), s.codes.end(), 210), 0);
  // A negative error word of a request ends the loop with -4.
  inst.word(inst::kConfiguration) = 1005;
  for (const Int code : {Int{950}, Int{220}}) {
    SCOPED_TRACE(code);
    s.failCode = code;
    s.failWord = -7;
    s.values.clear();
    EXPECT_EQ(run(val, nout, nconv, 3, 8, 0.0, "LM"), -4);
    EXPECT_TRUE(s.values.empty());
    const auto iw = iwLines();
    EXPECT_TRUE(anyContains(iw, " *** Error from qfx subroutine with with error flag =      -7"));
    EXPECT_TRUE(anyContains(iw, "     ido from dsaupd ="));
    EXPECT_TRUE(anyContains(iw, " *** ERROR RETURN FROM IRLS65"));
  }
  // A failed store is -5; an ARPACK argument error (NCV above NEQ) is -2 with its text.
  s.failCode = 290;
  EXPECT_EQ(run(val, nout, nconv, 3, 8, 0.0, "LM"), -5);
  EXPECT_TRUE(anyContains(iwLines(), " *** Error from QFXS68 or PSL_SENDDDATA with error flag ="));
  s.failCode = 0;
  EXPECT_EQ(run(val, nout, nconv, 3, 40, 0.0, "LM"), -2);
  EXPECT_TRUE(anyContains(iwLines(), "requested(NEV) and less than or equal to the number of"));
  // Buckling mode at a zero shift is refused before ARPACK runs.
  s.codes.clear();
  ides.word(2) = 104;
  EXPECT_EQ(run(val, nout, nconv, 3, 8, 0.0, "LM"), -6);
  EXPECT_TRUE(s.codes.empty());
}

TEST(ShiftInvertLanczosInfo, ArpackInfoTexts) {
  struct Case {
    Int info;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {1, {" *** WARNING Maximum number of Arnoldi update iterations reached."}},
      {-1, {"The number of equations(NEQ) must be positive"}},
      {-2, {"The number of eigenvalues requested(NEV) must be positive."}},
      {-3,
       {"The Dimension of the Lanczos decomposition(NCV) must be greater than the number of "
        "eigenvalues",
        "requested(NEV) and less than or equal to the number of equations in the system(NEQ)."}},
      {-4, {"The maximum number of Arnoldi update iterations allowed must be greater than zero."}},
      {-5, {"WHICH must be one of LM, SM, LA, SA or BE."}},
      {-6, {"BMAT must be one of I or G."}},
      {-7, {"Length of private work array WORKL is not sufficient."}},
      {-8,
       {"Error return from trid. eigenvalue calculation;  Informatinal error from LAPACK routine "
        "dsteqr. "}},
      {-9, {"Starting vector is zero."}},
      {-10, {"IPARAM(7) must be 1,2,3,4,5."}},
      {-11, {"IPARAM(7) = 1 and BMAT = G are incompatable."}},
      {-12, {"IPARAM(1) must be equal to 0 or 1."}},
      {-13, {"NEV and WHICH = BE are incompatable."}},
      {-9999, {"Could not build an Arnoldi factorization."}},
      {0, {}},
      {2, {}},
      {-14, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(arpackInfoLines(c.info), c.lines) << c.info;
}

}  // namespace
}  // namespace pelmox
