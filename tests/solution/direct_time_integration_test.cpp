// Direct time integration on small systems of superelement 1 (K, C, M in MPLCD words 146, 148,
// 150): the trapezoidal rule (θ = 1, β = 1/4) on u'' + u = 0 against its discrete solution
// u_n = cos(nφ), cos φ = (1 − H²/4)/(1 + H²/4); the default Wilson θ scheme against the second
// order of its error; output interpolation inside a step and inside the start-up pair; the
// step control (factor 10 for a zero estimate, HMIN); the Chebyshev path of a changed step
// against the factorised solution; the factorisation count; and what RELA80 gives back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/work_arrays.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "dynamic_case_fixture.hpp"
#include "solution/dynamic/time_integration.hpp"

namespace pelmox::testing {
namespace {

struct Params {
  Real beta = 0.25, theta = 1.0, h = 0.1;
  Int cntrl = 0;
  Real atol = 1e-3, rtol = 1e-3;
  Int idirit = 10;
  Real hmin = 1e-8, hmax = 10.0;
};

class DirectTimeIntegration : public DynamicCaseFixture {
 protected:
  void SetUp() override {
    DynamicCaseFixture::SetUp();
    if (HasFatalFailure()) return;
    resetTimeIntegrator();
    file_ = 1;
    put(58, 44, {file_});
  }
  void TearDown() override {
    Int f = 0;
    RELA80(f);
    resetTimeIntegrator();
    DynamicCaseFixture::TearDown();
  }

  // K and M (n x n, symmetric, type 4), C zero when empty; one partition, or partitions of
  // SUB rows.
  void system(Int n, const std::vector<Real>& K, const std::vector<Real>& M,
              const std::vector<Real>& C = {}, Int sub = 0) {
    n_ = n;
    makeSuperelement({n}, 1);
    safe.lastElementNumber() = 1;
    rs_ = {1};
    for (Int r = 1 + (sub > 0 ? sub : n); r <= n; r += sub) rs_.push_back(r);
    rs_.push_back(n + 1);
    setSlot(146, writeSupermatrix(4, rs_, {}, K, file_));
    setSlot(150, writeSupermatrix(4, rs_, {}, M, file_));
    setSlot(148, C.empty() ? 0 : writeSupermatrix(4, rs_, {}, C, file_));
  }
  Int column(const std::vector<Real>& v) const {
    return writeSupermatrix(5, rs_, {1, 2}, v, file_);
  }
  // The n x n symmetric A in partitions of one row whose blocks beyond the first
  // off-diagonal are zero blocks without space.
  Int banded(const std::vector<Real>& A) const {
    const Int ip = MCDE03(4, n_, n_, 1, 1, 41, 42);
    std::vector<Int> w;
    EXPECT_TRUE(readMdi(41, ip, w));
    const MdiCopy m{w.data()};
    std::vector<Int> entries;
    for (Int j = 1; j <= n_; ++j)
      for (Int i = 1; i <= j; ++i) entries.push_back(j - i <= 1 ? -1 : 0);
    Int at = m.IPMA() + 2;
    NCDW01(m.IAMA(), at, static_cast<Int>(entries.size()), entries.data());
    Int file = file_, f = 0;
    ALSM03(41, ip, file);
    std::vector<Real> wsub(4), block(1);
    for (Int j = 1; j <= n_; ++j)
      for (Int i = std::max<Int>(1, j - 1); i <= j; ++i) {
        block[0] = A[static_cast<std::size_t>((i - 1) + n_ * (j - 1))];
        TRAM82(block.data(), 41, ip, i, j, 1, 1, wsub, 1, f);
      }
    EXPECT_GE(f, 0);
    return ip;
  }
  // HIHB80 with initial U0, V0 and loads LOADS (n x NT column-major, empty: none) at TIMES.
  Int setUp(const std::vector<Real>& u0, const std::vector<Real>& v0,
            const std::vector<Real>& times, const std::vector<Real>& loads = {}) {
    const auto t = fileList(times);
    for (Int k = 0; k < 3; ++k) idt_[k] = t[static_cast<std::size_t>(k)];
    const Int nt = static_cast<Int>(times.size());
    const Int ipr = loads.empty() ? 0 : writeSupermatrix(5, {1, n_ + 1}, {1, nt + 1}, loads, file_);
    Int f = 9;
    HIHB80(1, nt, ipr, column(u0), column(v0), idr_, f);
    return f;
  }
  // HIHU80 to TTERM; the flag.
  Int to(Real TTERM, const Params& p) {
    record_.assign(21, 0);
    HIHU80(p.beta, p.theta, T_, TTERM, H_, NSTP_, p.cntrl, p.atol, p.rtol, p.idirit, p.hmin,
           p.hmax, 1e-14, 41, idt_, idr_, record_.data());
    return record_[0];
  }
  std::vector<Real> current(Int which) const {
    const TimeIntegratorState& s = timeIntegrator;
    return dense(which == 0 ? s.IPU : which == 1 ? s.IPV : s.IPA);
  }
  void start(Real t0, const Params& p) {
    T_ = t0;
    H_ = p.h;
    NSTP_ = 0;
  }

