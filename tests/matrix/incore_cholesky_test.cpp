// Tests of the in-core Cholesky kernels: factors against LAPACK's dpotrf and closed forms, the
// reciprocal condition estimate against exact values (2 x 2 closed form, the true 1-norm
// condition of the equilibrated matrix from its LAPACK inverse), the failure reports, and the
// substitutions against dpotrs with single and several right-hand sides.
#include "matrix/incore_cholesky.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "iw_print_capture.hpp"

namespace pelmox {
namespace {

using testing::Dense;
using testing::IwCaptureFixture;

// Runs CHOL12 and SUBS12 on small matrices and checks the words they leave, their flags and the
// lines they print. CHOL12 factors a matrix in place. Its RCOND argument carries the threshold in
// and, on success, the estimate out, so tests that call it again after a success set RCOND afresh.
// SUBS12 then takes that factored matrix and overwrites the right-hand sides with the solution.
// Printed lines are read back through iwText(), which keeps growing within a test, so checks after
// several calls pick their lines by position.
class IncoreCholeskyTest : public IwCaptureFixture {};

// The stored factor of CHOL12 as a plain lower triangle L (true diagonal, zeros above).
Dense factorAsLower(const Dense& f) {
  Dense l(f.rows, f.cols);
  for (int j = 1; j <= f.cols; ++j) {
    // CHOL12 stores the reciprocal of each diagonal entry, for example 0.5 for L(1,1) = 2, so it
    // is inverted to compare with dpotrf. Entries above the diagonal are not copied, because
    // CHOL12 leaves other values there.
    l(j, j) = 1.0 / f(j, j);
    for (int i = j + 1; i <= f.rows; ++i) l(i, j) = f(i, j);
  }
  return l;
}

// The exact reciprocal 1-norm condition number of D^-1/2 A D^-1/2 (D the diagonal of A), from
// its LAPACK inverse.
double exactEquilibratedRcond(const Dense& a) {
  const int n = a.rows;
  Dense e(n, n);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) e(i, j) = a(i, j) / std::sqrt(a(i, i) * a(j, j));
  // The 1-norm is the largest column sum of absolute values.
  auto norm1 = [n](const Dense& m) {
    double best = 0;
    for (int j = 1; j <= n; ++j) {
      double s = 0;
      for (int i = 1; i <= n; ++i) s += std::fabs(m(i, j));
      best = std::max(best, s);
    }
    return best;
  };
  Dense inv = e;
  int nn = n, info = 0;
  dpotrf_("L", &nn, inv.data(), &nn, &info, 1);
  dpotri_("L", &nn, inv.data(), &nn, &info, 1);
  // With "L" LAPACK fills just the lower triangle, so the upper one still holds entries of e.
  // Without this mirror the column sums would mix the inverse with the matrix.
  for (int j = 1; j <= n; ++j)
    for (int i = 1; i < j; ++i) inv(i, j) = inv(j, i);
  return 1.0 / (norm1(e) * norm1(inv));
}

TEST_F(IncoreCholeskyTest, TwoByTwoGivesClosedFormFactorAndCondition) {
  // [[4,2],[2,3]] = L Lt with L = [[2,0],[1,sqrt 2]]; equilibrated [[1,c],[c,1]], c = 1/sqrt 3,
  // whose 1-norm reciprocal condition is (1 - c) / (1 + c) = 0.267949...
  Dense a(2, 2);
  a(1, 1) = 4;
  a(2, 1) = 2;
  a(1, 2) = 2;
  a(2, 2) = 3;
  Real rcond = 1e-10;
  // A nonzero start value shows that success really writes 0 to the flag.
  Int ierr = 99;
  CHOL12(a.data(), 2, rcond, ierr);
  EXPECT_EQ(ierr, 0);
  const double c = 1.0 / std::sqrt(3.0);
  // The norm of [[1,c],[c,1]] is 1 + c and that of its inverse is (1 + c) / (1 - c^2) = 1 / (1 -
  // c); the reciprocal of their product is this quotient.
  EXPECT_NEAR(rcond, (1 - c) / (1 + c), 1e-14);
  EXPECT_NEAR(a(1, 1), 0.5, 1e-15) << "reciprocal of L(1,1) = 2";
  EXPECT_NEAR(a(2, 1), 1.0, 1e-15);
  EXPECT_NEAR(a(2, 2), 1.0 / std::sqrt(2.0), 1e-15);
  EXPECT_NEAR(a(1, 2), std::sqrt(3.0), 1e-15) << "sqrt(a22) kept above the diagonal";
  EXPECT_TRUE(iwText().empty()) << "a successful call without trace prints nothing";
}

TEST_F(IncoreCholeskyTest, TridiagonalFactorIsTheClosedForm) {
  // (-1, 2, -1) of order 100: L(k,k) = sqrt((k+1)/k), L(k+1,k) = -sqrt(k/(k+1)).
  const int n = 100;
  // Threshold 0 switches the estimate off, so the factor is checked both with and without it.
  for (Real threshold : {0.0, 1e-8}) {
    Dense a = testing::tridiagonal(n);
    Real rcond = threshold;
    Int ierr = 0;
    CHOL12(a.data(), n, rcond, ierr);
    ASSERT_EQ(ierr, 0) << "threshold " << threshold;
    for (int k = 1; k <= n; ++k) {
      // The stored diagonal is the reciprocal of L(k,k): for k = 1, L is sqrt 2 and the stored
      // value sqrt(1/2) = 0.7071.
      EXPECT_NEAR(a(k, k), std::sqrt(double(k) / (k + 1)), 1e-14) << "k " << k;
      if (k < n) {
        // Same size as the stored diagonal, since the entry is -1 times the reciprocal of L(k,k).
        EXPECT_NEAR(a(k + 1, k), -std::sqrt(double(k) / (k + 1)), 1e-14) << "k " << k;
      }
      // Elimination creates no fill outside the band, so these entries must be exact zeros,
      // without a tolerance.
      for (int i = k + 2; i <= n; ++i) ASSERT_EQ(a(i, k), 0.0) << i << "," << k;
    }
  }
}

TEST_F(IncoreCholeskyTest, FactorMatchesDpotrfAndEstimateBoundsTheTrueCondition) {
  struct Case {
    int n;
    unsigned seed;
    double shift;
  };
  // The orders run from 1 to 300, the largest that is accepted: 301 is refused in
  // OrderOutOfRangeIsRefused.
  for (Case c : {Case{1, 1, 1.0}, Case{3, 2, 0.1}, Case{5, 3, 1.0}, Case{42, 4, 0.01},
                 Case{97, 5, 0.5}, Case{300, 6, 0.05}}) {
    const Dense a0 = testing::randomSpd(c.n, c.seed, c.shift);
    for (Real threshold : {0.0, 1e-14}) {
      Dense a = a0;
      Real rcond = threshold;
      Int ierr = 0;
      CHOL12(a.data(), c.n, rcond, ierr);
      ASSERT_EQ(ierr, 0) << "n " << c.n;
      const Dense ref = testing::lapackCholesky(a0);
      const Dense got = factorAsLower(a);
      EXPECT_LT(testing::maxDiff(got.v, ref.v), 1e-12 * testing::maxAbs(ref.v))
          << "n " << c.n << " threshold " << threshold;
      if (threshold == 0.0) {
        EXPECT_EQ(rcond, 0.0) << "no estimate without a threshold, n " << c.n;
      } else {
        const double exact = exactEquilibratedRcond(a0);
        // An estimate above the exact value means the product of the norms was underestimated. The
        // check allows this up to a factor of 10, while the lower bound leaves room for rounding
        // alone.
        EXPECT_GE(rcond, exact * (1 - 1e-10)) << "the estimate never lies below, n " << c.n;
        EXPECT_LE(rcond, exact * 10) << "n " << c.n;
      }
    }
  }
}

TEST_F(IncoreCholeskyTest, EquilibrationMakesScaledDiagonalPerfectlyConditioned) {
  // diag(1e-6, 1e6) is a unit matrix after equilibration: reciprocal condition exactly 1.
  Dense a(2, 2);
  a(1, 1) = 1e-6;
  a(2, 2) = 1e6;
  // Without equilibration the ratio of the entries, 1e-12, would fall far below this threshold, so
  // a flag of 0 already shows that the scaling took place.
  Real rcond = 0.5;
  Int ierr = 0;
  CHOL12(a.data(), 2, rcond, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_DOUBLE_EQ(rcond, 1.0);
  // The reciprocals of sqrt(1e-6) = 1e-3 and sqrt(1e6) = 1e3. The tolerances follow the size of
  // each value.
  EXPECT_NEAR(a(1, 1), 1e3, 1e-9);
  EXPECT_NEAR(a(2, 2), 1e-3, 1e-18);

  Dense one(1, 1);
  one(1, 1) = 4;
  // The first call replaced the threshold by its estimate, so it is set again, here just below the
  // exact result 1.
  rcond = 0.999;
  CHOL12(one.data(), 1, rcond, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(rcond, 1.0) << "order 1";
  EXPECT_EQ(one(1, 1), 0.5);
}

TEST_F(IncoreCholeskyTest, MinorNotPositiveDefiniteIsReportedWithItsOrder) {
  struct Case {
    const char* name;
    Dense a;
    Real threshold;
    // Minus the order of the first leading minor that fails.
    Int expected;
  };
  Dense diagNegative = testing::randomSpd(5, 7);
  diagNegative(3, 3) = -1.0;  // a diagonal entry <= 0 at position 3
  Dense minor2(2, 2);         // [[1,2],[2,1]]: the minor of order 2 is indefinite
  // The second pivot is 1 - 2 * 2 = -3.
  minor2(1, 1) = minor2(2, 2) = 1;
  minor2(1, 2) = minor2(2, 1) = 2;
  // The second pivot is exactly 1 - 1 * 1 = 0, which shows that zero is rejected like a negative
  // pivot.
  Dense ones3(3, 3);  // all ones: semidefinite, second pivot 0
  for (auto& x : ones3.v) x = 1;
  std::vector<Case> cases = {{"diagonal entry -1 at 3", diagNegative, 1e-10, -3},
                             {"diagonal entry -1 at 3, no estimate", diagNegative, 0.0, -3},
                             {"indefinite minor 2", minor2, 1e-10, -2},
                             {"ones order 3", ones3, 1e-10, -2}};
  for (auto& c : cases) {
    Real rcond = c.threshold;
    Int ierr = 0;
    CHOL12(c.a.data(), c.a.rows, rcond, ierr);
    EXPECT_EQ(ierr, c.expected) << c.name;
    EXPECT_EQ(rcond, c.threshold) << c.name << ": RCOND untouched";
  }
  // Report of the first case, as written.
  char order[8];
  std::snprintf(order, sizeof order, "%4d", 3);
  // The lines of all four cases are collected here; the first five belong to the first case.
  const auto lines = iwText();
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], " *** ERROR RETURN FROM KELDAT ROUTINE CHOL12 ***");
  EXPECT_EQ(lines[1], "     ERROR FLAG IERR=   -3");
  EXPECT_EQ(lines[2], "     THE MATRIX A IS NOT POSITIVE DEFINITE.");
  EXPECT_EQ(lines[3], "     MORE PRECISELY, THE LEADING PRINCIPAL MINOR");
  EXPECT_EQ(lines[4], std::string("     OF ORDER ") + order + " IS NOT POSITIVE DEFINITE.");
}

TEST_F(IncoreCholeskyTest, OrderOutOfRangeIsRefused) {
  struct Case {
    Int ma;
    const char* line;
  };
  for (Case c :
       {Case{301, "     INPUT ERROR , MA =     301"}, Case{0, "     INPUT ERROR , MA =       0"},
        Case{-4, "     INPUT ERROR , MA =      -4"}}) {
    // One element suffices only because the order is refused before the matrix is read; order 301
    // would need 90601 values.
    std::vector<double> a(1, 1.0);
    Real rcond = 1e-8;
    Int ierr = 0;
    CHOL12(a.data(), c.ma, rcond, ierr);
    EXPECT_EQ(ierr, -1001) << c.ma;
    EXPECT_TRUE(iwHasLine(c.line)) << c.ma;
  }
  EXPECT_TRUE(iwHasLine("     ERROR FLAG IERR=-1001"));
}

TEST_F(IncoreCholeskyTest, IllConditionedMatrixPrintsEstimateAndNullVector) {
  // [[1,1],[1,1+1e-12]]: reciprocal condition about 2.5e-13, null vector (1,-1)/2.
  Dense a(2, 2);
  a(1, 1) = a(1, 2) = a(2, 1) = 1;
  // Equilibrated, c = 1/sqrt(1 + 1e-12) is about 1 - 5e-13, so (1 - c) / (1 + c) is about 2.5e-13,
  // below the threshold 1e-10.
  a(2, 2) = 1 + 1e-12;
  Real rcond = 1e-10;
  Int ierr = 0;
  CHOL12(a.data(), 2, rcond, ierr);
  EXPECT_EQ(ierr, -1003);
  EXPECT_EQ(rcond, 1e-10) << "the threshold stays";
  const auto lines = iwText();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[1], "     ERROR FLAG IERR=-1003");
  const std::string head = "     THE RECIPROCAL CONDITION NUMBER OF A IS";
  ASSERT_EQ(lines[2].substr(0, head.size()), head);
  EXPECT_EQ(lines[2].size(), head.size() + 14);
  const double printed = std::stod(lines[2].substr(head.size()));
  EXPECT_NEAR(printed, 2.5e-13, 0.01e-13);
  EXPECT_EQ(lines[3], "     AN APPROXIMATE ZERO-VECTOR OF A IS:");
  double z1 = 0, z2 = 0;
  ASSERT_EQ(std::sscanf(lines[4].c_str(), "%lf %lf", &z1, &z2), 2) << lines[4];
  // The sign of a null vector is arbitrary, so the size of one component and the sum of both are
  // tested.
  EXPECT_NEAR(std::fabs(z1), 0.5, 1e-3);
  EXPECT_NEAR(z1 + z2, 0.0, 1e-3);
  EXPECT_EQ(lines[4].size(), 1u + 12 + 2 + 12) << "1X,E12.3,2X per value";

