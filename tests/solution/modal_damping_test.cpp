// Modal transformations and modal damping on supermatrices of a run-like data handling system:
// MTRA26 and MCON26 against dense products of the same matrices (dgemm), CDAM82 against hand
// values of the damping rules, MDAM80 from stored MDAF, MDAP and MDAS cards and a physical
// damping matrix against the sum of the diagonals.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "datahandling/allocation_accounts.hpp"
#include "datahandling/control_data.hpp"
#include "datahandling/matrix_data_transfers.hpp"
#include "loads/loads_fixture.hpp"
#include "matrix/matrix_test_support.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_projection.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "solution/dynamic/modal_damping.hpp"
#include "solution/dynamic/modal_transforms.hpp"

namespace pelmox::testing {
namespace {

// The run-like system with superelement 1 and MAXSUB 5, so that 12 rows make three partitions.
class ModalFixture : public LoadsTest {
 protected:
  void SetUp() override {
    LoadsTest::SetUp();
    // A fatal assertion inside the base SetUp returns from that function alone, so without this
    // test the superelement would be built on a half-prepared system.
    if (HasFatalFailure()) return;
    makeSuperelement({6, 6}, 1);
    safe.MAXSUB() = 5;
  }
  // A supermatrix of type IT, ROWS x COLS in partitions of SUBR x SUBC, holding the
  // column-major A (the diagonal for type 2).
  static Int store(Int it, Int rows, Int cols, Int subr, Int subc, std::vector<Real> a) {
    // The order matters: MCDE03 makes the description and yields the pointer, ALSM03 then provides
    // the file space, and only after that can TRAM82 move the data.
    const Int ip = MCDE03(it, rows, cols, subr, subc, 41, 42);
    EXPECT_GT(ip, 0);
    Int f = ICDR00(58, 16);
    ALSM03(41, ip, f);
    // Room for one block of 5 x 5, the largest partition the tests here ask for; a test with
    // larger SUBR or SUBC needs a longer work area.
    std::vector<Real> wsub(25);
    Int e = 0;
    // The flag 1 moves A into the supermatrix; values passes -1 for the way back. A type 2 matrix
    // is transferred as a single column, so A then holds ROWS words, not ROWS x COLS.
    TRAM82(a.data(), 41, ip, 1, 1, rows, it == 2 ? 1 : cols, wsub, 1, e);
    // Negative codes count as failure; zero and positive ones are accepted.
    EXPECT_GE(e, 0);
    EXPECT_GE(safe.IERR(), 0);
    return ip;
  }
  // Reads the supermatrix IP back into a column-major array. For a diagonal (type 2) callers pass
  // COLS = 1 and get the diagonal itself.
  static std::vector<Real> values(Int ip, Int rows, Int cols) {
    std::vector<Real> a(static_cast<std::size_t>(rows * cols)), wsub(25);
    Int e = 0;
    TRAM82(a.data(), 41, ip, 1, 1, rows, cols, wsub, -1, e);
    EXPECT_GE(e, 0);
    return a;
  }
  // A damping data set (a count word, then VALUES) on the modal file; its address.
  static Int dataSet(const std::vector<Real>& v) {
    // The count excludes itself: {5, 0.02} is stored as the three words 2, 5, 0.02. Callers of
    // CDAM82 therefore pass the number of values plus one as the length.
    std::vector<Real> w{static_cast<Real>(v.size())};
    w.insert(w.end(), v.begin(), v.end());
    Int file = ICDR00(58, 16);
    const Int n = static_cast<Int>(w.size());
    const Int address = IAMD03(file, n);
    // The transfer gets a copy of the address, so the start of the area is returned whatever the
    // call does to its argument.
    Int ip = address;
    MAWT02(file, ip, n, w.data());
    return address;
  }
  // The eigenvalues lambda_i = i^2 of N modes as a diagonal partitioned like 5-column blocks.
  static Int squares(Int n) {
    std::vector<Real> l(static_cast<std::size_t>(n));
    // With lambda_i = i * i the frequency omega_i is the integer i, so a ratio zeta gives the
    // damping 2 zeta i: mode 3 has lambda 9, and zeta 0.05 gives 0.3.
    for (Int i = 1; i <= n; ++i) l[static_cast<std::size_t>(i - 1)] = static_cast<Real>(i * i);
    return store(2, n, n, 5, 5, l);
  }
  // IW lines (FOR007 in this fixture).
  bool messageHas(const std::string& text) { return contains(maintenanceLines(), text); }
};

class ModalTransforms : public ModalFixture {};

// Phi 12 x 4 (row partitions 5, 5, 2; columns 3, 1) against dgemm of the same data.
TEST_F(ModalTransforms, ProductsMatchDenseProducts) {
  const Int n = 12, m = 4;
  const auto phi = randomValues(n * m, 3);
  const Int ipfi = store(5, n, m, 5, 3, phi);
  struct Case {
    Int itr, rows, cols, subr, subc;
    bool imaginary;
  };
  // The shape and partitions of X must fit the side of Phi it meets. ITR 1 needs 4 rows in
  // partitions of 3, like the columns of Phi; ITR 2 and 4 need 12 rows in partitions of 5, like
  // its rows; ITR 3 transposes X, so there the 4 columns are split by 3.
  const Case cases[] = {{1, 4, 3, 3, 5, true},   {2, 12, 3, 5, 5, true}, {2, 12, 3, 5, 5, false},
                        {3, 3, 4, 5, 3, false}, {4, 12, 3, 5, 5, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("ITR " + std::to_string(c.itr) + (c.imaginary ? " with IPII" : ""));
    // Different seeds keep the real and imaginary parts apart, so an exchange of the two results
    // would show.
    const auto xr = randomValues(static_cast<std::size_t>(c.rows * c.cols), 10 + c.itr);
    const auto xi = randomValues(static_cast<std::size_t>(c.rows * c.cols), 20 + c.itr);
    const Int ipri = store(5, c.rows, c.cols, c.subr, c.subc, xr);
    const Int ipii = c.imaginary ? store(5, c.rows, c.cols, c.subr, c.subc, xi) : 0;
    // The start values differ from the expected results, so a zero found afterwards must have been
    // set by the call.
    Int ipro = -1, ipio = -1, ierr = 9;
    MTRA26(ipro, ipio, ipri, ipii, ipfi, c.itr, ierr);
    ASSERT_EQ(ierr, 0);
    // The dense op(Phi, X): Phi X, Phi' X or Phi X'.
    auto expected = [&](const std::vector<Real>& x, Int& r, Int& k) {
      std::vector<Real> out;
      if (c.itr == 1) {
        r = n, k = c.cols;
        out.assign(static_cast<std::size_t>(r * k), 0.0);
        referenceGemm(phi, x, out, n, k, m, 1.0, 0.0);
      } else if (c.itr == 3) {
        r = n, k = c.rows;
        out.assign(static_cast<std::size_t>(r * k), 0.0);
        referenceGemm(phi, transposed(x, c.rows, c.cols), out, n, k, m, 1.0, 0.0);
      } else {
        // ITR 2 and 4 share the real product Phi' X; they differ in the imaginary part, checked
        // below.
        r = m, k = c.cols;
        out.assign(static_cast<std::size_t>(r * k), 0.0);
        referenceGemm(transposed(phi, n, m), x, out, m, k, n, 1.0, 0.0);
      }
      return out;
    };
    // The reference is formed first because values needs R and K; computing it inside the
    // comparison would leave the order of evaluation open. The later call for XI sets the same two
    // numbers again.
    Int r = 0, k = 0;
    const auto er = expected(xr, r, k);
    EXPECT_LE(relativeDifference(values(ipro, r, k), er), 1e-15);
    // ITR 4 is given an imaginary matrix as well, yet is expected to return no imaginary result;
    // the ITR 3 case passes none.
    if (c.imaginary && c.itr <= 2) {
      ASSERT_GT(ipio, 0);
      EXPECT_LE(relativeDifference(values(ipio, r, k), expected(xi, r, k)), 1e-15);
    } else {
      EXPECT_EQ(ipio, 0);
    }
  }
}

TEST_F(ModalTransforms, UnknownTransformationIsRefused) {
  const Int ipfi = store(5, 12, 4, 5, 3, randomValues(48, 3));
  Int ipro = -1, ipio = -1, ierr = 0;
  MTRA26(ipro, ipio, ipfi, 0, ipfi, 5, ierr);
  EXPECT_EQ(ierr, -1);
  // The output pointer must be cleared from its start value -1, so that a caller does not go on
  // with a stale pointer.
  EXPECT_EQ(ipro, 0);
  EXPECT_TRUE(messageHas(" *** ERROR RETURN FROM MTRA26"));
}

class ModalDamping : public ModalFixture {};

// The damping rules on 12 modes with lambda_i = i^2 (omega_i = i).
TEST_F(ModalDamping, DiagonalsFromTheRules) {
  const Int nom = 12;
  const Int ipom = squares(nom);
  const Int file = ICDR00(58, 16);
  struct Case {
    const char* name;
    Int idt;
    std::vector<Real> data;
    std::vector<Real> (*expected)(Int);
  };
  // FRNO and value pairs. MDAF gives 2 zeta omega up to the mode FRNO: (5, 0.02) is 0.04 i for i
  // <= 5. MDAP with a first word 0 takes the second and fourth words as a and b of a + b lambda.
  // With mode numbers it solves for them: modes 1 and 3 at 0.05 need a + b = 0.1 and a + 9 b =
  // 0.3, hence b = 0.2 / 8 = 0.025 and a = 0.075. MDAS multiplies lambda by its value.
  const Case cases[] = {
      {"MDAF (5, 0.02), (10, 0.05): 0.04 w, 0.10 w, then 0", 1, {5, 0.02, 10, 0.05, 0, 0, 0, 0},
       [](Int i) { return std::vector<Real>{i <= 5 ? 0.04 * i : i <= 10 ? 0.10 * i : 0.0}; }},
      {"MDAF ranges out of order: the lower one skipped", 1, {8, 0.02, 4, 0.5, 12, 0.01},
       [](Int i) { return std::vector<Real>{i <= 8 ? 0.04 * i : 0.02 * i}; }},
      {"MDAF, a range past the last mode is cut", 1, {30, 0.05},
       [](Int i) { return std::vector<Real>{0.1 * i}; }},
      {"MDAF, negative first FRNO: every mode", 1, {-1, 0.03, 2, 0.5},
       [](Int i) { return std::vector<Real>{0.06 * i}; }},
      {"MDAP coefficients 0.1 + 0.001 lambda", 3, {0, 0.1, 0, 0.001},
       [](Int i) { return std::vector<Real>{0.1 + 0.001 * i * i}; }},
      {"MDAP ratios 0.05 at modes 1 and 3: 0.075 + 0.025 lambda", 3, {1, 0.05, 3, 0.05},
       [](Int i) { return std::vector<Real>{0.075 + 0.025 * i * i}; }},
      {"MDAS (12, 0.04): 0.04 lambda", 2, {12, 0.04},
       [](Int i) { return std::vector<Real>{0.04 * i * i}; }},
      {"MDAS, negative first FRNO: every mode, the later record ignored", 2, {-1, 0.03, 2, 0.5},
       [](Int i) { return std::vector<Real>{0.03 * i * i}; }},
      {"no damping: zeros", 4, {}, [](Int) { return std::vector<Real>{0.0}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Int at = dataSet(c.data);
    Int ipcd = 0, ierr = 9;
    CDAM82(ipcd, ipom, file, at, static_cast<Int>(c.data.size()) + 1, c.idt, ierr);
    ASSERT_EQ(ierr, 0);
    const auto d = values(ipcd, nom, 1);
    // The tolerance grows with lambda, as the largest dampings do: 1e-15 at mode 1, 1.44e-13 at
    // mode 12.
    for (Int i = 1; i <= nom; ++i)
      EXPECT_NEAR(d[static_cast<std::size_t>(i - 1)], c.expected(i)[0], 1e-15 * i * i) << i;
  }
  // The two modes of the ratios get exactly the ratio's damping 2 zeta omega.
  const Int at = dataSet({1, 0.05, 3, 0.05});
  Int ipcd = 0, ierr = 0;
  CDAM82(ipcd, ipom, file, at, 5, 3, ierr);
  const auto d = values(ipcd, nom, 1);
  EXPECT_DOUBLE_EQ(d[0], 2.0 * 0.05 * 1.0);
  EXPECT_DOUBLE_EQ(d[2], 2.0 * 0.05 * 3.0);
  // Mode 2 lies between the fitted modes and follows the line: 0.075 + 0.025 * 4 = 0.175, not the
  // 0.2 that a ratio of 0.05 would give.
  EXPECT_DOUBLE_EQ(d[1], 0.175);
}

TEST_F(ModalDamping, WrongProportionalInputIsRefused) {
  // Modes 1..3 with lambda 1, 1, 4 (two equal) and a fourth negative.
  const Int ipom = store(2, 4, 4, 5, 5, {1.0, 1.0, 4.0, -0.5});
  const Int file = ICDR00(58, 16);
  struct Case {
    const char* name;
    std::vector<Real> data;
    Int code;
    const char* line;
  };
  // The order of the checks shows in F2 = F1 = 2: the eigenvalues are then equal too, but code 3
  // is expected, not 4. Mode 4 has lambda -0.5 and serves the negative case.
  const Case cases[] = {
      {"F2 beyond the modes", {1, 0.05, 13, 0.05}, 2,
       "     A frequency is greater than the number of eigenvalues."},
      {"F2 = F1", {2, 0.05, 2, 0.05}, 3, "     F2 must be a mode number above F1."},
      {"F2 below F1", {3, 0.05, 2, 0.05}, 3, "     F2 must be a mode number above F1."},
      {"equal eigenvalues", {1, 0.05, 2, 0.05}, 4,
       "     The eigenvalues of modes F1 and F2 are equal."},
      {"negative eigenvalue", {1, 0.05, 4, 0.05}, 5,
       "     An eigenvalue of mode F1 or F2 is negative."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Int at = dataSet(c.data);
    Int ipcd = 0, ierr = 0;
    CDAM82(ipcd, ipom, file, at, 5, 3, ierr);
    // The return code is the same for all these inputs; the cause is told by JERR and by the
    // printed line.
    EXPECT_EQ(ierr, -5);
    const auto print = printLines();
    EXPECT_TRUE(contains(print, " *** Input in MDAP is wrong."));
    EXPECT_TRUE(contains(print, c.line));
    EXPECT_TRUE(messageHas("     INPUT ERROR IN MDAP, JERR =" + intField(c.code, 5) +
                           ", NOMS =    4"));
    EXPECT_TRUE(messageHas(" *** ERROR RETURN FROM CDAM82"));
  }
  // This line belongs to the first case, F2 = 13 against four modes, and is still in the print
  // after the loop.
  EXPECT_TRUE(contains(printLines(),
                       "     F1 =    1, F2 =   13, the number of computed eigenvalues =    4"));
}

// MCON26: the full projection Phi' P Phi (type 5) and its diagonal (type 2) against dgemm.
TEST_F(ModalDamping, ProjectionMatchesDenseProduct) {
  const Int n = 12, m = 6;
  const auto phi = randomValues(n * m, 5);
  const auto p = [&] {
    const auto s = randomValues(n * n, 6);
    std::vector<Real> a(static_cast<std::size_t>(n * n));
    // S + S' makes P symmetric, as the type 4 store below requires: a(i,j) and a(j,i) are the same
    // sum.
    for (Int i = 0; i < n; ++i)
      for (Int j = 0; j < n; ++j) a[i + j * n] = s[i + j * n] + s[j + i * n];
    return a;
  }();
  const Int ipfi = store(5, n, m, 5, 5, phi), ipp = store(4, n, n, 5, 5, p);
  std::vector<Real> pphi(static_cast<std::size_t>(n * m)), full(static_cast<std::size_t>(m * m));
  referenceGemm(p, phi, pphi, n, m, n, 1.0, 0.0);
  referenceGemm(transposed(phi, n, m), pphi, full, m, m, n, 1.0, 0.0);
  Int ipo = 0, ierr = 9;
  // The same Phi stands on both sides, giving Phi' P Phi. The fifth argument chooses the type of
  // the result, 5 for the full matrix and 2 for the diagonal, and the type word at IPO + 2
  // confirms it.
  MCON26(ipo, ipfi, ipp, ipfi, 5, ICDR00(58, 9), ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(ICDR00(41, ipo + 2), 5);
  EXPECT_LE(relativeDifference(values(ipo, m, m), full), 1e-13);
  MCON26(ipo, ipfi, ipp, ipfi, 2, ICDR00(58, 9), ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(ICDR00(41, ipo + 2), 2);
  std::vector<Real> diag(static_cast<std::size_t>(m));
  for (Int i = 0; i < m; ++i) diag[static_cast<std::size_t>(i)] = full[i + i * m];
  EXPECT_LE(relativeDifference(values(ipo, m, 1), diag), 1e-13);
}

// MDAM80 from stored commands: MDAP coefficients, MDAF ratios and a physical C in word 148
// give the sum of the three diagonals there; MDAS goes to word 149 only.
TEST_F(ModalDamping, ModalDampingFromCommandsAndPhysicalDamping) {
  const Int n = 12, m = 6;
  ASSERT_EQ(readCommands(card("MDAF", {3, 0.02, 6, 0.05}) + card("MDAP", {0, 0.1, 0, 0.001}) +
                         card("MDAS", {6, 0.04}) + "Z\n"),
            0);
  const auto phi = randomValues(n * m, 7);
  std::vector<Real> c(static_cast<std::size_t>(n * n), 0.0);
  for (Int i = 0; i < n; ++i) {
    c[i + i * n] = 2.0 + 0.1 * i;
    if (i + 1 < n) c[i + 1 + i * n] = c[i + (i + 1) * n] = -0.5;
  }
  const Int ipom = squares(m), ipfi = store(5, n, m, 5, 5, phi);
  // Word 148 is both input and output: it holds the physical C before the call and the modal
  // diagonal after it, so C must be set before MDAM80 runs.
  setSlot(148, store(4, n, n, 5, 5, c));
  Int ipmd = 0, ierr = 9;
  MDAM80(IELT, ipom, ipfi, ipmd, ierr);
  ASSERT_EQ(ierr, 0);
  ASSERT_GT(ipmd, 0);
  EXPECT_EQ(slot(148), ipmd);
  std::vector<Real> cphi(static_cast<std::size_t>(n * m)), full(static_cast<std::size_t>(m * m));
  referenceGemm(c, phi, cphi, n, m, n, 1.0, 0.0);
  referenceGemm(transposed(phi, n, m), cphi, full, m, m, n, 1.0, 0.0);
  const auto d = values(ipmd, m, 1);
  const auto g = values(slot(149), m, 1);
  for (Int i = 1; i <= m; ++i) {
    const Real w = static_cast<Real>(i), lambda = w * w;
    const Real ratio = i <= 3 ? 0.04 * w : 0.10 * w;
    // For mode 4, lambda is 16 and the second MDAF range applies: 0.1 + 0.016 + 0.4 = 0.516, plus
    // the diagonal term full[21] of the projected C. MDAS gives 0.04 * 16 = 0.64 separately.
    const Real expected = 0.1 + 0.001 * lambda + ratio + full[(i - 1) * (m + 1)];
    EXPECT_NEAR(d[static_cast<std::size_t>(i - 1)], expected, 1e-13 * std::fabs(expected)) << i;
    EXPECT_NEAR(g[static_cast<std::size_t>(i - 1)], 0.04 * lambda, 1e-15 * lambda) << i;
  }
}

TEST_F(ModalDamping, NoDampingLeavesBothWordsZero) {
  ASSERT_EQ(readCommands("Z\n"), 0);
  setSlot(148, 0);
  // A leftover nonzero word shows that MDAM80 clears word 149 itself when there is no structural
  // damping.
  setSlot(149, 77);
  const Int ipom = squares(4), ipfi = store(5, 12, 4, 5, 5, randomValues(48, 8));
  Int ipmd = -1, ierr = 9;
  MDAM80(IELT, ipom, ipfi, ipmd, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(ipmd, 0);
  EXPECT_EQ(slot(148), 0);
  EXPECT_EQ(slot(149), 0);
}

}  // namespace
}  // namespace pelmox::testing
