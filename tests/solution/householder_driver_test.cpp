// GENE25 on the spring chain K = tridiag(-1, 2, -1) of order 10, lambda_j = 4 sin²(j pi/22),
// posed with C unit, with a diagonal C (B = S K S, C = S²) and with a symmetric positive
// definite C (B = G'K G, C = G'G), all with the same spectrum; the vectors are checked for
// X'CX = I and the residual of B x = lambda C x. Then: the orders of JPAR(29), eigenvalues only,
// C factorised once, the restart from the stored reduction, and the refusals.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "eigen_test_support.hpp"
#include "matrix/householder_package_matrices.hpp"
#include "matrix/supermatrix_control.hpp"
#include "solution/eigen/eigen_parameters.hpp"
#include "solution/eigen/householder_driver.hpp"

namespace pelmox {
namespace {

using testing::kMaArray;
using testing::kMdiArray;

constexpr Int kN = 10;

Real chainValue(Int j) {
  const Real s = std::sin(j * std::numbers::pi / (2.0 * (kN + 1)));
  return 4.0 * s * s;
}

std::vector<Real> chainK() {
  std::vector<Real> k(kN * kN, 0.0);
  for (Int i = 0; i < kN; ++i) {
    k[i + i * kN] = 2.0;
    if (i + 1 < kN) k[i + 1 + i * kN] = k[i + (i + 1) * kN] = -1.0;
  }
  return k;
}

// A' X B for square matrices of order N (dense, by loops).
std::vector<Real> congruence(const std::vector<Real>& a, const std::vector<Real>& x, Int n) {
  std::vector<Real> xa(n * n, 0.0), r(n * n, 0.0);
  for (Int i = 0; i < n; ++i)
    for (Int j = 0; j < n; ++j)
      for (Int k = 0; k < n; ++k) xa[i + j * n] += x[i + k * n] * a[k + j * n];
  for (Int i = 0; i < n; ++i)
    for (Int j = 0; j < n; ++j)
      for (Int k = 0; k < n; ++k) r[i + j * n] += a[k + i * n] * xa[k + j * n];
  return r;
}

enum class CForm { Unit, Diagonal, Symmetric };

class HouseholderDriver : public testing::EigenSupermatrixFixture {
 protected:
  EigenParameters p;
  std::array<Int, 21> record{};
  std::vector<Real> bDense, cDense;

