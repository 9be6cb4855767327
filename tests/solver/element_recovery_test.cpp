// Element recovery after the backward solve. Through the sweep on factors of the real
// factorisation (fixture F: four unit springs over five nodes): the springs' displacements
// for retained end values and for unit internal loads, and the reactions of a spring with a
// prescribed end (hand values: a chain of unit springs interpolates linearly between its ends;
// K·u = 1 with ends 0 gives 1.5, 2, 1.5). Called directly on a hand-made context: a dependent
// freedom d = ½·u2 + ½·u4 with u2 solved and u4 prescribed outside the element, the work-array
// checks, a changed right-hand-side count, a stale equation-to-row entry and a solution in
// column partitions.
#include <gtest/gtest.h>

#include <map>

#include "factorised_model.hpp"
#include "solver/constraints/element_recovery.hpp"
#include "solver/substitution/backward_substitution.hpp"

namespace pelmox::testing {
namespace {

class ElementRecovery : public FactorisedModel {
 protected:
  // A hand-made context: host nodes 1-4 of one freedom each; equation 2 solved (solver equation
  // 1), 3 dependent (u3 = ½u2 + ½u4, constraint 1), 1 and 4 prescribed (one-term constraints 2
  // and 3). Elements: 1 = {2, 3}, 2 = {1, 2}, 3 = {2}.
  void useHandMadeContext() {
    point(data.xnpc, xnpc), point(data.npc, npc), point(data.xnod, xnod);
    point(data.meqn, meqn), point(data.xceq, xceq), point(data.ceq, ceq);
    data.tcc = {tcc.data(), Int(tcc.size())};
    qfxHost.QFXE58 = [this](Int, Int kind, Int, Int* el, Int*, Int* index, Real* v, Int& nvec,
                            Int& st) {
      st = 0;
      if (kind == -2) {
        ++fetches;
        EXPECT_EQ(el[0], -1);
        EXPECT_EQ(index[0], 4);
        nvec = hostVectors;
        for (Int c = 0; c < nvec; ++c) v[c] = 0.2;
      } else if (kind == -1) {
        nvec = nrhs;
        for (Int c = 0; c < nrhs; ++c) v[2 * c] = 0.1, v[2 * c + 1] = 99.0;
      } else if (kind == 1) {
        v[0] = 1.0, v[1] = -1.0, v[2] = 1.0;
      }
    };
    qfxHost.QFXE72 = [this](Int, Int kind, Int, Int* el, Int*, Int* index, Real* v, Int& nvec,
                            Int& st) {
      st = 0;
      if (kind == 0) {
        nvec = 0;
        return;
      }
      const Int n = kind == -3 ? 1 : (el[0] == 3 ? 1 : 2);
      handed.push_back({Real(kind), Real(el[0]), Real(index[0])});
      for (Int k = 0; k < n * nvec; ++k) handed.back().push_back(v[k]);
    };
  }
  static void point(IntRef& r, std::vector<Int4>& v) { r = {v.data(), Int(v.size())}; }
  // QFXELM over step 1 holding ELEMENTS, the front row list ROWS, the in-core solution SOL.
  Int4 recover(std::vector<Int4> elements, std::vector<Int4> rows, const std::vector<Real>& sol,
               const MmfKey* key = nullptr, Int4 first = 0) {
    elseq = elements;
    const Int4 xstep[2] = {1, Int4(elements.size() + 1)};
    Int4 st = 0;
    QFXELM(data, key, 1, 1, first, Int4(rows.size()), Int4(nrhs), neq, xstep, elseq.data(),
           rows.data(), sol.data(), 2, st, kSolverUnit, 0, work.data(), cpu.data(), wall.data());
    return st;
  }
  std::vector<Int4> xnpc{1, 3, 5, 6}, npc{2, 3, 1, 2, 2}, xnod{1, 2, 3, 4, 5},
      meqn{-2, 1, -1, -3}, xceq{1, 4, 5, 6}, ceq{3, 2, 4, 1, 4}, elseq;
  std::vector<Real> tcc{1.0, 0.5, 0.5, 1.0, 1.0};
  QfxDataContext data;
  Int nrhs = 1, hostVectors = 1, fetches = 0;
  Int4 neq = 1;
  std::vector<Int> work = std::vector<Int>(4 * 2 + 4, 0);
  std::array<Real4, 24> cpu{}, wall{};
  std::vector<std::vector<Real>> handed;  // kind, element, first index, values

};

TEST_F(ElementRecovery, SpringsOfFixtureFGetTheirEndValues) {
  struct Row {
    const char* what;
    std::vector<Real> host;
  };
  for (const Row& r : {Row{"retained 0 and 1", {0.0, 0.25, 0.5, 0.75, 1.0}},
                       Row{"unit internal loads", {0.0, 1.5, 2.0, 1.5, 0.0}}}) {
    SCOPED_TRACE(r.what);
    resetSolverRecords();
    factorise(fixtureF(), false, 0.0, unitSpring);
    std::map<Int, std::vector<Real>> solution;
    int calls = 0;
    qfxHost.QFXE72 = [&](Int ise, Int kind, Int nel, Int* el, Int* pos, Int* index, Real* v,
                         Int& nvec, Int& st) {
      ++calls;
      EXPECT_EQ(ise, 0);
      EXPECT_EQ(kind, 5);
      EXPECT_EQ(nel, 1);
      EXPECT_EQ(nvec, 1);
      EXPECT_EQ(pos[1] - pos[0], 2);
      EXPECT_EQ(index[0], el[0]);
      solution[el[0]] = {v[0], v[1]};
      st = 0;
    };
    storeFront(forwardResult(solverOrder(r.host), 1), 1);
    const QfxTraceback t = backward(1, 0);
    ASSERT_TRUE(t.empty());
    EXPECT_EQ(qfxState.INFO(1), 9);
    EXPECT_EQ(calls, 4);
    for (Int e = 1; e <= 4; ++e) {
      ASSERT_EQ(solution[e].size(), 2u);
      EXPECT_NEAR(solution[e][0], r.host[std::size_t(e - 1)], 1e-14) << "spring " << e;
      EXPECT_NEAR(solution[e][1], r.host[std::size_t(e)], 1e-14) << "spring " << e;
    }
  }
}

TEST_F(ElementRecovery, PrescribedEndGivesTheSpringsReactions) {
  // Node 1 prescribed 0.1, node 5 at 0: u = 0.1, 0.075, 0.05, 0.025, 0; spring 1 carries
  // R = K·u - 0 = (0.025, -0.025).
  HostModel m = fixtureF();
  m.status = {-2, 1, 1, 1, -2};
  factorise(m, true, 0.0, unitSpring);
  const std::vector<Real> host = {0.1, 0.075, 0.05, 0.025, 0.0};
  auto stiffness = qfxHost.QFXE58;
  std::map<Int, int> prescribedCalls;
  qfxHost.QFXE58 = [&](Int ise, Int kind, Int nel, Int* el, Int* pos, Int* index, Real* v,
                       Int& nvec, Int& st) {
    stiffness(ise, kind, nel, el, pos, index, v, nvec, st);
    if (kind != -1) return;
    ++prescribedCalls[el[0]];
    for (Int k = 0; k < 2; ++k) v[k] = index[k] == 1 ? 0.1 : index[k] == 5 ? 0.0 : 99.0;
    nvec = 1, st = 0;
  };
  std::map<Int, std::vector<Real>> reactions;
  qfxHost.QFXE72 = [&](Int, Int kind, Int, Int* el, Int*, Int*, Real* v, Int& nvec, Int& st) {
    if (kind == 0) nvec = 0;
    if (kind == -2) reactions[el[0]] = {v[0], v[1]};
    st = 0;
  };
  storeFront(forwardResult(solverOrder(host), 1), 1);
  ASSERT_TRUE(backward(1, 0).empty());
  EXPECT_EQ(prescribedCalls, (std::map<Int, int>{{1, 1}, {4, 1}}));
  ASSERT_EQ(reactions.size(), 2u);
  EXPECT_NEAR(reactions[1][0], 0.025, 1e-14);
  EXPECT_NEAR(reactions[1][1], -0.025, 1e-14);
  EXPECT_NEAR(reactions[4][0], 0.025, 1e-14);
  EXPECT_NEAR(reactions[4][1], -0.025, 1e-14);
}

void reserveElmat(Int n) {
  qfxWork.ELMAT = {};
  QFX_RESERVE_ELMAT(n);
}

TEST_F(ElementRecovery, DependentFreedomTakesItsMastersAndPassesItsForceOn) {
  useHandMadeContext();
  // u2 = 0.3 solved, u4 = 0.2 fetched: u3 = 0.25, R = (0.05, -0.05), ½·R(d) = -0.025 to u4.
  for (const Real first : {1.0, 2.0}) {
    SCOPED_TRACE(::testing::Message() << "first coefficient " << first);
    tcc[0] = first;
    handed.clear(), fetches = 0;
    reserveElmat(100);
    ASSERT_EQ(recover({1}, {1}, {0.3}), 0);
    EXPECT_EQ(fetches, 1);
    ASSERT_EQ(handed.size(), 3u);
    EXPECT_EQ(handed[0], (std::vector<Real>{5, 1, 2, 0.3, 0.25}));
    EXPECT_EQ(handed[1][0], -3);
    EXPECT_EQ(handed[1][2], 4);
    EXPECT_NEAR(handed[1][3], -0.025, 1e-15);
    EXPECT_EQ(handed[2][0], -2);
    EXPECT_NEAR(handed[2][3], 0.05, 1e-15);
    EXPECT_NEAR(handed[2][4], -0.05, 1e-15);
  }
  // A prescribed freedom of the element itself: u1 = 0.1 from the host, R = (-0.2, 0.2).
  handed.clear();
  ASSERT_EQ(recover({2}, {1}, {0.3}), 0);
  ASSERT_EQ(handed.size(), 2u);
  EXPECT_EQ(handed[0], (std::vector<Real>{5, 2, 1, 0.1, 0.3}));
  EXPECT_NEAR(handed[1][3], -0.2, 1e-15);
  EXPECT_NEAR(handed[1][4], 0.2, 1e-15);
  // A host giving one vector less than the right-hand sides.
  nrhs = 2, hostVectors = 1;
  print_->fresh();
  EXPECT_EQ(recover({1}, {1}, {0.3, 0.4}), -12);
  EXPECT_EQ(print_->fresh(), (std::vector<std::string>{
                                "", " Number of Righthand sides changed         1         2", "", "",
                                "     Wrong number of constraint vectors.         1"}));
}

TEST_F(ElementRecovery, WorkArrayChecksAndStaleRows) {
  useHandMadeContext();
  // Element 3 has one solved freedom: m = NRHS = 3 entries are enough, one less is not.
  nrhs = 3;
  reserveElmat(3);
  EXPECT_EQ(recover({3}, {1}, {1.0, 2.0, 3.0}), 0);
  EXPECT_EQ(handed.back(), (std::vector<Real>{5, 3, 2, 1.0, 2.0, 3.0}));
  reserveElmat(2);
  print_->fresh();
  EXPECT_EQ(recover({3}, {1}, {1.0, 2.0, 3.0}), -10);
  EXPECT_EQ(print_->fresh(), (std::vector<std::string>{
                                "", "*** Error from QFXELM::QFXBFS",
                                "    Work array for solution is not large enough",
                                "    Needed is             3", "    Available is          2", ""}));
  // A dependent freedom needs room for the NRHS values fetched per master as well.
  reserveElmat(2 * 3);
  EXPECT_EQ(recover({1}, {1}, {1.0, 2.0, 3.0}), -10);
  // No ELMAT at all.
  qfxWork.ELMAT = {};
  EXPECT_EQ(recover({3}, {1}, {1.0, 2.0, 3.0}), -9);
  // A step without elements does nothing.
  EXPECT_EQ(recover({}, {1}, {1.0, 2.0, 3.0}), 0);
  // Solver equation 2 whose row entry is left from an earlier front (row 1 now holds
  // equation 1): an error, not the value of another equation.
  reserveElmat(100);
  meqn[1] = 2, neq = 2;
  work[4 * 2 + 1] = 1;
  EXPECT_EQ(recover({3}, {1}, {1.0, 2.0, 3.0}), -11);
}

TEST_F(ElementRecovery, SolutionInColumnPartitions) {
  useHandMadeContext();
  // Five right-hand sides in partitions of 2 and 3 columns at indices 7 and 8.
  nrhs = 5, hostVectors = 5;
  reserveElmat(100);
  MmfKey key{};
  Int4 st = 0;
  MMFCRE(3, key, st);
  ASSERT_EQ(st, 0);
  const Int4 widths[2] = {2, 3};
  for (Int4 p = 0, c = 0; p < 2; c += widths[p++]) {
    MmfBlock b;
    MMFNEW(key, 7 + p, 1, widths[p], b, st);
    for (Int4 k = 0; k < widths[p]; ++k) b.data[k] = Real(c + k + 1);
    MMFPUT(key, 7 + p, 1, widths[p], b, st);
  }
  ASSERT_EQ(recover({1}, {1}, {}, &key, 7), 0);
  // u2 = 1..5 and u3 = ½u2 + 0.1 column by column.
  EXPECT_EQ(handed[0], (std::vector<Real>{5, 1, 2, 1, 0.6, 2, 1.1, 3, 1.6, 4, 2.1, 5, 2.6}));
  // A partition past the right-hand sides is an error, not a read past the block.
  nrhs = 4, hostVectors = 4;
  EXPECT_EQ(recover({1}, {1}, {}, &key, 7), -13);
  MMFCLR(key, -1, st);
}

}  // namespace
}  // namespace pelmox::testing
