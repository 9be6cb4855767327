// Multiplication with the stored matrix that the load-assembly run of the factorisation keeps:
// Y against dsymm of the dense assembled matrix (LAPACK's BLAS on the same matrix) for a
// single front of 130 columns (remainder block first), a chain of 65-freedom nodes and a HEX8
// cube, in memory, out of memory in case B and case C (partition chains of the smallest
// memory limit), with one vector, several, and more than the widths moved as fixed rows, and
// with a retained node (its block between retained freedoms takes no part: the reference
// leaves it out); the refusals and the kept product.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "common/hex8_cube.hpp"
#include "factorised_model.hpp"
#include "solver/substitution/stored_matrix_product.hpp"

namespace pelmox::testing {
namespace {

class StoredSystemProduct : public FactorisedModel {
 protected:
  QfxTraceback multiply(Int4 ld, Int4 nrhs, Real* x, Real* y) {
    QfxMatrixDescriptor desc;
    QFX_GET_TEMPLATE(desc);
    QfxDataContext data;
    QfxTraceback trace;
    QFXMUL_BLAS(data, desc, qfxState.mtreeLength, qfxState.msifaLength, qfxState.INFO,
                qfxState.mtree.data(), qfxState.msifa.data(), ld, nrhs, x, y, trace);
    return trace;
  }
};

// MODEL with the freedoms of its last node retained.
HostModel lastNodeRetained(HostModel model) {
  const Int4 n = model.freedoms.back();
  std::fill(model.status.end() - n, model.status.end(), 2);
  return model;
}

HostModel cube3() {
  const Hex8Cube c = makeHex8Cube(3);
  HostModel m;
  for (const auto& e : c.elements) m.elements.push_back(std::vector<Int4>(e.begin(), e.end()));
  m.freedoms.assign(std::size_t(c.nnode), 3);
  m.status.assign(std::size_t(3 * c.nnode), 1);
  return m;
}

TEST_F(StoredSystemProduct, ProductEqualsDsymmInMemoryAndOutOfMemory) {
  struct Row {
    const char* name;
    HostModel model;
    Real limit;   // solver parameter 10
    Int scale;    // the limit the product uses, times the stored one
    const char* mode;
    Int4 nrhs;    // one vector is swept in place, several through row-interleaved copies
    Int retained = 0;  // equations of retained supernodes
  };
  const Row rows[] = {{"block 130 in memory", blockModel(130), 0.0, 1, nullptr, 3},
                      {"block 130 case C", blockModel(130), 1.0, 1, "Case C", 3},
                      {"block 130 case B", blockModel(130), 1.0, 4, "Case B", 3},
                      {"chain case C", chainModel(4, 65), 1.0, 1, nullptr, 3},
                      {"cube in memory", cube3(), 0.0, 1, nullptr, 3},
                      {"cube in memory, one vector", cube3(), 0.0, 1, nullptr, 1},
                      {"chain case C, one vector", chainModel(4, 65), 1.0, 1, nullptr, 1},
                      {"cube in memory, 17 vectors", cube3(), 0.0, 1, nullptr, 17},
                      {"chain case C, 17 vectors", chainModel(4, 65), 1.0, 1, nullptr, 17},
                      {"chain, last node retained", lastNodeRetained(chainModel(4, 20)), 0.0, 1,
                       nullptr, 3, 20},
                      {"chain, last node retained, 17 vectors",
                       lastNodeRetained(chainModel(4, 20)), 0.0, 1, nullptr, 17, 20}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    resetSolverRecords();
    factorise(r.model, false, r.limit, randomElementMatrix, 240);
    qfxState.INFO(1) = 6;
    qfxState.INFO(57) *= r.scale;
    qfxState.INFO(49) = 5;
    qfxState.INFO(50) = kSolverUnit;
    print_->fresh();
    const Int n = qfxState.INFO(8);
    const Int4 ld = Int4(n + 1), nrhs = r.nrhs;
    std::vector<Real> xy = randomBlock(2 * ld, nrhs);
    Real* x = xy.data();
    std::vector<Real> y(std::size_t(ld * nrhs), 5.0);
    const QfxTraceback t = multiply(ld, nrhs, x, y.data());
    ASSERT_TRUE(t.empty()) << t.entries.back().code;
    // The reference: dsymm of the dense matrix on the same X, without the entries between two
    // retained equations.
    std::vector<Real> A = denseMatrix(), ref(std::size_t(n * nrhs), 0.0), x0(ref.size());
    std::vector<bool> retained(std::size_t(n), false);
    const QfxTreeView tv = tree();
    for (Int4 js = 1; js <= qfxState.INFO(11); ++js)
      for (Int4 e = tv.XSUPER(js); e < tv.XSUPER(js + 1) && tv.SUPSEP(js) > 0; ++e)
        retained[std::size_t(e - 1)] = true;
    for (Int j = 0; j < n; ++j)
      for (Int i = 0; i < n; ++i)
        if (retained[std::size_t(i)] && retained[std::size_t(j)]) A[std::size_t(j * n + i)] = 0.0;
    EXPECT_EQ(std::count(retained.begin(), retained.end(), true), r.retained);
    for (Int k = 0; k < nrhs; ++k)
      for (Int i = 0; i < n; ++i) x0[std::size_t(k * n + i)] = x[k * ld + i];
    int nn = int(n), nr = int(nrhs);
    const double one = 1.0, zero = 0.0;
    dsymm_("L", "L", &nn, &nr, &one, A.data(), &nn, x0.data(), &nn, &zero, ref.data(), &nn, 1, 1);
    Real worst = 0.0, big = 0.0;
    for (Int k = 0; k < nrhs; ++k) {
      for (Int i = 0; i < n; ++i) {
        worst = std::max(worst, std::fabs(y[std::size_t(k * ld + i)] - ref[std::size_t(k * n + i)]));
        big = std::max(big, std::fabs(ref[std::size_t(k * n + i)]));
      }
      EXPECT_EQ(y[std::size_t(k * ld + n)], 0.0);  // a row of no equation is cleared, stays 0
    }
    EXPECT_LT(worst / big, 1e-13);
    if (r.mode) {
      EXPECT_TRUE(contains(print_->fresh(), std::string(r.mode) + " Out-of-Memory Operational Mode"));
    }
  }
}

TEST_F(StoredSystemProduct, RefusalsAndTheKeptProduct) {
  factorise(blockModel(130), false, 1.0, randomElementMatrix, 240);
  qfxState.INFO(1) = 6;
  const Int4 n = Int4(qfxState.INFO(8)), nrhs = 2;
  std::vector<Real> x(std::size_t(n * nrhs), 1.0), y(x.size(), 7.0);
  auto code = [](const QfxTraceback& t, std::size_t k) { return t.entries.at(k).code; };
  // Half the limit below 64 rows: case C cannot run.
  const Int stored = qfxState.INFO(57);
  qfxState.INFO(57) = 2 * 64 * 130 - 2;
  QfxTraceback t = multiply(n, nrhs, x.data(), y.data());
  ASSERT_EQ(t.entries.size(), 2u);
  EXPECT_EQ(code(t, 0), -1450);
  EXPECT_EQ(code(t, 1), -130);
  // The sweep stopped before its first supernode: Y holds no contribution, and is cleared.
  EXPECT_TRUE(std::all_of(y.begin(), y.end(), [](Real v) { return v == 0.0; }));
  qfxState.INFO(57) = stored;
  std::fill(y.begin(), y.end(), 7.0);
  // Leading dimension below the equations, and X overlapping Y: refused, Y untouched.
  t = multiply(n - 1, nrhs, x.data(), y.data());
  EXPECT_EQ(code(t, 0), -50);
  t = multiply(n, nrhs, x.data(), x.data() + 1);
  EXPECT_EQ(code(t, 0), -60);
  EXPECT_EQ(y[0], 7.0);
  EXPECT_EQ(x[1], 1.0);
  // States other than 6, 7, 9.
  qfxState.INFO(1) = 4;
  t = multiply(n, nrhs, x.data(), y.data());
  EXPECT_EQ(code(t, 0), -20);
  EXPECT_EQ(qfxState.INFO(1), -7);
  // Nothing keeps a product: the receive side always ends with -102.
  t = QfxTraceback{};
  QFXMUL_BACK(n, nrhs, y.data(), t);
  ASSERT_EQ(t.entries.size(), 1u);
  EXPECT_EQ(code(t, 0), -102);
  EXPECT_EQ(t.entries[0].name.substr(0, 11), "QFXMUL_BACK");
}

}  // namespace
}  // namespace pelmox::testing
