// The numeric factorisation through the call layer on small host models with the real
// symbolic phase and the partition store on matrix-data files: every factor partition of a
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
#include "qfx_test_support.hpp"
#include "solver/calls/psl_trace_lines.hpp"
#include "solver/calls/qfx_numerical_exchange.hpp"
#include "solver/factorisation/front_layout.hpp"
#include "solver/factorisation/numeric_factorisation.hpp"
#include "solver/symbolic/symbolic_layout.hpp"
#include "symbolic_host_model.hpp"

namespace pelmox::testing {
namespace {

// Element matrix of element E (1-based) with V freedoms: G·Gᵀ + 0.1·I with G(i, k) a
// pseudo-random value in (-0.5, 0.5) of (E, i, k), less SHIFT(q) on the diagonal of each
// freedom q (lower packed). Positive definite, no two eigenvalues of an assembly alike.
void elementMatrix(Int E, Int V, const std::vector<Int>& dofs, const std::vector<Real>& shift,
                   Real* K) {
  std::vector<Real> G(std::size_t(V * V));
  for (Int i = 0; i < V; ++i)
    for (Int k = 0; k < V; ++k) {
      const Real x = std::sin(12.9898 * Real(E) + 78.233 * Real(i) + 37.719 * Real(k)) * 43758.5453;
      G[std::size_t(i * V + k)] = x - std::floor(x) - 0.5;
    }
  Int p = 0;
  for (Int c = 0; c < V; ++c)
    for (Int r = c; r < V; ++r) {
      Real v = r == c ? 0.1 : 0.0;
      for (Int k = 0; k < V; ++k) v += G[std::size_t(r * V + k)] * G[std::size_t(c * V + k)];
      if (r == c && !shift.empty()) v -= shift[std::size_t(dofs[std::size_t(r)] - 1)];
      K[p++] = v;
    }
}

class NumericFactorisation : public MatrixDataFixture {
 protected:
  void SetUp() override {
    MatrixDataFixture::SetUp();
    openSystem(400000, 64);
    for (Int i = 1; i <= kFiles; ++i) ASSERT_EQ(openFile(i, "NEW"), "EMPTY");
    resetSolverRecords();
    print_ = std::make_unique<UnitCapture>(kSolverUnit);
    maintenance_ = std::make_unique<UnitCapture>(7);
  }
  void TearDown() override {
    print_.reset();
    maintenance_.reset();
    resetSolverRecords();
    MatrixDataFixture::TearDown();
  }