  // Order 7 (ones + 1e-12 I): the vector is printed five values a line.
  Dense b(7, 7);
  for (auto& x : b.v) x = 1;
  for (int i = 1; i <= 7; ++i) b(i, i) += 1e-12;
  rcond = 1e-10;
  CHOL12(b.data(), 7, rcond, ierr);
  EXPECT_EQ(ierr, -1003);
  const auto all = iwText();
  ASSERT_GE(all.size(), 2u);
  std::vector<double> z;
  // Lines of the 2 x 2 call come first in the capture, so the vector is read from the last two.
  for (std::size_t k = all.size() - 2; k < all.size(); ++k) {
    double v[5];
    const int got =
        std::sscanf(all[k].c_str(), "%lf %lf %lf %lf %lf", v, v + 1, v + 2, v + 3, v + 4);
    // sscanf returns how many values it read, so the short second line adds only its own two.
    z.insert(z.end(), v, v + got);
  }
  ASSERT_EQ(z.size(), 7u) << "5 values, then 2";
  double sum = 0, norm = 0;
  for (double x : z) sum += x, norm += std::fabs(x);
  EXPECT_NEAR(norm, 1.0, 5e-3) << "unit 1-norm";
  // Every vector whose components sum to zero is a null vector of the matrix of ones, so no
  // particular vector can be expected.
  EXPECT_NEAR(sum, 0.0, 5e-3) << "ones * z = 0";
}

