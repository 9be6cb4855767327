// Retained values and load combination on fixture F (four unit springs, ends retained, unit
// loads at the three inner nodes), factorised and forward-solved through the call layer: the
// host's retained values reach the retained supernode's front partitions, and the internal
// front rows y become result columns sum f·y with the host's factors (by hand: y scaled), or
// zero without combinations or without a forward solve.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "factorised_host.hpp"
#include "solver/calls/partition_store.hpp"
#include "solver/calls/psl_trace_lines.hpp"
#include "solver/substitution/retained_values.hpp"
#include "solver/symbolic/symbolic_layout.hpp"

namespace pelmox::testing {
namespace {

class RetainedValues : public FactorisedHostTest {
 protected:
  void SetUp() override {
    FactorisedHostTest::SetUp();
    start(fixtureF(), false, 0.0);
    qfxHost.QFXE58 = [](Int, Int kind, Int, Int* el, Int* pos, Int* index, Real* v, Int& nvec, Int& st) {
      const Int e = el[0] < 0 ? -el[0] : el[0];
      index[pos[0] - 1] = e, index[pos[0]] = e + 1;
      pos[1] = pos[0] + 2;
      st = 0, nvec = 0;
      if (kind == 1) v[0] = 1.0, v[1] = -1.0, v[2] = 1.0;
      if (kind == 0) nvec = 1, v[0] = 0.0, v[1] = e < 4 ? 1.0 : 0.0;
    };
    // Retained values: 100 times the retained number plus the result case; code 6 accepted.
    qfxHost.QFXS68 = [this](Int, Int code, Int, Int* rec, Real* block, Int, Int& st) {
      st = 0;
      if (code != 8) return;
      ++retainedCalls_;
      for (Int c = 0; c < rec[4]; ++c)
        for (Int r = 0; r < rec[3]; ++r) block[c * rec[2] + r] = 100.0 * Real(rec[0] + r) + Real(rec[1] + c);
    };
    ASSERT_EQ(factorise(), 0);
  }
  void forwardOne() {
    Int ierr = 0;
    PslDescriptor d = descriptor(210, 0, 0, 1);
    QFX_SendDdata(d, nullptr, nullptr, nullptr, inst_, ierr);
    ASSERT_EQ(ierr, 0) << ::testing::PrintToString(print_->lines());
  }
  // The combinations: result j from the entries XCOMB(j)..XCOMB(j+1)-1, or status STATUS.
  void combinations(std::vector<Int> x, std::vector<Int> l, std::vector<Real> f, Int status = 0) {
    qfxHost.QFXE72 = [=, this](Int, Int kind, Int, Int*, Int* X, Int* L, Real* F, Int& n, Int& st) {
      ++combinationCalls_;
      EXPECT_EQ(kind, 9);
      EXPECT_EQ(n, Int(x.size()) - 1);
      std::copy(x.begin(), x.end(), X), std::copy(l.begin(), l.end(), L), std::copy(f.begin(), f.end(), F);
      st = status;
    };
  }
  Int4 call(Int4 nres, QfxMatrixDescriptor& desc) {
    QfxSolverState& s = qfxState;
    QfxDataContext data;
    QFX_CONTEXT_SNAPSHOT(data);
    std::array<Int4, 2> block{nres, 0};
    Int4 st = 7;
    QFXINV(data, desc, s.QFXDIM(3), 1, block, s.INFO, s.mtree.data(), s.msifa.data(), st);
    EXPECT_EQ(block[0], std::abs(nres));
    return st;
  }
  // Columns of supernode JS in matrix |KEY|, walking its column partitions: NC x N values.
  std::vector<Real> columns(Int4 key, Int js, Int n) {
    const MmfKey k{Int4(std::abs(key)), Int4(std::abs(key) / 10)};
    const QfxTreeView t = qfxTreeView(qfxState.mtree.data(), qfxState.INFO);
    std::vector<Real> v;
    Int4 idx = t.XLINDX(Int4(js));
    for (Int c = 0; c < n; ++idx) {
      MmfBlock b;
      Int4 nr = 0, nc = 0, st = 0;
      MMFGET(k, idx, nr, nc, b, st);
      EXPECT_EQ(st, 0) << "supernode " << js << " column " << c;
      if (st != 0 || nc < 1) return v;
      v.insert(v.end(), b.data, b.data + Int(nr) * nc);
      MMFREL(k, idx, nr, nc, b, st);
      c += nc;
    }
    return v;
  }
  Int internalSupernodes() const {
    const QfxTreeView t = qfxTreeView(qfxState.mtree.data(), qfxState.INFO);
    Int n = 0;
    while (n < qfxState.INFO(11) && t.SUPSEP(Int4(n + 1)) < 1) ++n;
    return n;
  }
  int retainedCalls_ = 0, combinationCalls_ = 0;
};

TEST_F(RetainedValues, EqualCountsChangeOnlyTheRetainedPartitions) {
  forwardOne();
  QfxMatrixDescriptor desc;
  QFX_GET_TEMPLATE(desc);
  const Int NS = qfxState.INFO(11), NI = internalSupernodes();
  std::vector<std::vector<Real>> before;
  for (Int js = 1; js <= NI; ++js) before.push_back(columns(desc[12], js, 1));
  combinations({}, {}, {});
  print_->fresh();
  EXPECT_EQ(call(1, desc), 0);
  EXPECT_EQ(combinationCalls_, 0);
  EXPECT_FALSE(contains(print_->lines(), "Load combination with"));
  for (Int js = 1; js <= NI; ++js) EXPECT_EQ(columns(desc[12], js, 1), before[std::size_t(js - 1)]);
  EXPECT_EQ(columns(desc[12], NS, 1), (std::vector<Real>{101.0, 201.0}));
}

TEST_F(RetainedValues, OneLoadCaseCombinedIntoThreeResultCases) {
  // Result 1 = 2 L1, result 2 = -L1, result 3 = 0.5 L1 + 0.25 L1; with W of one value the
  // blocks are cut into partitions of one column; without combinations the internal parts are
  // zero; a negative count combines even when it equals the load count.
  struct Case {
    const char* name;
    Int limit;  // INFO(10) before the call (0: as the solve left it)
    Int status;
    Int4 nres;
    std::vector<Real> factors;
  };
  const Case cases[] = {{"three combinations", 0, 0, 3, {2.0, -1.0, 0.75}},
                        {"one column per partition", 2, 0, 3, {2.0, -1.0, 0.75}},
                        {"no combinations", 0, 1, 3, {0.0, 0.0, 0.0}},
                        {"negative count", 0, 0, -1, {2.0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    retainedCalls_ = 0;
    forwardOne();
    QfxMatrixDescriptor desc;
    QFX_GET_TEMPLATE(desc);
    const Int4 front = desc[12], spare = desc[11];
    const Int NS = qfxState.INFO(11), NI = internalSupernodes(), nres = std::abs(c.nres);
    std::vector<std::vector<Real>> y;
    for (Int js = 1; js <= NI; ++js) y.push_back(columns(front, js, 1));
    combinations({1, 2, 3, 5}, {1, 1, 1, 1}, {2.0, -1.0, 0.5, 0.25}, c.status);
    if (nres == 1) combinations({1, 2}, {1}, {2.0}, c.status);
    if (c.limit > 0) qfxState.INFO(10) = c.limit;
    print_->fresh();
    ASSERT_EQ(call(c.nres, desc), 0) << ::testing::PrintToString(print_->lines());
    EXPECT_TRUE(contains(print_->lines(), "     Load combination with     1 loadcases  " +
                                              rightAligned(nres, 6) + " resultcases."));
    EXPECT_EQ(desc[12], spare);
    EXPECT_EQ(desc[11], front);
    for (Int js = 1; js <= NI; ++js) {
      const std::vector<Real> r = columns(spare, js, nres), &yj = y[std::size_t(js - 1)];
      ASSERT_EQ(r.size(), yj.size() * std::size_t(nres));
      for (Int j = 0; j < nres; ++j)
        for (std::size_t i = 0; i < yj.size(); ++i)
          EXPECT_NEAR(r[std::size_t(j) * yj.size() + i], c.factors[std::size_t(j)] * yj[i], 1e-15);
    }
    std::vector<Real> expected;
    for (Int j = 1; j <= nres; ++j) expected.insert(expected.end(), {100.0 + Real(j), 200.0 + Real(j)});
    EXPECT_EQ(columns(spare, NS, nres), expected);
    EXPECT_GE(retainedCalls_, c.limit > 0 ? 3 : 1);
    // The load vectors are gone.
    const MmfKey old{Int4(std::abs(front)), Int4(std::abs(front) / 10)};
    Int4 nr = 0, nc = 0, st = 0;
    MMFINF(old, qfxTreeView(qfxState.mtree.data(), qfxState.INFO).XLINDX(1), nr, nc, st);
    EXPECT_LT(st, 0);
    // Back to the starting point for the next case.
    qfxState.INFO(1) = 7;
    qfxState.INFO(10) = 2000000;
  }
}

TEST_F(RetainedValues, WithoutForwardSolveAndNarrowPartitions) {
  // Factorised only: the retained values alone, internal parts zero.
  QfxMatrixDescriptor desc;
  QFX_GET_TEMPLATE(desc);
  const Int NS = qfxState.INFO(11), NI = internalSupernodes();
  EXPECT_EQ(call(2, desc), 0);
  EXPECT_EQ(qfxState.INFO(1), 7);
  EXPECT_EQ(qfxState.INFO(52), 2);
  for (Int js = 1; js <= NI; ++js)
    for (Real v : columns(desc[12], js, 2)) EXPECT_EQ(v, 0.0);
  EXPECT_EQ(columns(desc[12], NS, 2), (std::vector<Real>{101.0, 201.0, 102.0, 202.0}));
  // A front of one column cannot take two result cases: refused before the host writes.
  forwardOne();
  qfxState.INFO(52) = 2;
  retainedCalls_ = 0;
  EXPECT_EQ(call(2, desc), -9);
  EXPECT_EQ(retainedCalls_, 0);
}

}  // namespace
}  // namespace pelmox::testing
