// Solution output, the transfer of the host's part stores into host equation order and the
// vector sets handed to the host, on fixture F (four unit springs over five nodes) after the
// real symbolic phase and factorisation. Expected values are worked out by hand from the host
// numbering: QFXOUT of the end values 0 and 1 interpolates linearly; every store row carries
// its own number, so that store 4 shows where each row went.
#include <gtest/gtest.h>

#include <map>

#include "factorised_model.hpp"
#include "solver/substitution/solution_output.hpp"
#include "solver/substitution/vector_sets.hpp"
#include "solver/substitution/vector_transfer.hpp"

namespace pelmox::testing {
namespace {

class SolutionTransfer : public FactorisedModel {
 protected:
  Int4 out(Int4 mode, Int4& n, Int4* list, Real* x, Int4 nrhs = 1) {
    const QfxTreeView t = tree();
    QfxDataContext data;
    QFX_CONTEXT_SNAPSHOT(data);
    Int4 ierr = 0;
    QFXOUT(data, mode, n, Int4(qfxState.INFO(8)), Int4(qfxState.INFO(11)), nrhs, t.XSUPER.p,
           t.XLINDX.p, factorView().LINDX.p, qfxState.INFO, list, x, frontKey()[0], kSolverUnit,
           ierr);
    return ierr;
  }
};

TEST_F(SolutionTransfer, OutputInHostOrderByListAndBySupernode) {
  factorise(fixtureF(), false, 0.0, unitSpring);
  qfxHost.QFXE72 = [](Int, Int, Int, Int*, Int*, Int*, Real*, Int&, Int& st) { st = 0; };
  const std::vector<Real> host = {0.0, 0.25, 0.5, 0.75, 1.0};
  storeFront(forwardResult(solverOrder(host), 1), 1);
  ASSERT_TRUE(backward(1, 0).empty());
  // Mode 0: every host equation.
  Int4 n = 5;
  std::vector<Real> x(5, 9.0);
  ASSERT_EQ(out(0, n, nullptr, x.data()), 0);
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(x[std::size_t(i)], host[std::size_t(i)], 1e-14);
  // A list of solver equations (entries below 1 skipped, their rows untouched).
  std::vector<Int4> list = {qfxState.meqn[3], 0, qfxState.meqn[0]};
  n = 3;
  x.assign(3, 9.0);
  ASSERT_EQ(out(1, n, list.data(), x.data()), 0);
  EXPECT_NEAR(x[0], 0.75, 1e-14);
  EXPECT_EQ(x[1], 9.0);
  EXPECT_NEAR(x[2], 0.0, 1e-14);
  // Mode -JS: the host equations of JS's columns, one supernode after the other.
  const QfxTreeView t = tree();
  std::vector<Int4> seen;
  for (Int4 js = 1; js <= qfxState.INFO(11); ++js) {
    n = 5;
    list.assign(5, -1);
    ASSERT_EQ(out(-js, n, list.data(), x.data()), 0);
    ASSERT_EQ(n, t.XSUPER(js + 1) - t.XSUPER(js));
    seen.insert(seen.end(), list.begin(), list.begin() + n);
  }
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<Int4>{1, 2, 3, 4, 5}));
  // Refusals: a list too short for the supernode, a supernode or equation out of range.
  Int4 big = 1;
  for (Int4 js = 1; js <= qfxState.INFO(11); ++js)
    if (t.XSUPER(js + 1) - t.XSUPER(js) > 1) big = js;
  n = 1;
  print_->fresh();
  EXPECT_EQ(out(-big, n, list.data(), x.data()), -1);
  EXPECT_EQ(print_->fresh(), (std::vector<std::string>{"*** Error from QFXOUT", "X array too short"}));
  n = 5;
  EXPECT_EQ(out(-Int4(qfxState.INFO(11) + 1), n, list.data(), x.data()), -23);
  // A supernode block past the real work limit is an error, not a silent success.
  qfxState.INFO(10) = 1;
  EXPECT_EQ(out(-big, n, list.data(), x.data()), -21);
  qfxState.INFO(10) = 0;
  list = {6};
  n = 1;
  EXPECT_EQ(out(1, n, list.data(), x.data()), -22);
  // The element's equations as QFX_ELEMENT_EQUATIONS lists them, in the list's room only.
  QfxDataContext data;
  QFX_CONTEXT_SNAPSHOT(data);
  Int4 count = 0, ierr = 0;
  list.assign(2, 0);
  QFX_ELEMENT_EQUATIONS(data, 2, count, list.data(), 2, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(list, (std::vector<Int4>{qfxState.meqn[1], qfxState.meqn[2]}));
  QFX_ELEMENT_EQUATIONS(data, 2, count, list.data(), 1, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(count, 2);
}

TEST_F(SolutionTransfer, PartStoresLandInHostOrder) {
  // Node 3 prescribed: store 1 has its one constraint row, stores 2 and 3 one row per solver
  // equation, store 4 one row per host equation; row r of store s holds 100s + r + col/10.
  HostModel m = fixtureF();
  m.status = {2, 1, -2, 1, 2};
  factorise(m, false, 0.0, unitSpring);
  const Int C = 3, ndof = 5;
  std::vector<Real> store4;
  std::map<Int, int> reads;
  Int statusOf3 = 0;
  qfxHost.QFXS28 = [&](Int, Int id, Int, const Int* b, Real* buf, Int4& ncol, Int& st) {
    EXPECT_EQ(ncol, C);
    st = 0;
    if (id == 4) {
      for (Int j = 0; j < b[4]; ++j)
        for (Int i = 0; i < b[3]; ++i)
          store4[std::size_t((b[1] - 1 + j) * ndof + b[0] - 1 + i)] = buf[j * b[2] + i];
      return;
    }
    ++reads[id];
    if (id == 3 && statusOf3 != 0) {
      st = statusOf3;
      return;
    }
    for (Int j = 0; j < b[4]; ++j)
      for (Int i = 0; i < b[3]; ++i)
        buf[j * b[2] + i] = 100.0 * Real(id) + Real(b[0] + i) + Real(b[1] + j) / 10.0;
  };
  // Expected: each host row from its part and row.
  std::vector<Real> expected(std::size_t(ndof * C));
  // Retained equations: the columns of the separator supernodes.
  std::vector<bool> retained(std::size_t(qfxState.INFO(8) + 1), false);
  const QfxTreeView t = tree();
  for (Int4 js = 1; js <= qfxState.INFO(11); ++js)
    for (Int4 k = 0; k < t.XSUPER(js + 1) - t.XSUPER(js) && t.SUPSEP(js) > 0; ++k)
      retained[std::size_t(factorView().LINDX(t.XLINDX(js) + k))] = true;
  for (Int i = 1; i <= ndof; ++i) {
    const Int e = qfxState.meqn[std::size_t(i - 1)];
    const Int part = e < 0 ? 1 : retained[std::size_t(e)] ? 3 : 2, row = e < 0 ? -e : e;
    for (Int j = 1; j <= C; ++j)
      expected[std::size_t((j - 1) * ndof + i - 1)] = 100.0 * Real(part) + Real(row) + Real(j) / 10.0;
  }
  QfxDataContext data;
  QFX_CONTEXT_SNAPSHOT(data);
  for (const Int limit : {Int(0), Int(2)}) {
    SCOPED_TRACE(limit == 0 ? "whole pieces" : "one column at a time");
    qfxState.INFO(10) = limit;
    qfxState.INFO(53) = 123;
    qfxState.INFO(1) = 6;
    store4.assign(std::size_t(ndof * C), 0.0);
    reads.clear();
    Int4 ncol = -Int4(C), ierr = 5;
    QFX_TRANSFER_DRIVER(data, ndof, ncol, qfxState.INFO, qfxState.mtree.data(),
                        qfxState.msifa.data(), ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(ncol, C);
    EXPECT_EQ(qfxState.INFO(1), 9);
    EXPECT_EQ(store4, expected);
    EXPECT_EQ(reads[1], limit == 0 ? 1 : 3);
  }
  // Store 3 missing (status 1): only the retained rows stay empty.
  statusOf3 = 1;
  qfxState.INFO(10) = 0;
  store4.assign(std::size_t(ndof * C), 0.0);
  Int4 ncol = Int4(C), ierr = 5;
  QFX_TRANSFER_DRIVER(data, ndof, ncol, qfxState.INFO, qfxState.mtree.data(),
                      qfxState.msifa.data(), ierr);
  EXPECT_EQ(ierr, 0);
  for (Int i : {1, 5}) EXPECT_EQ(store4[std::size_t(i - 1)], 0.0);
  for (Int i : {2, 3, 4}) EXPECT_EQ(store4[std::size_t(i - 1)], expected[std::size_t(i - 1)]);
  // Any other status is an error that names the host's routine.
  statusOf3 = 7;
  qfxState.INFO(49) = 0;
  qfxState.INFO(50) = kSolverUnit;
  print_->fresh();
  QFX_TRANSFER_DRIVER(data, ndof, ncol, qfxState.INFO, qfxState.mtree.data(),
                      qfxState.msifa.data(), ierr);
  EXPECT_EQ(ierr, -2);
  EXPECT_TRUE(contains(print_->fresh(), "QFXS28"));
}

TEST_F(SolutionTransfer, VectorSetsGoToTheHostOnePartitionOrSeveral) {
  factorise(fixtureF(), false, 0.0, unitSpring);
  const Int n = qfxState.INFO(8);
  for (const Int4 nrhs : {64, 65}) {
    SCOPED_TRACE(::testing::Message() << nrhs << " vectors");
    const std::vector<Real> V = randomBlock(n, nrhs);
    storeFront(V, nrhs, {64});
    // The host keeps what arrives by target row; a target 0 (a retained equation outside every
    // internal row list) is dropped.
    std::vector<Real> got(std::size_t(n * nrhs), 0.0);
    int calls = 0;
    std::vector<Int> firstColumns;
    qfxHost.QFXS68 = [&](Int, Int code, Int option, Int* b, Real* v, Int, Int& st) {
      EXPECT_EQ(code, 9);
      EXPECT_EQ(option, 1);
      ++calls;
      firstColumns.push_back(b[1]);
      for (Int j = 0; j < b[4]; ++j)
        for (Int i = 0; i < b[3] && b[0] > 0; ++i)
          got[std::size_t((b[1] - 1 + j) * n + b[0] - 1 + i)] = v[j * b[2] + i];
      st = 0;
    };
    QfxDataContext data;
    QfxMatrixDescriptor desc;
    QFX_GET_TEMPLATE(desc);
    Int4 ierr = 5;
    QFXEXV(data, desc, 5, nullptr, 0, nrhs, qfxState.INFO, qfxState.mtree.data(),
           qfxState.msifa.data(), ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_GT(calls, 0);
    EXPECT_EQ(std::count(firstColumns.begin(), firstColumns.end(), 65), nrhs == 65 ? calls / 2 : 0);
    for (Int e = 1; e <= n; ++e)
      for (Int j = 0; j < nrhs; ++j) {
        const Real g = got[std::size_t(j * n + e - 1)];
        if (g != 0.0) EXPECT_EQ(g, V[std::size_t(j * n + e - 1)]) << "equation " << e;
      }
  }
}

}  // namespace
}  // namespace pelmox::testing
