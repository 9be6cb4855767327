// HTRI15 against LAPACK's dsytrd on random symmetric matrices (same reflections, so the same
// diagonal and sub-diagonal up to rounding), HTRI25 against HTRI15 for work areas from the
// smallest to the whole triangle (diagonal, couplings and the reflections left on file), an
// already tridiagonal matrix, orders 1 and 2, and HEIG25's refusals and order-1 run.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "datahandling/timers_and_run_log.hpp"
#include "eigen_test_support.hpp"
#include "householder_test_support.hpp"
#include "matrix/householder_package_matrices.hpp"
#include "solution/eigen/eigen_parameters.hpp"
#include "solution/eigen/householder_tridiagonalisation.hpp"

namespace pelmox {
namespace {

using testing::kMdiArray;

class HouseholderTridiagonalisation : public testing::EigenSupermatrixFixture {
 protected:
  const Real TOL = DMCH00(1) / DMCH00(4);
  struct Reduced {
    Int ierr = 0;
    std::vector<Real> d, e2, data;  // e2(j) couples j-1 and j
  };
  // HTRI15 in core; E2 shifted to the coupling of j-1 and j.
  Reduced inCore(const std::vector<Real>& a, Int n) {
    Reduced r;
    r.data = testing::packLower(a, n);
    r.d.assign(n, 0.0);
    r.e2.assign(n, 0.0);
    HTRI15(r.d.data(), r.e2.data(), r.data.data(), 1, n, static_cast<Int>(r.data.size()), TOL, r.ierr);
    for (Int i = n - 1; i >= 1; --i) r.e2[i] = r.e2[i - 1];
    r.e2[0] = 0.0;
    return r;
  }
  Reduced outOfCore(const std::vector<Real>& a, Int n, Int maxq, Int maxc) {
    Reduced r;
    const auto packed = testing::packLower(a, n);
    const Int adr = testing::storeWords(1, packed);
    std::vector<Real> w(static_cast<std::size_t>(3 * n + std::max(maxq, 2 * n + maxc)));
    r.d.assign(n, 0.0);
    Int ipt = adr;
    HTRI25(w.data(), w.data() + 2 * n, w.data() + 2 * n, w.data() + 3 * n, w.data() + 4 * n,
           w.data() + 5 * n, w.data(), n, maxq, maxc, 1, ipt, TOL, r.ierr);
    EXPECT_EQ(ipt, adr);
    r.d.assign(w.begin(), w.begin() + n);
    r.e2.assign(w.begin() + 2 * n, w.begin() + 3 * n);
    r.data = testing::loadWords(1, adr, static_cast<Int>(packed.size()));
    return r;
  }
};

TEST_F(HouseholderTridiagonalisation, InCoreMatchesLapack) {
  for (Int n : {Int{3}, Int{20}, Int{50}}) {
    SCOPED_TRACE(n);
    const auto a = testing::randomSymmetricMatrix(n, 17);
    const Reduced r = inCore(a, n);
    ASSERT_EQ(r.ierr, 0);
    std::vector<Real> d, e;
    testing::lapackTridiagonal(a, n, d, e);
    for (Int i = 0; i < n; ++i) EXPECT_NEAR(r.d[i], d[i], 1e-13 * n) << i;
    for (Int i = 1; i < n; ++i)
      EXPECT_NEAR(std::sqrt(std::abs(r.e2[i])), std::abs(e[i - 1]), 1e-13 * n) << i;
  }
}

// Every MAXQ from 3N (nearly all columns on file) to the whole triangle and MAXC down to N + 1
// (batches of one column) gives the in-core result: values and the reflections on file.
TEST_F(HouseholderTridiagonalisation, OutOfCoreEqualsInCore) {
  for (Int n : {Int{50}, Int{101}}) {
    const auto a = testing::randomSymmetricMatrix(n, 23);
    const Reduced ref = inCore(a, n);
    const Int whole = n * (n + 1) / 2;
    const struct {
      Int maxq, maxc;
    } cases[] = {{3 * n, n + 1}, {3 * n, 7 * n}, {whole / 3, 2 * n}, {whole - 1, n + 1}, {whole, n}};
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::Message() << "n " << n << " maxq " << c.maxq << " maxc " << c.maxc);
      const Reduced r = outOfCore(a, n, c.maxq, c.maxc);
      ASSERT_EQ(r.ierr, 0);
      for (Int i = 0; i < n; ++i) {
        EXPECT_NEAR(r.d[i], ref.d[i], 1e-13) << i;
        EXPECT_NEAR(r.e2[i], ref.e2[i], 1e-13) << i;
      }
      // The reflections: the slot and u of columns 1..N-2.
      for (Int j = 1; j <= n - 2; ++j) {
        const Int off = (j - 1) * n - (j - 1) * (j - 2) / 2;
        for (Int i = 0; i <= n - j; ++i)
          EXPECT_NEAR(r.data[off + i], ref.data[off + i], 1e-13) << j << " " << i;
      }
    }
  }
}

