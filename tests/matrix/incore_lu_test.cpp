// Tests of the small dense solutions and inverses: SOLV12 against dgesv, INVM12 against dgetri,
// SINV12 against dpotri and the closed-form inverse of the tridiagonal (-1, 2, -1) matrix, the
// pivoting, the tolerance test and the error reports.
#include "matrix/incore_lu.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <string>
#include <vector>

#include "common/real_bits.hpp"
#include "iw_print_capture.hpp"
#include "matrix/incore_cholesky.hpp"
#include "platform/units.hpp"

namespace pelmox {
namespace {

using testing::Dense;
using testing::IwCaptureFixture;

class IncoreLuTest : public IwCaptureFixture {};

Dense lapackSolve(Dense a, Dense b) {
  int n = a.rows, nrhs = b.cols, info = 0;
  std::vector<int> ipiv(n);
  dgesv_(&n, &nrhs, a.data(), &n, ipiv.data(), b.data(), &n, &info);
  EXPECT_EQ(info, 0);
  return b;
}

Dense lapackInverse(Dense a) {
  int n = a.rows, info = 0, lwork = 64 * n;
  std::vector<int> ipiv(n);
  std::vector<double> work(lwork);
  dgetrf_(&n, &n, a.data(), &n, ipiv.data(), &info);
  dgetri_(&n, a.data(), &n, ipiv.data(), work.data(), &lwork, &info);
  EXPECT_EQ(info, 0);
  return a;
}

Dense lapackSpdInverse(Dense a) {
  int n = a.rows, info = 0;
  dpotrf_("L", &n, a.data(), &n, &info, 1);
  dpotri_("L", &n, a.data(), &n, &info, 1);
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i < j; ++i) a(i, j) = a(j, i);
  return a;
}

TEST_F(IncoreLuTest, SolutionMatchesDgesv) {
  struct Case {
    int n, nb;
  };
  for (Case c : {Case{1, 1}, Case{1, 4}, Case{2, 1}, Case{3, 3}, Case{7, 2}, Case{50, 10},
                 Case{100, 1}, Case{100, 100}}) {
    const Dense a0 = testing::randomDense(c.n, c.n, 10 + c.n);
    const Dense b0 = testing::randomDense(c.n, c.nb, 20 + c.nb);
    const Dense ref = lapackSolve(a0, b0);
    Dense a = a0, b = b0;
    Int ierr = 5;
    SOLV12(a.data(), b.data(), c.n, c.nb, 1e-12, ierr);
    ASSERT_EQ(ierr, 0) << c.n << "x" << c.nb;
    EXPECT_LT(testing::maxDiff(b.v, ref.v), 1e-10 * testing::maxAbs(ref.v)) << c.n << "x" << c.nb;
  }
}

TEST_F(IncoreLuTest, InverseMatchesDgetri) {
  for (int n : {1, 2, 3, 5, 16, 63, 100}) {
    const Dense a0 = testing::randomDense(n, n, 40 + n);
    const Dense ref = lapackInverse(a0);
    Dense a = a0, inv(n, n);
    Int ierr = 5;
    INVM12(a.data(), inv.data(), n, 1e-12, ierr);
    ASSERT_EQ(ierr, 0) << n;
    EXPECT_LT(testing::maxDiff(inv.v, ref.v), 1e-10 * testing::maxAbs(ref.v)) << n;
  }
}

TEST_F(IncoreLuTest, SymmetricInverseMatchesDpotriAndTheTridiagonalClosedForm) {
  for (int n : {1, 2, 6, 42, 120, 300}) {
    for (Real eps : {0.0, 1e-14}) {
      const Dense a0 = testing::randomSpd(n, 60 + n, 0.3);
      const Dense ref = lapackSpdInverse(a0);
      Dense a = a0;
      Int ierr = 17;
      SINV12(a.data(), n, eps, ierr);
      EXPECT_EQ(ierr, 17) << "left as the caller set it, n " << n;
      EXPECT_LT(testing::maxDiff(a.v, ref.v), 1e-10 * testing::maxAbs(ref.v)) << n;
    }
  }
  // (-1, 2, -1) of order n: inverse min(i,j) (n + 1 - max(i,j)) / (n + 1).
  const int n = 100;
  Dense a = testing::tridiagonal(n);
  Int ierr = 0;
  SINV12(a.data(), n, 1e-10, ierr);
  EXPECT_EQ(ierr, 0);
  double worst = 0;
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) {
      const double exact = double(std::min(i, j)) * (n + 1 - std::max(i, j)) / (n + 1);
      worst = std::max(worst, std::fabs(a(i, j) - exact));
    }
  EXPECT_LT(worst, 1e-10);
}

