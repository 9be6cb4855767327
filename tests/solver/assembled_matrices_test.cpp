// The sparse forms of the assembled matrices: after a load-assembly run (data code 240) the
// product of a 950 request with the sparse mass against the product over the stored factor
// blocks (QFXMUL_BLAS) and dsymm of the dense assembled matrix (LAPACK's BLAS), for a single
// front, a chain of nodes and a chain of small nodes, one vector and several; the matrix of a
// later factorisation against the dense matrix; nothing kept with retained freedoms, and the
// summing of the collected entries by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>

#include "common/real_bits.hpp"
#include "factorised_model.hpp"
#include "qfx_test_support.hpp"
#include "solver/calls/assembled_matrices.hpp"
#include "solver/calls/qfx_phase_table.hpp"
#include "solver/substitution/stored_matrix_product.hpp"

namespace pelmox::testing {
namespace {

class AssembledMatrices : public FactorisedModel {
 protected:
  // Y := the dense assembled matrix times X (N x NRHS, columns N apart) by dsymm.
  std::vector<Real> denseProduct(const std::vector<Real>& X, Int nrhs) {
    const Int n = qfxState.INFO(8);
    std::vector<Real> A = denseMatrix(), Y(std::size_t(n * nrhs), 0.0);
    int nn = int(n), nr = int(nrhs);
    const double one = 1.0, zero = 0.0;
    dsymm_("L", "L", &nn, &nr, &one, A.data(), &nn, X.data(), &nn, &zero, Y.data(), &nn, 1, 1);
    return Y;
  }
  static Real relativeDifference(const std::vector<Real>& a, const std::vector<Real>& b) {
    Real worst = 0.0, big = 0.0;
    for (std::size_t k = 0; k < a.size(); ++k) {
      worst = std::max(worst, std::fabs(a[k] - b[k]));
      big = std::max(big, std::fabs(b[k]));
    }
    return worst / big;
  }
};

TEST_F(AssembledMatrices, MassProductEqualsStoredBlocksAndDenseProduct) {
  struct Row {
    const char* name;
    HostModel model;
    Int4 nrhs;
  };
  const Row rows[] = {{"block 130, one vector", blockModel(130), 1},
                      {"block 130, three vectors", blockModel(130), 3},
                      {"chain of 65-freedom nodes, one vector", chainModel(4, 65), 1},
                      {"chain of 40 three-freedom nodes, five vectors", chainModel(40, 3), 5}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    resetSolverRecords();
    factorise(r.model, false, 0.0, randomElementMatrix, 240);
    qfxState.INFO(1) = 6;
    const Int n = qfxState.INFO(8);
    ASSERT_EQ(qfxState.assembledMatrix.n, n);
    // The sparse form holds the matrix's own entries only, fewer than the stored blocks.
    const QfxFactorView f = factorView();
    EXPECT_LE(Int(qfxState.assembledMatrix.value.size()), f.XLNZ(qfxState.INFO(11) + 1) - 1);
    // X and Y in one array, as a Lanczos run hands them over: X from word 1, Y behind it with
    // one row more than the equations, which the product clears.
    const Int ld = n + 1, nrhs = r.nrhs;
    std::vector<Real> X = randomBlock(n, nrhs), data(std::size_t(2 * ld * nrhs), 7.0);
    for (Int k = 0; k < nrhs; ++k)
      std::copy(X.begin() + k * n, X.begin() + (k + 1) * n, data.begin() + k * ld);
    // The request must not reach the stored blocks' product.
    qfxPhases.QFXMUL_BLAS = [](QfxDataContext&, QfxMatrixDescriptor&, Int, Int, QfxInfo&, Int4*,
                               Int4*, Int4, Int4, Real*, Real*, QfxTraceback& t) {
      QFX_TRACEBACK_PUSH(t, -11, "QFXMU1");
    };
    Int ierr = 0;
    PslDescriptor d = descriptor(950, 0, Int4(ld), Int4(nrhs));
    const Int pos[2] = {1, 1 + ld * nrhs};
    QFX_SendDdata(d, pos, nullptr, data.data(), inst_, ierr);
    resetQfxPhaseTable();
    ASSERT_EQ(ierr, 0);
    std::vector<Real> sparse(std::size_t(n * nrhs));
    for (Int k = 0; k < nrhs; ++k) {
      const Real* y = data.data() + ld * nrhs + k * ld;
      std::copy(y, y + n, sparse.begin() + k * n);
      EXPECT_EQ(y[n], 0.0);
    }
    // The old route over the stored blocks, on the same X.
    std::vector<Real> blocks(std::size_t(n * nrhs), 3.0);
    QfxMatrixDescriptor desc;
    QFX_GET_TEMPLATE(desc);
    QfxDataContext context;
    QfxTraceback trace;
    QFXMUL_BLAS(context, desc, qfxState.mtreeLength, qfxState.msifaLength, qfxState.INFO,
                qfxState.mtree.data(), qfxState.msifa.data(), Int4(n), Int4(nrhs), X.data(),
                blocks.data(), trace);
    ASSERT_TRUE(trace.empty());
    EXPECT_LT(relativeDifference(sparse, blocks), 1e-14);
    EXPECT_LT(relativeDifference(sparse, denseProduct(X, nrhs)), 1e-14);
  }
}

TEST_F(AssembledMatrices, FactorisedMatrixKeptBesideTheMassOnly) {
  // A factorisation after the load-assembly run keeps its own matrix (the same elements
  // here), one without it keeps none; retained freedoms keep nothing.
  factorise(chainModel(6, 3), false, 0.0, randomElementMatrix, 240);
  const Int n = qfxState.INFO(8);
  ASSERT_FALSE(qfxState.assembledMatrix.empty());
  Int ierr = 0;
  PslDescriptor d = descriptor(200);
  QFX_SendDdata(d, nullptr, nullptr, nullptr, inst_, ierr);
  ASSERT_EQ(ierr, 0);
  ASSERT_EQ(qfxState.factorisedMatrix.n, n);
  std::vector<Real> X = randomBlock(n, 2), Y(X.size());
  qfxSparseProduct(qfxState.factorisedMatrix, n, 2, X.data(), Y.data());
  EXPECT_LT(relativeDifference(Y, denseProduct(X, 2)), 1e-14);

  resetSolverRecords();
  factorise(chainModel(6, 3), false);
  EXPECT_TRUE(qfxState.assembledMatrix.empty());
  EXPECT_TRUE(qfxState.factorisedMatrix.empty());

  resetSolverRecords();
  HostModel retained = chainModel(6, 3);
  std::fill(retained.status.end() - 3, retained.status.end(), 2);
  factorise(retained, false, 0.0, randomElementMatrix, 240);
  EXPECT_TRUE(qfxState.assembledMatrix.empty());
}

TEST_F(AssembledMatrices, ProductSharedByRowsGivesThePlainProductsWords) {
  // The merged mass of a chain and of a block, one vector and three: the product shared by rows
  // on one, two and four BLAS threads (a team then) gives the plain product's words, which are
  // the dense product's (dsymm) to rounding; with the rows turned off it is the plain product.
  struct Restore {
    const int threads = openblas_get_num_threads();
    ~Restore() {
      sparseProductByRows = true;
      openblas_set_num_threads(threads);
    }
  } restore;
  struct Row {
    const char* name;
    HostModel model;
    Int4 nrhs;
  };
  const Row rows[] = {{"chain of 40 three-freedom nodes, one vector", chainModel(40, 3), 1},
                      {"chain of 65-freedom nodes, three vectors", chainModel(4, 65), 3},
                      {"block 130, one vector", blockModel(130), 1}};
  for (const Row& r : rows) {
    resetSolverRecords();
    factorise(r.model, false, 0.0, randomElementMatrix, 240);
    QfxSparseSymmetric& A = qfxState.assembledMatrix;
    const Int n = A.n;
    ASSERT_GT(n, 0);
    const Int ld = n + 2;
    std::vector<Real> X(std::size_t(ld * r.nrhs), 0.0);
    const std::vector<Real> x = randomBlock(n, r.nrhs);
    for (Int k = 0; k < r.nrhs; ++k) std::copy(x.begin() + k * n, x.begin() + (k + 1) * n, X.begin() + k * ld);
    std::vector<Real> plain(X.size(), 5.0);
    qfxSparseProduct(A, ld, r.nrhs, X.data(), plain.data());
    std::vector<Real> dense = denseProduct(x, r.nrhs), packed(std::size_t(n * r.nrhs));
    for (Int k = 0; k < r.nrhs; ++k) std::copy(plain.begin() + k * ld, plain.begin() + k * ld + n, packed.begin() + k * n);
    EXPECT_LT(relativeDifference(packed, dense), 1e-14) << r.name;
    for (const bool byRows : {true, false})
      for (const int threads : {1, 2, 4}) {
        SCOPED_TRACE(::testing::Message() << r.name << ", " << threads << " threads" << (byRows ? "" : ", plain"));
        sparseProductByRows = byRows;
        openblas_set_num_threads(threads);
        std::vector<Real> shared(X.size(), 5.0);
        qfxSparseProductShared(A, ld, r.nrhs, X.data(), shared.data());
        EXPECT_EQ(bitsOf(shared), bitsOf(plain));
      }
    // The row form: every strictly lower entry once, by ascending column within its row.
    ASSERT_TRUE(qfxSparseRows(A));
    Int lower = 0;
    for (Int j = 0; j < n; ++j)
      for (Int p = A.start[std::size_t(j)]; p < A.start[std::size_t(j + 1)]; ++p) lower += A.row[std::size_t(p)] != j + 1;
    EXPECT_EQ(A.rowStart.back(), lower);
    for (Int i = 0; i < n; ++i)
      for (Int q = A.rowStart[std::size_t(i)] + 1; q < A.rowStart[std::size_t(i + 1)]; ++q)
        EXPECT_LT(A.rowColumn[std::size_t(q - 1)], A.rowColumn[std::size_t(q)]);
  }
}

TEST(AssembledMatrixEntries, SummedByPositionZerosDroppedOutsideRefused) {
  // Two elements over equations (1, 3) and (3, 4) and one over (2): the lower triangle by
  // columns, by hand: column 1: (1,1) 2, (3,1) -1; column 2: (2,2) 5; column 3: (3,3) 1 + 4 = 5,
  // (4,3) 0 + 0 dropped; column 4: (4,4) 6.
  QfxAssembledEntries e;
  qfxStartCollecting(e, 2, true);
  const Int ptr1[3] = {1, 3, 5};
  const Int4 var1[4] = {1, 3, 3, 4};
  const Real mat1[6] = {2.0, -1.0, 1.0, 4.0, 0.0, 6.0};
  qfxCollectElementGroup(e, 1, 2, ptr1, var1, mat1);
  qfxCollectElementGroup(e, 1, 2, ptr1, var1, mat1);  // a group collected again: ignored
  const Int ptr2[2] = {1, 2};
  const Int4 var2[1] = {2};
  const Real mat2[1] = {5.0};
  qfxCollectElementGroup(e, 2, 1, ptr2, var2, mat2);
  QfxSparseSymmetric A;
  ASSERT_TRUE(qfxSparseFromEntries(e, 4, A));
  EXPECT_EQ(A.start, (std::vector<Int>{0, 2, 3, 4, 5}));
  EXPECT_EQ(A.row, (std::vector<Int4>{1, 3, 2, 3, 4}));
  EXPECT_EQ(A.value, (std::vector<Real>{2.0, -1.0, 5.0, 5.0, 6.0}));
  // y = A x for x = (1, 2, 3, 4): (2 - 3, 10, -1 + 15, 24).
  const Real x[4] = {1.0, 2.0, 3.0, 4.0};
  Real y[4] = {9.0, 9.0, 9.0, 9.0};
  qfxSparseProduct(A, 4, 1, x, y);
  EXPECT_EQ(std::vector<Real>(y, y + 4), (std::vector<Real>{-1.0, 10.0, 14.0, 24.0}));
  // An equation beyond the order: no sparse form.
  qfxStartCollecting(e, 2, true);
  qfxCollectElementGroup(e, 1, 2, ptr1, var1, mat1);
  EXPECT_FALSE(qfxSparseFromEntries(e, 3, A));
  EXPECT_TRUE(A.empty());
}

TEST(AssembledMatrixEntries, CollectionsAfterTheFirstReuseItsCapacityForTheSameSums) {
  // Three collections in a row, as an eigen solution makes them (the mass, then two shifted
  // matrices), over random groups of random element triangles, the last with more groups than
  // the first: with the capacity kept and without it, each sparse form must hold the same
  // words, and those of a dense lower triangle summed by hand in the order collected (each
  // position's contributions added one after another, as the sparse form adds them).
  const Int n = 40;
  struct Collection {
    Int groups;
    unsigned seed;
  };
  const Collection collections[] = {{30, 11}, {30, 12}, {45, 13}};
  auto run = [&](bool keep) {
    assembledEntriesKeepCapacity = keep;
    qfxReleaseCollectionCapacity();
    std::vector<QfxSparseSymmetric> forms;
    std::vector<std::vector<Real>> dense;
    for (const Collection& c : collections) {
      std::mt19937 random(c.seed);
      std::uniform_int_distribution<int> equation(1, int(n)), size(1, 6);
      std::uniform_real_distribution<Real> value(-1.0, 1.0);
      QfxAssembledEntries e;
      qfxStartCollecting(e, c.groups, true);
      EXPECT_TRUE(e.row.empty() && e.col.empty() && e.value.empty()) << "a collection starts empty";
      std::vector<Real> sum(std::size_t(n * n), 0.0);
      for (Int k = 1; k <= c.groups; ++k) {
        const Int nel = 1 + Int(random() % 3);
        std::vector<Int> ptr{1};
        std::vector<Int4> vars;
        std::vector<Real> mats;
        for (Int el = 0; el < nel; ++el) {
          const int u = size(random);
          for (int v = 0; v < u; ++v) vars.push_back(Int4(equation(random)));
          ptr.push_back(ptr.back() + u);
          const Int4* ev = vars.data() + (ptr[std::size_t(el)] - 1);
          for (int col = 0; col < u; ++col)
            for (int row = col; row < u; ++row) {
              const Real v = (random() % 5 == 0) ? 0.0 : value(random);
              mats.push_back(v);
              const Int hi = std::max(ev[row], ev[col]), lo = std::min(ev[row], ev[col]);
              if (v != 0.0) sum[std::size_t((lo - 1) * n + (hi - 1))] += v;
            }
        }
        qfxCollectElementGroup(e, k, nel, ptr.data(), vars.data(), mats.data());
      }
      QfxSparseSymmetric A;
      EXPECT_TRUE(qfxSparseFromEntries(e, n, A));
      forms.push_back(A);
      dense.push_back(sum);
      if (keep) {
        EXPECT_GT(qfxKeptCollectionCapacity(), 0) << "capacity kept for the next collection";
      } else {
        EXPECT_EQ(qfxKeptCollectionCapacity(), 0);
      }
    }
    qfxReleaseCollectionCapacity();
    EXPECT_EQ(qfxKeptCollectionCapacity(), 0);
    assembledEntriesKeepCapacity = true;
    return std::make_pair(forms, dense);
  };
  const auto [kept, byHand] = run(true);
  const auto [plain, unused] = run(false);
  for (std::size_t c = 0; c < kept.size(); ++c) {
    SCOPED_TRACE(::testing::Message() << "collection " << c + 1);
    EXPECT_EQ(kept[c].start, plain[c].start);
    EXPECT_EQ(kept[c].row, plain[c].row);
    EXPECT_EQ(bitsOf(kept[c].value), bitsOf(plain[c].value));
    // Against the dense triangle: every stored word, and nothing else but zeros there.
    std::vector<Real> fromForm(std::size_t(n * n), 0.0);
    for (Int j = 0; j < n; ++j)
      for (Int p = kept[c].start[std::size_t(j)]; p < kept[c].start[std::size_t(j + 1)]; ++p)
        fromForm[std::size_t(j * n + (kept[c].row[std::size_t(p)] - 1))] = kept[c].value[std::size_t(p)];
    EXPECT_EQ(bitsOf(fromForm), bitsOf(byHand[c]));
  }
}

}  // namespace
}  // namespace pelmox::testing