  // The block for NOM of the lowest pairs of the chain posed with C of FORM (partitions SUB).
  void prepare(CForm form, Int nom, Int sub = 4) {
    safe.MAXSUB() = sub;
    std::vector<Real> g(kN * kN, 0.0);
    if (form == CForm::Unit) {
      for (Int i = 0; i < kN; ++i) g[i + i * kN] = 1.0;
    } else if (form == CForm::Diagonal) {
      for (Int i = 0; i < kN; ++i) g[i + i * kN] = 0.5 + 0.3 * i;
    } else {
      const auto r = testing::randomValues(kN * kN, 41);
      for (Int i = 0; i < kN; ++i)
        for (Int j = i; j < kN; ++j) g[i + j * kN] = (i == j ? 2.0 : 0.0) + 0.5 * r[i + j * kN];
    }
    std::vector<Real> id(kN * kN, 0.0);
    for (Int i = 0; i < kN; ++i) id[i + i * kN] = 1.0;
    bDense = congruence(g, chainK(), kN);
    cDense = congruence(g, id, kN);
    p = EigenParameters{};
    p.jpar(2) = p.jpar(4) = p.jpar(7) = p.jpar(11) = p.jpar(15) = p.jpar(18) = p.jpar(21) = kMdiArray;
    p.jpar(9) = p.jpar(13) = p.jpar(22) = kMaArray;
    p.jpar(3) = store(4, kN, kN, sub, bDense);
    if (form == CForm::Unit) {
      p.jpar(5) = MCDE03(1, kN, kN, sub, sub, kMdiArray, kMaArray);
    } else if (form == CForm::Diagonal) {
      std::vector<Real> diag(kN);
      for (Int i = 0; i < kN; ++i) diag[i] = cDense[i + i * kN];
      p.jpar(5) = store(2, kN, 1, sub, diag);
    } else {
      p.jpar(5) = store(4, kN, kN, sub, cDense);
    }
    p.jpar(6) = 1;
    p.jpar(10) = 3;
    p.jpar(14) = 4;
    p.jpar(17) = p.jpar(20) = p.jpar(23) = 2;
    p.jpar(24) = nom;
    p.jpar(29) = 1;
    p.cnst(1) = DMCH00(4);
    p.cnst(2) = DMCH00(1);
    p.cnst(5) = 50.0 * DMCH00(4);
  }
  Int run() {
    record.fill(0);
    GENE25(p.JPAR.data(), p.CONST.data(), record.data());
    return record[0];
  }
  std::vector<Real> values() { return dense(p.jpar(12), p.jpar(26), 1); }
  // X'CX = I and B x = lambda C x for every pair stored.
  void checkVectors() {
    const Int m = p.jpar(26);
    const auto x = dense(p.jpar(8), kN, m);
    const auto lambda = values();
    for (Int a = 0; a < m; ++a) {
      for (Int b = 0; b < m; ++b) {
        Real xcx = 0.0;
        for (Int i = 0; i < kN; ++i)
          for (Int j = 0; j < kN; ++j) xcx += x[i + a * kN] * cDense[i + j * kN] * x[j + b * kN];
        EXPECT_NEAR(xcx, a == b ? 1.0 : 0.0, 1e-12) << a << " " << b;
      }
      for (Int i = 0; i < kN; ++i) {
        Real r = 0.0;
        for (Int j = 0; j < kN; ++j) r += (bDense[i + j * kN] - lambda[a] * cDense[i + j * kN]) * x[j + a * kN];
        EXPECT_NEAR(r, 0.0, 1e-12) << a;
      }
    }
  }
};

TEST_F(HouseholderDriver, ChainInEveryFormOfC) {
  const struct {
    const char* name;
    CForm form;
    Int sub;
  } cases[] = {{"unit", CForm::Unit, 4}, {"diagonal", CForm::Diagonal, 4}, {"symmetric", CForm::Symmetric, 4},
               {"symmetric, one partition", CForm::Symmetric, 42}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    prepare(c.form, 3, c.sub);
    ASSERT_EQ(run(), 0);
    ASSERT_EQ(p.jpar(26), 3);
    const auto lambda = values();
    for (Int j = 0; j < 3; ++j) EXPECT_NEAR(lambda[j], chainValue(j + 1), 1e-13) << j;
    checkVectors();
    EXPECT_EQ(std::abs(p.jpar(6)), c.form == CForm::Unit ? 1 : 2);
  }
}

// JPAR(29): 0 leaves the block order (one block: ascending), +1 ascending, -1 descending, the
// vectors following; JPAR(25) stores the eigenvalues alone. All ten pairs (MSKIP 1 counts from
// the top).
TEST_F(HouseholderDriver, OrdersAndValuesOnly) {
  for (Int order : {Int{0}, Int{1}, Int{-1}}) {
    SCOPED_TRACE(order);
    prepare(CForm::Symmetric, kN);
    p.jpar(29) = order;
    p.jpar(30) = 1;
    ASSERT_EQ(run(), 0);
    const auto lambda = values();
    ASSERT_EQ(lambda.size(), static_cast<std::size_t>(kN));
    for (Int j = 0; j < kN; ++j)
      EXPECT_NEAR(lambda[j], chainValue(order < 0 ? kN - j : j + 1), 1e-13) << j;
    checkVectors();
  }
  prepare(CForm::Diagonal, 4);
  p.jpar(25) = 1;
  p.jpar(29) = -1;
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(p.jpar(8), 0);
  const auto lambda = values();
  ASSERT_EQ(lambda.size(), 4u);
  for (Int j = 0; j < 4; ++j) EXPECT_NEAR(lambda[j], chainValue(4 - j), 1e-13);
}

// A second run with the factor left in C does not factorise it again; a restart gives the same
// pairs bit for bit from the stored reduction, even with B spoiled; a restart whose stored
// tridiagonal matrix has another order is refused.
TEST_F(HouseholderDriver, FactorOnceAndRestart) {
  prepare(CForm::Symmetric, 3);
  ASSERT_EQ(run(), 0);
  const auto first = values();
  const auto firstX = dense(p.jpar(8), kN, 3);
  ASSERT_EQ(p.jpar(6), 2);
  p.jpar(3) = store(4, kN, kN, 4, bDense);
  p.jpar(30) = 0;  // the run handed back the index of the first eigenvalue there
  ASSERT_EQ(run(), 0);
  for (Int j = 0; j < 3; ++j) EXPECT_NEAR(values()[j], first[j], 1e-14);
  // Restart: B's values no longer matter.
  const auto saved = p;
  p.jpar(3) = store(4, kN, kN, 4, std::vector<Real>(kN * kN, 7.0));
  p.jpar(1) = 1;
  p.jpar(30) = 0;
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(values(), first);
  EXPECT_EQ(dense(p.jpar(8), kN, 3), firstX);
  p = saved;
  p.jpar(1) = 1;
  p.jpar(19) = writeHmdi(kMdiArray, kPackageTridiagonal, 2, 1, kN - 1, 0);
  EXPECT_EQ(run(), -2);
}

TEST_F(HouseholderDriver, RefusesUnusableC) {
  prepare(CForm::Diagonal, 3);
  {
    std::vector<Real> diag(kN, 1.0);
    diag[5] = 0.0;
    p.jpar(5) = store(2, kN, 1, 4, diag);
  }
  EXPECT_EQ(run(), -10);
  prepare(CForm::Symmetric, 3);
  auto c = cDense;
  c[3 + 3 * kN] = -5.0;
  p.jpar(5) = store(4, kN, kN, 4, c);
  EXPECT_LT(run(), -1000);
  EXPECT_TRUE(iwHasLine(" *** ERROR RETURN FROM GENE25 ***"));
}


// SORT25 orders L descending and carries the columns of X along (a cycle of three and a fixed
// point); values already in order are left as they are, and a count MM keeps that many pairs.
TEST_F(HouseholderDriver, SortCarriesTheColumnsAlong) {
  auto package = [&](Int type, Int rows, Int cols, const std::vector<Real>& data) {
    Int file = 2;
    const Int adr = IAMD03(file, static_cast<Int>(data.size()));
    Int at = adr;
    MAWT02(file, at, static_cast<Int>(data.size()), data.data());
    return writeHmdi(kMdiArray, type, file, adr, rows, cols);
  };
  auto words = [&](Int ip) {
    Hmdi h;
    EXPECT_TRUE(readHmdi(kMdiArray, ip, h));
    std::vector<Real> v(static_cast<std::size_t>(h.dataWords()));
    Int at = h.address();
    MARD02(h.file(), at, h.dataWords(), v.data());
    return v;
  };
  const Int ipl = package(kPackageVector, 4, 0, {2.0, 4.0, 3.0, 1.0});
  const Int ipx = package(kPackageRectangular, 2, 4, {20, 21, 40, 41, 30, 31, 10, 11});
  std::vector<Real> a(16);
  std::vector<Int> ia(4);
  Int mm = 0, ierr = 0;
  SORT25(kMdiArray, ipx, kMdiArray, ipl, a.data(), 16, ia.data(), 4, mm, -2, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(mm, 4);
  EXPECT_EQ(words(ipl), (std::vector<Real>{4, 3, 2, 1}));
  EXPECT_EQ(words(ipx), (std::vector<Real>{40, 41, 30, 31, 20, 21, 10, 11}));
  SORT25(kMdiArray, ipx, kMdiArray, ipl, a.data(), 16, ia.data(), 4, mm, -2, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(words(ipx), (std::vector<Real>{40, 41, 30, 31, 20, 21, 10, 11}));
  mm = 2;
  SORT25(kMdiArray, ipx, kMdiArray, ipl, a.data(), 16, ia.data(), 4, mm, 2, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(mm, 2);
  EXPECT_EQ(words(ipl), (std::vector<Real>{1, 2}));
  EXPECT_EQ(words(ipx), (std::vector<Real>{10, 11, 20, 21}));
}

}  // namespace
}  // namespace pelmox