TEST_F(IncoreLuTest, OrderOneCases) {
  // a11 = 4: SOLV12 divides by 4, INVM12 and SINV12 give 0.25.
  Dense a(1, 1), b(1, 3), inv(1, 1);
  a(1, 1) = 4;
  b(1, 1) = 8, b(1, 2) = -2, b(1, 3) = 1;
  Int ierr = 0;
  SOLV12(a.data(), b.data(), 1, 3, 0.0, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(b.v, (std::vector<double>{2, -0.5, 0.25}));
  a(1, 1) = 4;
  INVM12(a.data(), inv.data(), 1, 0.0, ierr);
  EXPECT_EQ(inv(1, 1), 0.25);
  a(1, 1) = 4;
  SINV12(a.data(), 1, 1e-8, ierr);
  EXPECT_EQ(a(1, 1), 0.25);
}

TEST_F(IncoreLuTest, PivotingInterchangesTheRows) {
  // [[0,1],[1,0]]: the first pivot comes from row 2; the inverse is the matrix itself.
  Dense a(2, 2), inv(2, 2);
  a(1, 2) = a(2, 1) = 1;
  const Dense a0 = a;
  Int ierr = 0;
  std::vector<Int> ipvt(2, 0);
  Dense f = a;
  TRIM12(f.data(), 2, 1e-12, ierr, ipvt.data());
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(ipvt, (std::vector<Int>{2, 2}));
  INVM12(a.data(), inv.data(), 2, 1e-12, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(inv.v, a0.v);

  // Scaled pivoting: row 1 has a larger first entry but a far larger norm, so row 2 pivots.
  Dense s(2, 2);
  s(1, 1) = 2, s(1, 2) = 1e6;
  s(2, 1) = 1, s(2, 2) = 1;
  TRIM12(s.data(), 2, 0.0, ierr, ipvt.data());
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(ipvt[0], 2) << "1/sqrt(1+1) beats 2/1e6";
}

TEST_F(IncoreLuTest, SingularAndToleranceCases) {
  struct Case {
    const char* name;
    std::vector<double> a;  // column-major
    int n;
    Real tol;
    Int expected;
  };
  const std::vector<Case> cases = {
      {"first column zero", {0, 0, 0, 1, 2, 3, 4, 5, 6}, 3, 0.0, -2},
      {"zero row", {1, 0, 2, 3, 0, 4, 5, 0, 6}, 3, 0.0, -2},
      {"order one zero", {0.0}, 1, 0.0, -2},
      {"rank one", {1, 2, 2, 4}, 2, 0.0, -2},
      {"cancellation below tolerance", {1, 1, 1, 1 + 1e-14}, 2, 1e-10, -2},
      {"cancellation accepted without tolerance", {1, 1, 1, 1 + 1e-14}, 2, 0.0, 0},
      {"dependent rows", {1, 2, 3, 2, 4, 5, 3, 6, 7}, 3, 1e-12, -2},
  };
  for (const auto& c : cases) {
    std::vector<double> a = c.a;
    Int ierr = 9;
    TRIM12(a.data(), c.n, c.tol, ierr);
    EXPECT_EQ(ierr, c.expected) << c.name;
    // SOLV12 and INVM12 pass the flag on and leave B and AINV untouched.
    a = c.a;
    std::vector<double> b(c.n, 7.0), inv(c.n * c.n, 7.0);
    SOLV12(a.data(), b.data(), c.n, 1, c.tol, ierr);
    EXPECT_EQ(ierr, c.expected) << c.name;
    if (c.expected < 0) {
      EXPECT_EQ(b, std::vector<double>(c.n, 7.0)) << c.name;
    }
    a = c.a;
    INVM12(a.data(), inv.data(), c.n, c.tol, ierr);
    EXPECT_EQ(ierr, c.expected) << c.name;
    if (c.expected < 0) {
      EXPECT_EQ(inv, std::vector<double>(c.n * c.n, 7.0)) << c.name;
    }
  }
}

TEST_F(IncoreLuTest, ErrorReportsAsWritten) {
  std::vector<double> a = {0, 0, 1, 1}, b(2, 1.0);
  Int ierr = 0;
  TRIM12(a.data(), 2, 0.0, ierr);
  EXPECT_EQ(iwText(), (std::vector<std::string>{" *** ERROR RETURN FROM TRIM12 ***",
                                                "     ERROR FLAG = -2"}));
  a = {0, 0, 1, 1};
  SOLV12(a.data(), b.data(), 2, 1, 0.0, ierr);
  EXPECT_EQ(ierr, -2);
  EXPECT_EQ(iwText().back(), " *** ERROR RETURN FROM SOLV12 ***");

  std::vector<double> big(101 * 101, 1.0), rhs(101 * 101, 1.0);
  SOLV12(big.data(), rhs.data(), 3, 101, 0.0, ierr);
  EXPECT_EQ(ierr, -1);
  auto lines = iwText();
  EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
            (std::vector<std::string>{" *** ERROR RETURN FROM SOLV12 ***", "     ERROR FLAG = -1",
                                      "     INPUT PARAMETER NB = 101"}));
  TRIM12(big.data(), 101, 0.0, ierr);
  EXPECT_EQ(ierr, -1);
  lines = iwText();
  EXPECT_EQ(lines.back(), "     INPUT PARAMETER MA = 101");
  INVM12(big.data(), rhs.data(), 0, 0.0, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(iwText().back(), " *** ERROR RETURN FROM INVM12 ***");

  // SINV12 passes CHOL12's flag on.
  std::vector<double> indefinite = {1, 2, 2, 1};
  ierr = 0;
  SINV12(indefinite.data(), 2, 1e-10, ierr);
  EXPECT_EQ(ierr, -2);
  EXPECT_EQ(iwText().back(), " *** ERROR RETURN FROM SINV12 ***");
}

TEST_F(IncoreLuTest, TraceLinesWithSwitch) {
  safe.IPSW01() = 1;
  std::vector<double> a = {2, 1, 1, 3}, b = {1, 2};
  Int ierr = 0;
  SOLV12(a.data(), b.data(), 2, 1, 0.0, ierr);
  EXPECT_EQ(iwText(),
            (std::vector<std::string>{" ENTERING SOLV12 :   MA =   2 ,   NB =   1",
                                      " ENTERING TRIM12 :   MA =   2", " LEAVING SOLV12"}));
}

TEST_F(IncoreLuTest, QuietSymmetricInverseGivesSinv12sWordsAndFlagsWithoutALine) {
  // Truth is SINV12 itself (checked above against dpotri and a closed form): the quiet form
  // used on helper threads must leave the same words and flag, and write nothing where SINV12
  // writes its error block. Cases: well-conditioned SPD matrices with and without the
  // condition test, an indefinite one (leading minor 2), a near-singular one rejected by the
  // condition estimate (-1003), and an order above CHOL12's limit (-1001).
  Dense nearSingular(3, 3);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) nearSingular(i, j) = 1.0 + (i == j ? 1e-13 : 0.0);
  Dense indefinite(2, 2);
  indefinite.v = {1, 2, 2, 1};
  struct Case {
    const char* name;
    Dense a;
    Real eps;
    Int flag;
  } cases[] = {
      {"SPD 9, no condition test", testing::randomSpd(9, 91, 0.3), 0.0, 0},
      {"SPD 9", testing::randomSpd(9, 92, 0.3), 1e-14, 0},
      {"SPD 42", testing::randomSpd(42, 93, 0.3), 1e-10, 0},
      {"indefinite", indefinite, 1e-10, -2},
      {"near singular", nearSingular, 1e-8, -1003},
      {"order 301", testing::randomSpd(301, 94, 0.3), 1e-10, -1001},
  };
  for (auto& c : cases) {
    Dense loud = c.a, quiet = c.a;
    Int ierr = 0;
    SINV12(loud.data(), c.a.rows, c.eps, ierr);
    EXPECT_EQ(ierr, c.flag) << c.name;
    const auto linesBefore = iwText().size();
    EXPECT_EQ(symmetricInverseQuietly(quiet.data(), c.a.rows, c.eps), c.flag) << c.name;
    EXPECT_EQ(iwText().size(), linesBefore) << c.name << ": a line written";
    EXPECT_EQ(testing::bitsOf(quiet.v), testing::bitsOf(loud.v)) << c.name;
  }
}

// SINV12 and CHOL12 without their lines give the same words and flags on a table of matrices:
// positive definite (the tridiagonal (-1, 2, -1) and a dense one), indefinite, nearly singular
// (below the threshold), and with threshold 0; orders 0 and 301 are refused as by CHOL12. The
// quiet forms write nothing, even under the trace switch; SINV12's words are the truth (its
// inverse is checked against dpotri above).
TEST_F(IncoreLuTest, QuietInverseGivesSinv12sWordsAndFlagsWithoutALine) {
  auto tridiagonal = [](int n) {
    std::vector<double> a(static_cast<std::size_t>(n * n), 0.0);
    for (int i = 0; i < n; ++i) {
      a[static_cast<std::size_t>(i + n * i)] = 2.0;
      if (i > 0) a[static_cast<std::size_t>(i + n * (i - 1))] = a[static_cast<std::size_t>(i - 1 + n * i)] = -1.0;
    }
    return a;
  };
  std::vector<double> dense(81);
  for (int c = 0; c < 9; ++c)
    for (int r = 0; r < 9; ++r) dense[static_cast<std::size_t>(r + 9 * c)] = (r == c ? 20.0 : 0.0) + 1.0 / (1 + r + c);
  const struct {
    const char* what;
    std::vector<double> a;
    Int n;
    Real eps;
    Int flag;  // SINV12's
  } cases[] = {
      {"tridiagonal", tridiagonal(9), 9, 1e-12, 0},
      {"dense", dense, 9, 1e-12, 0},
      {"threshold 0", dense, 9, 0.0, 0},
      {"indefinite", {1, 2, 2, 1}, 2, 1e-10, -2},
      {"nearly singular", {1, 1, 1, 1 + 1e-13}, 2, 1e-8, -1003},
  };
  for (int trace : {0, 1}) {
    safe.IPSW01() = trace;
    for (const auto& c : cases) {
      std::vector<double> plain = c.a, quiet = c.a;
      Int ierr = 0;
      SINV12(plain.data(), static_cast<Int4>(c.n), c.eps, ierr);
      EXPECT_EQ(ierr, c.flag) << c.what;
      const bool ok = [&] {
        UnitWritesHeld held;
        const bool r = symmetricInverseQuietly(quiet.data(), c.n, c.eps) == 0;
        EXPECT_EQ(held.held(), 0) << c.what;
        return r;
      }();
      EXPECT_EQ(ok, ierr == 0) << c.what;
      if (ok) {
        EXPECT_EQ(quiet, plain) << c.what;
      }
      std::vector<double> chol = c.a, cq = c.a;
      Real rcond = c.eps, rq = c.eps;
      CHOL12(chol.data(), c.n, rcond, ierr);
      std::array<Real, 300> z{};
      Real estimate = 0.0;
      EXPECT_EQ(choleskyQuietly(cq.data(), c.n, rq, z.data(), estimate), ierr) << c.what;
      EXPECT_EQ(rq, rcond) << c.what;
      if (ierr == 0) {
        EXPECT_EQ(cq, chol) << c.what;
      }
    }
  }
  safe.IPSW01() = 0;
  std::vector<double> none(1, 1.0);
  Real r = 1e-8, estimate = 0.0;
  std::array<Real, 300> z{};
  EXPECT_EQ(choleskyQuietly(none.data(), 0, r, z.data(), estimate), -1001);
  EXPECT_EQ(choleskyQuietly(none.data(), 301, r, z.data(), estimate), -1001);
  EXPECT_NE(symmetricInverseQuietly(none.data(), 0, 1e-8), 0);
}

}  // namespace
}  // namespace pelmox
