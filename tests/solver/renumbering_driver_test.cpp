// Entry of the renumbering as the symbolic phase calls it: a data context whose parts hold a
// superelement's element-node lists and INFO words as the symbolic analysis leaves them. The
// refusal of an uncleared error, the empty problem, a default run on a HEX8 cube through the
// phase table, the report switch kept between calls, a failing option's trace, the stop of
// option 1007, and context arrays that disagree with the counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include "../common/hex8_cube.hpp"
#include "ordering_fixture.hpp"
#include "platform/program_stop.hpp"
#include "solver/calls/qfx_phase_table.hpp"
#include "solver/calls/solver_state.hpp"
#include "solver/ordering/renumbering_dispatch.hpp"
#include "solver/ordering/renumbering_driver.hpp"

namespace pelmox {
namespace {

using testing::Lists;
using testing::makeLists;
using testing::Mesh;

constexpr int kUnit = 31;

// A superelement after the symbolic analysis: the eight context parts over its lists, PERM
// the identity, NODSEP clear, and the INFO words the renumbering reads.
struct AnalysedSuperelement {
  Lists lists;
  std::vector<Int4> nodes, perm, nodsep;
  // The parts hold pointers into the vectors above. Changing a list's values is seen by the
  // solver, but resizing a vector would leave its part pointing at old storage until point() is
  // called again.
  QfxDataContext context;
  QfxWords<100> INFO;

