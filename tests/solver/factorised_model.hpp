// Test support of the substitution tests: a host model taken through the real symbolic phase
// and the real numeric factorisation (partition store on matrix-data files), its assembled
// matrix in the solver's equation order as a dense array, and the forward half of a solve set
// up directly: for a chosen solution X the forward-solved pivot rows Y = Lᵀ·X (L the partial
// Cholesky factor of the internal equations from LAPACK, unit-diagonal for LDLt) are written to
// the front matrix in the column partitions the forward solve would leave, and retained
// supernodes get X itself. A backward solve must then give back X.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "deps/blas_lapack.hpp"
#include "solver/substitution/backward_substitution.hpp"
#include "solver/symbolic/symbolic_layout.hpp"
#include "solver_host_fixture.hpp"

namespace pelmox::testing {

// Element matrix of element E over its V host freedoms DOFS, lower packed by columns.
using ElementMatrixFn = std::function<void(Int E, Int V, const std::vector<Int>& dofs, Real* K)>;

// A positive definite element matrix: 0.5·I + G·Gᵀ/V with G(i, k) a pseudo-random value in
// (-0.5, 0.5) of (E, i, k).
inline void randomElementMatrix(Int E, Int V, const std::vector<Int>&, Real* K) {
  auto g = [&](Int i, Int k) {
    const Real x = std::sin(3.1 * Real(E) + 7.7 * Real(i) + 1.3 * Real(k) + 0.5) * 9631.37;
    return x - std::floor(x) - 0.5;
  };
  Int p = 0;
  for (Int c = 0; c < V; ++c)
    for (Int r = c; r < V; ++r) {
      Real v = r == c ? 0.5 : 0.0;
      for (Int k = 0; k < V; ++k) v += g(r, k) * g(c, k) / Real(V);
      K[p++] = v;
    }
}

// The unit spring [[1, -1], [-1, 1]] (two freedoms).
inline void unitSpring(Int, Int, const std::vector<Int>&, Real* K) {
  K[0] = 1.0, K[1] = -1.0, K[2] = 1.0;
}

// One element of one node with N freedoms: a single supernode of N columns.
inline HostModel blockModel(Int4 n) {
  HostModel m;
  m.elements = {{1}};
  m.freedoms = {n};
  m.status.assign(std::size_t(n), 1);
  return m;
}

// A chain of elements over nodes of N freedoms each (element k joins nodes k and k+1).
inline HostModel chainModel(Int4 nodes, Int4 n) {
  HostModel m;
  for (Int4 k = 1; k < nodes; ++k) m.elements.push_back({k, k + 1});
  m.freedoms.assign(std::size_t(nodes), n);
  m.status.assign(std::size_t(nodes * n), 1);
  return m;
}

class FactorisedModel : public SolverHostFixture {
 protected:
  // Starts the solver, runs the symbolic phase of MODEL and factorises it (LDLt when LDLT)
  // with the element matrices of FN; LIMIT is solver parameter 10. CODE 240 only assembles
  // (the matrix stays under the multiplication's key).
  void factorise(const HostModel& model, bool ldlt, Real limit = 0.0,
                 ElementMatrixFn fn = randomElementMatrix, Int4 code = 200) {
    fn_ = fn, ldlt_ = ldlt;
    startSolver(model, ldlt, limit, 1);
    qfxHost.QFXE58 = [this](Int, Int kind, Int, Int* elements, Int* pos, Int* index,
                            Real* values, Int& nvec, Int& status) {
      nvec = 0;
      status = kind == 1 ? 0 : 1;
      if (elements[0] < 1) return;
      const auto dofs = dofsOf(elements[0]);
      for (std::size_t k = 0; k < dofs.size(); ++k) index[pos[0] - 1 + Int(k)] = dofs[k];
      pos[1] = pos[0] + Int(dofs.size());
      if (kind == 1) fn_(elements[0], Int(dofs.size()), dofs, values);
    };
    // Reduced stiffness of retained freedoms is taken and dropped.
    qfxHost.QFXS68 = [](Int, Int, Int, Int*, Real*, Int, Int& status) { status = 0; };
    endMap();
    Int ierr = 0;
    PslDescriptor d = descriptor(code);
    QFX_SendDdata(d, nullptr, nullptr, nullptr, inst_, ierr);
    ASSERT_EQ(ierr, 0) << ::testing::PrintToString(print_->lines());
    ASSERT_EQ(qfxState.INFO(1), code == 200 ? 6 : 4);
  }
  using SolverHostFixture::dofsOf;
  std::vector<Int> dofsOf(Int E) const { return dofsOf(model_.elements[std::size_t(E - 1)]); }
  QfxTreeView tree() { return qfxTreeView(qfxState.mtree.data(), qfxState.INFO); }
  QfxFactorView factorView() {
    return qfxFactorView(qfxState.msifa.data(), qfxState.INFO(15), qfxState.INFO(11));
  }
  // Host values H (host order) as a solution in solver order (prescribed and dependent ones
  // left out).
  std::vector<Real> solverOrder(const std::vector<Real>& H) {
    std::vector<Real> X(std::size_t(qfxState.INFO(8)), 0.0);
    for (std::size_t e = 0; e < H.size(); ++e)
      if (qfxState.meqn[e] > 0) X[std::size_t(qfxState.meqn[e] - 1)] = H[e];
    return X;
  }
  // The assembled matrix over the NEQ solver equations, dense and column-major (element
  // matrices over active host equations only).
  std::vector<Real> denseMatrix() {
    if (!dense_.empty()) return dense_;
    const Int n = qfxState.INFO(8);
    std::vector<Real> A(std::size_t(n * n), 0.0), K;
    for (Int e = 1; e <= Int(model_.elements.size()); ++e) {
      const auto dofs = dofsOf(e);
      const Int V = Int(dofs.size());
      K.assign(std::size_t(V * (V + 1) / 2), 0.0);
      fn_(e, V, dofs, K.data());
      Int p = 0;
      for (Int c = 0; c < V; ++c)
        for (Int r = c; r < V; ++r, ++p) {
          const Int i = qfxState.meqn[std::size_t(dofs[std::size_t(r)] - 1)];
          const Int j = qfxState.meqn[std::size_t(dofs[std::size_t(c)] - 1)];
          if (i < 1 || j < 1) continue;
          A[std::size_t((j - 1) * n + (i - 1))] += K[std::size_t(p)];
          if (i != j) A[std::size_t((i - 1) * n + (j - 1))] += K[std::size_t(p)];
        }
    }
    return A;
  }
  // Y = Lᵀ·X over the internal equations for the NEQ x NRHS solution X (L: the columns of the
  // internal equations, in ascending order, of the Cholesky factor of the dense matrix with
  // the retained equations last, scaled to a unit diagonal for LDLt); rows of retained
  // equations keep X.
  std::vector<Real> forwardResult(const std::vector<Real>& X, Int nrhs) {
    const Int n = qfxState.INFO(8);
    std::vector<bool> retained(std::size_t(n + 1), false);
    const QfxTreeView t = tree();
    for (Int4 js = 1; js <= qfxState.INFO(11); ++js)
      for (Int4 k = 0; k < t.XSUPER(js + 1) - t.XSUPER(js) && t.SUPSEP(js) > 0; ++k)
        retained[std::size_t(factorView().LINDX(t.XLINDX(js) + k))] = true;
    std::vector<Int> order;  // internal equations ascending, then the retained ones
    for (Int e = 1; e <= n; ++e)
      if (!retained[std::size_t(e)]) order.push_back(e);
    const Int ni = Int(order.size());
    for (Int e = 1; e <= n; ++e)
      if (retained[std::size_t(e)]) order.push_back(e);
    const std::vector<Real> D = denseMatrix();
    std::vector<Real> A(std::size_t(n * n));
    for (Int c = 0; c < n; ++c)
      for (Int r = 0; r < n; ++r)
        A[std::size_t(c * n + r)] =
            D[std::size_t((order[std::size_t(c)] - 1) * n + order[std::size_t(r)] - 1)];
    int nn = int(n), nin = int(ni), info = 0, nr = int(n - ni);
    dpotrf_("L", &nin, A.data(), &nn, &info, 1);
    EXPECT_EQ(info, 0);
    const double one = 1.0;
    if (nr > 0)
      dtrsm_("R", "L", "T", "N", &nr, &nin, &one, A.data(), &nn, A.data() + ni, &nn, 1, 1, 1, 1);
    if (ldlt_)
      for (Int c = 0; c < ni; ++c) {
        const Real d = A[std::size_t(c * n + c)];
        for (Int r = c; r < n; ++r) A[std::size_t(c * n + r)] /= d;
      }
    std::vector<Real> Y = X;
    for (Int k = 0; k < nrhs; ++k)
      for (Int c = 0; c < ni; ++c) {
        Real s = 0.0;
        for (Int r = c; r < n; ++r)
          s += A[std::size_t(c * n + r)] * X[std::size_t(k * n + order[std::size_t(r)] - 1)];
        Y[std::size_t(k * n + order[std::size_t(c)] - 1)] = s;
      }
    return Y;
  }
  // Writes the pivot rows of V (NEQ x NRHS) into the front matrix, every supernode's columns
  // in partitions of WIDTHS (repeated from the start as needed; empty: one partition).
  void storeFront(const std::vector<Real>& V, Int nrhs, std::vector<Int> widths = {}) {
    const Int n = qfxState.INFO(8);
    const QfxTreeView t = tree();
    const QfxFactorView f = factorView();
    const MmfKey key = frontKey();
    if (widths.empty()) widths = {nrhs};
    for (Int4 js = 1; js <= qfxState.INFO(11); ++js) {
      const Int4 ncol = t.XSUPER(js + 1) - t.XSUPER(js);
      Int4 idx = t.XLINDX(js);
      for (Int done = 0, w = 0; done < nrhs; ++idx, ++w) {
        const Int4 nc = Int4(std::min<Int>(widths[std::size_t(w) % widths.size()], nrhs - done));
        MmfBlock b;
        Int4 st = 0;
        MMFNEW(key, idx, ncol, nc, b, st);
        ASSERT_GE(st, 0);
        for (Int4 c = 0; c < nc; ++c)
          for (Int4 i = 0; i < ncol; ++i)
            b.data[c * ncol + i] =
                V[std::size_t((done + c) * n + f.LINDX(t.XLINDX(js) + i) - 1)];
        MMFPUT(key, idx, ncol, nc, b, st);
        ASSERT_GE(st, 0);
        done += nc;
      }
    }
    qfxState.INFO(52) = nrhs;
    qfxState.INFO(1) = 7;
  }
  // The solution the front matrix holds (NEQ x NRHS).
  std::vector<Real> frontValues(Int nrhs) {
    const Int n = qfxState.INFO(8);
    std::vector<Real> X(std::size_t(n * nrhs), 0.0);
    const QfxTreeView t = tree();
    const QfxFactorView f = factorView();
    const MmfKey key = frontKey();
    for (Int4 js = 1; js <= qfxState.INFO(11); ++js) {
      Int4 idx = t.XLINDX(js);
      for (Int done = 0; done < nrhs; ++idx) {
        MmfBlock b;
        Int4 nr = 0, nc = 0, st = 0;
        MMFGET(key, idx, nr, nc, b, st);
        EXPECT_GE(st, 0);
        if (st < 0 || nc < 1) return X;
        for (Int4 c = 0; c < nc; ++c)
          for (Int4 i = 0; i < nr; ++i)
            X[std::size_t((done + c) * n + f.LINDX(t.XLINDX(js) + i) - 1)] = b.data[c * nr + i];
        MMFREL(key, idx, nr, nc, b, st);
        done += nc;
      }
    }
    return X;
  }
  MmfKey frontKey() {
    QfxMatrixDescriptor desc;
    QFX_GET_TEMPLATE(desc);
    Int4 a7 = 0;
    QFX_MATRIX_INFO(desc, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &a7);
    return {Int4(std::abs(a7)), Int4(std::abs(a7) / 10)};
  }
  // Runs the backward solve of NRHS vectors with OUTMODE into OUT.
  QfxTraceback backward(Int4 nrhs, Int outmode, Real* out = nullptr) {
    QfxMatrixDescriptor desc;
    QFX_GET_TEMPLATE(desc);
    QfxDataContext data;
    QFX_CONTEXT_SNAPSHOT(data);
    QfxTraceback trace;
    QFXBSL_BLAS(data, desc, nrhs, qfxState.INFO, qfxState.mtree.data(), qfxState.msifa.data(),
                outmode, out, trace);
    return trace;
  }

  ElementMatrixFn fn_;
  bool ldlt_ = false;
  // The dense matrix to use instead of the assembly of the element matrices (a model whose
  // constraint equations the assembly above does not apply).
  std::vector<Real> dense_;
};

// A pseudo-random N x NRHS block.
inline std::vector<Real> randomBlock(Int n, Int nrhs, Real seed = 1.0) {
  std::vector<Real> X(std::size_t(n * nrhs));
  for (std::size_t k = 0; k < X.size(); ++k) {
    const Real x = std::sin(seed * 17.3 + Real(k) * 1.77) * 4391.7;
    X[k] = x - std::floor(x) - 0.5;
  }
  return X;
}

}  // namespace pelmox::testing
