// The dgemv calls that a team shares while ARPACK runs: each product, cut into pieces of rows
// ("N") or columns ("T") on teams of 2 to 5 threads, must give the words of the same call on one
// thread exactly (the BLAS's own dgemv with no team), and those words must be the product (a
// long double sum here). A table of shapes: row and column counts about the piece length and
// its multiples, with odd remainders, a leading dimension above the row count, and the scalings
// ARPACK uses (1, 0 for the coefficients; -1, 1 for the update) and others.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "deps/blas_lapack.hpp"
#include "solution/eigen/arpack_shared_products.hpp"

namespace pelmox {
namespace {

struct Shape {
  char trans;
  int m, n, extraRows;
  double alpha, beta;
};

// A is m x n with leading dimension m + extraRows; X and Y as long as op(A) needs.
struct Product {
  Shape s;
  std::vector<double> a, x, y;
  explicit Product(const Shape& shape, unsigned seed) : s(shape) {
    std::mt19937_64 g(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    const int lda = s.m + s.extraRows;
    a.resize(std::size_t(lda) * std::size_t(s.n));
    for (double& v : a) v = u(g);
    x.resize(std::size_t(s.trans == 'N' ? s.n : s.m));
    y.resize(std::size_t(s.trans == 'N' ? s.m : s.n));
    for (double& v : x) v = u(g);
    for (double& v : y) v = u(g);
  }
  std::vector<double> run() const {
    std::vector<double> out = y;
    const int lda = s.m + s.extraRows, one = 1;
    const char t[2] = {s.trans, 0};
    dgemv_(t, &s.m, &s.n, &s.alpha, a.data(), &lda, x.data(), &one, &s.beta, out.data(), &one, 1);
    return out;
  }
  // alpha op(A) x + beta y in long double.
  std::vector<long double> truth() const {
    const int lda = s.m + s.extraRows;
    std::vector<long double> out(y.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
      long double sum = 0.0L;
      const int inner = s.trans == 'N' ? s.n : s.m;
      for (int k = 0; k < inner; ++k) {
        const std::size_t at = s.trans == 'N' ? std::size_t(k) * lda + i : i * lda + std::size_t(k);
        sum += (long double)a[at] * x[std::size_t(k)];
      }
      out[i] = s.alpha * sum + (long double)s.beta * y[i];
    }
    return out;
  }
};

// BLAS on one thread for the comparison, and back at the end.
class SharedArpackProducts : public ::testing::Test {
 protected:
  int threads_ = 1;
  void SetUp() override {
    threads_ = openblas_get_num_threads();
    openblas_set_num_threads(1);
  }
  void TearDown() override {
    dgemvTeamOfThisThread() = nullptr;
    openblas_set_num_threads(threads_);
  }
};

TEST_F(SharedArpackProducts, PiecesOnATeamGiveTheOneThreadCallsWords) {
  const Shape shapes[] = {
      {'N', 20000, 12, 0, -1.0, 1.0},  {'N', 20000, 47, 0, 1.0, 0.0},   {'N', 4099, 33, 5, 0.37, -1.25},
      {'N', 1043, 100, 3, -1.0, 1.0},  {'N', 37, 1000, 0, 1.0, 0.0},    {'N', 33, 2000, 1, 2.0, 0.5},
      {'T', 20000, 32, 0, 1.0, 0.0},   {'T', 20000, 47, 0, 1.0, 0.0},   {'T', 4099, 33, 5, -1.0, 1.0},
      {'T', 1043, 100, 3, 0.37, -1.25}, {'T', 5000, 129, 0, 1.0, 0.0},  {'T', 1000, 35, 7, 2.0, 0.5},
  };
  unsigned seed = 11;
  for (const Shape& s : shapes) {
    const Product p(s, seed++);
    const std::string what = std::string(1, s.trans) + " " + std::to_string(s.m) + " x " + std::to_string(s.n);
    const std::vector<double> plain = p.run();
    const std::vector<long double> exact = p.truth();
    for (std::size_t i = 0; i < plain.size(); ++i)
      ASSERT_NEAR(double(plain[i] - exact[i]), 0.0, 1e-12 * (1.0 + std::fabs(double(exact[i])))) << what << " " << i;
    for (int threads = 2; threads <= 5; ++threads) {
      QfxFrontTeam team(threads);
      dgemvTeamOfThisThread() = &team;
      const std::vector<double> shared = p.run();
      dgemvTeamOfThisThread() = nullptr;
      EXPECT_EQ(std::memcmp(shared.data(), plain.data(), plain.size() * sizeof(double)), 0)
          << what << " on " << threads << " threads";
    }
  }
}

TEST_F(SharedArpackProducts, StridedAndSmallCallsGoToTheBlasAsTheyAre) {
  QfxFrontTeam team(4);
  // A stride of 2 in X and Y, and a product below the shared size.
  const int m = 3000, n = 40, lda = m, two = 2, one = 1;
  const double alpha = 1.0, beta = 0.0;
  std::vector<double> a(std::size_t(m) * n), x(std::size_t(2 * m)), y(std::size_t(2 * n), 0.0);
  for (std::size_t k = 0; k < a.size(); ++k) a[k] = std::sin(double(k));
  for (std::size_t k = 0; k < x.size(); ++k) x[k] = std::cos(double(k));
  std::vector<double> plain = y, shared = y;
  dgemv_("T", &m, &n, &alpha, a.data(), &lda, x.data(), &two, &beta, plain.data(), &two, 1);
  dgemvTeamOfThisThread() = &team;
  dgemv_("T", &m, &n, &alpha, a.data(), &lda, x.data(), &two, &beta, shared.data(), &two, 1);
  dgemvTeamOfThisThread() = nullptr;
  EXPECT_EQ(shared, plain);
  for (int j = 0; j < n; ++j) {
    double s = 0.0;
    for (int i = 0; i < m; ++i) s += a[std::size_t(j) * m + i] * x[std::size_t(2 * i)];
    EXPECT_NEAR(plain[std::size_t(2 * j)], s, 1e-10 * (1.0 + std::fabs(s))) << j;
  }
  const int small = 100;
  std::vector<double> p2(std::size_t(n), 0.0), s2(std::size_t(n), 0.0);
  dgemv_("T", &small, &n, &alpha, a.data(), &lda, x.data(), &one, &beta, p2.data(), &one, 1);
  dgemvTeamOfThisThread() = &team;
  dgemv_("T", &small, &n, &alpha, a.data(), &lda, x.data(), &one, &beta, s2.data(), &one, 1);
  dgemvTeamOfThisThread() = nullptr;
  EXPECT_EQ(s2, p2);
}

TEST_F(SharedArpackProducts, TheScopeSetsOneBlasThreadAndATeamAndPutsBothBack) {
  struct Case {
    int threads;
    bool when, shared;
    int inside;         // BLAS threads inside the scope
    bool team;          // a team inside the scope
  };
  const Case cases[] = {{4, true, true, 1, true}, {4, true, false, 1, false}, {4, false, true, 4, false},
                        {1, true, true, 1, false}};
  for (const Case& c : cases) {
    openblas_set_num_threads(c.threads);
    arpackSharedProducts = c.shared;
    {
      const pelmox::ArpackSharedProducts scope(c.when);
      EXPECT_EQ(openblas_get_num_threads(), c.inside) << c.threads << " " << c.when << " " << c.shared;
      ASSERT_EQ(dgemvTeamOfThisThread() != nullptr, c.team) << c.threads << " " << c.when << " " << c.shared;
      if (c.team) {
        EXPECT_EQ(dgemvTeamOfThisThread()->size(), c.threads);
      }
    }
    EXPECT_EQ(dgemvTeamOfThisThread(), nullptr);
    EXPECT_EQ(openblas_get_num_threads(), c.threads);
  }
  arpackSharedProducts = true;
}

}  // namespace
}  // namespace pelmox
