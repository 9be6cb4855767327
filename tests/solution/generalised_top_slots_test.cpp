// The generalised top-level matrices: without generalised freedoms the slots the solutions read
// are the internal-freedom matrices, a diagonal pattern descriptor is made and the
// dynamic-response records are reserved; with generalised freedoms the internal matrices are
// bordered by them.
#include <gtest/gtest.h>

#include <vector>

#include "datahandling/control_data.hpp"
#include "loads/loads_fixture.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_file_space.hpp"
#include "matrix/supermatrix_transfers.hpp"
#include "solution/generalised_top_matrices.hpp"

namespace pelmox::testing {
namespace {

// Each test fills input slots of the MPLCD block, runs PREG91 and reads the result slots. The
// structure must be made first, because the slots are addressed relative to it.
class GeneralisedTopSlots : public LoadsTest {
 protected:
  // Makes two nodes of 6 freedoms, 12 internal freedoms in all, and enters NG as the number of
  // generalised freedoms in array 13.
  void structure(Int ng) {
    EXPECT_EQ(readCommands("Z\n"), 0);
    makeSuperelement({6, 6}, 1);
    // A request for 0 words returns the next free address, so one less is the number of words in
    // use. With 10 in use, 50 more are taken to reach the 60 that are then set to 0.
    const Int used = IACD03(59, 0) - 1;
    if (used < 60) IACD03(59, 60 - used);
    Int at = 1;
    CDAC01(59, at, 60, 0);
    set(13, IPMPAR + 21, ng);
  }
  // Slot K counts from 1, so slot 1 is the word at E itself.
  Int slot(Int k) { return ICDR00(12, E + k - 1); }
};

TEST_F(GeneralisedTopSlots, InternalMatricesServeTheSolutions) {
  structure(0);
  // Only descriptors are made here and no values are stored. That is enough because without
  // generalised freedoms the test compares addresses, not contents.
  const Int k = MCDE03(4, 12, 12, 6, 6, 41, 42), u = MCDE03(4, 12, 12, 6, 6, 41, 42);
  const Int m = MCDE03(2, 12, 12, 6, 6, 41, 42), c = MCDE03(4, 12, 12, 6, 6, 41, 42);
  const Int r = MCDE03(5, 12, 2, 6, 6, 41, 42);
  // The addresses must reappear unchanged in the slots of the solutions: 107 in 146, 117 in 147,
  // 132 in 148, 122 in 150 and 112 in 145.
  setSlot(107, k), setSlot(117, u), setSlot(122, m), setSlot(132, c), setSlot(112, r);
  Int ierr = 9;
  PREG91(IELT, 1, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(slot(146), k);
  EXPECT_EQ(slot(147), u);
  EXPECT_EQ(slot(148), c);
  EXPECT_EQ(slot(150), m);
  EXPECT_EQ(slot(145), r);
  // The pattern: a diagonal vector with the stiffness's two row partitions.
  const Int p = slot(170);
  ASSERT_GT(p, 0);
  // The stiffness has 12 rows in partitions of 6, hence two partitions; the other 2 is the type of
  // a diagonal matrix.
  EXPECT_EQ(ICDR00(41, p + 2), 2);
  EXPECT_EQ(ICDR00(41, p + 5), 2);
  // The first five words of array 72 hold addresses 8 apart: 7, 15, 23, 31 and 39.
  for (Int w = 1; w <= 5; ++w) EXPECT_EQ(ICDR00(72, w), 8 * w - 1) << w;
  EXPECT_EQ(ICDR00(72, 50), 0);
}

// Two generalised freedoms: Kgg = diag(4, 9), a mass coupling Mgi and a load column. The
// bordered matrices read as [Kgg, 0; 0, Kii], [I, Mgi; Mgi', Mii] and [0; L].
TEST_F(GeneralisedTopSlots, GeneralisedFreedomsBorderTheInternalMatrices) {
  structure(2);
  // All parts and results are kept on one file, the one named in word 4 of array 58. Bordering
  // refers to its parts where they lie, and CMMD80 refuses a coupling on another file.
  const Int file = ICDR00(58, 4);
  for (Int w : {7, 8, 10}) set(58, w, file);
  // The values are passed by value, so the transfer has its own array to work on. A type 2 matrix
  // is handed over as a single column holding its diagonal.
  auto stored = [&](Int type, Int rows, Int cols, Int subr, Int subc, std::vector<Real> a) {
    const Int ip = MCDE03(type, rows, cols, subr, subc, 41, 42);
    Int f = file;
    ALSM03(41, ip, f);
    std::vector<Real> wsub(36 * 36);
    Int e = 0;
    TRAM82(a.data(), 41, ip, 1, 1, rows, type == 2 ? 1 : cols, wsub, 1, e);
    EXPECT_GE(e, 0);
    return ip;
  };
  auto dense = [](Int ip, Int rows, Int cols) {
    std::vector<Real> a(static_cast<std::size_t>(rows * cols)), wsub(36 * 36);
    Int e = 0;
    TRAM82(a.data(), 41, ip, 1, 1, rows, cols, wsub, -1, e);
    EXPECT_GE(e, 0);
    return a;
  };
  const Int n = 12, g = 2, t = n + g;
  std::vector<Real> kii(n * n, 0.0), mii(n * n, 0.0), mgi(g * n), l(n);
  for (Int i = 0; i < n; ++i) {
    kii[i + i * n] = 10.0 + i;
    mii[i + i * n] = 1.0 + 0.5 * i;
    l[i] = 0.25 * i;
    // The coupling depends on both indices, so a transposed or shifted block shows up: k = 1, i =
    // 3 gives 0.2 + 0.03 = 0.23.
    for (Int k = 0; k < g; ++k) mgi[k + i * g] = 0.1 * (k + 1) + 0.01 * i;
  }
  setSlot(107, stored(4, n, n, 6, 6, kii));
  setSlot(122, stored(4, n, n, 6, 6, mii));
  setSlot(112, stored(5, n, 1, 6, 6, l));
  setSlot(155, stored(2, g, g, 2, 2, {4.0, 9.0}));
  setSlot(157, stored(5, g, n, 2, 6, mgi));
  // An EIGC request (status words in array 60) needs the triangularised matrix, given as Uii.
  std::vector<Real> uii(n * n, 0.0);
  // This diagonal is not a factor of Kii; the test only asks that it reappears unchanged in the
  // bordered matrix.
  for (Int i = 0; i < n; ++i) uii[i + i * n] = 2.0 + i;
  setSlot(117, stored(4, n, n, 6, 6, uii));
  // Word 6 must be the next free one, so that the five status words 1 to 5 exist before they are
  // written.
  if (IACD03(60, 0) < 6) IACD03(60, 6 - IACD03(60, 0));
  const std::vector<Int> request = {0, 0, 0, -1, 0};
  Int at = 1;
  NCDW01(60, at, 5, request.data());
  // The triple tells PREG91 where the status words are: array 60, from word 1, five words.
  const std::vector<Int> triple = {60, 1, 5};
  at = 7;
  NCDW01(59, at, 3, triple.data());
  Int ierr = 9;
  PREG91(IELT, 1, ierr);
  ASSERT_EQ(ierr, 0);
  const auto k = dense(slot(146), t, t), m = dense(slot(150), t, t), r = dense(slot(145), t, 1);
  for (Int j = 0; j < t; ++j) {
    for (Int i = 0; i < t; ++i) {
      // Both start at 0 and kk is set in the diagonal blocks only, because the stiffness has no
      // coupling between generalised and internal freedoms.
      Real kk = 0.0, mm = 0.0;
      if (i < g && j < g) {
        kk = i == j ? (i == 0 ? 4.0 : 9.0) : 0.0;
        mm = i == j ? 1.0 : 0.0;
      } else if (i >= g && j >= g) {
        kk = kii[(i - g) + (j - g) * n];
        mm = mii[(i - g) + (j - g) * n];
      } else if (i < g) {
        mm = mgi[i + (j - g) * g];
      } else {
        mm = mgi[j + (i - g) * g];
      }
      EXPECT_EQ(k[i + j * t], kk) << i << "," << j;
      EXPECT_EQ(m[i + j * t], mm) << i << "," << j;
    }
    // The load rows of the two generalised freedoms are zero and the internal ones follow, so row
    // index 5 holds l[3] = 0.75.
    EXPECT_EQ(r[j], j < g ? 0.0 : l[j - g]) << j;
  }
  EXPECT_EQ(slot(148), 0) << "no damping of the internal freedoms";
  // [Kgg^-1/2, 0; 0, Uii].
  const auto u = dense(slot(147), t, t);
  for (Int j = 0; j < t; ++j)
    for (Int i = 0; i <= j; ++i) {
      Real uu = 0.0;
      // The inverse square roots of 4 and 9 are 0.5 and 1/3; the latter is not exact in binary,
      // hence the tolerance.
      if (i == j && i < g) uu = i == 0 ? 0.5 : 1.0 / 3.0;
      if (i >= g) uu = uii[(i - g) + (j - g) * n];
      EXPECT_NEAR(u[i + j * t], uu, 1e-15) << i << "," << j;
    }
}

TEST_F(GeneralisedTopSlots, GeneralisedFreedomsWithoutTheirStiffnessFail) {
  // Three generalised freedoms are declared but slot 155, which holds their stiffness, is left
  // empty. The internal stiffness is present, so it cannot be the cause of the failure.
  structure(3);
  setSlot(107, MCDE03(4, 12, 12, 6, 6, 41, 42));
  Int ierr = 0;
  PREG91(IELT, 1, ierr);
  EXPECT_EQ(ierr, -2);
  EXPECT_EQ(slot(146), 0);
  bool line = false;
  for (const auto& l : maintenanceLines())
    if (l.find(" *** ERROR RETURN FROM PREG91") != std::string::npos) line = true;
  EXPECT_TRUE(line);
}

}  // namespace
}  // namespace pelmox::testing