// Already tridiagonal: no reflection, the slots become 0 and the couplings stay; orders 1 and 2.
TEST_F(HouseholderTridiagonalisation, TridiagonalAndSmallOrders) {
  const Int n = 6;
  std::vector<Real> a(n * n, 0.0);
  for (Int i = 0; i < n; ++i) {
    a[i + i * n] = 1.0 + i;
    if (i + 1 < n) a[i + 1 + i * n] = a[i + (i + 1) * n] = (i % 2 == 0 ? -0.5 : 0.25);
  }
  const Reduced r = outOfCore(a, n, 3 * n, n);
  ASSERT_EQ(r.ierr, 0);
  for (Int j = 1; j <= n; ++j) {
    EXPECT_EQ(r.d[j - 1], 1.0 + (j - 1));
    if (j > 1) {
      const Real off = a[j - 1 + (j - 2) * n];
      EXPECT_EQ(r.e2[j - 1], off * std::abs(off));
    }
    if (j <= n - 2) { EXPECT_EQ(r.data[(j - 1) * n - (j - 1) * (j - 2) / 2], 0.0); }
  }
  const Reduced one = inCore({4.0}, 1);
  EXPECT_EQ(one.ierr, 2);
  EXPECT_EQ(one.d, (std::vector<Real>{4.0}));
  const Reduced two = outOfCore({1.0, -3.0, -3.0, 2.0}, 2, 6, 2);
  EXPECT_EQ(two.ierr, 0);
  EXPECT_EQ(two.d, (std::vector<Real>{1.0, 2.0}));
  EXPECT_EQ(two.e2[1], -9.0);
}

// HEIG25 refuses a bad block before reducing anything, and solves an order-1 problem.
TEST_F(HouseholderTridiagonalisation, HeigChecksAndOrderOne) {
  const Int n = 4;
  const Int adr = testing::storeWords(1, testing::packLower(testing::randomSymmetricMatrix(n, 3), n));
  auto block = [&](Int order, Int address) {
    EigenParameters p;
    p.jpar(15) = p.jpar(18) = p.jpar(21) = kMdiArray;
    p.jpar(16) = writeHmdi(kMdiArray, kPackageSymmetric, 1, address, order, -1);
    p.jpar(17) = 1;
    p.jpar(20) = p.jpar(23) = 2;
    p.jpar(24) = order;
    p.jpar(30) = 0;
    p.cnst(1) = DMCH00(4);
    p.cnst(2) = DMCH00(1);
    return p;
  };
  const struct {
    const char* name;
    void (*spoil)(EigenParameters&);
    Int maxShort;
  } cases[] = {
      {"window empty", [](EigenParameters& p) { p.jpar(24) = 0, p.cnst(3) = 2.0, p.cnst(4) = 1.0; }, 0},
      {"CONST(1) zero", [](EigenParameters& p) { p.cnst(1) = 0.0; }, 0},
      {"MAX 11N - 1", [](EigenParameters&) {}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EigenParameters p = block(n, adr);
    c.spoil(p);
    std::vector<Real> w(11 * n);
    Int ierr = 0;
    HEIG25(p.JPAR.data(), p.CONST.data(), w.data(), 11 * n - c.maxShort, w.data(), n, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(p.jpar(19), 0);  // nothing reduced or stored
  }
  EigenParameters p = block(1, testing::storeWords(1, {7.5}));
  std::vector<Real> w(11);
  Int ierr = 0;
  HEIG25(p.JPAR.data(), p.CONST.data(), w.data(), 11, w.data(), 5, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(p.jpar(26), 1);
  Hmdi values;
  ASSERT_TRUE(readHmdi(kMdiArray, p.jpar(34), values));
  EXPECT_EQ(testing::loadWords(values.file(), values.address(), 1)[0], 7.5);
}

}  // namespace
}  // namespace pelmox
