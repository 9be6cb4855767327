// Test support of the solver's numeric phases: a host model started through the call layer
// (configuration 1002, parameters of data code 100, the real symbolic phase) with the
// partition store on matrix-data files, and a scripted QFXE58 that gives every element a
// pseudo-random positive definite stiffness and, when asked, pseudo-random load vectors; the
// dense assembled matrix and loads in the solver's equation order serve as LAPACK's input.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "common/hex8_cube.hpp"
#include "solver/calls/partition_store.hpp"
#include "solver/calls/solver_state.hpp"
#include "solver_host_fixture.hpp"

namespace pelmox::testing {

// A pseudo-random value in (-0.5, 0.5) of three integers.
inline Real hashedValue(Int a, Int b, Int c) {
  const Real x = std::sin(12.9898 * Real(a) + 78.233 * Real(b) + 37.719 * Real(c)) * 43758.5453;
  return x - std::floor(x) - 0.5;
}

// Element matrix of element E (1-based) with V freedoms: G·Gᵀ + 0.1·I with G(i, k) a
// pseudo-random value in (-0.5, 0.5) of (E, i, k), less SHIFT(q) on the diagonal of each
// freedom q (lower packed). Positive definite, no two eigenvalues of an assembly alike.
inline void elementMatrix(Int E, Int V, const std::vector<Int>& dofs, const std::vector<Real>& shift,
                          Real* K) {
  std::vector<Real> G(std::size_t(V * V));
  for (Int i = 0; i < V; ++i)
    for (Int k = 0; k < V; ++k) G[std::size_t(i * V + k)] = hashedValue(E, i, k);
  Int p = 0;
  for (Int c = 0; c < V; ++c)
    for (Int r = c; r < V; ++r) {
      Real v = r == c ? 0.1 : 0.0;
      for (Int k = 0; k < V; ++k) v += G[std::size_t(r * V + k)] * G[std::size_t(c * V + k)];
      if (r == c && !shift.empty()) v -= shift[std::size_t(dofs[std::size_t(r)] - 1)];
      K[p++] = v;
    }
}

// Load J (1-based) of local freedom I (0-based) of element E.
inline Real elementLoad(Int E, Int I, Int J) { return hashedValue(E + 1000, I + 7, J); }

// The clamped HEX8 cube of EDGE elements a side; with RETAINED the freedoms of the face z =
// EDGE are retained.
inline HostModel cubeModel(int edge, bool retained = false) {
  const Hex8Cube c = makeHex8Cube(edge);
  HostModel m;
  for (const auto& e : c.elements) m.elements.push_back(std::vector<Int4>(e.begin(), e.end()));
  m.freedoms.assign(std::size_t(c.nnode), 3);
  m.status.assign(std::size_t(3 * c.nnode), 1);
  if (retained)
    for (auto v : c.retainedFace)
      for (int k = 0; k < 3; ++k) m.status[std::size_t(3 * (v - 1) + k)] = 2;
  return m;
}

// Key of the factor matrix in the partition store, from the matrix template.
inline MmfKey factorMatrixKey() {
  QfxMatrixDescriptor desc;
  QFX_GET_TEMPLATE(desc);
  Int4 a4 = 0;
  QFX_MATRIX_INFO(desc, nullptr, nullptr, nullptr, &a4);
  return MmfKey{Int4(std::abs(a4)), Int4(std::abs(a4) / 10)};
}

class FactorisedHostTest : public SolverHostFixture {
 protected:
  // Starts the solver (configuration 1002), sends the parameters and runs the symbolic phase
  // of MODEL with QFXE58 giving elementMatrix (kind 1) and, while loads_ is set, NRHS_ loads of
  // elementLoad (kind 0); SIGMA shifts the assembled diagonal.
  void start(const HostModel& model, bool ldlt, Real limit, Real sigma = 0.0, Int level = 1) {
    startSolver(model, ldlt, limit, level);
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
      const Int E = elements[0] < 0 ? -elements[0] : elements[0];
      const auto dofs = dofsOf(model_.elements[std::size_t(E - 1)]);
      for (std::size_t k = 0; k < dofs.size(); ++k) index[pos[0] - 1 + Int(k)] = dofs[k];
      pos[1] = pos[0] + Int(dofs.size());
      status = 0;
      if (kind == 1) {
        elementMatrix(E, Int(dofs.size()), dofs, shift_, values);
      } else if (kind == 0 && loads_) {
        nvec = nrhs_;
        for (Int j = 0; j < nrhs_; ++j)
          for (std::size_t i = 0; i < dofs.size(); ++i)
            values[j * Int(dofs.size()) + Int(i)] = elementLoad(E, Int(i), j + 1);
      } else {
        status = 1;
      }
    };
    endMap();
  }
  Int factorise(Int code = 200) {
    Int ierr = 0;
    PslDescriptor d = descriptor(Int4(code));
    QFX_SendDdata(d, nullptr, nullptr, nullptr, inst_, ierr);
    return ierr;
  }
  // The assembled matrix in the solver's equation order (all active equations), dense.
  std::vector<Real> denseMatrix(Int& n) const {
    n = qfxState.INFO(8);
    std::vector<Real> A(std::size_t(n * n), 0.0);
    std::vector<Real> K;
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
  // The assembled loads of elementLoad, NEQ x NRHS in the solver's equation order.
  std::vector<Real> denseLoads(Int nrhs) const {
    const Int n = qfxState.INFO(8);
    std::vector<Real> F(std::size_t(n * nrhs), 0.0);
    for (std::size_t e = 0; e < model_.elements.size(); ++e) {
      const auto dofs = dofsOf(model_.elements[e]);
      for (std::size_t i = 0; i < dofs.size(); ++i) {
        const Int q = qfxState.meqn[std::size_t(dofs[i] - 1)];
        if (q < 1 || q > n) continue;
        for (Int j = 0; j < nrhs; ++j) F[std::size_t(j * n + q - 1)] += elementLoad(Int(e + 1), Int(i), j + 1);
      }
    }
    return F;
  }
  std::vector<Real> multiplicity_, shift_;
  bool loads_ = false;
  Int nrhs_ = 0;
};

}  // namespace pelmox::testing
