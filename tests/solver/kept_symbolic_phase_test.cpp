// The symbolic phase of QFX_EndMap kept for a second instance of the same structure: the second
// instance takes it only when every input of the phase is the same, and then leaves the state
// word for word as the phase run again leaves it (the phase run every time, with the kept result
// switched off, is the truth).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/hex8_cube.hpp"
#include "qfx_test_support.hpp"
#include "solver/calls/qfx_lifecycle.hpp"
#include "solver/calls/qfx_phase_table.hpp"
#include "solver/calls/solver_state.hpp"
#include "solver/symbolic/assembly_tree.hpp"
#include "symbolic_host_model.hpp"

namespace pelmox::testing {
namespace {

class KeptSymbolicPhase : public QfxTest {
 protected:
  void TearDown() override {
    keepSymbolicPhase = true;
    QfxTest::TearDown();
  }
  // One instance: QFX_INIT, MODEL sent, CHANGE applied to the state, QFX_EndMap; its result,
  // then QFX_EndSolve.
  PhaseResult instance(const HostModel& model,
                       const std::function<void(PslControl&)>& change = {}) {
    PslControl inst = control(1002);
    Int ierr = 0;
    QFX_INIT(inst, ierr);
    loadHostModel(model);
    if (change) change(inst);
    QFX_EndMap(inst, ierr);
    PhaseResult r = phaseResult(ierr);
    Int end = 0;
    QFX_EndSolve(inst, end);
    return r;
  }
  // A cube of 4^3 HEX8 elements clamped at its base: 100 nodes of 3 freedoms.
  static HostModel cube() {
    HostModel m;
    for (const auto& e : kCube.elements) m.elements.emplace_back(e.begin(), e.end());
    m.freedoms.assign(std::size_t(kCube.nnode), 3);
    m.status.assign(std::size_t(3 * kCube.nnode), 1);
    return m;
  }
  inline static const Hex8Cube kCube = makeHex8Cube(4);
};

TEST_F(KeptSymbolicPhase, SecondInstanceOfTheSameStructureTakesTheKeptResult) {
  const HostModel m = cube();
  const PhaseResult first = instance(m);
  ASSERT_EQ(first.ierr, 0) << ::testing::PrintToString(print_.lines());
  const PhaseResult second = instance(m);
  EXPECT_EQ(qfxKeptSymbolic.analyses, 1);
  EXPECT_EQ(qfxKeptSymbolic.reuses, 1);
  // The plain way: the phase runs for both instances.
  resetSolverRecords();
  keepSymbolicPhase = false;
  const PhaseResult plainFirst = instance(m);
  const PhaseResult plainSecond = instance(m);
  EXPECT_EQ(qfxKeptSymbolic.reuses, 0);
  EXPECT_TRUE(plainFirst == first);
  EXPECT_TRUE(plainSecond == second);
  EXPECT_TRUE(plainSecond == plainFirst);
}

TEST_F(KeptSymbolicPhase, AnyChangedInputRunsThePhaseAgain) {
  const HostModel base = cube();
  HostModel oneMoreRemoved = base;
  oneMoreRemoved.status[0] = -1;
  HostModel otherElement = base;  // two elements above the base trade a node
  std::swap(otherElement.elements[16][6], otherElement.elements[21][6]);
  HostModel retained = base;  // the top face
  for (Int4 h : kCube.retainedFace)
    for (Int d = 0; d < 3; ++d) retained.status[std::size_t(3 * (h - 1) + d)] = 2;
  struct Case {
    const char* name;
    const HostModel* model;
    std::function<void(PslControl&)> change;
  };
  const Case cases[] = {
      {"a freedom removed", &oneMoreRemoved, {}},
      {"an element with another node", &otherElement, {}},
      {"retained freedoms", &retained, {}},
      {"another ordering option", &base,
       [](PslControl&) { qfxState.INFO(35) = qfxState.INFO(35) == 2 ? 1 : 2; }},
      {"another memory limit", &base, [](PslControl&) { qfxState.INFO(10) = 3000000; }},
      {"another report level", &base, [](PslControl& inst) { inst.word(inst::kLevel) = 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetSolverRecords();
    keepSymbolicPhase = false;
    const PhaseResult plain = instance(*c.model, c.change);
    ASSERT_EQ(plain.ierr, 0) << ::testing::PrintToString(print_.lines());
    resetSolverRecords();
    keepSymbolicPhase = true;
    ASSERT_EQ(instance(base).ierr, 0);
    const PhaseResult kept = instance(*c.model, c.change);
    EXPECT_EQ(qfxKeptSymbolic.analyses, 2);
    EXPECT_EQ(qfxKeptSymbolic.reuses, 0);
    EXPECT_TRUE(kept == plain);
  }
}

// A phase that the table replaces (a test's fake) is never kept nor skipped.
TEST_F(KeptSymbolicPhase, OnlyTheSolversOwnPhasesAreKept) {
  const HostModel m = cube();
  int calls = 0;
  qfxPhases.QFXTRS = [&calls](QfxDataContext& d, QfxInfo& info, Int4* mtree, QfxRealRecord& r,
                              Int4& st) {
    ++calls;
    QFXTRS(d, info, mtree, r, st);
  };
  ASSERT_EQ(instance(m).ierr, 0);
  ASSERT_EQ(instance(m).ierr, 0);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(qfxKeptSymbolic.reuses, 0);
}

}  // namespace
}  // namespace pelmox::testing
