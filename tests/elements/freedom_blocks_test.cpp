// Tests of the freedom blocks: block lists from the node-freedom table, rearrangement of
// matrices and vectors into the node layout (checked against the products with the placement
// matrix P, P(IBLO(k), k) = 1, formed by BLAS), and the curved-shell widening.
#include <gtest/gtest.h>

#include <vector>

#include "element_test_support.hpp"
#include "elements/freedom_blocks.hpp"

namespace pelmox::testing {
namespace {

class FreedomBlocks : public BeamKernel {
 protected:
  // Superelement 1 (MPLCD block at word 1) whose nodes 1.. have COUNTS freedoms.
  void nodes(const std::vector<Int>& counts) {
    put(11, 13, 1);
    put(12, 15, 1);
    std::vector<Int> f{1};
    for (Int c : counts) f.push_back(f.back() + c);
    Int ip = 1;
    NCDW01(15, ip, static_cast<Int>(f.size()), f.data());
    ASSERT_EQ(safe.IERR(), 0);
  }
};

// C = op(A) * op(B) by dgemm (A m x k, B k x n after the transposes).
std::vector<double> product(const std::vector<double>& A, bool ta, const std::vector<double>& B,
                            bool tb, int m, int n, int k) {
  std::vector<double> C(static_cast<std::size_t>(m) * n, 0.0);
  const double one = 1.0, zero = 0.0;
  const int lda = ta ? k : m, ldb = tb ? n : k;
  dgemm_(ta ? "T" : "N", tb ? "T" : "N", &m, &n, &k, &one, A.data(), &lda, B.data(), &ldb, &zero,
         C.data(), &m, 1, 1);
  return C;
}

TEST_F(FreedomBlocks, BlockListAndRearrangementAgainstThePlacementMatrix) {
  nodes({3, 6, 3, 3});
  const Int node[4] = {1, 2, 3, 4};
  std::vector<Int> iblo(12, 0);
  Int ndoft = 0, ierr = 9;
  IBLO80(1, 2, 4, node, 12, iblo.data(), ndoft, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(iblo, (std::vector<Int>{1, 2, 3, 4, 5, 6, 10, 11, 12, 13, 14, 15}));
  EXPECT_EQ(ndoft, 15);
  const int n = 12, M = 15, r = 2;
  std::vector<double> P(static_cast<std::size_t>(M) * n, 0.0);  // M x n
  for (int k = 0; k < n; ++k) P[k * M + (iblo[k] - 1)] = 1.0;
  std::vector<double> K(n * n), B(r * n), v(n);
  for (int k = 0; k < n * n; ++k) K[k] = 0.5 + k % 17 - 0.01 * k;
  for (int k = 0; k < r * n; ++k) B[k] = 1.0 + k;
  for (int k = 0; k < n; ++k) v[k] = -3.0 + k;
  std::vector<double> out(M * M, -7.0);
  Int nrow = n, ncol = n;
  ierr = 0;
  EMBL80(1, K.data(), out.data(), M * M, 2, node, 5, 4, nrow, ncol, 1, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(nrow, M);
  EXPECT_EQ(ncol, M);
  EXPECT_EQ(out, product(product(P, false, K, false, M, n, n), false, P, true, M, M, n));
  out.assign(M * M, -7.0);
  nrow = r, ncol = n;
  EMBL80(1, B.data(), out.data(), r * M, 2, node, 5, 4, nrow, ncol, 2, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(ncol, M);
  EXPECT_EQ(std::vector<double>(out.begin(), out.begin() + r * M),
            product(B, false, P, true, r, M, n));
  nrow = n, ncol = 1;
  EMBL80(1, v.data(), out.data(), M, 2, node, 5, 4, nrow, ncol, 3, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(nrow, M);
  EXPECT_EQ(std::vector<double>(out.begin(), out.begin() + M), product(P, false, v, false, M, 1, n));
  // Plane elements (NETYP 1) place two freedoms per node.
  IBLO80(1, 1, 2, node, 4, iblo.data(), ndoft, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(std::vector<Int>(iblo.begin(), iblo.begin() + 4), (std::vector<Int>{1, 2, 4, 5}));
  EXPECT_EQ(ndoft, 9);
}

// placeSquareBlock: EMBL80's option 1, except that a matrix already in the node layout is
// handed back where it is. Expected blocks: P K P' by BLAS, as above.
TEST_F(FreedomBlocks, SquareBlockLeftInPlaceOnlyWhenTheLayoutIsTheSame) {
  nodes({3, 6, 3, 3});
  const int n = 6;
  std::vector<double> K(n * n);
  for (int k = 0; k < n * n; ++k) K[k] = 0.25 + k % 7 - 0.03 * k;
  struct Case {
    const char* name;
    Int first;      // the element's first node (two nodes of 3 freedoms each)
    Int order;      // the block's order
    bool inPlace;   // K handed back itself
  } cases[] = {{"nodes 3 and 4, 3 freedoms each", 3, 6, true},
               {"nodes 2 and 3, node 2 with 6", 2, 9, false}};
  for (const Case& c : cases) {
    const Int node[2] = {c.first, c.first + 1};
    std::vector<Int> iblo(n, 0);
    Int ndoft = 0, e = 0;
    IBLO80(1, 2, 2, node, n, iblo.data(), ndoft, e);
    ASSERT_EQ(e, 0) << c.name;
    const int M = static_cast<int>(ndoft);
    std::vector<double> P(static_cast<std::size_t>(M) * n, 0.0);
    for (int k = 0; k < n; ++k) P[k * M + (iblo[k] - 1)] = 1.0;
    std::vector<double> out(81, -7.0);
    Int N = n, ierr = 0;
    const Real* block = placeSquareBlock(1, K.data(), out.data(), 81, 2, node, 5, 2, N, ierr);
    ASSERT_EQ(ierr, 0) << c.name;
    ASSERT_NE(block, nullptr) << c.name;
    EXPECT_EQ(N, c.order) << c.name;
    EXPECT_EQ(block == K.data(), c.inPlace) << c.name;
    EXPECT_EQ(block == out.data(), !c.inPlace) << c.name;
    EXPECT_EQ(std::vector<double>(block, block + M * M),
              product(product(P, false, K, false, M, n, n), false, P, true, M, M, n))
        << c.name;
    if (c.inPlace) {
      EXPECT_EQ(out, std::vector<double>(81, -7.0)) << c.name;
    }
  }
  // A refusal as EMBL80's: EKUT too short for the nine-freedom block.
  const Int node[2] = {2, 3};
  std::vector<double> out(80, 0.0);
  Int N = n, ierr = 0;
  EXPECT_EQ(placeSquareBlock(1, K.data(), out.data(), 80, 2, node, 5, 2, N, ierr), nullptr);
  EXPECT_EQ(ierr, -6);
  EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR RETURN FROM EMBL80"));
}

TEST_F(FreedomBlocks, RefusedArguments) {
  nodes({3, 2, 3});  // the middle node has fewer freedoms than a solid needs
  std::vector<Int> node(21, 1);
  node[1] = 2;
  node[2] = 3;
  std::vector<Int> iblo(70, 0);
  std::vector<double> in(64 * 64, 1.0), out(64 * 64, 0.0);
  Int ndoft = 0, nrow = 9, ncol = 9;
  struct Case {
    const char* name;
    Int expected;
    Int ierr;
  };
  std::vector<Case> cases;
  auto iblo80 = [&](Int nnod, Int nblo) {
    Int e = 0;
    IBLO80(1, 2, nnod, node.data(), nblo, iblo.data(), ndoft, e);
    return e;
  };
  auto embl80 = [&](Int nnod, Int opt, Int nekut, Int nc) {
    Int e = 0;
    nrow = 3 * nnod, ncol = nc;
    EMBL80(1, in.data(), out.data(), nekut, 2, node.data(), 1, nnod, nrow, ncol, opt, e);
    return e;
  };
  cases.push_back({"IBLO80 middle node short", -6, iblo80(3, 9)});
  cases.push_back({"IBLO80 NBLO one short", -3, iblo80(1, 2)});
  cases.push_back({"EMBL80 middle node short", -4, embl80(3, 1, 4096, 9)});
  cases.push_back({"EMBL80 21 nodes", -3, embl80(21, 1, 4096, 63)});
  cases.push_back({"EMBL80 option 3 with two columns", -5, embl80(1, 3, 4096, 2)});
  cases.push_back({"EMBL80 option 4", -2, embl80(1, 4, 4096, 3)});
  cases.push_back({"EMBL80 EKUT one word short", -6, embl80(1, 1, 8, 3)});
  cases.push_back({"EMBL80 fits", 0, embl80(1, 1, 9, 3)});
  for (const auto& c : cases) EXPECT_EQ(c.ierr, c.expected) << c.name;
  EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR RETURN FROM IBLO80"));
  EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR RETURN FROM EMBL80"));
  EXPECT_TRUE(anyEquals(iwLines(), "     ERROR FLAG =   -6"));
}

TEST_F(FreedomBlocks, CurvedShellWidening) {
  // Option 1, a 6-node shell: the 30 x 30 input at the end of a 36 x 36 area.
  const Int nb = 36 * 36, n5 = 30, n6 = 36;
  std::vector<double> x(nb, -9.0);
  auto in = [](Int i, Int j) { return 1.0 + i + 100.0 * j; };  // 0-based row, column
  for (Int j = 0; j < n5; ++j)
    for (Int i = 0; i < n5; ++i) x[nb - n5 * n5 + j * n5 + i] = in(i, j);
  Int ierr = 0;
  ESBL80(x.data(), nb, 1, 6, n5, n5, 1, ierr);
  ASSERT_EQ(ierr, 0);
  auto wide = [](Int k) { return k / 6 * 5 + k % 6; };  // row of the 5-freedom matrix
  for (Int j = 0; j < n6; ++j)
    for (Int i = 0; i < n6; ++i) {
      const double want = (i % 6 == 5 || j % 6 == 5) ? 0.0 : in(wide(i), wide(j));
      ASSERT_EQ(x[j * n6 + i], want) << i << "," << j;
    }
  // Option 2: five rows, a zero column after each node's five.
  std::vector<double> y(60, -9.0);
  for (Int k = 0; k < 50; ++k) y[10 + k] = 1.0 + k;
  ESBL80(y.data(), 60, 1, 2, 5, 10, 2, ierr);
  ASSERT_EQ(ierr, 0);
  for (Int j = 0; j < 12; ++j)
    for (Int i = 0; i < 5; ++i)
      EXPECT_EQ(y[j * 5 + i], j % 6 == 5 ? 0.0 : 1.0 + (j / 6 * 5 + j % 6) * 5 + i);
  // Option 3: every column of 5N values gets the zero rows.
  std::vector<double> z(120, -9.0);
  for (Int k = 0; k < 100; ++k) z[20 + k] = 1.0 + k;
  ESBL80(z.data(), 120, 1, 2, 10, 3, 3, ierr);
  ASSERT_EQ(ierr, 0);
  for (Int j = 0; j < 10; ++j)
    for (Int i = 0; i < 12; ++i)
      EXPECT_EQ(z[j * 12 + i], i % 6 == 5 ? 0.0 : 1.0 + j * 10 + (i / 6 * 5 + i % 6));
  struct Case {
    Int nbg, nnod, nrow, ncol, opt, expected;
  };
  const Case cases[] = {
      {nb, 6, 30, 29, 1, -1}, {60, 2, 6, 10, 2, -2}, {120, 2, 10, 11, 3, -3},
      {nb, 6, 30, 30, 5, -4}, {nb - 1, 6, 30, 30, 1, -5}, {59, 2, 5, 10, 2, -5},
  };
  for (const auto& c : cases) {
    Int e = 0;
    ESBL80(x.data(), c.nbg, 1, c.nnod, c.nrow, c.ncol, c.opt, e);
    EXPECT_EQ(e, c.expected) << "option " << c.opt << " NBGNBG " << c.nbg;
  }
}

// While the element loop keeps the freedom counts, EMBL80 places a vector and IBLO80 lists the
// blocks as the table says (expected vector and list built by hand from the counts):
// neighbouring elements sharing a node, nodes 1 and 257 that take one slot of what is kept, an
// error already flagged on entry; after the loop a changed table is read again.
TEST_F(FreedomBlocks, KeptFreedomCountsPlaceAsTheTableSays) {
  std::vector<Int> counts(300, 3);
  counts[0] = 6;    // node 1
  counts[1] = 4;    // node 2
  counts[256] = 5;  // node 257
  nodes(counts);
  const std::vector<double> v = {1, 2, 3, 4, 5, 6};
  // The vector of a truss from A to B and the rows it should fill.
  auto place = [&](Int a, Int b, Int& e) {
    const Int node[2] = {a, b};
    std::vector<double> out(16, -7.0);
    Int nrow = 6, ncol = 1;
    e = 0;
    EMBL80(1, v.data(), out.data(), 16, 2, node, 1, 2, nrow, ncol, 3, e);
    out.resize(static_cast<std::size_t>(e == 0 ? nrow : 0));
    return out;
  };
  auto expected = [&](Int a, Int b) {
    std::vector<double> out(v.begin(), v.begin() + 3);
    out.resize(static_cast<std::size_t>(counts[static_cast<std::size_t>(a - 1)]), 0.0);
    out.insert(out.end(), v.begin() + 3, v.end());
    out.resize(out.size() + static_cast<std::size_t>(counts[static_cast<std::size_t>(b - 1)] - 3), 0.0);
    return out;
  };
  const std::vector<std::pair<Int, Int>> trusses = {{1, 2}, {2, 3}, {257, 1}, {1, 257}, {3, 257}, {1, 2}};
  // IBLO80's list of nodes 257 (5 freedoms), 1 and 2 (4 freedoms), and its NDOFT last.
  auto blocks = [&]() {
    const Int node[3] = {257, 1, 2};
    std::vector<Int> iblo(9, 0);
    Int ndoft = 0, e = 9;
    IBLO80(1, 2, 3, node, 9, iblo.data(), ndoft, e);
    EXPECT_EQ(e, 0);
    iblo.push_back(ndoft);
    return iblo;
  };
  {
    const FreedomCountScope loop;
    for (int pass = 0; pass < 2; ++pass) {
      for (const auto& [a, b] : trusses) {
        Int e = 9;
        EXPECT_EQ(place(a, b, e), expected(a, b)) << "truss " << a << "-" << b << " pass " << pass;
        EXPECT_EQ(e, 0);
      }
      EXPECT_EQ(blocks(), (std::vector<Int>{1, 2, 3, 6, 7, 8, 12, 13, 14, 15})) << "pass " << pass;
    }
    safe.IERR() = -1;
    Int e = 0;
    place(1, 2, e);
    EXPECT_EQ(e, -1) << "an error flagged before the call";
    safe.IERR() = 0;
  }
  counts[0] = 3;
  nodes(counts);
  Int e = 9;
  EXPECT_EQ(place(1, 2, e), expected(1, 2)) << "the table changed after the loop";
  EXPECT_EQ(e, 0);
  EXPECT_EQ(blocks(), (std::vector<Int>{1, 2, 3, 6, 7, 8, 9, 10, 11, 12})) << "the table changed after the loop";
}

}  // namespace
}  // namespace pelmox::testing
