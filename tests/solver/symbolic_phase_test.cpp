// The symbolic phase through QFX_EndMap on small host models: equation numbering, QFX nodes
// and element lists, the supernode tree with the retained freedoms in separator chains at the
// roots, assembly steps, row lists and the blocked storage pointers. Expected values are
// worked out by hand on the models, or by a dense boolean elimination of the same graph.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "qfx_test_support.hpp"
#include "solver/symbolic/assembly_tree.hpp"
#include "solver/symbolic/equation_numbering.hpp"
#include "solver/symbolic/node_structure.hpp"
#include "solver/symbolic/symbolic_factorisation.hpp"
#include "solver/symbolic/symbolic_layout.hpp"
#include "symbolic_host_model.hpp"

namespace pelmox::testing {
namespace {

std::vector<Int4> span(const Int4* p, Int n) { return std::vector<Int4>(p, p + n); }
std::vector<Int> span8(const Int8Words& w, Int n) {
  std::vector<Int> v;
  for (Int k = 1; k <= n; ++k) v.push_back(w(k));
  return v;
}

class SymbolicPhase : public QfxTest {
 protected:
  void SetUp() override {
    QfxTest::SetUp();
    Int ierr = 0;
    QFX_INIT(inst, ierr);
    print_.fresh();
  }
  // Loads MODEL and runs QFX_EndMap; returns its IERR.
  Int endMap(const HostModel& model) {
    loadHostModel(model);
    Int ierr = 0;
    QFX_EndMap(inst, ierr);
    return ierr;
  }
  PslControl inst = control(1002);
};

// Fixture F: five host nodes of one freedom, four unit springs (k, k+1), nodes 1 and 5
// retained.
HostModel fixtureF() {
  HostModel m;
  m.elements = {{1, 2}, {2, 3}, {3, 4}, {4, 5}};
  m.freedoms = {1, 1, 1, 1, 1};
  m.status = {2, 1, 1, 1, 2};
  return m;
}

TEST_F(SymbolicPhase, FixtureFStepByStep) {
  // The phases one after another, with the words each leaves.
  auto& s = qfxState;
  QfxDim dimAfterPrp;
  QfxInfo infoAfterPrp;
  std::vector<Int4> permAfterSas, nodsepAfterSas, elnodAfterSas;
  Int info37 = 0;
  qfxPhases.QFXPRP = [&](QfxDataContext& d, QfxDim& D, QfxInfo& I, Int4& st) {
    QFXPRP(d, D, I, st);
    dimAfterPrp = D;
    infoAfterPrp = I;
  };
  qfxPhases.QFXSAS = [&](QfxDataContext& d, QfxDim& D, QfxInfo& I, Int4& st) {
    QFXSAS(d, D, I, st);
    const MsicaSegments g = layMsica(d.msica.data, I(5), I(6), I(7), I(8));
    permAfterSas = span(g.PERM, I(6));
    nodsepAfterSas = span(g.NODSEP, I(6));
    elnodAfterSas = span(g.ELNOD, I(7));
    info37 = I(37);
  };
  ASSERT_EQ(endMap(fixtureF()), 0) << ::testing::PrintToString(print_.lines());
  EXPECT_EQ(s.meqn, (std::vector<Int4>{4, 1, 2, 3, 5}));  // elimination order after QFXTRS
  EXPECT_EQ(dimAfterPrp(4), 3);
  EXPECT_EQ(dimAfterPrp(5), 2);
  EXPECT_EQ(dimAfterPrp(6), 0);
  EXPECT_EQ(dimAfterPrp(11), 5);
  EXPECT_EQ(dimAfterPrp(15), 8);
  EXPECT_EQ(dimAfterPrp(16), 0);
  EXPECT_EQ(infoAfterPrp(2), 53);
  EXPECT_EQ(infoAfterPrp(36), 85);
  EXPECT_EQ(permAfterSas, (std::vector<Int4>{2, 3, 4, 1, 5}));
  EXPECT_EQ(nodsepAfterSas, (std::vector<Int4>{1, 0, 0, 0, 1}));
  EXPECT_EQ(elnodAfterSas, (std::vector<Int4>{1, 2, 2, 3, 3, 4, 4, 5}));
  EXPECT_EQ(info37, 74);
  const QfxTreeView t = qfxTreeView(s.mtree.data(), s.INFO);
  EXPECT_EQ(span(t.XSUPER.p, 5), (std::vector<Int4>{1, 2, 3, 4, 6}));
  EXPECT_EQ(span(t.SUPSEP.p, 4), (std::vector<Int4>{0, 0, 0, 4}));
  EXPECT_EQ(span(t.CHILD.p, 5), (std::vector<Int4>{1, 2, 3, -4, 1}));
  EXPECT_EQ(span(t.XSTEP.p, 4), (std::vector<Int4>{1, 3, 4, 5}));
  EXPECT_EQ(span(t.STPSUP.p, 4), (std::vector<Int4>{1, 2, 3, 5}));
  const QfxFactorView f = qfxFactorView(s.msifa.data(), s.INFO(15), s.INFO(11));
  EXPECT_EQ(span(f.LINDX.p, 11), (std::vector<Int4>{1, 2, 4, 2, 3, 4, 3, 4, 5, 4, 5}));
  EXPECT_EQ(span(t.XLINDX.p, 5), (std::vector<Int4>{1, 4, 7, 10, 12}));
  EXPECT_EQ(span8(f.XLNZ, 5), (std::vector<Int>{1, 4, 7, 10, 14}));
  EXPECT_EQ(span8(f.XUPD, 5), (std::vector<Int>{1, 5, 9, 13, 13}));
  EXPECT_EQ(s.INFO(1), 4);
  EXPECT_EQ(s.INFO(3), 22);
  EXPECT_EQ(s.INFO(4), 100);
  EXPECT_EQ(s.INFO(20), 11);
  EXPECT_EQ(s.INFO(54), 2);
  EXPECT_EQ(s.INFO(58), 1);
  EXPECT_EQ(s.INFO(53), 0);
  EXPECT_EQ(inst.word(inst::kStatus), 3);
}

}  // namespace
}  // namespace pelmox::testing
