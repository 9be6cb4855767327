// The report of a failed factorisation on a chain of ten springs and a free node: the failing
// equation traced to host equation, node, external node and elements, the rigid-body hint
// among the last six equations, and the error record handed to the host.
#include <gtest/gtest.h>

#include "qfx_test_support.hpp"
#include "solver/calls/psl_trace_lines.hpp"
#include "solver/symbolic/factor_failure_report.hpp"
#include "solver/symbolic/symbolic_layout.hpp"
#include "symbolic_host_model.hpp"

namespace pelmox::testing {
namespace {

class FactorFailureReport : public QfxTest {
 protected:
  void SetUp() override {
    QfxTest::SetUp();
    Int ierr = 0;
    QFX_INIT(inst, ierr);
    HostModel m;
    for (Int4 h = 1; h < 10; ++h) m.elements.push_back({h, Int4(h + 1)});
    m.freedoms.assign(11, 1);  // host node 11 belongs to no element
    m.status.assign(11, 1);
    for (Int4 h = 1; h <= 11; ++h) m.external.push_back(100 + h);
    m.external[2] = 3;  // node 3 keeps its own number
    loadHostModel(m);
    QFX_EndMap(inst, ierr);
    ASSERT_EQ(ierr, 0);
    print_.fresh();
  }
  // Reports a failure at new equation E (in the supernode that holds it).
  std::vector<std::string> reportAt(Int E, std::array<Real, 2> decay = {0.0, 1.0}, Int level = 0) {
    auto& s = qfxState;
    const QfxTreeView t = qfxTreeView(s.mtree.data(), s.INFO);
    s.INFO(33) = 0;
    for (Int js = 1; js <= s.INFO(11) && E > 0; ++js)
      if (t.XSUPER(Int4(js)) <= E && E < t.XSUPER(Int4(js + 1)))
        s.INFO(34) = js, s.INFO(33) = E - t.XSUPER(Int4(js)) + 1;
    for (Int w : {31, 32, 35, 36, 37}) s.QFXDIM(w) = 99;
    const QfxFactorView f = qfxFactorView(s.msifa.data(), s.INFO(15), s.INFO(11));
    QFX_FACTOR_ERROR_REPORT(s.context, s.INFO, s.QFXDIM, t.XLINDX, f.LINDX, decay.data(), level,
                            kSolverUnit);
    return print_.fresh();
  }
  // The host node of new equation E (one freedom per node).
  Int hostNodeOf(Int E) {
    for (std::size_t q = 0; q < qfxState.meqn.size(); ++q)
      if (qfxState.meqn[q] == E) return Int(q) + 1;
    return 0;
  }
  std::vector<Int> record() {
    return {qfxState.QFXDIM(31), qfxState.QFXDIM(32), qfxState.QFXDIM(35), qfxState.QFXDIM(36),
            qfxState.QFXDIM(37)};
  }
  PslControl inst = control(1002);
};

TEST_F(FactorFailureReport, FailingEquationTracedToTheHost) {
  const Int NEQ = qfxState.INFO(8);
  ASSERT_EQ(NEQ, 11);
  // E = NEQ - 6 at a node with elements: the rigid-body hint.
  Int E = NEQ - 6;
  Int h = hostNodeOf(E);
  ASSERT_GE(h, 2);
  ASSERT_LE(h, 9);
  auto lines = reportAt(E);
  EXPECT_TRUE(contains(lines, "     Error detected in Equation number              :" + rightAligned(E, 10)));
  EXPECT_TRUE(contains(lines, "     Node number                                    :" + rightAligned(h, 10)));
  EXPECT_TRUE(contains(lines, "     Connected to Element number                    :" + rightAligned(h - 1, 10)));
  EXPECT_TRUE(contains(lines, "     Connected to Element number                    :" + rightAligned(h, 10)));
  EXPECT_TRUE(contains(lines, "     The error may be due to Rigid body motion."));
  EXPECT_EQ(record(), (std::vector<Int>{-6004, 107, h, -1, 0}));
  // E = NEQ - 7: no hint.
  E = NEQ - 7;
  h = hostNodeOf(E);
  lines = reportAt(E);
  EXPECT_FALSE(contains(lines, "Rigid body"));
  EXPECT_EQ(record(), (std::vector<Int>{-1002, 107, h, -1, 0}));
  EXPECT_EQ(contains(lines, "     External Node number"), h != 3);
  // The free node: no element.
  E = qfxState.meqn[10];
  lines = reportAt(E);
  EXPECT_TRUE(contains(lines, "     External Node number                           :       111"));
  EXPECT_TRUE(contains(lines, "     No Element is connected to this Node."));
  EXPECT_EQ(record(), (std::vector<Int>{-6005, 107, 11, -1, 0}));
  // An equation that no host equation carries: the equation line and nothing further.
  qfxState.meqn[4] = 0;
  E = 0;
  for (Int k = 1; k <= NEQ; ++k)
    if (hostNodeOf(k) == 0) E = k;
  lines = reportAt(E);
  EXPECT_TRUE(contains(lines, "     Error detected in Equation number              :" + rightAligned(E, 10)));
  EXPECT_FALSE(contains(lines, "     Degree of freedom number"));
  EXPECT_EQ(record(), (std::vector<Int>{99, 99, 99, 99, 99}));
}

TEST_F(FactorFailureReport, PivotAndDecayLines) {
  qfxState.INFO(32) = 3;
  // Decay between the test value and its root: the warning only; below it both.
  auto lines = reportAt(0, {0.25, 0.4});
  EXPECT_TRUE(contains(lines, " *** Warning: Negative pivot elements on diagonal,"));
  EXPECT_TRUE(contains(lines, "     the factorized matrix is not positive definite :         3"));
  EXPECT_TRUE(contains(lines, " *** Warning: The actual diagonal decay             :"));
  EXPECT_FALSE(contains(lines, " *** Error: The actual diagonal decay is too small  :"));
  EXPECT_FALSE(contains(lines, "     Error detected in Equation number"));
  lines = reportAt(0, {0.25, 0.2});
  EXPECT_TRUE(contains(lines, " *** Error: The actual diagonal decay is too small  :"));
  EXPECT_TRUE(contains(lines, "              the factorized matrix may be numerically inaccurate."));
  // Print level 4: the node table.
  lines = reportAt(0, {0.0, 1.0}, 4);
  EXPECT_TRUE(contains(lines, "    Node     Dof Neq Equation numbers"));
  EXPECT_TRUE(contains(lines, "      11      11   1" + rightAligned(qfxState.meqn[10], 8)));
}

}  // namespace
}  // namespace pelmox::testing
