// Subspace iteration SSIT25 on supermatrix pencils with known spectra: spring chains with M = I,
// lambda_j = 4 sin^2(j pi / (2(n+1))) fixed at both ends and 4 sin^2((2j-1) pi / (2(2n+1)))
// fixed at one (closed forms), and random positive definite pencils against LAPACK's dsygv.
// Every solve is checked for its residual, the mass-orthonormality of its vectors and, through
// the Sturm count of the chain just above the last eigenvalue wanted, that no mode was missed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "control/interim_registry.hpp"
#include "eigen_test_support.hpp"
#include "solution/eigen/eigen_parameters.hpp"
#include "solution/eigen/subspace_iteration.hpp"

namespace pelmox {
namespace {

using testing::kMaArray;
using testing::kMdiArray;

// K of the chain of N unit springs: tridiag(-1, 2, -1), the last diagonal 1 when its end is
// free.
std::vector<Real> chain(Int n, bool freeEnd) {
  std::vector<Real> k(static_cast<std::size_t>(n * n), 0.0);
  for (Int i = 0; i < n; ++i) {
    k[i + i * n] = 2.0;
    if (i + 1 < n) k[i + 1 + i * n] = k[i + (i + 1) * n] = -1.0;
  }
  if (freeEnd) k[(n - 1) + (n - 1) * n] = 1.0;
  return k;
}

std::vector<Real> identity(Int n) {
  std::vector<Real> m(static_cast<std::size_t>(n * n), 0.0);
  for (Int i = 0; i < n; ++i) m[i + i * n] = 1.0;
  return m;
}

Real chainEigenvalue(Int n, Int j, bool freeEnd) {
  const Real pi = std::numbers::pi;
  const Real a = freeEnd ? (2.0 * j - 1.0) * pi / (2.0 * (2.0 * n + 1.0)) : j * pi / (2.0 * (n + 1.0));
  return 4.0 * std::sin(a) * std::sin(a);
}

// Eigenvalues of the chain below SIGMA: the negative pivots of LDL' of K - SIGMA I.
Int sturmCount(Int n, bool freeEnd, Real sigma) {
  Int count = 0;
  Real d = 0.0;
  for (Int i = 0; i < n; ++i) {
    const Real a = (freeEnd && i == n - 1 ? 1.0 : 2.0) - sigma;
    d = i == 0 ? a : a - 1.0 / d;
    if (d < 0.0) ++count;
  }
  return count;
}

class SubspaceIteration : public testing::EigenSupermatrixFixture {
 protected:
  EigenParameters p;
  Int record[21] = {};
  std::vector<Real> kDense, mDense;
  Int n = 0;

