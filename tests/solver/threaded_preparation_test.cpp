// The solver preparation on the ordering's threads gives the plain preparation's words: the
// nested dissection (permutation, positions, separator labels), the automatic choice among the
// three orderings (winner, permutation, quality table) and the whole symbolic phase of
// QFX_EndMap (every state word it leaves) are compared with the plain way, every fast way
// switched off and one thread, on graphs that take every path of the recursion: a HEX8 cube
// whose top splits try several separators, a beam grid, a graph in disconnected parts with
// lone nodes, and tiny graphs. The plain ways are checked against independent truth elsewhere;
// here threads must change nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "common/hex8_cube.hpp"
#include "ordering_fixture.hpp"
#include "qfx_test_support.hpp"
#include "solver/calls/qfx_lifecycle.hpp"
#include "solver/calls/solver_state.hpp"
#include "solver/ordering/automatic_ordering_choice.hpp"
#include "solver/ordering/graph_and_sort_utilities.hpp"
#include "solver/ordering/multilevel_separator.hpp"
#include "solver/ordering/nested_dissection_entry.hpp"
#include "solver/ordering/node_adjacency_graph.hpp"
#include "solver/ordering/ordering_threads.hpp"
#include "solver/symbolic/node_structure.hpp"
#include "symbolic_host_model.hpp"