  explicit AnalysedSuperelement(const Mesh& m) : lists(makeLists(m)) {
    // A problem without equations still gets one word here, so the part has storage and a size of
    // at least 1.
    nodes.assign(std::max<Int>(lists.neq, 1), 0);
    perm.resize(m.nnode);
    std::iota(perm.begin(), perm.end(), 1);
    nodsep.assign(m.nnode, 0);
    Int nadj = 0;
    for (const auto& s : testing::adjacency(m)) nadj += Int(s.size());
    INFO(1) = 0;
    INFO(5) = lists.nelem;
    INFO(6) = lists.nnode;
    INFO(7) = lists.nelnod;
    INFO(8) = lists.neq;
    INFO(19) = lists.nelem;
    // -1 leaves the choice of method to the renumbering, which writes the option it picked back
    // into this word. Tests that want a given method overwrite it before renumber().
    INFO(35) = -1;
    // Work length for a superelement without labelled nodes, in words: the segment storage on the
    // first line, then the adjacency lists and their extra words.
    INFO(37) = 3 * Int{lists.nelem} + 8 * Int{lists.nnode} + 2 * Int{lists.nelnod} + lists.neq +
               1 + nadj + 2 * Int{lists.nnode} + 4;
    INFO(49) = 1;
    INFO(50) = kUnit;
    // Comes last, when all vectors have their final size and their addresses no longer move.
    point();
  }
  void point() {
    auto ref = [](std::vector<Int4>& v, Int size) { return IntRef{v.data(), size}; };
    // The position in this list is the part's index, which the tests use as parts[PERM] and
    // parts[NODSEP], so the order must not change. The three start arrays have one entry more than
    // the items they index, because the last entry marks the end.
    context.parts = {ref(lists.XELNOD, lists.nelem + 1), ref(lists.XNODEL, lists.nnode + 1),
                     ref(lists.XNODES, lists.nnode + 1), ref(nodes, Int(nodes.size())),
                     ref(perm, lists.nnode),              ref(lists.ELNOD, lists.nelnod),
                     ref(lists.NODEL, lists.nelnod),      ref(nodsep, lists.nnode)};
  }
  Int4 renumber() {
    // Starts at a value no test expects, so a call that never sets the status cannot pass for a
    // success.
    Int4 status = 99;
    QFXRNM(context, INFO, status);
    return status;
  }
  std::vector<Int4> identity() const {
    std::vector<Int4> p(perm.size());
    std::iota(p.begin(), p.end(), 1);
    return p;
  }
};

const Mesh kChain{3, {{1, 2}, {2, 3}}, {}};

Mesh hex8Mesh(int edge) {
  const testing::Hex8Cube c = testing::makeHex8Cube(edge);
  return Mesh{c.nnode, c.elements, c.equations};
}

// The solver's records (report switch included) and its phase table as a fresh process has
// them, for the life of a test.
struct FreshSolver {
  // The report switch outlives a call, so a test that ran earlier could otherwise decide what this
  // one prints. The state is reset again at the end, the phase table only at the start.
  FreshSolver() {
    resetQfxSolverState();
    resetQfxPhaseTable();
  }
  ~FreshSolver() { resetQfxSolverState(); }
};

TEST(Renumbering, UnclearedErrorIsRefused) {
  FreshSolver fresh;
  testing::PrintCapture print(kUnit);
  AnalysedSuperelement s(kChain);
  // A negative INFO(1) is an error left by an earlier phase. The call moves it from -1 to -2,
  // returns its own status and touches neither PERM nor the option.
  s.INFO(1) = -1;
  EXPECT_EQ(s.renumber(), kRenumberingNotCleared);
  EXPECT_EQ(s.INFO(1), -2);
  EXPECT_EQ(s.perm, s.identity());
  EXPECT_EQ(s.INFO(35), -1);
  EXPECT_EQ(print.lines(),
            (std::vector<std::string>{"", "", "",
                                      "*** ERROR return from TORVA::QFX library routine: QFXRNM",
                                      "    With error flag :  -10", "",
                                      "     ERROR FROM PRECEEDING  QFX  ROUTINE IS NOT CLEARED",
                                      ""}));
}

TEST(Renumbering, EmptyProblemWarnsAndKeepsPerm) {
  FreshSolver fresh;
  struct Case {
    const char* what;
    Mesh mesh;
    std::string nodes, equations;
  };
  // Either count being zero is enough: the second mesh has two nodes and an element, but both
  // nodes carry no equations.
  const Case cases[] = {
      {"no nodes", Mesh{0, {}, {}}, " 0", " 0"},
      {"no equations", Mesh{2, {{1, 2}}, {0, 0}}, " 2", " 0"},
  };
  for (const auto& c : cases) {
    testing::PrintCapture print(kUnit);
    AnalysedSuperelement s(c.mesh);
    s.INFO(35) = 1;
    EXPECT_EQ(s.renumber(), 0) << c.what;
    // The warning leaves 1 in INFO(1) together with status 0, where a completed run leaves 2; a
    // caller looking at the status alone cannot tell the two apart.
    EXPECT_EQ(s.INFO(1), 1) << c.what;
    EXPECT_EQ(s.perm, s.identity()) << c.what;
    EXPECT_EQ(print.lines(), (std::vector<std::string>{"", "", "** Warning from QFXRNM",
                                                       "Number of active nodes : " + c.nodes,
                                                       "Number of equations    : " + c.equations,
                                                       "", ""}))
        << c.what;
  }
}

TEST(Renumbering, DefaultRunOnAHex8CubeThroughThePhaseTable) {
  FreshSolver fresh;
  const Mesh cube = hex8Mesh(3);
  testing::PrintCapture print(kUnit);
  AnalysedSuperelement s(cube);
  // Level 3 turns on the quality report that is checked at the end of this test.
  s.INFO(49) = 3;
  const QfxWords<100> before = s.INFO;
  Int4 status = 99;
  // Called through the table entry instead of directly, so the test also covers that the reset
  // table leads to a working renumbering.
  qfxPhases.QFXRNM(s.context, s.INFO, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(s.INFO(1), 2);
  // Which candidate wins is left open; the test asks only that the -1 has been replaced by one of
  // the three options listed in the report.
  EXPECT_TRUE(s.INFO(35) == 10 || s.INFO(35) == 3 || s.INFO(35) == 40) << s.INFO(35);
  // The loop starts at 2 and skips 35 because INFO(1) and INFO(35) are the two words the driver
  // may change. All others must match the copy taken before the call.
  for (Int k = 2; k <= 100; ++k)
    if (k != 35) { EXPECT_EQ(s.INFO(k), before(k)) << "INFO(" << k << ") is not the driver's"; }
  EXPECT_TRUE(testing::isPermutationWithInverse(s.perm, {}));
  EXPECT_NE(s.perm, s.identity()) << "the layer-by-layer numbering is not the best order";
  EXPECT_EQ(std::count(s.nodsep.begin(), s.nodsep.end(), 0), cube.nnode);
  // The quality report: the heading and one row per candidate.
  const auto lines = print.lines();
  const auto heading = std::find(lines.begin(), lines.end(),
                                 "     Ordering Quality for method             Option  "
                                 "Factorization  Substitution");
  // Both assertions must precede the indexing below: heading may be the end iterator, and
  // heading[3] needs three lines after it.
  ASSERT_NE(heading, lines.end());
  ASSERT_GE(lines.end() - heading, 4);
  // The first 51 characters reach to the end of the Option column. The counts behind them are left
  // out of the comparison.
  EXPECT_EQ(heading[1].substr(0, 51), "     Multiple Minimum Degree, weighted           10");
  EXPECT_EQ(heading[2].substr(0, 51), "     Multilevel Nested Dissection                 3");
  EXPECT_EQ(heading[3].substr(0, 51), "     Incomplete Nested Dissection and MMDw       40");
}

TEST(Renumbering, ReportSwitchIsKeptBetweenCalls) {
  FreshSolver fresh;
  // Level 3 switches the report on, 0 off; 1 leaves it as the call before left it.
  struct Step {
    Int level;
    bool printed;
  };
  // Level 1 occurs three times and prints nothing, then the report, then nothing again, so the
  // outcome depends on the switch and not on the level alone. Level 2 after an active report keeps
  // it on as well.
  const Step steps[] = {{1, false}, {3, true}, {1, true}, {2, true}, {0, false}, {1, false}};
  const Mesh grid{9, {{1, 2, 5, 4}, {2, 3, 6, 5}, {4, 5, 8, 7}, {5, 6, 9, 8}}, {}};
  int n = 0;
  for (const auto& step : steps) {
    testing::PrintCapture print(kUnit);
    // Superelement and INFO are new in every step while FreshSolver stands outside the loop, so
    // the solver's own records are what carries the switch from step to step.
    AnalysedSuperelement s(grid);
    s.INFO(49) = step.level;
    EXPECT_EQ(s.renumber(), 0) << "step " << n;
    const auto lines = print.lines();
    const bool printed = std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
      return l.find("Ordering Quality for method") != std::string::npos;
    });
    EXPECT_EQ(printed, step.printed) << "step " << n << " at level " << step.level;
    ++n;
  }
}

TEST(Renumbering, FailingOptionPrintsTheTraceThenItsLines) {
  FreshSolver fresh;
  // The folder starts without a fort.13, which is what makes option 1008 fail.
  testing::TemporaryFolder folder("pelmox-rnm-", testing::TemporaryFolder::Enter::Yes);
  struct Case {
    const char* what;
    Mesh mesh;
    Int option, level;
    Int4 status;
    std::vector<std::string> lines;
  };
  const std::vector<std::string> inpermTrace{"", "*** Error return from INPERM",
                                             "    With error flag         -1",
                                             "    When called from QFXRNM", ""};
  const std::string wrong = "    Number of nodes on the permutation file is wrong.";
  std::vector<std::string> inperm = inpermTrace;
  inperm.push_back(wrong);
  // Level -1 drops the trace but not the line that explains the fault. The MA56RD case is the
  // reverse: a trace with no line after it.
  const Case cases[] = {
      {"1008, no file", kChain, 1008, 1, kRenumberingPermutationFile, inperm},
      {"1008, no file, level -1", kChain, 1008, -1, kRenumberingPermutationFile, {wrong}},
      {"1000, MA56RD short of work", Mesh{3, {{1}}, {}}, 1000, 1, kRenumberingProfileFailed,
       {"", "*** Error return from MA56RD", "    With error flag         -1",
        "    When called from QFXRNM", ""}},
  };
  for (const auto& c : cases) {
    testing::PrintCapture print(kUnit);
    AnalysedSuperelement s(c.mesh);
    s.INFO(35) = c.option;
    s.INFO(49) = c.level;
    // The analysis length of this mesh would be 3 + 24 + 2 + 1 + 6 + 4 = 40 words plus the
    // equations; it is replaced by a longer one for the profile ordering.
    if (c.option == 1000) s.INFO(37) = 1000;
    EXPECT_EQ(s.renumber(), c.status) << c.what;
    // A failure after entry leaves INFO(1) at 2, the same value as a completed run, so the
    // returned status is what tells them apart.
    EXPECT_EQ(s.INFO(1), 2) << c.what;
    EXPECT_EQ(s.INFO(35), c.option) << c.what;
    EXPECT_EQ(s.perm, s.identity()) << c.what;
    EXPECT_EQ(print.lines(), c.lines) << c.what;
  }
}

TEST(Renumbering, ConnectivityDumpStopsTheProgram) {
  FreshSolver fresh;
  struct Case {
    Int level;
    bool trace;
  };
  for (const Case c : {Case{1, true}, Case{-1, false}}) {
    testing::TemporaryFolder folder("pelmox-rnm-", testing::TemporaryFolder::Enter::Yes);
    std::vector<std::string> lines;
    {
      testing::PrintCapture print(kUnit);
      AnalysedSuperelement s(kChain);
      s.INFO(35) = 1007;
      s.INFO(49) = c.level;
      // Stays -1 if renumber() returns normally, so a missing stop fails the check below.
      int stopped = -1;
      try {
        s.renumber();
      } catch (const ProgramStop& stop) {
        stopped = stop.status;
      }
      EXPECT_EQ(stopped, 1) << "level " << c.level << ": a fatal stop";
      EXPECT_EQ(s.perm, s.identity());
      // Copied while the capture is still alive; the block ends it before the dump file is
      // examined.
      lines = print.lines();
    }
    closeUnit(13);
    std::vector<std::string> expected;
    // The trace shows error flag 0 because writing the dump succeeded; the stop is the purpose of
    // the option. At level -1 just the four closing lines remain.
    if (c.trace)
      expected = {"", "*** Error return from OUTELN", "    With error flag          0",
                  "    When called from QFXRNM", ""};
    for (const char* l : {"", "", "*** Error - Program terminates QFXRNM",
                          "    Element-Node Connectivity is written and we STOP here"})
      expected.push_back(l);
    EXPECT_EQ(lines, expected) << "level " << c.level;
    std::ifstream in("fort.13");
    std::vector<std::string> dumped;
    for (std::string l; std::getline(in, l);) dumped.push_back(l);
    EXPECT_EQ(dumped, (std::vector<std::string>{"         3         2         4",
                                                "         1         3         5",
                                                "         1         2         2         3"}))
        << "level " << c.level;
  }
}

TEST(Renumbering, ContextThatDisagreesWithTheCountsIsRefused) {
  FreshSolver fresh;
  struct Case {
    const char* what;
    void (*spoil)(AnalysedSuperelement&);
    Int4 status;
  };
  // The chain has 3 nodes and ELNOD = 1 2 2 3. PERM of size 2 is thus too short, node 4 does not
  // exist, and XELNOD ending in 6 claims five entries where there are four. 2^40 nodes exceed a
  // 4-byte integer. The last case has consistent counts but asks for 2^62 words, hence its
  // different status.
  const Case cases[] = {
      {"PERM shorter than NNODE", [](AnalysedSuperelement& s) { s.context.parts[PERM].size = 2; },
       kRenumberingInconsistent},
      {"NODSEP absent", [](AnalysedSuperelement& s) { s.context.parts[NODSEP].clear(); },
       kRenumberingInconsistent},
      {"element node beyond NNODE", [](AnalysedSuperelement& s) { s.lists.ELNOD[3] = 4; },
       kRenumberingInconsistent},
      {"node element 0", [](AnalysedSuperelement& s) { s.lists.NODEL[0] = 0; },
       kRenumberingInconsistent},
      {"XELNOD past ELNOD", [](AnalysedSuperelement& s) { s.lists.XELNOD[2] = 6; },
       kRenumberingInconsistent},
      {"NNODE above the 4-byte range", [](AnalysedSuperelement& s) { s.INFO(6) = Int{1} << 40; },
       kRenumberingInconsistent},
      {"work array beyond memory", [](AnalysedSuperelement& s) { s.INFO(37) = Int{1} << 62; },
       kRenumberingNoWork},
  };
  for (const auto& c : cases) {
    testing::PrintCapture print(kUnit);
    AnalysedSuperelement s(kChain);
    s.INFO(35) = 1;
    // Applied after the context has been set up, so a changed list value reaches the solver
    // through the pointers and a changed part is not overwritten by point().
    c.spoil(s);
    EXPECT_EQ(s.renumber(), c.status) << c.what;
    EXPECT_EQ(s.INFO(1), 2) << c.what;
    EXPECT_EQ(s.perm, s.identity()) << c.what;
    if (c.status == kRenumberingInconsistent) {
      const auto lines = print.lines();
      EXPECT_NE(std::find(lines.begin(), lines.end(),
                          "     INCONSISTENCY IN CONTROL DATA, CHECK QFX CONTROL STRUCTURES"),
                lines.end())
          << c.what;
    }
  }
}

}  // namespace
}  // namespace pelmox