  // The block of a run on K and M (order N, partitions of SUB) for NOM pairs.
  void prepare(const std::vector<Real>& k, const std::vector<Real>& m, Int order, Int sub,
               Int nom) {
    kDense = k, mDense = m, n = order;
    safe.MAXSUB() = sub;
    p = EigenParameters{};
    p.jpar(2) = p.jpar(4) = p.jpar(7) = p.jpar(11) = p.jpar(21) = kMdiArray;
    p.jpar(9) = p.jpar(13) = p.jpar(22) = kMaArray;
    p.jpar(3) = store(4, n, n, sub, k);
    p.jpar(5) = store(4, n, n, sub, m);
    p.jpar(6) = 1;
    p.jpar(10) = 3;
    p.jpar(14) = 4;
    p.jpar(23) = 2;
    p.jpar(24) = nom;
    p.jpar(29) = 1;
    p.jpar(37) = -1;
    p.cnst(5) = 50.0 * 2.220446049250313e-16;
    p.cnst(6) = 1.0e-12;
    p.cnst(7) = 1.0e-15;
  }
  void shift(Real sigma) {
    p.jpar(30) = 1;
    p.cnst(8) = sigma;
  }
  Int run() {
    SSIT25(p.JPAR.data(), p.CONST.data(), record);
    return record[0];
  }
  // The first COUNT pairs checked: residual ||K x - lambda M x|| / (|lambda| ||M x||) <= RES
  // and X'MX = I to 1e-12. Returns the eigenvalues.
  std::vector<Real> checkedPairs(Int count, Real resBound = 1e-8) {
    const Int q = p.jpar(25);
    const auto lambda = dense(p.jpar(12), q, 1);
    const auto x = dense(p.jpar(8), n, q);
    std::vector<Real> mx(static_cast<std::size_t>(n * count), 0.0);
    for (Int j = 0; j < count; ++j)
      for (Int c = 0; c < n; ++c)
        for (Int r = 0; r < n; ++r) mx[r + j * n] += mDense[r + c * n] * x[c + j * n];
    for (Int j = 0; j < count; ++j) {
      Real res = 0.0, norm = 0.0;
      for (Int r = 0; r < n; ++r) {
        Real kx = 0.0;
        for (Int c = 0; c < n; ++c) kx += kDense[r + c * n] * x[c + j * n];
        res += std::pow(kx - lambda[j] * mx[r + j * n], 2);
        norm += std::pow(mx[r + j * n], 2);
      }
      EXPECT_LE(std::sqrt(res) / (std::abs(lambda[j]) * std::sqrt(norm)), resBound) << "pair " << j + 1;
      for (Int i = 0; i < count; ++i) {
        Real xmx = 0.0;
        for (Int r = 0; r < n; ++r) xmx += x[r + i * n] * mx[r + j * n];
        EXPECT_NEAR(xmx, i == j ? 1.0 : 0.0, 1e-12) << "pairs " << i + 1 << ", " << j + 1;
      }
    }
    return std::vector<Real>(lambda.begin(), lambda.begin() + count);
  }
};

// Chains against the closed forms: default subspace sizes, both projected-problem solvers,
// partitions that do not divide n, a shift; the Sturm count just above the last eigenvalue
// wanted shows that none below was missed. The run stops only when the estimates have settled
// and every pair wanted has a residual of at most 1e-8, whatever the subspace or the shift.
TEST_F(SubspaceIteration, ChainsMatchTheClosedForms) {
  const struct {
    const char* name;
    Int n, nom, sub, method;
    bool freeEnd;
    Real sigma;
    Int givenQ, q;  // subspace size given (0 the default) and expected back in JPAR(25)
    Real residual;
  } cases[] = {
      {"n 100, NOM 4, FALA14", 100, 4, 42, 0, false, 0.0, 0, 8, 1e-8},
      {"n 100, NOM 4, q 16", 100, 4, 42, 0, false, 0.0, 16, 16, 1e-8},
      {"n 100, NOM 20", 100, 20, 42, 0, false, 0.0, 0, 28, 1e-8},
      {"n 35, NOM 30: the whole space", 35, 30, 42, 1, false, 0.0, 0, 35, 1e-8},
      {"fixed-free, MAXSUB 3, rsg", 40, 4, 3, 1, true, 0.0, 16, 16, 1e-8},
      {"fixed-free, MAXSUB 7", 40, 4, 7, 0, true, 0.0, 16, 16, 1e-8},
      {"fixed-free, MAXSUB 42", 40, 4, 42, 0, true, 0.0, 16, 16, 1e-8},
      {"shift 0.5", 50, 4, 42, 0, false, 0.5, 0, 8, 1e-8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    prepare(chain(c.n, c.freeEnd), identity(c.n), c.n, c.sub, c.nom);
    p.jpar(1) = c.method;
    p.jpar(25) = c.givenQ;
    p.jpar(27) = 300;
    if (c.sigma != 0.0) shift(c.sigma);
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(p.jpar(25), c.q);
    EXPECT_GE(p.jpar(26), c.nom);
    EXPECT_GE(p.jpar(28), 2);
    const auto lambda = checkedPairs(c.nom, c.residual);
    for (Int j = 1; j <= c.nom; ++j)
      EXPECT_NEAR(lambda[j - 1], chainEigenvalue(c.n, j, c.freeEnd), 1e-10 * lambda[j - 1]) << j;
    const Real above = lambda[c.nom - 1] * (1.0 + 1e-9);
    EXPECT_EQ(sturmCount(c.n, c.freeEnd, above), c.nom);
  }
}

// Random positive definite pencils with a full mass against dsygv, for both solvers of the
// projected problem, with room in the subspace (q 16 for 5 pairs; residuals to 1e-8).
TEST_F(SubspaceIteration, RandomPencilsMatchLapack) {
  const Int order = 30, nom = 5;
  for (Int method : {0, 1}) {
    SCOPED_TRACE("JPAR(1) " + std::to_string(method));
    const auto k = testing::randomSpd(order, 11, 0.05), m = testing::randomSpd(order, 12, 1.0);
    std::vector<Real> w, z;
    testing::referencePencil(order, k, m, w, z);
    prepare(k, m, order, 8, nom);
    p.jpar(1) = method;
    p.jpar(25) = 16;
    p.jpar(27) = 300;
    ASSERT_EQ(run(), 0);
    const auto lambda = checkedPairs(nom, 1e-8);
    for (Int j = 0; j < nom; ++j) EXPECT_NEAR(lambda[j], w[j], 1e-10 * w[j]) << j;
  }
}

// Reaching the iteration limit: a warning, all q pairs stored, the converged count back.
TEST_F(SubspaceIteration, IterationLimitStoresAllPairs) {
  prepare(chain(100, false), identity(100), 100, 42, 20);
  p.jpar(27) = 3;
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(p.jpar(28), 3);
  EXPECT_LT(p.jpar(26), 20);
  EXPECT_GT(p.jpar(8), 0);
  const auto lambda = dense(p.jpar(12), 28, 1);
  EXPECT_TRUE(std::is_sorted(lambda.begin(), lambda.end()));
  EXPECT_TRUE(dense(p.jpar(8), 100, 28).size() == 2800u);
}

// A mass that is not positive definite makes the projected mass indefinite: the projected
// problem is solved with the matrices exchanged, and a wanted vector without a positive mass
// norm comes back as that problem left it, with warning 2.
TEST_F(SubspaceIteration, IndefiniteMassIsExchanged) {
  const Int order = 12;
  auto m = identity(order);
  for (Int i = 0; i < order; i += 3) m[i + i * order] = -1.0;
  prepare(chain(order, false), m, order, 42, 3);
  p.jpar(25) = order;
  p.jpar(27) = 5;
  const Int flag = run();
  EXPECT_EQ(flag, 2);
  EXPECT_GT(p.jpar(12), 0);
}

// Arguments the driver refuses: every one is a failed sub-step, -5.
TEST_F(SubspaceIteration, RefusedArguments) {
  const struct {
    const char* name;
    Int word, value;
    bool withShift;
  } cases[] = {
      {"shift with B factorised", 6, 2, true},
      {"start vectors given", 6, -1, false},
      {"JPAR(6) 0", 6, 0, false},
      {"JPAR(6) 3", 6, 3, false},
      {"NOM 0", 24, 0, false},
      {"NOM above n", 24, 11, false},
      {"negative subspace", 25, -1, false},
      {"subspace below NOM", 25, 2, false},
      {"negative iteration limit", 27, -1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    prepare(chain(10, false), identity(10), 10, 42, 3);
    p.jpar(c.word) = c.value;
    if (c.withShift) shift(0.5);
    EXPECT_EQ(run(), -5);
    EXPECT_EQ(p.jpar(8), 0) << "no vectors made";
  }
}

// SORT15 sorts values with their columns, ties in their order; bad arguments give -1.
TEST_F(SubspaceIteration, Sort15) {
  const struct {
    const char* name;
    Int iop;
    std::vector<Real> expected;
    std::vector<Real> firstRows;  // row 1 of V after the sort (column j started as j)
  } cases[] = {
      {"ascending", 2, {1, 2, 2, 3}, {2, 1, 4, 3}},
      {"descending", -2, {3, 2, 2, 1}, {3, 1, 4, 2}},
      {"values only", 1, {1, 2, 2, 3}, {1, 2, 3, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Real> e = {2, 1, 3, 2};
    std::vector<Real> v = {1, -1, 2, -2, 3, -3, 4, -4};
    Int ierr = 5;
    SORT15(e.data(), v.data(), 4, 2, 8, c.iop, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(e, c.expected);
    for (int j = 0; j < 4; ++j) {
      EXPECT_EQ(v[2 * j], c.firstRows[j]) << j;
      EXPECT_EQ(v[2 * j + 1], -c.firstRows[j]) << j;
    }
  }
  std::vector<Real> e = {1, 2}, v = {0, 0};
  Int ierr = 0;
  SORT15(e.data(), v.data(), 2, 2, 3, 2, ierr);
  EXPECT_EQ(ierr, -1) << "MAX below N LDV";
  SORT15(e.data(), v.data(), 2, 1, 2, 3, ierr);
  EXPECT_EQ(ierr, -1) << "|IOP| 3";
}

// SSI625 compares sorted lists and counts from the lowest estimate: an unconverged lowest
// estimate stops the count at once, however many above it have settled.
TEST_F(SubspaceIteration, ConvergenceCountsFromTheLowest) {
  prepare(chain(4, false), identity(4), 4, 42, 2);
  p.jpar(25) = 4;
  p.jpar(27) = 30;
  p.cnst(7) = 1e-6;
  const Int r = MCDE03(5, 1, 4, 42, 42, kMdiArray, kMaArray);
  p.jpar(12) = MPAR03(kMdiArray, r, kMdiArray, r, kMdiArray, kMaArray, 2, 2);
  Int file = 4;
  ALSM03(kMdiArray, p.jpar(12), file);
  std::vector<Real> previous = {4.0, 3.0, 2.0, 1.5};  // stored unsorted
  std::vector<Real> wsub(42 * 42);
  Int ierr = 0;
  TRAM82(previous.data(), kMdiArray, p.jpar(12), 1, 1, 4, 1, wsub, 1, ierr);
  const struct {
    const char* name;
    std::vector<Real> current;
    Int nconv, stop;
  } cases[] = {
      {"reordered but equal", {1.5, 2.0, 3.0, 4.0}, 4, 1},
      {"lowest moved", {1.4, 2.0, 3.0, 4.0}, 0, 0},
      {"second moved", {1.5, 2.1, 3.0, 4.0}, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Real> prev(4), sorted(4);
    Int nconv = -1, stop = -1;
    SSI625(p.JPAR.data(), p.CONST.data(), c.current.data(), prev.data(), sorted.data(), 2, nconv,
           stop, wsub.data(), static_cast<Int>(wsub.size()), ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(nconv, c.nconv);
    EXPECT_EQ(stop, c.stop);
  }
}

}  // namespace
}  // namespace pelmox
