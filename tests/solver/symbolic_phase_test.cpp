// The symbolic phase through QFX_EndMap on small host models: equation numbering, QFX nodes
// and element lists, the supernode tree with the retained freedoms in separator chains at the
// roots, assembly steps, row lists and the blocked storage pointers. Expected values are
// worked out by hand on the models, or by a dense boolean elimination of the same graph.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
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
  // Fixture F by hand: the chain 1-2-3-4-5 of NEL = 4 two-node elements, one freedom per node,
  // nodes 1 and 5 retained (status 2), 2 to 4 internal (status 1): n = 5 QFX nodes, q = 5
  // equations, g = 8 element-node entries. The internal nodes go first in chain order (2, 3, 4),
  // the retained ones last in one separator: positions 1..5 hold nodes 2, 3, 4, 1, 5.
  const Int NEL = 4, n = 5, q = 5, g = 8;
  EXPECT_EQ(s.meqn, (std::vector<Int4>{4, 1, 2, 3, 5}));  // equation of node k = its position
  EXPECT_EQ(dimAfterPrp(4), 3) << "internal freedoms";
  EXPECT_EQ(dimAfterPrp(5), 2) << "retained freedoms";
  EXPECT_EQ(dimAfterPrp(6), 0) << "fixed freedoms";
  EXPECT_EQ(dimAfterPrp(11), q) << "equations: internal + retained";
  EXPECT_EQ(dimAfterPrp(15), g) << "element node list: 4 elements x 2 nodes";
  EXPECT_EQ(dimAfterPrp(16), 0) << "no constraint terms";
  // The work sizes the preparation asks for, from its formulas over these counts.
  EXPECT_EQ(infoAfterPrp(2), q + NEL + 5 * n + 2 * g + 3);
  EXPECT_EQ(infoAfterPrp(36), NEL + 15 * n + 6);
  EXPECT_EQ(permAfterSas, (std::vector<Int4>{2, 3, 4, 1, 5}));
  EXPECT_EQ(nodsepAfterSas, (std::vector<Int4>{1, 0, 0, 0, 1})) << "the retained nodes: separator 1";
  EXPECT_EQ(elnodAfterSas, (std::vector<Int4>{1, 2, 2, 3, 3, 4, 4, 5})) << "the elements as given";
  EXPECT_EQ(info37, q + 8 * n + 3 * NEL + 2 * g + 1);
  // Supernodes: positions {1}, {2}, {3} (each internal node's column) and the separator {4, 5}.
  // Eliminating position 1 (node 2) joins its neighbours 3 and 1 (positions 2 and 4); position
  // 2 (node 3) then has 3 and 4; position 3 (node 4) has 4 and 5: column structures {1,2,4},
  // {2,3,4}, {3,4,5} and the separator's {4,5}, a chain of parents 2, 3, 4.
  const Int NS = 4, NLINDX = 3 + 3 + 3 + 2;
  const QfxTreeView t = qfxTreeView(s.mtree.data(), s.INFO);
  EXPECT_EQ(span(t.XSUPER.p, 5), (std::vector<Int4>{1, 2, 3, 4, 6}));
  EXPECT_EQ(span(t.SUPSEP.p, 4), (std::vector<Int4>{0, 0, 0, 4}));
  EXPECT_EQ(span(t.CHILD.p, 5), (std::vector<Int4>{1, 2, 3, -4, 1}));
  EXPECT_EQ(span(t.XSTEP.p, 4), (std::vector<Int4>{1, 3, 4, 5}));
  EXPECT_EQ(span(t.STPSUP.p, 4), (std::vector<Int4>{1, 2, 3, 5}));
  const QfxFactorView f = qfxFactorView(s.msifa.data(), s.INFO(15), s.INFO(11));
  EXPECT_EQ(span(f.LINDX.p, NLINDX), (std::vector<Int4>{1, 2, 4, 2, 3, 4, 3, 4, 5, 4, 5}));
  EXPECT_EQ(span(t.XLINDX.p, 5), (std::vector<Int4>{1, 4, 7, 10, 12}));
  // Factor entries: a column of 3 for each internal supernode, the separator's 2 x 2 block in
  // full (4); update matrices: 2 x 2 (4 words) below each internal column, none at the root.
  const std::vector<Int> F = {3, 3, 3, 4}, U = {4, 4, 4, 0};
  EXPECT_EQ(span8(f.XLNZ, 5), (std::vector<Int>{1, 1 + F[0], 1 + F[0] + F[1], 1 + F[0] + F[1] + F[2], 1 + F[0] + F[1] + F[2] + F[3]}));
  EXPECT_EQ(span8(f.XUPD, 5), (std::vector<Int>{1, 1 + U[0], 1 + U[0] + U[1], 1 + U[0] + U[1] + U[2], 1 + U[0] + U[1] + U[2] + U[3]}));
  EXPECT_EQ(s.INFO(1), 4);
  EXPECT_EQ(s.INFO(3), NLINDX + 2 * NS + 3);
  // Tree words: NELA = 4 element entries, NSTEP = 3 assembly steps.
  EXPECT_EQ(s.INFO(4), 4 + 2 * 3 + 21 * NS + 6);
  // In-core need: the largest own factor + own update + largest child update, at supernodes
  // 2 and 3 of the chain: 3 + 4 + 4.
  EXPECT_EQ(s.INFO(20), F[1] + U[1] + U[0]);
  EXPECT_EQ(s.INFO(54), 2) << "retained columns";
  EXPECT_EQ(s.INFO(58), 1) << "separator supernodes";
  EXPECT_EQ(s.INFO(53), 0);
  EXPECT_EQ(inst.word(inst::kStatus), 3);
}

}  // namespace
}  // namespace pelmox::testing