  Int file_ = 0, n_ = 1, NSTP_ = 0;
  std::vector<Int> rs_ = {1, 2};
  Int idt_[3] = {0, 0, 0}, idr_[3] = {0, 0, 0};
  Real T_ = 0.0, H_ = 0.0;
  std::vector<Int> record_;
};

// u'' + u = 0, u(0) = 1: one freedom, no loads.
constexpr Real kTrapezoidalCos = 0.9950124688279303;  // (1 - 0.0025)/(1 + 0.0025)

TEST_F(DirectTimeIntegration, TrapezoidalRuleKeepsItsDiscreteSolution) {
  system(1, {1.0}, {1.0});
  ASSERT_EQ(setUp({1.0}, {0.0}, {0.0, 10.0}), 0);
  Params p;
  start(0.0, p);
  // Several outputs, one factorisation of the effective matrix for the whole history.
  for (const Real t : {0.3, 0.7, 1.0}) ASSERT_EQ(to(t, p), 0) << t;
  EXPECT_NEAR(current(0)[0], std::cos(10.0 * std::acos(kTrapezoidalCos)), 1e-12);
  EXPECT_NEAR(current(0)[0], 0.5410022946003664, 1e-12);
  EXPECT_EQ(timeIntegrator.factorisations, 1);
  // Energy: ½v² + ½u² = ½ at the step ends, a = −u.
  EXPECT_NEAR(current(2)[0], -current(0)[0], 1e-12);
}

// Block entries (upper triangle by columns) of the symmetric supermatrix at IP: true where a
// block is not a zero block without space.
std::vector<bool> blockPattern(Int ip) {
  std::vector<Int> w;
  EXPECT_TRUE(readMdi(41, ip, w));
  const MdiCopy m{w.data()};
  std::vector<bool> p;
  for (Int k = 1; k <= m.NRP() * (m.NRP() + 1) / 2; ++k) p.push_back(ICDR00(m.IAMA(), m.IPMA() + 1 + k) != 0);
  return p;
}

// A chain of 6 freedoms in partitions of one, K = tridiag(-1, 2, -1) and the consistent
// M = tridiag(1/6, 2/3, 1/6): the effective matrix, its factor and the factor of M keep the
// band (a full matrix of the structure's order made a large model's history run for days), and
// the trapezoidal rule still gives each mode sin(ijπ/7) its discrete solution cos(nφ_j),
// cos φ_j = (1 − H²ω_j²/4)/(1 + H²ω_j²/4), ω_j² = (2 − 2cos(jπ/7))/(2/3 + cos(jπ/7)/3).
TEST_F(DirectTimeIntegration, BandedSystemKeepsItsBandAndItsModes) {
  constexpr Int n = 6;
  std::vector<Real> K(n * n, 0.0), M(n * n, 0.0), u0(n, 0.0), expected(n, 0.0);
  for (Int i = 0; i < n; ++i) {
    K[i + n * i] = 2.0, M[i + n * i] = 2.0 / 3.0;
    if (i + 1 < n) {
      K[i + 1 + n * i] = K[i + n * (i + 1)] = -1.0;
      M[i + 1 + n * i] = M[i + n * (i + 1)] = 1.0 / 6.0;
    }
  }
  const Real a = std::acos(-1.0) / (n + 1), H = 0.1;
  for (const Int j : {1, 4}) {
    const Real w2 = (2.0 - 2.0 * std::cos(j * a)) / (2.0 / 3.0 + std::cos(j * a) / 3.0);
    const Real phi = std::acos((1.0 - H * H * w2 / 4.0) / (1.0 + H * H * w2 / 4.0));
    for (Int i = 0; i < n; ++i) {
      u0[i] += std::sin((i + 1) * j * a);
      expected[i] += std::cos(10.0 * phi) * std::sin((i + 1) * j * a);
    }
  }
  system(n, K, M, {}, 1);
  // K and M again with only the band's blocks stored.
  setSlot(146, banded(K));
  setSlot(150, banded(M));
  ASSERT_EQ(setUp(u0, std::vector<Real>(n, 0.0), {0.0, 10.0}), 0);
  Params p;
  start(0.0, p);
  ASSERT_EQ(to(1.0, p), 0);
  const std::vector<Real> u = current(0);
  for (Int i = 0; i < n; ++i) EXPECT_NEAR(u[i], expected[i], 1e-12) << i;
  std::vector<bool> band;
  for (Int j = 1; j <= n; ++j)
    for (Int i = 1; i <= j; ++i) band.push_back(j - i <= 1);
  for (const Int ip : {timeIntegrator.IPMDIG, timeIntegrator.IPMDIN, timeIntegrator.IPMINV})
    EXPECT_EQ(blockPattern(ip), band) << ip;
}

TEST_F(DirectTimeIntegration, TraceShowsTheParametersAndVectorsAndChangesNothing) {
  std::vector<Real> untraced, traced;
  for (const Int level : {0, 4}) {
    SCOPED_TRACE(level);
    fresh();
    resetTimeIntegrator();
    safe.word(18) = level;  // IPSW08
    system(1, {1.0}, {1.0});
    ASSERT_EQ(setUp({1.0}, {0.0}, {0.0, 10.0}), 0);
    Params p;
    start(0.0, p);
    ASSERT_EQ(to(0.3, p), 0);
    safe.word(18) = 0;
    (level == 0 ? untraced : traced) = current(0);
    EXPECT_EQ(messageHas(" ENTERING HIHU80"), level > 0);
    EXPECT_EQ(messageHas(" LEAVING HIHU80"), level > 0);
    EXPECT_EQ(messageHas(" +++ VECTORS AT TIME =  0.000000E+00"), level > 0) << "the start";
    EXPECT_EQ(messageHas(" +++ VECTORS AT TIME =  3.000000E-01"), level > 0) << "the output";
    Int f = 0;
    RELA80(f);
  }
  ASSERT_EQ(traced.size(), untraced.size());
  EXPECT_EQ(traced[0], untraced[0]);
}

TEST_F(DirectTimeIntegration, DefaultWilsonSchemeIsOfSecondOrder) {
  Real error[2] = {0, 0};
  for (Int k = 0; k < 2; ++k) {
    fresh();
    resetTimeIntegrator();
    system(1, {1.0}, {1.0});
    ASSERT_EQ(setUp({1.0}, {0.0}, {0.0, 10.0}), 0);
    Params p;
    p.beta = 1.0 / 6.0;
    p.theta = 1.420815;
    p.h = k == 0 ? 0.1 : 0.05;
    start(0.0, p);
    ASSERT_EQ(to(1.0, p), 0);
    error[k] = std::abs(current(0)[0] - std::cos(1.0));
    Int f = 0;
    RELA80(f);
  }
  EXPECT_GE(error[0] / error[1], 3.5);
  EXPECT_LE(error[0] / error[1], 4.5);
}

TEST_F(DirectTimeIntegration, OutputsInsideOneStepAreInterpolated) {
  system(1, {1.0}, {1.0});
  ASSERT_EQ(setUp({1.0}, {0.0}, {0.0, 10.0}), 0);
  Params p;
  p.h = 0.5;
  start(0.0, p);
  // One trapezoidal step: u₁ = (1 − H²/4)/(1 + H²/4), a₀ = −1, a₁ = −u₁; at t: a = s₁a₀ + s₂a₁,
  // v = (t/2)(a₀ + a), u = 1 + (t/2)v.
  const Real u1 = (1.0 - 0.0625) / (1.0 + 0.0625);
  for (const Real t : {0.1, 0.2, 0.5}) {
    ASSERT_EQ(to(t, p), 0) << t;
    const Real a = (0.5 - t) / 0.5 * -1.0 + t / 0.5 * -u1, v = 0.5 * t * (-1.0 + a);
    EXPECT_NEAR(current(2)[0], a, 1e-14) << t;
    EXPECT_NEAR(current(1)[0], v, 1e-14) << t;
    EXPECT_NEAR(current(0)[0], 1.0 + 0.5 * t * v, 1e-14) << t;
  }
  EXPECT_EQ(timeIntegrator.factorisations, 1);
}

TEST_F(DirectTimeIntegration, ZeroErrorEstimateGivesTheFactorTenThenHmax) {
  system(1, {1.0}, {1.0});
  ASSERT_EQ(setUp({0.0}, {0.0}, {0.0, 10.0}), 0);
  Params p;
  p.cntrl = -1;
  p.h = 0.01;
  p.hmax = 0.5;
  start(0.0, p);
  ASSERT_EQ(to(0.015, p), 0);
  EXPECT_NEAR(H_, 0.1, 1e-15);
  ASSERT_EQ(to(5.0, p), 0);
  EXPECT_EQ(H_, 0.5);
  EXPECT_EQ(current(0)[0], 0.0);
}

TEST_F(DirectTimeIntegration, OutputInTheFirstStartUpStepDiscardsTheSecond) {
  system(1, {1.0}, {1.0});
  ASSERT_EQ(setUp({1.0}, {0.0}, {0.0, 10.0}), 0);
  Params p;
  p.cntrl = -1;
  p.atol = 1.0;
  p.rtol = 1.0;
  p.hmax = 0.1;
  start(0.0, p);
  ASSERT_EQ(to(0.05, p), 0);
  EXPECT_EQ(NSTP_, 1);
  EXPECT_NEAR(T_, 0.1, 1e-15);
  EXPECT_NEAR(timeIntegrator.TEND, 0.1, 1e-15);
  const Real u1 = kTrapezoidalCos, a = 0.5 * (-1.0 - u1), v = 0.025 * (-1.0 + a);
  EXPECT_NEAR(current(0)[0], 1.0 + 0.025 * v, 1e-14);
  // The next call recomputes the second step and goes on.
  ASSERT_EQ(to(0.3, p), 0);
  EXPECT_NEAR(current(0)[0], std::cos(0.3), 1e-3);
}

TEST_F(DirectTimeIntegration, StepsThatCannotGoOnEndWithTheirMessage) {
  const struct {
    const char* name;
    Real t0, tterm, h, hmin, tol;
    Int cntrl;
    std::string time;
  } cases[] = {
      {"constant step below HMIN", 0.0, 2.0, 1e-9, 1e-8, 1e-3, 0, " 0.00000E+00"},
      {"a step that no longer advances T", 1e20, 2e20, 1.0, 1e-8, 1e-3, 0, " 0.10000E+21"},
      {"variable step rejected below HMIN", 0.0, 2.0, 0.5, 0.1, 1e-12, -1, " 0.00000E+00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    resetTimeIntegrator();
    system(1, {1.0}, {1.0});
    ASSERT_EQ(setUp({1.0}, {0.0}, {0.0, 1e21}), 0);
    Params p;
    p.h = c.h;
    p.hmin = c.hmin;
    p.cntrl = c.cntrl;
    p.atol = p.rtol = c.tol;
    start(c.t0, p);
    EXPECT_EQ(to(c.tterm, p), -9);
    EXPECT_TRUE(messageHas(" INTEGRATION CANNOT CONTINUE PAST" + c.time));
    EXPECT_TRUE(messageHas(" WITH STEPLENGTH GREATER THAN" + realField("(E12.5)", c.hmin)));
    Int f = 0;
    RELA80(f);
  }
}


TEST_F(DirectTimeIntegration, ChangedStepSolvedByChebyshevAsByItsOwnFactor) {
  system(2, {2.0, -1.0, -1.0, 1.0}, {1.0, 0.0, 0.0, 2.0}, {0.2, -0.1, -0.1, 0.1});
  ASSERT_EQ(setUp({0.0, 0.0}, {0.0, 0.0}, {0.0, 10.0}, {0.0, 1.0, 10.0, 1.0}), 0);
  Params p;
  start(0.0, p);
  ASSERT_EQ(to(0.1, p), 0);
  ASSERT_EQ(timeIntegrator.factorisations, 1);
  // The next level of a step of 0.11 (10 % longer), by Chebyshev iteration with the factor of
  // 0.1, then by the factor of 0.11 itself.
  Int id1[4] = {}, id2[4] = {};
  std::vector<Int> rec(21, 0);
  timeIntegrator.ETOL = 1e-9;
  STEP80(0.25, 1.0, T_, 0.11, -1, 20, 1e-14, 41, idt_, idr_, id1, id2, rec.data());
  ASSERT_EQ(rec[0], 0);
  EXPECT_EQ(timeIntegrator.chebyshevSolutions, 1);
  EXPECT_EQ(timeIntegrator.factorisations, 1);
  const std::vector<Real> iterated = dense(timeIntegrator.IPUX);
  STEP80(0.25, 1.0, T_, 0.11, 0, 20, 1e-14, 41, idt_, idr_, id1, id2, rec.data());
  ASSERT_EQ(rec[0], 0);
  EXPECT_EQ(timeIntegrator.factorisations, 2);
  const std::vector<Real> factorised = dense(timeIntegrator.IPUX);
  for (std::size_t k = 0; k < 2; ++k) EXPECT_NEAR(iterated[k], factorised[k], 1e-12) << k;
  // Back to 0.1 with the iterative variant: the matrix to iterate on is formed for 0.1 anew
  // (not the scratch the exchange of factors left), so it agrees with the first factor's
  // solution.
  STEP80(0.25, 1.0, T_, 0.1, 0, 20, 1e-14, 41, idt_, idr_, id1, id2, rec.data());
  const std::vector<Real> direct = dense(timeIntegrator.IPUX);
  STEP80(0.25, 1.0, T_, 0.1, -1, 20, 1e-14, 41, idt_, idr_, id1, id2, rec.data());
  ASSERT_EQ(rec[0], 0);
  const std::vector<Real> again = dense(timeIntegrator.IPUX);
  for (std::size_t k = 0; k < 2; ++k) EXPECT_NEAR(again[k], direct[k], 1e-12) << k;
}

TEST_F(DirectTimeIntegration, ReleaseGivesBackWhatTheSetUpTook) {
  system(2, {2.0, -1.0, -1.0, 1.0}, {1.0, 0.0, 0.0, 2.0});
  // The caller's load times and loads stay; everything HIHB80 made and the initial vectors go.
  const auto t = fileList({0.0, 10.0});
  for (Int k = 0; k < 3; ++k) idt_[k] = t[static_cast<std::size_t>(k)];
  const Int ipr = writeSupermatrix(5, {1, 3}, {1, 3}, {0.0, 1.0, 0.0, 1.0}, file_);
  const std::vector<Int> before = words(kAccountArray, 10 * file_ + 1, 10);
  Int f = 9;
  HIHB80(1, 2, ipr, column({0.1, 0.0}), column({0.0, 0.0}), idr_, f);
  ASSERT_EQ(f, 0);
  Params p;
  start(0.0, p);
  ASSERT_EQ(to(0.5, p), 0);
  RELA80(f);
  EXPECT_EQ(f, 0);
  EXPECT_EQ(words(kAccountArray, 10 * file_ + 1, 10), before);
  const TimeIntegratorState& s = timeIntegrator;
  for (const Int ip : {s.IPU, s.IPV, s.IPA, s.IPR, s.IPUP, s.IPUX, s.IPMDIN, s.IPMDIG, s.IPMINV,
                       s.IPERRU, s.IPERRV, s.IPLCOL})
    EXPECT_EQ(ip, 0);
}

TEST_F(DirectTimeIntegration, WorkAreaWithoutARowPerChunkIsRefused) {
  system(1, {1.0}, {1.0});
  const Int nwork = safe.NWORK();
  safe.NWORK() = 0;
  EXPECT_EQ(setUp({1.0}, {0.0}, {0.0, 10.0}, {1.0, 1.0}), -2);
  safe.NWORK() = nwork;
  Int f = 0;
  RELA80(f);
  ASSERT_EQ(setUp({1.0}, {0.0}, {0.0, 10.0}, {1.0, 1.0}), 0);
  safe.NWORK() = safe.MAXSUB() * safe.MAXSUB();
  DVAT80(41, column({0.0}), 1, f);
  EXPECT_EQ(f, -2);
  safe.NWORK() = nwork;
}

}  // namespace
}  // namespace pelmox::testing