namespace pelmox::testing {
namespace {

// The ways compared: every fast way off on one thread (the plain way), and every fast way on
// at one and at four threads.
struct Way {
  const char* name;
  bool fast;
  int threads;
};
constexpr std::array<Way, 3> kWays{{{"plain", false, 1}, {"fast, 1 thread", true, 1},
                                    {"fast, 4 threads", true, 4}}};

void setWay(const Way& w) {
  dissectionInThreads = w.fast;
  separatorRunsInThreads = w.fast;
  componentsByElement = w.fast;
  orderingCandidatesInThreads = w.fast;
  orderingThreadCount = w.threads;
}

void restoreWays() { setWay({"default", true, 0}); }

// A beam grid: NX x NY nodes joined by two-node beams along both directions, six freedoms a
// node.
Mesh beamGrid(Int4 nx, Int4 ny) {
  Mesh m;
  m.nnode = nx * ny;
  auto node = [nx](Int4 i, Int4 j) { return j * nx + i + 1; };
  for (Int4 j = 0; j < ny; ++j)
    for (Int4 i = 0; i < nx; ++i) {
      if (i + 1 < nx) m.elements.push_back({node(i, j), node(i + 1, j)});
      if (j + 1 < ny) m.elements.push_back({node(i, j), node(i, j + 1)});
    }
  m.equations.assign(std::size_t(m.nnode), 6);
  return m;
}

Mesh cubeMesh(int edge) {
  const Hex8Cube c = makeHex8Cube(edge);
  Mesh m;
  m.nnode = c.nnode;
  for (const auto& e : c.elements) m.elements.emplace_back(e.begin(), e.end());
  m.equations.assign(std::size_t(c.nnode), 3);
  return m;
}

// Two cubes side by side that share no node, a beam grid beside them and lone nodes in
// between (their numbers interleaved, so that every part spans the whole numbering).
Mesh disconnected() {
  const Mesh a = cubeMesh(9), b = cubeMesh(7), g = beamGrid(30, 20);
  const Int4 lone = 7;
  Mesh m;
  m.nnode = a.nnode + b.nnode + g.nnode + lone;
  // Node k of part p goes to number parts * (k - 1) + p + 1 while every part has nodes left.
  std::vector<std::vector<Int4>> number(3);
  Int4 next = 1;
  const Mesh* parts[3] = {&a, &b, &g};
  for (Int4 k = 0; next <= m.nnode; ++k) {
    for (int p = 0; p < 3; ++p)
      if (k < parts[p]->nnode) number[std::size_t(p)].push_back(next++);
    if (k < lone) ++next;  // a lone node
  }
  m.equations.assign(std::size_t(m.nnode), 2);
  for (int p = 0; p < 3; ++p)
    for (const auto& e : parts[p]->elements) {
      std::vector<Int4> mapped;
      for (Int4 v : e) mapped.push_back(number[std::size_t(p)][std::size_t(v - 1)]);
      m.elements.push_back(mapped);
    }
  return m;
}

Mesh tinyPath() {
  Mesh m;
  m.nnode = 4;
  m.elements = {{1, 2}, {2, 3}, {3, 4}};
  return m;
}

Mesh tinyElement() {
  Mesh m;
  m.nnode = 3;
  m.elements = {{1, 2, 3}};
  m.equations = {1, 2, 3};
  return m;
}

struct Case {
  const char* name;
  std::function<Mesh()> mesh;
};
const std::vector<Case>& cases() {
  static const std::vector<Case> c{{"HEX8 cube 16", [] { return cubeMesh(16); }},
                                   {"beam grid 70 x 65", [] { return beamGrid(70, 65); }},
                                   {"disconnected parts", disconnected},
                                   {"tiny path", tinyPath},
                                   {"tiny element", tinyElement}};
  return c;
}

// The node graph of MESH (1-based), as the renumbering builds it.
struct NodeGraph {
  Int4 n = 0;
  std::vector<Int4> xadj, adjncy, vwgt;
};
NodeGraph nodeGraph(const Mesh& mesh) {
  const Lists l = makeLists(mesh);
  NodeGraph g;
  g.n = l.nnode;
  std::vector<Int4> mark(std::size_t(g.n) + 1);
  Int4 nadj = 0;
  QFX_COUNT_NEIGHBOURS(g.n, l.nelem, l.nelnod, l.XELNOD.data(), l.ELNOD.data(), l.XNODEL.data(),
                       l.NODEL.data(), nadj, mark.data());
  g.xadj.assign(std::size_t(g.n) + 1, 0);
  g.adjncy.assign(std::size_t(nadj) + 1, 0);
  QFX_BUILD_NODE_GRAPH(g.n, l.nelem, l.nelnod, l.XELNOD.data(), l.ELNOD.data(), l.XNODEL.data(),
                       l.NODEL.data(), g.xadj.data(), g.adjncy.data(), mark.data());
  g.vwgt.assign(std::size_t(g.n), 0);
  QFX_NODE_WEIGHTS(g.n, l.XNODES.data(), g.vwgt.data());
  return g;
}

struct Dissected {
  Int4 status = 0;
  std::vector<Int4> perm, invp, isep, xadj, adjncy;
  bool operator==(const Dissected&) const = default;
};

enum class Entry { Whole, Separators, SeparatorsFirst };

// The dissection through ENTRY; for SeparatorsFirst, the labels as the call of the separators'
// readiness saw them and the number of its calls.
Dissected dissect(NodeGraph g, Entry entry, std::vector<Int4>* seen = nullptr,
                  int* calls = nullptr) {
  const Int4 options[9] = {1, 3, 1, 2, 0, 4, 200, 0, 1};
  Dissected d;
  d.perm.assign(std::size_t(g.n), 0);
  d.invp.assign(std::size_t(g.n), 0);
  d.isep.assign(std::size_t(g.n) + 1, 0);
  if (entry == Entry::SeparatorsFirst) {
    d.status = dissectionWithSeparatorsFirst(
        g.n, g.xadj.data(), g.adjncy.data(), g.vwgt.data(), 1, options, d.perm.data(),
        d.invp.data(), d.isep.data(), [&] {
          *seen = d.isep;
          ++*calls;
        });
  } else {
    const auto call = entry == Entry::Whole ? QFX_WINND : nestedDissectionSeparators;
    d.status = call(g.n, g.xadj.data(), g.adjncy.data(), g.vwgt.data(), 1, options,
                    d.perm.data(), d.invp.data(), d.isep.data());
  }
  d.xadj = g.xadj;  // the caller's graph, which must come back unchanged
  d.adjncy = g.adjncy;
  return d;
}

class ThreadedPreparation : public QfxTest {
 protected:
  void TearDown() override {
    restoreWays();
    QfxTest::TearDown();
  }
};

TEST_F(ThreadedPreparation, DissectionIsTheSameInEveryWay) {
  for (const Case& c : cases()) {
    const NodeGraph g = nodeGraph(c.mesh());
    for (bool orderParts : {true, false}) {
      const Entry entry = orderParts ? Entry::Whole : Entry::Separators;
      setWay(kWays[0]);
      const Dissected plain = dissect(g, entry);
      ASSERT_EQ(plain.status, 0) << c.name;
      if (orderParts) {
        EXPECT_TRUE(isPermutationWithInverse(plain.perm, plain.invp)) << c.name;
      }
      EXPECT_EQ(plain.xadj, g.xadj) << c.name;
      EXPECT_EQ(plain.adjncy, g.adjncy) << c.name;
      for (const Way& w : kWays) {
        setWay(w);
        EXPECT_TRUE(dissect(g, entry) == plain)
            << c.name << ", " << w.name << (orderParts ? ", parts ordered" : ", separators");
        if (!orderParts) continue;
        // The separators handed on before the parts are ordered are the final ones, once.
        std::vector<Int4> seen;
        int calls = 0;
        EXPECT_TRUE(dissect(g, Entry::SeparatorsFirst, &seen, &calls) == plain)
            << c.name << ", " << w.name << ", separators first";
        EXPECT_EQ(calls, 1) << c.name << ", " << w.name;
        EXPECT_EQ(seen, plain.isep) << c.name << ", " << w.name;
      }
    }
  }
}

// One split of a graph of at least the size that tries several separators, each made from a
// coarsening of its own: on four threads it gives the separator of the runs one after the
// other. One of the graphs is split best by its third run (its separator differs from the best
// of the first two), so that a run drawing from the wrong place of the generator's sequence
// shows.
TEST_F(ThreadedPreparation, SeparatorRunsInThreadsGiveTheSeparatorOfTheRunsInTurn) {
  const std::vector<Case> graphs{{"HEX8 cube 14", [] { return cubeMesh(14); }},
                                 {"HEX8 cube 17", [] { return cubeMesh(17); }},
                                 {"beam grid 60 x 55", [] { return beamGrid(60, 55); }},
                                 {"beam grid 100 x 31", [] { return beamGrid(100, 31); }},
                                 {"beam grid 61 x 98", [] { return beamGrid(61, 98); }},
                                 {"disconnected parts", disconnected}};
  int laterRunWins = 0;
  for (const Case& c : graphs) {
    NodeGraph g = nodeGraph(c.mesh());
    for (Int4& x : g.xadj) --x;  // numbered from 0, as the dissection hands its graphs over
    for (Int4& x : g.adjncy) --x;
    const SeparatorGraph view{g.n, g.xadj.data(), g.adjncy.data(), nullptr, g.vwgt.data()};
    auto split = [&](int tries, int threads) {
      SeparatorControl control;
      control.separatorsTried = tries;
      MultilevelSeparator separator(control);
      std::vector<Int4> where(std::size_t(g.n), -1);
      const Int4 weight = separator.split(view, where.data(), threads);
      return std::make_pair(weight, where);
    };
    separatorRunsInThreads = false;
    const auto inTurn = split(4, 4);
    laterRunWins += split(2, 1) != inTurn;
    separatorRunsInThreads = true;
    for (int threads : {2, 4, 5}) {
      EXPECT_TRUE(split(4, threads) == inTurn) << c.name << ", " << threads << " threads";
    }
  }
  EXPECT_GT(laterRunWins, 0);
}

struct Choice {
  Int4 flag = 0;
  Int order = -1;
  std::vector<Int4> perm, nodsep;
  std::vector<std::string> lines;
  bool operator==(const Choice&) const = default;
};

TEST_F(ThreadedPreparation, AutomaticChoiceIsTheSameInEveryWay) {
  for (const Case& c : cases()) {
    const Mesh mesh = c.mesh();
    const Lists l = makeLists(mesh);
    Int nadj = 0;
    for (const auto& s : adjacency(mesh)) nadj += Int(s.size());
    auto choose = [&] {
      Choice r;
      // Room for every candidate, filled with words no step may read before writing.
      const Int iwlen = 13 * Int{l.nnode} + 3 * Int{l.nelem} + 2 * Int{l.nelnod} + l.neq + nadj + 8;
      std::vector<Int4> iw(std::size_t(iwlen), -7);
      r.perm.assign(std::size_t(l.nnode), -7);
      r.nodsep.assign(std::size_t(l.nnode), 0);
      PrintCapture capture(17);
      r.flag = automaticOrderingChoice(l.view(), l.neq, iwlen, iw.data(), r.perm.data(),
                                       r.nodsep.data(), r.order, true, capture.unit());
      r.lines = capture.lines();
      return r;
    };
    setWay(kWays[0]);
    const Choice plain = choose();
    ASSERT_EQ(plain.flag, 0) << c.name;
    EXPECT_TRUE(isPermutationWithInverse(plain.perm, {})) << c.name;
    EXPECT_EQ(plain.lines.size(), 5u) << c.name;  // blank, heading and three candidates
    for (const Way& w : kWays) {
      setWay(w);
      EXPECT_TRUE(choose() == plain) << c.name << ", " << w.name;
    }
  }
}

PhaseResult symbolicPhase(const Mesh& mesh) {
  HostModel m;
  for (const auto& e : mesh.elements) m.elements.emplace_back(e.begin(), e.end());
  for (Int4 v = 1; v <= mesh.nnode; ++v)
    m.freedoms.push_back(mesh.equations.empty() ? 1 : mesh.equations[std::size_t(v - 1)]);
  Int4 freedoms = 0;
  for (Int4 f : m.freedoms) freedoms += f;
  m.status.assign(std::size_t(freedoms), 1);
  PslControl inst = control(1002);
  Int ierr = 0;
  QFX_INIT(inst, ierr);
  loadHostModel(m);
  qfxState.INFO(35) = -1;  // the automatic choice, as a run's SOLM card leaves it
  QFX_EndMap(inst, ierr);
  PhaseResult r = phaseResult(ierr);
  Int end = 0;
  QFX_EndSolve(inst, end);
  return r;
}

TEST_F(ThreadedPreparation, SymbolicPhaseIsTheSameInEveryWay) {
  keepSymbolicPhase = false;  // every instance runs the phase
  for (const Case& c : cases()) {
    const Mesh mesh = c.mesh();
    setWay(kWays[0]);
    const PhaseResult plain = symbolicPhase(mesh);
    ASSERT_EQ(plain.ierr, 0) << c.name;
    // The cube takes the dissection with the minimum degree around its separators (option
    // 40): the phase then goes through every threaded step.
    if (c.name == std::string("HEX8 cube 16")) {
      EXPECT_EQ(plain.INFO[34], 40);
    }
    // Connected components (INFO(45)) by construction: two cubes, a beam grid, seven lone
    // nodes.
    if (c.name == std::string("disconnected parts")) {
      EXPECT_EQ(plain.INFO[44], 10);
    }
    for (const Way& w : kWays) {
      setWay(w);
      EXPECT_TRUE(symbolicPhase(mesh) == plain) << c.name << ", " << w.name;
    }
  }
  keepSymbolicPhase = true;
}

}  // namespace
}  // namespace pelmox::testing
