// Solution output, the transfer of the host's part stores into host equation order and the
// vector sets handed to the host, on fixture F (four unit springs over five nodes) after the
// real symbolic phase and factorisation. Expected values are worked out by hand from the host
// numbering: QFXOUT of the end values 0 and 1 interpolates linearly; every store row carries
// its own number, so that store 4 shows where each row went. The insertion of an external
// solution must undo the transfer: the host-order store read back into the vector set gives
// every supernode its own rows of the part stores.
#include <gtest/gtest.h>

#include <map>

#include "factorised_model.hpp"
#include "solver/calls/psl_trace_lines.hpp"
#include "solver/calls/qfx_numerical_exchange.hpp"
#include "solver/substitution/solution_insertion.hpp"
#include "solver/substitution/solution_output.hpp"
#include "solver/substitution/vector_sets.hpp"
#include "solver/substitution/vector_transfer.hpp"

namespace pelmox::testing {
namespace {

// Row R, column J of part store S (one row per constraint or solver equation).
Real partValue(Int s, Int r, Int j) { return 100.0 * Real(s) + Real(r) + Real(j) / 10.0; }

// The five lines of an error return.
std::vector<std::string> errorReturn(const std::string& callee, Int flag, const std::string& caller) {
  return {"", "*** Error return from " + callee, "    With error flag " + rightAligned(flag, 10),
          "    When called from " + caller, ""};
}

class SolutionTransfer : public FactorisedModel {
 protected:
  void TearDown() override {
    insertionHandBack = nullptr;
    FactorisedModel::TearDown();
  }
  // Runs the insertion of NCOL vectors with the buffer limit from LIMIT and caller flag FLAG.
  Int4 insert(Int ndof, Int4& ncol, Int limit, Int4 flag) {
    qfxState.INFO(10) = limit;
    qfxState.INFO(53) = 123;
    qfxState.INFO(1) = 6;
    QfxDataContext data;
    QFX_CONTEXT_SNAPSHOT(data);
    QfxMatrixDescriptor desc;
    QFX_GET_TEMPLATE(desc);
    Int4 ierr = 5;
    QFX_INSERT_DRIVER(data, desc, ndof, ncol, qfxState.INFO, qfxState.mtree.data(),
                      qfxState.msifa.data(), flag, ierr);
    return ierr;
  }
  // The R x C values of the vector set from partition IDX on (consecutive partitions of R rows).
  std::vector<Real> partitionValues(Int4 idx, Int4 R, Int C) {
    std::vector<Real> v;
    for (Int done = 0; done < C; ++idx) {
      MmfBlock b;
      Int4 nr = 0, nc = 0, st = 0;
      MMFGET(frontKey(), idx, nr, nc, b, st);
      EXPECT_EQ(st, 0) << "partition " << idx;
      EXPECT_EQ(nr, R) << "partition " << idx;
      if (st != 0 || nc < 1) return v;
      v.insert(v.end(), b.data, b.data + Int(nr) * nc);
      MMFREL(frontKey(), idx, nr, nc, b, st);
      done += nc;
    }
    return v;
  }
  void checkRoundTrip(const std::vector<Int4>& status);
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

// The receive of the solution by supernode blocks (layout 2, IA2(1) = -JS, as the structure's
// own record asks for it when WORK cannot hold the whole solution): IA2 gets the host
// equations of JS's columns, DA their values, descriptor word 9 the count; past the last
// supernode the receive answers 1. Together the blocks give every host value once.
TEST_F(SolutionTransfer, SolutionBySupernodeBlocksCoversEveryHostEquationOnce) {
  factorise(fixtureF(), false, 0.0, unitSpring);
  qfxHost.QFXE72 = [](Int, Int, Int, Int*, Int*, Int*, Real*, Int&, Int& st) { st = 0; };
  const std::vector<Real> host = {0.0, 0.25, 0.5, 0.75, 1.0};
  storeFront(forwardResult(solverOrder(host), 1), 1);
  ASSERT_TRUE(backward(1, 0).empty());
  qfxExchange.columnCount = 1;
  std::map<Int4, Real> got;
  const Int4 nsuper = Int4(qfxState.INFO(11));
  for (Int4 js = 1; js <= nsuper + 1; ++js) {
    SCOPED_TRACE(js);
    std::vector<Int4> ia2(5, 0);
    ia2[0] = -js;
    Int4 ia1[2] = {1, 0};
    // DA holds a block of the largest equation group's size (descriptor word 13), not all five.
    const Int room = qfxState.INFO(13);
    std::vector<Real> da(std::size_t(room), -9.0);
    PslDescriptor d = descriptor(220, 2, 0, 1);
    Int ierr = 0;
    QFX_RecvDData(d, 2, ia1, 5, ia2.data(), room, da.data(), inst_, ierr);
    if (js > nsuper) {
      EXPECT_EQ(ierr, 1) << "no block left";
      break;
    }
    ASSERT_EQ(ierr, 0) << ::testing::PrintToString(print_->fresh());
    const Int4 nc = d.word(9);
    ASSERT_EQ(nc, tree().XSUPER(js + 1) - tree().XSUPER(js));
    EXPECT_EQ(ia1[1], 1 + nc);
    for (Int4 k = 0; k < nc; ++k) {
      ASSERT_TRUE(ia2[std::size_t(k)] >= 1 && ia2[std::size_t(k)] <= 5);
      EXPECT_TRUE(got.emplace(ia2[std::size_t(k)], da[std::size_t(k)]).second) << "once";
    }
  }
  ASSERT_EQ(got.size(), 5u);
  for (const auto& [h, v] : got) EXPECT_NEAR(v, host[std::size_t(h - 1)], 1e-14) << "host " << h;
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

// The transfer puts the part stores (row r of store s: partValue(s, r, column)) into host order;
// the insertion reads that host-order store back for every part, so each supernode's partitions
// must hold its own equations' rows of its part store, and the constraint part its constraint
// rows. STATUS: the host freedoms' status in fixture F.
void SolutionTransfer::checkRoundTrip(const std::vector<Int4>& status) {
  HostModel m = fixtureF();
  m.status = status;
  factorise(m, false, 0.0, unitSpring);
  const Int4 C = 3;
  const Int ndof = 5, n = qfxState.INFO(8), NS = qfxState.INFO(11);
  std::vector<Real> store4(std::size_t(ndof * C), 0.0);
  qfxHost.QFXS28 = [&](Int, Int id, Int, const Int* b, Real* buf, Int4&, Int& st) {
    st = 0;
    for (Int j = 0; j < b[4]; ++j)
      for (Int i = 0; i < b[3]; ++i)
        if (id == 4) store4[std::size_t((b[1] - 1 + j) * ndof + b[0] - 1 + i)] = buf[j * b[2] + i];
        else buf[j * b[2] + i] = partValue(id, b[0] + i, b[1] + j);
  };
  QfxDataContext data;
  QFX_CONTEXT_SNAPSHOT(data);
  qfxState.INFO(53) = 123;
  Int4 ncol = C, ierr = 5;
  QFX_TRANSFER_DRIVER(data, ndof, ncol, qfxState.INFO, qfxState.mtree.data(),
                      qfxState.msifa.data(), ierr);
  ASSERT_EQ(ierr, 0);
  // Expected vector set: solver equation e from store 3 when retained, else from store 2.
  const QfxTreeView t = tree();
  std::vector<Real> expected(std::size_t(n * C));
  const bool constrained = std::count(status.begin(), status.end(), -2) > 0;
  Int pieces = constrained ? 1 : 0;
  for (Int4 js = 1; js <= NS; ++js) {
    pieces += t.SUPSEP(js) >= 0 ? 1 : 0;
    for (Int4 k = 0; k < t.XSUPER(js + 1) - t.XSUPER(js); ++k) {
      const Int e = factorView().LINDX(t.XLINDX(js) + k);
      for (Int j = 1; j <= C; ++j)
        expected[std::size_t((j - 1) * n + e - 1)] = partValue(t.SUPSEP(js) > 0 ? 3 : 2, e, j);
    }
  }
  std::vector<Real> constraintPart;
  for (Int j = 1; j <= C; ++j) constraintPart.push_back(partValue(1, 1, j));
  qfxHost.QFXS28 = [&](Int, Int id, Int, const Int* b, Real* buf, Int4& nc, Int& st) {
    EXPECT_NE(id, 4);
    EXPECT_EQ(nc, C);
    st = 0;
    for (Int j = 0; j < b[4]; ++j)
      for (Int i = 0; i < b[3]; ++i)
        buf[j * b[2] + i] = store4[std::size_t((b[1] - 1 + j) * ndof + b[0] - 1 + i)];
  };
  const struct {
    const char* name;
    Int limit;
    Int4 flag;
  } cases[] = {{"whole pieces, new", 0, 1}, {"narrow chunks, new", 2, 1},
               {"narrow chunks, fetched or made", 2, 0}, {"whole pieces", 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    maintenance_->fresh();
    ncol = -C;
    ASSERT_EQ(insert(ndof, ncol, c.limit, c.flag), 0);
    EXPECT_EQ(ncol, C);
    EXPECT_EQ(qfxState.INFO(1), 9);
    EXPECT_EQ(qfxState.INFO(52), C);
    EXPECT_EQ(frontValues(C), expected);
    if (constrained) {
      EXPECT_EQ(partitionValues(t.XLINDX(NS + 1), 1, C), constraintPart);
    } else {
      Int4 nr = 0, nc = 0, st = 0;
      MMFINF(frontKey(), t.XLINDX(NS + 1), nr, nc, st);
      EXPECT_EQ(st, -800) << "no constraint part";
    }
    const auto lines = maintenance_->fresh();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "   External solution:"),
              c.limit == 0 ? pieces : 0);
  }
  // The inserted set is what QFXEXV hands to the host: every internal equation its values.
  ncol = C;
  ASSERT_EQ(insert(ndof, ncol, 0, 1), 0);
  std::vector<Real> got(std::size_t(n * C), 0.0);
  qfxHost.QFXS68 = [&](Int, Int, Int, Int* b, Real* v, Int, Int& st) {
    for (Int j = 0; j < b[4]; ++j)
      for (Int i = 0; i < b[3] && b[0] > 0; ++i)
        got[std::size_t((b[1] - 1 + j) * n + b[0] - 1 + i)] = v[j * b[2] + i];
    st = 0;
  };
  QfxMatrixDescriptor desc;
  QFX_GET_TEMPLATE(desc);
  QFXEXV(data, desc, ndof, nullptr, 0, C, qfxState.INFO, qfxState.mtree.data(),
         qfxState.msifa.data(), ierr);
  ASSERT_EQ(ierr, 0);
  for (Int e = 1; e <= n; ++e)
    for (Int j = 0; j < C; ++j)
      if (got[std::size_t(j * n + e - 1)] != 0.0) {
        EXPECT_EQ(got[std::size_t(j * n + e - 1)], expected[std::size_t(j * n + e - 1)]);
      }
}

TEST_F(SolutionTransfer, InsertionUndoesTheTransfer) {
  // Node 3 prescribed, nodes 1 and 5 retained: all three parts, pieces of one row.
  checkRoundTrip({2, 1, -2, 1, 2});
}

TEST_F(SolutionTransfer, InsertionOfPiecesLongerThanTheBuffer) {
  // No constraint: the internal chain is one piece of several rows, longer than the buffer
  // limit of one value, so a chunk still takes one column.
  checkRoundTrip({2, 1, 1, 1, 2});
}

TEST_F(SolutionTransfer, InsertionFailuresNameTheirStep) {
  factorise(fixtureF(), false, 0.0, unitSpring);
  qfxState.INFO(49) = 0;
  qfxState.INFO(50) = kSolverUnit;
  const struct {
    const char* name;
    Int limit;
    bool readFails, putFails;
    Int4 flag;
  } cases[] = {{"whole piece, read", 0, true, false, -2},
               {"whole piece, hand-back", 0, false, true, -1},
               {"column chunks, read", 2, true, false, -5},
               {"column chunks, hand-back", 2, false, true, -3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    qfxHost.QFXS28 = [&](Int, Int, Int, const Int*, Real*, Int4&, Int& st) {
      st = c.readFails ? 7 : 0;
    };
    insertionHandBack = nullptr;
    if (c.putFails)
      insertionHandBack = [](const MmfKey& k, Int4 idx, Int4 r, Int4 n, MmfBlock& b, Int4& st) {
        MMFPUT(k, idx, r, n, b, st);
        st = -800;
      };
    print_->fresh();
    Int4 ncol = 3;
    EXPECT_EQ(insert(5, ncol, c.limit, 1), c.flag);
    EXPECT_EQ(qfxState.INFO(1), 7) << "an insertion that failed is not a solution";
    std::vector<std::string> want = errorReturn(c.readFails ? "QFXS28" : "MMFPUT",
                                                c.readFails ? 7 : -800, "QFXIS2");
    for (const auto& l : errorReturn("QFXIS2", c.flag, "QFXIS1")) want.push_back(l);
    EXPECT_EQ(print_->fresh(), want);
  }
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
        if (g != 0.0) { EXPECT_EQ(g, V[std::size_t(j * n + e - 1)]) << "equation " << e; }
      }
  }
}

}  // namespace
}  // namespace pelmox::testing