  // Starts the solver (configuration 1002), sends the parameters and runs the symbolic phase
  // of MODEL with QFXE58 giving elementMatrix; SIGMA shifts the assembled diagonal.
  void start(const HostModel& model, bool ldlt, Real limit, Real sigma = 0.0) {
    model_ = model;
    Int ierr = 0;
    inst_ = control(1002);
    QFX_INIT(inst_, ierr);
    ASSERT_EQ(ierr, 0);
    std::vector<Real> p(12, 0.0);
    p[3] = ldlt ? 2 : 1, p[6] = 1, p[9] = limit;
    PslDescriptor d = descriptor(100);
    QFX_SendDdata(d, nullptr, nullptr, p.data(), inst_, ierr);
    ASSERT_EQ(ierr, 0);
    xnod_ = {1};
    for (Int4 f : model_.freedoms) xnod_.push_back(xnod_.back() + f);
    const Int ndof = xnod_.back() - 1;
    multiplicity_.assign(std::size_t(ndof), 0.0);
    for (const auto& e : model_.elements)
      for (Int q : dofsOf(e)) multiplicity_[std::size_t(q - 1)] += 1.0;
    shift_.clear();
    if (sigma != 0.0)
      for (Real m : multiplicity_) shift_.push_back(m > 0 ? sigma / m : 0.0);
    qfxHost.QFXE58 = [this](Int, Int kind, Int, Int* elements, Int* pos, Int* index, Real* values,
                            Int& nvec, Int& status) {
      nvec = 0;
      status = kind == 1 ? 0 : 1;
      const auto dofs = dofsOf(model_.elements[std::size_t(elements[0] - 1)]);
      for (std::size_t k = 0; k < dofs.size(); ++k) index[pos[0] - 1 + Int(k)] = dofs[k];
      pos[1] = pos[0] + Int(dofs.size());
      elementMatrix(elements[0], Int(dofs.size()), dofs, shift_, values);
    };
    loadHostModel(model_);
    QFX_EndMap(inst_, ierr);
    ASSERT_EQ(ierr, 0) << ::testing::PrintToString(print_->lines());
  }
  std::vector<Int> dofsOf(const std::vector<Int4>& element) const {
    std::vector<Int> d;
    for (Int4 h : element)
      for (Int q = xnod_[std::size_t(h - 1)]; q < xnod_[std::size_t(h)]; ++q) d.push_back(q);
    return d;
  }
  Int factorise(Int code = 200) {
    Int ierr = 0;
    PslDescriptor d = descriptor(Int4(code));
    QFX_SendDdata(d, nullptr, nullptr, nullptr, inst_, ierr);
    return ierr;
  }
  // The assembled matrix in the solver's equation order (internal equations only), dense.
  std::vector<Real> denseMatrix(Int& n) const {
    n = qfxState.INFO(8);
    std::vector<Real> A(std::size_t(n * n), 0.0);
    std::vector<Real> K(24 * 25);
    for (std::size_t e = 0; e < model_.elements.size(); ++e) {
      const auto dofs = dofsOf(model_.elements[e]);
      const Int V = Int(dofs.size());
      K.resize(std::size_t(V * (V + 1) / 2));
      elementMatrix(Int(e + 1), V, dofs, shift_, K.data());
      Int p = 0;
      for (Int c = 0; c < V; ++c)
        for (Int r = c; r < V; ++r, ++p) {
          const Int i = qfxState.meqn[std::size_t(dofs[std::size_t(r)] - 1)];
          const Int j = qfxState.meqn[std::size_t(dofs[std::size_t(c)] - 1)];
          if (i < 1 || j < 1 || i > n || j > n) continue;
          A[std::size_t((j - 1) * n + (i - 1))] += K[std::size_t(p)];
          if (i != j) A[std::size_t((i - 1) * n + (j - 1))] += K[std::size_t(p)];
        }
    }
    return A;
  }
  // Calls F(row, column, value) for every stored entry of every supernode's factor part, read
  // partition by partition from the store (row and column: equations of the factorisation).
  template <class F>
  void forEachFactorEntry(F f) {
    QfxMatrixDescriptor desc;
    QFX_GET_TEMPLATE(desc);
    Int4 a4 = 0;
    QFX_MATRIX_INFO(desc, nullptr, nullptr, nullptr, &a4);
    const MmfKey key{Int4(std::abs(a4)), Int4(std::abs(a4) / 10)};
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
  std::unique_ptr<UnitCapture> print_, maintenance_;
  PslControl inst_;
  HostModel model_;
  std::vector<Real> multiplicity_, shift_;
  std::vector<Int> xnod_;
};

HostModel cubeModel(int edge) {
  const Hex8Cube c = makeHex8Cube(edge);
  HostModel m;
  for (const auto& e : c.elements) m.elements.push_back(std::vector<Int4>(e.begin(), e.end()));
  m.freedoms.assign(std::size_t(c.nnode), 3);
  m.status.assign(std::size_t(3 * c.nnode), 1);
  return m;
}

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
      if (limit == 1.0)
        EXPECT_TRUE(contains(print_->lines(), "Number of type D Out-of-Memory steps          :"));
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
    qfxPhases.QFXEXK = [](QfxDataContext&, QfxMatrixDescriptor&, Int, QfxInfo&, Int4*, Int4*, Int4& st) { st = 0; };
    ASSERT_EQ(factorise(), 0) << ::testing::PrintToString(print_->lines());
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
