// Test support of the symbolic phase: a small host model (elements over host nodes, freedoms
// per node, a status per freedom, constraint equations) loaded into the solver state as the
// structure exchange leaves it, so that QFX_EndMap runs the real phases on it.
#pragma once
#include <array>
#include <utility>
#include <vector>

#include "solver/calls/qfx_lifecycle.hpp"
#include "solver/calls/solver_state.hpp"

namespace pelmox::testing {

struct HostModel {
  std::vector<std::vector<Int4>> elements;  // host nodes of each element
  std::vector<Int4> freedoms;               // per host node
  // Per host equation: 1 internal, 2 retained, -1 removed, -2 prescribed, -3 constrained (any
  // other value
  // is passed through as sent).
  std::vector<Int4> status;
  // Constraint equations: (host equation, coefficient), dependent first. A prescribed freedom
  // needs a one-term equation here once any equation is given.
  std::vector<std::vector<std::pair<Int4, Real>>> constraints;
  std::vector<Int4> external;  // external node numbers (empty: none sent)
};

// Loads MODEL into qfxState and the exchange registers.
inline void loadHostModel(const HostModel& m) {
  QfxSolverState& s = qfxState;
  QfxExchangeRegisters& r = qfxExchange;
  s.xnpc = {1};
  s.npc.clear();
  for (const auto& e : m.elements) {
    for (Int4 h : e) s.npc.push_back(h);
    s.xnpc.push_back(Int4(s.npc.size() + 1));
  }
  s.xnod = {1};
  for (Int4 f : m.freedoms) s.xnod.push_back(s.xnod.back() + f);
  s.mdof = m.status;
  s.minex = m.external;
  s.xceq.clear(), s.ceq.clear(), s.tcc.clear();
  if (!m.constraints.empty()) {
    s.xceq = {1};
    for (const auto& c : m.constraints) {
      for (auto [q, t] : c) s.ceq.push_back(q), s.tcc.push_back(t);
      s.xceq.push_back(Int4(s.ceq.size() + 1));
    }
  }
  r.nodes = Int(m.freedoms.size());
  r.elementsReceived = Int(m.elements.size());
  r.freedoms = Int(m.status.size());
  r.retainedCount = r.specifiedCount = r.constrainedCount = 0;
  for (Int4 v : m.status) {
    r.retainedCount += v == 2;
    r.specifiedCount += v == -2 || v == -1;
    r.constrainedCount += v == -3;
  }
  r.specifiedCount += r.constrainedCount;
  r.equationFill = Int(m.constraints.size());
  r.termFill = Int(s.ceq.size());
}

// Fixture F: five host nodes of one freedom, four unit springs (k, k+1), nodes 1 and 5
// retained.
inline HostModel fixtureF() {
  HostModel m;
  m.elements = {{1, 2}, {2, 3}, {3, 4}, {4, 5}};
  m.freedoms = {1, 1, 1, 1, 1};
  m.status = {2, 1, 1, 1, 2};
  return m;
}

// What the symbolic phase leaves for the factorisation, as the solver state holds it.
struct PhaseResult {
  Int ierr = 0;
  std::array<Int, 100> INFO{};
  std::array<Int, 50> QFXDIM{};
  std::vector<Int4> meqn, mdof, msica, mtree, msifa;
  std::array<Real, 4> treeRecord{};
  std::array<Int, 4> cut{};
  bool operator==(const PhaseResult&) const = default;
};

// The state after a phase that ended with IERR.
inline PhaseResult phaseResult(Int ierr) {
  const QfxSolverState& s = qfxState;
  return {ierr,
          s.INFO.words,
          s.QFXDIM.words,
          s.meqn,
          s.mdof,
          s.msica,
          std::vector<Int4>(s.mtree.begin(), s.mtree.begin() + s.mtreeLength),
          std::vector<Int4>(s.msifa.begin(), s.msifa.begin() + s.msifaLength),
          s.treeRecord,
          {s.context.A, s.context.B, s.context.C, s.context.D}};
}

}  // namespace pelmox::testing