namespace pelmox::testing {
namespace {

// The renumbering replaced by a fixed order of the QFX nodes.
void fixOrder(std::vector<Int4> order) {
  qfxPhases.QFXRNM = [order](QfxDataContext& d, QfxInfo& info, Int4& st) {
    std::copy(order.begin(), order.end(), d.parts[PERM].data);
    info(1) = 2;
    st = 0;
  };
}

TEST_F(SymbolicPhase, RetainedFreedomsMustFormASeparatorChain) {
  // With the retained node 1 eliminated first, its separator supernode hangs under an
  // internal one.
  fixOrder({1, 2, 3, 4, 5});
  EXPECT_EQ(endMap(fixtureF()), -1);
  const auto lines = print_.fresh();
  EXPECT_TRUE(contains(lines, "*** Error from QFXTRS::QFXTR4::QFXT44"));
  EXPECT_TRUE(contains(lines, "Separator supernodes does not define a chain        1"));
  EXPECT_TRUE(contains(lines, "Status A =        -12 Status B =        -80"));
  EXPECT_EQ(qfxState.INFO(1), -3);
}

TEST_F(SymbolicPhase, BadStatusesAndConstraintsAreReportedAndRefused) {
  struct Case {
    const char* name;
    std::vector<Int4> status;
    std::vector<std::vector<std::pair<Int4, Real>>> constraints;
    std::vector<std::vector<Int4>> elements;
    std::vector<std::string> expected;
  };
  const std::vector<std::vector<Int4>> chain = {{1, 2}, {2, 3}};
  const std::vector<Case> cases = {
      {"statuses 7 and 9",
       {7, 1, 9, 1, 1, 1},
       {},
       chain,
       {"*** ERROR return from TORVA::QFX library routine: QFXSEQ",
        "    Illegal status code encountered for", "    DOF number   1 of node      12",
        "    DOF number   1 of node      11", "*** Error return from QFXSEQ",
        "    With error flag         -2", "    When called from QFXPRP"}},
      {"dependent with status 1 (code 4)",
       {1, 1, 1, 1, 1, 1},
       {{{3, 1.0}}},
       chain,
       {"    DOF number   1 of node      12", "    is constrained but not specified (in MSC)"}},
      {"dependent outside the equations (code 3)",
       {1, 1, 1, 1, 1, 1},
       {{{9, 1.0}}},
       chain,
       {"    Illegal DOF (number       9) is constrained"}},
      {"empty term range (code 5)",
       {1, 1, 1, 1, 1, 1},
       {{}},
       chain,
       {"    Control matrix XCEQ is in error (corrupt?)"}},
      {"master outside the equations (code 5)",
       {1, 1, -3, 1, 1, 1},
       {{{3, 1.0}, {17, 1.0}}},
       chain,
       {"    Control matrix XCEQ is in error (corrupt?)"}},
      {"element node outside the host nodes (code 22)",
       {1, 1, 1, 1, 1, 1},
       {},
       {{1, 2}, {2, 4}},
       {"     INCONSISTENCY IN CONTROL DATA, CHECK TORVA CONTROL STRUCTURES"}},
      {"nested constraint",
       {1, -3, -3, 1, 1, 1},
       {{{2, 1.0}, {3, 1.0}}, {{3, 1.0}, {4, 1.0}}},
       chain,
       {"Error in Constraint equation         1", " nested linear dependencies not allowed."}},
  };
  for (const Case& c : cases) {
    resetSolverRecords();
    Int ierr = 0;
    QFX_INIT(inst, ierr);
    print_.fresh();
    HostModel m;
    m.elements = c.elements;
    m.freedoms = {2, 2, 2};
    m.status = c.status;
    m.constraints = c.constraints;
    m.external = {11, 12, 13};
    qfxState.INFO(77) = 4321;  // INFO is written only on success
    EXPECT_EQ(endMap(m), -1) << c.name;
    const auto lines = print_.fresh();
    for (const std::string& e : c.expected)
      EXPECT_TRUE(contains(lines, e)) << c.name << ": " << e << "\n"
                                      << ::testing::PrintToString(lines);
    EXPECT_TRUE(contains(lines, "Status A =         -6 Status B =        -20")) << c.name;
    EXPECT_EQ(qfxState.INFO(77), 4321) << c.name;
  }
}

TEST_F(SymbolicPhase, InconsistentFreedomCountIsRefused) {
  loadHostModel(fixtureF());
  qfxState.xnod.back() = 7;  // six equations described, five sent
  Int ierr = 0;
  QFX_EndMap(inst, ierr);
  EXPECT_TRUE(contains(print_.fresh(), "    Illegal or inconsistent number of DOFs (=       6)"));
  EXPECT_EQ(ierr, -1);
}

TEST_F(SymbolicPhase, QfxNodesOfMastersAndTheMergeOfPrivateNodes) {
  // Host node 1: internal freedoms 1, 2 (2 a master of freedom 4's constraint) and retained
  // freedom 3; host node 2 carries the constrained freedom 4 and an internal freedom 5.
  HostModel m;
  m.elements = {{1, 2}, {1}, {2}};
  m.freedoms = {3, 2};
  m.status = {1, 1, 2, -3, 1};
  m.constraints = {{{4, 1.0}, {2, 0.5}}};
  QfxDim dim;
  std::vector<Int4> nodes, xnodes;
  qfxPhases.QFXSAS = [&](QfxDataContext& d, QfxDim& D, QfxInfo& I, Int4& st) {
    QFXSAS(d, D, I, st);
    const MsicaSegments g = layMsica(d.msica.data, I(5), I(6), I(7), I(8));
    xnodes = span(g.XNODES, I(6) + 1);
    nodes = span(g.NODES, I(8));
  };
  ASSERT_EQ(endMap(m), 0);
  // QFX nodes {2}, {1}, {3} of host node 1, then {5}.
  EXPECT_EQ(xnodes, (std::vector<Int4>{1, 2, 3, 4, 5}));
  EXPECT_EQ(nodes, (std::vector<Int4>{2, 1, 3, 5}));
  EXPECT_EQ(qfxState.INFO(46), 0);

  // One element on three host nodes of its own: their three internal QFX nodes merge into one
  // holding all equations in ascending old number; the retained node of a fourth host node
  // never merges.
  resetSolverRecords();
  Int ierr = 0;
  QFX_INIT(inst, ierr);
  HostModel p;
  p.elements = {{1, 2, 3, 4}, {4, 5}};
  p.freedoms = {1, 2, 1, 1, 1};
  p.status = {1, 1, 1, 1, 2, 1};
  ASSERT_EQ(endMap(p), 0);
  EXPECT_EQ(qfxState.INFO(46), 2);
  EXPECT_EQ(qfxState.INFO(6), 3);
  const IntRef& XN = qfxState.context.parts[XNODES];
  const IntRef& N = qfxState.context.parts[NODES];
  EXPECT_EQ(std::vector<Int4>(XN.data, XN.data + 4), (std::vector<Int4>{1, 5, 6, 7}));
  EXPECT_EQ(std::vector<Int4>(N.data, N.data + 6), (std::vector<Int4>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(qfxState.msica.size(), std::size_t(qfxState.INFO(2)));
}

TEST_F(SymbolicPhase, AnElementNamingAHostNodeTwiceGetsTheBuiltListLength) {
  HostModel m = fixtureF();
  m.elements[1] = {2, 3, 2};
  ASSERT_EQ(endMap(m), 0);
  EXPECT_EQ(qfxState.INFO(7), 8);  // the estimate counted 9
  EXPECT_EQ(qfxState.INFO(2), 5 + 4 + 25 + 16 + 3);
  const IntRef& XNL = qfxState.context.parts[XNODEL];
  EXPECT_EQ(std::vector<Int4>(XNL.data, XNL.data + 6), (std::vector<Int4>{1, 2, 4, 6, 8, 9}));
}

TEST_F(SymbolicPhase, ANodeAheadOfEveryElementOpensAnElementlessStep) {
  // Host node 1 belongs to no element. Its tree is the last of the elimination tree's
  // postorder, whose root the supernode renumbering takes first.
  HostModel m;
  m.elements = {{2, 3}};
  m.freedoms = {1, 1, 1};
  m.status = {1, 1, 1};
  ASSERT_EQ(endMap(m), 0);
  const QfxTreeView t = qfxTreeView(qfxState.mtree.data(), qfxState.INFO);
  EXPECT_EQ(qfxState.INFO(12), 2);
  EXPECT_EQ(span(t.STPSUP.p, 3), (std::vector<Int4>{1, 2, 3}));
  EXPECT_EQ(span(t.XSTEP.p, 3), (std::vector<Int4>{1, 1, 2}));
  const QfxFactorView f = qfxFactorView(qfxState.msifa.data(), qfxState.INFO(15), 2);
  EXPECT_EQ(span(f.LINDX.p, 3), (std::vector<Int4>{1, 2, 3}));
  EXPECT_EQ(qfxState.meqn, (std::vector<Int4>{1, 2, 3}));
}

TEST_F(SymbolicPhase, TwoStackAssignmentCountsTheTreesOfTheForest) {
  // Two unconnected chains; the two-stack assignment warns, and refuses when the model's
  // component count disagrees.
  HostModel m;
  m.elements = {{1, 2}, {2, 3}, {4, 5}, {5, 6}};
  m.freedoms = {1, 1, 1, 1, 1, 1};
  m.status = {1, 1, 1, 1, 1, 1};
  Int components = -1;
  auto twoStack = [&] {
    qfxPhases.QFXTRS = [&](QfxDataContext& d, QfxInfo& I, Int4* mt, QfxRealRecord& st,
                           Int4& ierr) {
      I(9) = 0;
      if (components >= 0) I(45) = components;
      QFXTRS(d, I, mt, st, ierr);
    };
  };
  twoStack();
  ASSERT_EQ(endMap(m), 0);
  auto lines = print_.fresh();
  EXPECT_TRUE(contains(lines, "    There are more than one connected component in the model"));
  EXPECT_TRUE(contains(lines, "    There are            2     components - Check that this is correct"));
  resetSolverRecords();
  Int ierr = 0;
  QFX_INIT(inst, ierr);
  components = 1;
  twoStack();
  print_.fresh();
  EXPECT_EQ(endMap(m), -1);
  lines = print_.fresh();
  EXPECT_TRUE(contains(lines, "*** Error return from QFXTR5"));
  EXPECT_TRUE(contains(lines, "    With error flag        -60"));
  EXPECT_TRUE(contains(lines, "Status A =        -12 Status B =       -110"));
}

}  // namespace
}  // namespace pelmox::testing

namespace pelmox::testing {
namespace {

// Column structures of the Cholesky factor by dense boolean elimination of the equation graph
// (equations in elimination order, from 1): column j's rows, j included, ascending.
std::vector<std::vector<Int4>> denseFactorColumns(Int neq,
                                                  const std::vector<std::vector<Int4>>& cliques) {
  std::vector<std::vector<char>> a(std::size_t(neq + 1), std::vector<char>(std::size_t(neq + 1), 0));
  for (const auto& c : cliques)
    for (Int4 i : c)
      for (Int4 k : c) a[std::size_t(i)][std::size_t(k)] = 1;
  std::vector<std::vector<Int4>> cols(std::size_t(neq + 1));
  for (Int j = 1; j <= neq; ++j) {
    cols[std::size_t(j)].push_back(Int4(j));
    for (Int i = j + 1; i <= neq; ++i)
      if (a[std::size_t(i)][std::size_t(j)]) cols[std::size_t(j)].push_back(Int4(i));
    for (Int4 i : cols[std::size_t(j)])
      for (Int4 k : cols[std::size_t(j)]) a[std::size_t(i)][std::size_t(k)] = 1;
  }
  return cols;
}

// Blocked factor storage of a front of R rows and C columns counted column by column.
Int blockedEntries(Int r, Int c) {
  Int total = 0;
  const Int narrow = c % 64;
  for (Int j = 1; j <= c; ++j) {
    const Int blockFirst = j <= narrow ? 1 : narrow + 1 + ((j - narrow - 1) / 64) * 64;
    total += r - blockFirst + 1;
  }
  return total;
}

TEST_F(SymbolicPhase, RowListsAndStorageEqualDenseEliminationOnRandomMeshes) {
  std::mt19937 rng(20261214);
  for (int trial = 0; trial < 20; ++trial) {
    resetSolverRecords();
    Int ierr = 0;
    QFX_INIT(inst, ierr);
    const int nodes = 6 + int(rng() % 12);
    HostModel m;
    for (int h = 0; h < nodes; ++h) m.freedoms.push_back(Int4(1 + rng() % 3));
    for (int h = 1; h < nodes; ++h) m.elements.push_back({Int4(h), Int4(h + 1)});  // connected
    const int extra = 2 + int(rng() % 8);
    for (int e = 0; e < extra; ++e) {
      std::set<Int4> s;
      const int size = 2 + int(rng() % 3);
      while (int(s.size()) < size) s.insert(Int4(1 + rng() % nodes));
      m.elements.emplace_back(s.begin(), s.end());
    }
    Int neq = 0;
    for (Int4 f : m.freedoms) neq += f;
    m.status.assign(std::size_t(neq), 1);
    const unsigned seed = unsigned(rng());
    qfxPhases.QFXRNM = [seed](QfxDataContext& d, QfxInfo& info, Int4& st) {
      std::vector<Int4> order(std::size_t(info(6)));
      std::iota(order.begin(), order.end(), 1);
      std::shuffle(order.begin(), order.end(), std::mt19937(seed));
      std::copy(order.begin(), order.end(), d.parts[PERM].data);
      info(1) = 2;
      st = 0;
    };
    ASSERT_EQ(endMap(m), 0) << "trial " << trial;
    // The element cliques in the new equation numbers.
    std::vector<std::vector<Int4>> cliques;
    for (const auto& e : m.elements) {
      std::vector<Int4> c;
      for (Int4 h : e)
        for (Int q = qfxState.xnod[std::size_t(h - 1)]; q < qfxState.xnod[std::size_t(h)]; ++q)
          c.push_back(qfxState.meqn[std::size_t(q - 1)]);
      cliques.push_back(c);
    }
    const auto cols = denseFactorColumns(neq, cliques);
    const Int NS = qfxState.INFO(11);
    const QfxTreeView t = qfxTreeView(qfxState.mtree.data(), qfxState.INFO);
    const QfxFactorView f = qfxFactorView(qfxState.msifa.data(), qfxState.INFO(15), NS);
    Int xlnz = 1;
    for (Int s = 1; s <= NS; ++s) {
      const Int first = t.XSUPER(Int4(s)), c = t.XSUPER(Int4(s + 1)) - first;
      const std::vector<Int4> rows(f.LINDX.p + t.XLINDX(Int4(s)) - 1,
                                   f.LINDX.p + t.XLINDX(Int4(s + 1)) - 1);
      EXPECT_EQ(rows, cols[std::size_t(first)]) << "trial " << trial << " supernode " << s;
      // The supernode's columns are nested: column j's rows are column j-1's less j-1.
      for (Int j = first + 1; j < first + c; ++j)
        EXPECT_EQ(cols[std::size_t(j)].size() + 1, cols[std::size_t(j - 1)].size())
            << "trial " << trial << " supernode " << s;
      EXPECT_EQ(f.XLNZ(s), xlnz) << "trial " << trial << " supernode " << s;
      xlnz += blockedEntries(Int(rows.size()), c);
    }
    EXPECT_EQ(f.XLNZ(NS + 1), xlnz) << "trial " << trial;
  }
}

}  // namespace
}  // namespace pelmox::testing

#include "common/hex8_cube.hpp"

namespace pelmox::testing {
namespace {

// Exact factor of a HEX8 cube under three node orders, worked out by dense boolean elimination
// of the node graph and of the freedom graph: the freedom factor is the node factor with every
// node block full (a node column of k nodes gives freedom columns of 3k, 3k-1 and 3k-2 rows, so
// no false fill comes from expanding nodes into freedoms), and the supernodes store exactly
// that factor: their row lists are the exact columns, their columns add up to the exact entry
// count (no amalgamation), consecutive supernodes could not be joined (fundamental supernodes
// are maximal) and the blocked storage and INFO(16) agree with the row lists.
TEST_F(SymbolicPhase, CubeFactorEqualsTheExactNodeBlockFactor) {
  const Hex8Cube cube = makeHex8Cube(3);
  HostModel m;
  for (const auto& e : cube.elements) m.elements.emplace_back(e.begin(), e.end());
  m.freedoms.assign(std::size_t(cube.nnode), 3);
  const Int nnode = cube.nnode, neq = 3 * nnode;
  m.status.assign(std::size_t(neq), 1);
  for (int order = 0; order < 3; ++order) {
    resetSolverRecords();
    Int ierr = 0;
    QFX_INIT(inst, ierr);
    qfxPhases.QFXRNM = [order](QfxDataContext& d, QfxInfo& info, Int4& st) {
      std::vector<Int4> perm(std::size_t(info(6)));
      std::iota(perm.begin(), perm.end(), 1);  // layer by layer
      if (order == 1) std::reverse(perm.begin(), perm.end());
      if (order == 2) std::shuffle(perm.begin(), perm.end(), std::mt19937(77));
      std::copy(perm.begin(), perm.end(), d.parts[PERM].data);
      info(1) = 2;
      st = 0;
    };
    ASSERT_EQ(endMap(m), 0) << "order " << order;
    // Node positions from the equation numbers: a node's freedoms stay together.
    std::vector<Int4> position(std::size_t(nnode) + 1);
    for (Int h = 1; h <= nnode; ++h) {
      const Int4 q = qfxState.meqn[std::size_t(3 * (h - 1))];
      ASSERT_EQ((q - 1) % 3, 0) << "order " << order << " node " << h;
      EXPECT_EQ(qfxState.meqn[std::size_t(3 * (h - 1) + 1)], q + 1);
      EXPECT_EQ(qfxState.meqn[std::size_t(3 * (h - 1) + 2)], q + 2);
      position[std::size_t(h)] = (q - 1) / 3 + 1;
    }
    std::vector<std::vector<Int4>> nodeCliques, freedomCliques;
    for (const auto& e : cube.elements) {
      std::vector<Int4> nodes, freedoms;
      for (Int4 h : e) {
        nodes.push_back(position[std::size_t(h)]);
        for (Int d = 0; d < 3; ++d) freedoms.push_back(qfxState.meqn[std::size_t(3 * (h - 1) + d)]);
      }
      nodeCliques.push_back(nodes), freedomCliques.push_back(freedoms);
    }
    const auto nodeCols = denseFactorColumns(nnode, nodeCliques);
    const auto cols = denseFactorColumns(neq, freedomCliques);
    Int nodeEntries = 0, exact = 0;
    for (Int j = 1; j <= nnode; ++j) nodeEntries += Int(nodeCols[std::size_t(j)].size());
    for (Int j = 1; j <= neq; ++j) exact += Int(cols[std::size_t(j)].size());
    EXPECT_EQ(exact, 9 * nodeEntries - 3 * nnode) << "order " << order;
    // Parent and child count of every column of the exact factor.
    std::vector<Int> parent(std::size_t(neq) + 1, 0), children(std::size_t(neq) + 2, 0);
    for (Int j = 1; j <= neq; ++j)
      if (cols[std::size_t(j)].size() > 1) {
        parent[std::size_t(j)] = cols[std::size_t(j)][1];
        ++children[std::size_t(parent[std::size_t(j)])];
      }
    const Int NS = qfxState.INFO(11);
    const QfxTreeView t = qfxTreeView(qfxState.mtree.data(), qfxState.INFO);
    const QfxFactorView f = qfxFactorView(qfxState.msifa.data(), qfxState.INFO(15), NS);
    Int stored = 0, blocked = 0;
    for (Int s = 1; s <= NS; ++s) {
      const Int first = t.XSUPER(Int4(s)), c = t.XSUPER(Int4(s + 1)) - first;
      const std::vector<Int4> rows(f.LINDX.p + t.XLINDX(Int4(s)) - 1,
                                   f.LINDX.p + t.XLINDX(Int4(s + 1)) - 1);
      EXPECT_EQ(rows, cols[std::size_t(first)]) << "order " << order << " supernode " << s;
      const Int r = Int(rows.size());
      stored += c * r - c * (c - 1) / 2;
      blocked += blockedEntries(r, c);
      const Int j = first + c - 1;  // last column: could it have taken the next one in?
      if (s < NS) {
        EXPECT_FALSE(parent[std::size_t(j)] == j + 1 && children[std::size_t(j + 1)] == 1 &&
                     cols[std::size_t(j)].size() == cols[std::size_t(j + 1)].size() + 1)
            << "order " << order << " supernode " << s << " is not maximal";
      }
    }
    EXPECT_EQ(stored, exact) << "order " << order;
    EXPECT_EQ(f.XLNZ(NS + 1) - 1, blocked) << "order " << order;
    EXPECT_EQ(qfxState.INFO(16), blocked) << "order " << order;
  }
}

}  // namespace
}  // namespace pelmox::testing