TEST_F(IncoreCholeskyTest, TraceLinesWithSwitch) {
  safe.IPSW01() = 1;
  Dense a = testing::randomSpd(3, 9);
  Real rcond = 1e-8;
  Int ierr = 0;
  CHOL12(a.data(), 3, rcond, ierr);
  // Comparing the whole list also proves that a successful traced call prints nothing else.
  EXPECT_EQ(iwText(), (std::vector<std::string>{" ENTERING KELDAT ROUTINE CHOL12 WITH MA =     3",
                                                " LEAVING KELDAT ROUTINE CHOL12"}));
}

TEST_F(IncoreCholeskyTest, SubstitutionMatchesDpotrs) {
  struct Case {
    int n, nb;
  };
  // One to three right-hand sides go through the vector kernels, four and more through dtrsm.
  for (Case c : {Case{1, 1}, Case{2, 3}, Case{7, 1}, Case{9, 2}, Case{42, 4}, Case{42, 42},
                 Case{100, 3}, Case{300, 17}}) {
    const Dense a0 = testing::randomSpd(c.n, 100 + c.n, 0.2);
    Dense f = a0;
    Real rcond = 1e-14;
    Int ierr = 0;
    CHOL12(f.data(), c.n, rcond, ierr);
    ASSERT_EQ(ierr, 0);
    Dense b = testing::randomDense(c.n, c.nb, 200 + c.nb);
    const Dense ref = testing::lapackSpdSolve(a0, b);
    const double scale = testing::maxAbs(ref.v);

    Dense both = b;
    // Code 0 does both halves in one call. The same factor f serves all calls for this case, so
    // SUBS12 must leave it unchanged.
    SUBS12(f.data(), both.data(), c.n, c.nb, 0, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_LT(testing::maxDiff(both.v, ref.v), 1e-11 * scale) << c.n << "x" << c.nb;

    // Codes 1 and 2 must both give the forward half and -1 and -2 both the backward half, in each
    // of the four pairings.
    for (Int forward : {1, 2}) {
      for (Int backward : {-1, -2}) {
        Dense halves = b;
        SUBS12(f.data(), halves.data(), c.n, c.nb, forward, ierr);
        // The forward half solves L y = b: check L y against b.
        const Dense l = testing::lapackCholesky(a0);
        double worst = 0;
        for (int j = 1; j <= c.nb; ++j)
          for (int i = 1; i <= c.n; ++i) {
            double s = 0;
            // L is lower triangular, so the sum stops at k = i. It uses dpotrf's factor, whose
            // diagonal is not inverted.
            for (int k = 1; k <= i; ++k) s += l(i, k) * halves(k, j);
            worst = std::max(worst, std::fabs(s - b(i, j)));
          }
        EXPECT_LT(worst, 1e-11 * std::max(1.0, testing::maxAbs(b.v))) << c.n << "x" << c.nb;
        // The backward half works in place on the forward result, so the order of the two calls
        // matters; together they must reach the solution of code 0.
        SUBS12(f.data(), halves.data(), c.n, c.nb, backward, ierr);
        EXPECT_LT(testing::maxDiff(halves.v, ref.v), 1e-11 * scale)
            << c.n << "x" << c.nb << " codes " << forward << "," << backward;
      }
    }
  }
}

TEST_F(IncoreCholeskyTest, SparseAndZeroRightHandSides) {
  const int n = 23;
  const Dense a0 = testing::randomSpd(n, 31);
  Dense f = a0;
  Real rcond = 1e-12;
  Int ierr = 0;
  CHOL12(f.data(), n, rcond, ierr);
  ASSERT_EQ(ierr, 0);
  // One right-hand side takes the vector kernels, five take dtrsm.
  for (int nb : {1, 5}) {
    Dense zero(n, nb);
    SUBS12(f.data(), zero.data(), n, nb, 0, ierr);
    EXPECT_EQ(testing::maxAbs(zero.v), 0.0) << "zeros stay zeros, " << nb;
    // A unit vector deep in the vector and one at the top: the zero groups are skipped.
    for (int pos : {1, 4, 9, 22, 23}) {
      Dense b(n, nb);
      // The forward solution is zero above row pos: position 1 leaves nothing to skip, position 23
      // leaves 22 leading zeros. The backward half then fills those rows.
      for (int j = 1; j <= nb; ++j) b(pos, j) = 1.0;
      const Dense ref = testing::lapackSpdSolve(a0, b);
      SUBS12(f.data(), b.data(), n, nb, 0, ierr);
      EXPECT_LT(testing::maxDiff(b.v, ref.v), 1e-12 * testing::maxAbs(ref.v)) << pos;
    }
  }
}

TEST_F(IncoreCholeskyTest, SubstitutionRefusesEmptyDimensions) {
  std::vector<double> a(1, 1.0), b(1, 1.0);
  Int ierr = 0;
  SUBS12(a.data(), b.data(), 0, 1, 0, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(b[0], 1.0);
  // The refusal prints the entering and leaving lines although this test sets no trace switch. The
  // entering text is repeated with one value each: MA = 0, NB = 1, IOP = 0.
  EXPECT_EQ(iwText(),
            (std::vector<std::string>{" *** ERROR RETURN FROM KELDAT ROUTINE SUBS12 ***",
                                      "     ERROR FLAG IERR =   -1",
                                      " ENTERING KELDAT ROUTINE SUBS12 WITH MA,NB,IOP=    0",
                                      " ENTERING KELDAT ROUTINE SUBS12 WITH MA,NB,IOP=    1",
                                      " ENTERING KELDAT ROUTINE SUBS12 WITH MA,NB,IOP=    0",
                                      " LEAVING KELDAT ROUTINE SUBS12"}));
  SUBS12(a.data(), b.data(), 1, 0, 0, ierr);
  EXPECT_EQ(ierr, -1);
}

}  // namespace
}  // namespace pelmox
