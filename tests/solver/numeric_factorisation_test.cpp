// The numeric factorisation through the call layer on small host models with the real
// symbolic phase and the partition store on matrix-data files (with the reduced stiffness
// handed to the host after it): every factor partition of a
// clamped HEX8 cube against LAPACK's dpotrf of the same matrix in the solver's equation order,
// in memory and with the memory limit at its floor (fronts assembled and eliminated partition
// by partition, the store paging to file); negative pivots of K - sigma*I against the
// eigenvalues from dsyev; the Schur complement a retained supernode keeps; the failure report
// of a singular chain; assembly only; refused calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "common/datahandling_test_support.hpp"
#include "common/hex8_cube.hpp"
#include "deps/blas_lapack.hpp"
#include "platform/large_memory.hpp"
#include "qfx_test_support.hpp"
#include "solver/calls/psl_trace_lines.hpp"
#include "solver/calls/qfx_numerical_exchange.hpp"
#include "solver/factorisation/front_layout.hpp"
#include "solver/factorisation/numeric_factorisation.hpp"
#include "solver/symbolic/symbolic_layout.hpp"
#include "factorised_host.hpp"
#include "unit_capture.hpp"
#include "symbolic_host_model.hpp"

namespace pelmox::testing {
namespace {

class NumericFactorisation : public FactorisedHostTest {
 protected:
  // Calls F(row, column, value) for every stored entry of every supernode's factor part, read
  // partition by partition from the store (row and column: equations of the factorisation).
  template <class F>
  void forEachFactorEntry(F f) {
    const MmfKey key = factorMatrixKey();
    const QfxTreeView t = qfxTreeView(qfxState.mtree.data(), qfxState.INFO);
    const Int NS = qfxState.INFO(11);
    const QfxFactorView fv = qfxFactorView(qfxState.msifa.data(), qfxState.INFO(15), NS);
    for (Int js = 1; js <= NS; ++js) {
      const Int4 N = t.XLINDX(Int4(js + 1)) - t.XLINDX(Int4(js));
      const Int4 NCOL = t.XSUPER(Int4(js + 1)) - t.XSUPER(Int4(js));
      std::vector<Int> dpos(std::size_t(N + 1));
      std::vector<Int4> blk(std::size_t(N / 64 + 4));
      Int lf = 0, lu = 0;
      Int4 npb = 0, nb = 0;
      QFX_FRONT_LAYOUT(N, NCOL, dpos.data(), lf, lu, npb, nb, blk.data());
      const Int4* rows = fv.LINDX.p + (t.XLINDX(Int4(js)) - 1);
      for (Int4 c = 1; c <= NCOL;) {
        MmfBlock b;
        Int4 nr = 0, nc = 0, st = 0, info = 0;
        MMFGET(key, t.XLINDX(Int4(js)) + c - 1, nr, nc, b, st, &info);
        ASSERT_EQ(st, 0) << "supernode " << js << " column " << c;
        ASSERT_GE(info, 1);
        for (Int4 j = c; j < c + info; ++j)
          for (Int4 i = j; i <= N; ++i)
            f(rows[i - 1], rows[j - 1], b.data[dpos[std::size_t(j - 1)] + (i - j) - dpos[std::size_t(c - 1)]], js);
        MMFREL(key, t.XLINDX(Int4(js)) + c - 1, nr, nc, b, st);
        c += info;
      }
    }
  }
  // Largest difference of the stored factor from L of dpotrf.
  Real factorDifference(const std::vector<Real>& L, Int n) {
    Real worst = 0.0;
    forEachFactorEntry([&](Int r, Int c, Real v, Int) {
      worst = std::max(worst, std::fabs(v - L[std::size_t((c - 1) * n + (r - 1))]));
    });
    return worst;
  }
};

TEST_F(NumericFactorisation, Hex8CubeFactorEqualsDenseCholeskyInMemoryAndOutOfCore) {
  std::vector<Real> L;
  Int n = 0;
  for (const Real limit : {0.0, 1.0}) {
    SCOPED_TRACE(limit == 0.0 ? "default limit" : "limit 128 MAXFRT");
    resetSolverRecords();
    start(cubeModel(10), false, limit);
    ASSERT_EQ(factorise(), 0) << ::testing::PrintToString(print_->lines());
    const auto lines = print_->lines();
    EXPECT_TRUE(contains(lines, "Factorization overview from QFXFAC"));
    if (limit == 1.0) {
      EXPECT_EQ(qfxState.INFO(10), 128 * qfxState.INFO(14));
      EXPECT_TRUE(contains(lines, "Number of type D Out-of-Memory steps          :"));
    }
    EXPECT_EQ(qfxState.INFO(57), qfxState.INFO(10));
    if (L.empty()) {
      // The reference: dpotrf of the same matrix in the same order.
      L = denseMatrix(n);
      int info = 0, nn = int(n);
      dpotrf_("L", &nn, L.data(), &nn, &info, 1);
      ASSERT_EQ(info, 0);
    }
    EXPECT_LT(factorDifference(L, n), 1e-12);
  }
}

TEST_F(NumericFactorisation, InCoreUpdateStacksStayWithinThePlannedHeights) {
  // Where the limit holds the factor beside both stacks' peaks, each update stack is one chunk
  // of the height the memory plan gives it: every update matrix must fit where the plan puts
  // it (the store says so on IW when a chunk is too small) and the factor must be the one of
  // dpotrf of the same matrix. Cases: cubes whose trees are deep or wide in different ways,
  // the second factorisation of each taking the stacks' chunks from the memory the first gave
  // back (no longer zero).
  for (const int edge : {4, 7, 10}) {
    for (int round = 1; round <= 2; ++round) {
      SCOPED_TRACE(::testing::Message() << "cube of edge " << edge << ", factorisation " << round);
      resetSolverRecords();
      // The store's lines go to a unit of their own for the case.
      UnitCapture iw(88);
      const Int oldIw = safe.IW();
      safe.IW() = iw.unit();
      struct Restore {
        Int unit;
        ~Restore() { safe.IW() = unit; }
      } restore{oldIw};
      start(cubeModel(edge), false, 0.0);
      ASSERT_EQ(factorise(), 0) << ::testing::PrintToString(print_->lines());
      ASSERT_GE(qfxState.INFO(10), qfxState.INFO(16) + qfxState.INFO(18) + qfxState.INFO(21))
          << "the case is meant to hold the factor and both stacks";
      EXPECT_GE(qfxState.INFO(18) + qfxState.INFO(21), 1);
      EXPECT_FALSE(contains(iw.lines(), "Preallocated Area size not sufficient"))
          << ::testing::PrintToString(iw.lines());
      Int n = 0;
      std::vector<Real> L = denseMatrix(n);
      int info = 0, nn = int(n);
      dpotrf_("L", &nn, L.data(), &nn, &info, 1);
      ASSERT_EQ(info, 0);
      EXPECT_LT(factorDifference(L, n), 1e-12);
    }
  }
}

TEST_F(NumericFactorisation, ReusedMemoryLeavesNoValuesOfTheLastFactor) {
  // Two matrices factorised one after the other in one process: the second factorisation's
  // chunks and fronts come from the memory the first one gave back (kept large areas, or the
  // store's spare blocks), which still holds the first factor. Each factor against dpotrf.
  releaseKeptReals();
  for (const Real sigma : {-40.0, 0.0}) {
    SCOPED_TRACE(::testing::Message() << "diagonal shifted by " << -sigma);
    resetSolverRecords();
    start(cubeModel(10), false, 0.0, sigma);
    if (sigma == 0.0) {
      EXPECT_GT(keptRealsBytes(), 0u) << "the first factorisation's memory is kept";
    }
    ASSERT_EQ(factorise(), 0) << ::testing::PrintToString(print_->lines());
    Int n = 0;
    std::vector<Real> L = denseMatrix(n);
    int info = 0, nn = int(n);
    dpotrf_("L", &nn, L.data(), &nn, &info, 1);
    ASSERT_EQ(info, 0);
    EXPECT_LT(factorDifference(L, n), 1e-12);
  }
  releaseKeptReals();
}

TEST_F(NumericFactorisation, LdltNegativePivotsCountTheEigenvaluesBelowTheShift) {
  // Eigenvalues of the unshifted matrix from dsyev; each shift lies halfway between two.
  start(cubeModel(7), true, 0.0);
  Int n = 0;
  std::vector<Real> A = denseMatrix(n);
  std::vector<Real> w(static_cast<std::size_t>(n));
  int nn = int(n), lwork = -1, info = 0;
  Real q = 0.0;
  dsyev_("N", "L", &nn, A.data(), &nn, w.data(), &q, &lwork, &info, 1, 1);
  lwork = int(q);
  std::vector<Real> work(static_cast<std::size_t>(lwork));
  dsyev_("N", "L", &nn, A.data(), &nn, w.data(), work.data(), &lwork, &info, 1, 1);
  ASSERT_EQ(info, 0);
  for (const Int below : {Int(3), Int(40), Int(400)}) {
    const Real sigma = 0.5 * (w[std::size_t(below - 1)] + w[std::size_t(below)]);

    for (const Real limit : {0.0, 1.0}) {
      SCOPED_TRACE(::testing::Message() << "below " << below << " limit " << limit);
      resetSolverRecords();
      start(cubeModel(7), true, limit, sigma);
      ASSERT_EQ(factorise(), 0) << ::testing::PrintToString(print_->lines());
      EXPECT_EQ(qfxState.INFO(32), below);
      if (limit == 1.0) {
        EXPECT_TRUE(contains(print_->lines(), "Number of type D Out-of-Memory steps          :"));
      }
    }
  }
}

// QFXE58 giving every element the unit spring [[1, -1], [-1, 1]] between host nodes e, e+1.
void installUnitSprings() {
  qfxHost.QFXE58 = [](Int, Int, Int, Int* el, Int* pos, Int* index, Real* v, Int& nvec, Int& st) {
    index[pos[0] - 1] = el[0], index[pos[0]] = el[0] + 1;
    pos[1] = pos[0] + 2;
    v[0] = 1.0, v[1] = -1.0, v[2] = 1.0;
    nvec = 0, st = 0;
  };
}

TEST_F(NumericFactorisation, RetainedSupernodeKeepsTheSchurComplement) {
  // Four unit springs with the ends retained: the ends see one spring of 1/4 (closed form).
  for (const bool ldlt : {false, true}) {
    resetSolverRecords();
    start(fixtureF(), ldlt, 0.0);
    installUnitSprings();
    // The reduced stiffness reaches the host as one block of code 6 in the retained numbering.
    std::vector<std::vector<Int>> records;
    std::vector<Real> values;
    qfxHost.QFXS68 = [&](Int, Int code, Int, Int* record, Real* block, Int, Int& st) {
      records.push_back({code, record[0], record[1], record[2], record[3], record[4]});
      values = {block[0], block[1], block[3]};
      st = 0;
    };
    ASSERT_EQ(factorise(), 0) << ::testing::PrintToString(print_->lines());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0], (std::vector<Int>{6, 1, 1, -2, 2, 2}));
    EXPECT_NEAR(values[0], 0.25, 1e-14);
    EXPECT_NEAR(values[1], -0.25, 1e-14);
    EXPECT_NEAR(values[2], 0.25, 1e-14);
    const Int NS = qfxState.INFO(11);
    std::vector<Real> retained;
    forEachFactorEntry([&](Int, Int, Real v, Int js) {
      if (js == NS) retained.push_back(v);
    });
    ASSERT_EQ(retained.size(), 3u);
    EXPECT_NEAR(retained[0], 0.25, 1e-14);
    EXPECT_NEAR(retained[1], -0.25, 1e-14);
    EXPECT_NEAR(retained[2], 0.25, 1e-14);
    EXPECT_EQ(qfxState.INFO(32), 0);
  }
}

TEST_F(NumericFactorisation, SingularChainStopsWithTheLeadingMinor) {
  // Three unit springs, nothing held: the fourth pivot is zero.
  HostModel m;
  m.elements = {{1, 2}, {2, 3}, {3, 4}};
  m.freedoms = {1, 1, 1, 1};
  m.status = {1, 1, 1, 1};
  start(m, false, 0.0);
  installUnitSprings();
  EXPECT_NE(factorise(), 0);
  // Every principal minor of a connected chain is regular but the whole: the last column of
  // the last supernode fails, named within its supernode.
  const QfxTreeView t = qfxTreeView(qfxState.mtree.data(), qfxState.INFO);
  const Int NS = qfxState.INFO(11), last = t.XSUPER(Int4(NS + 1)) - t.XSUPER(Int4(NS));
  EXPECT_EQ(qfxState.INFO(34), NS);
  EXPECT_EQ(qfxState.INFO(33), last);
  const auto lines = maintenance_->lines();
  EXPECT_TRUE(contains(lines, " *** Error from In_Memory_FACT"));
  EXPECT_TRUE(contains(lines, "In assembly step IBL = "));
  EXPECT_TRUE(contains(lines, "For supernode     JS = "));
  EXPECT_TRUE(contains(lines, "The leading minor at " + rightAligned(last, 10) +
                                  "   is not positive definite, and the factorization could not "
                                  "be completed"));
  EXPECT_TRUE(contains(print_->lines(), "Error from QFXFAC_BLAS"));
}

TEST_F(NumericFactorisation, AssemblyOnlyAndRefusedCalls) {
  start(fixtureF(), false, 0.0);
  installUnitSprings();
  QfxSolverState& s = qfxState;
  QfxMatrixDescriptor desc;
  QFX_GET_TEMPLATE(desc);
  desc[13] = desc[9];  // the assembled matrix on a file of this test
  auto call = [&](Int lmtree) {
    QfxDataContext data;
    QFX_CONTEXT_SNAPSHOT(data);
    QfxTraceback trace;
    QFXFAC_BLAS(data, desc, lmtree, s.msifaLength, s.INFO, s.mtree.data(), s.msifa.data(),
                s.factorisationRecord, trace);
    return trace;
  };
  // Assembly only: the assembler's overview, the state kept, nothing eliminated.
  s.loadAssemblyMode = true;
  s.INFO(49) = 1;
  QfxTraceback t = call(s.mtreeLength);
  EXPECT_TRUE(t.empty());
  EXPECT_TRUE(contains(print_->lines(), "Assembler overview from QFXFAC"));
  EXPECT_EQ(s.INFO(1), 4);
  // State 7 is refused outside assembly; a tree record one word long is refused.
  s.loadAssemblyMode = false;
  s.INFO(1) = 7;
  t = call(s.mtreeLength);
  ASSERT_FALSE(t.empty());
  EXPECT_EQ(t.entries.back().code, -2);
  EXPECT_EQ(t.entries.back().name.substr(0, 11), "QFXFAC_BLAS");
  s.INFO(1) = 4;
  t = call(s.mtreeLength + 1);
  ASSERT_FALSE(t.empty());
  EXPECT_EQ(t.entries.back().code, -10);
}

}  // namespace
}  // namespace pelmox::testing
