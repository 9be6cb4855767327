// A subelement whose freedoms are all prescribed (QFXFIX) on a fake host: its displacements
// are the prescribed values and its reactions K·u − F, worked out by hand for a spring.
#include <gtest/gtest.h>

#include <vector>

#include "control/interim_registry.hpp"
#include "datahandling/safe_parameters.hpp"
#include "solver/calls/qfx_host_table.hpp"
#include "solver/calls/qfx_host_wiring.hpp"
#include "superelement/retracking_driver.hpp"
#include "superelement/subelement_solution_store.hpp"
#include "superelement/solver_handover.hpp"
#include "solver/calls/solver_state.hpp"
#include "solver/calls/subelement_work_space.hpp"

namespace pelmox {
namespace {

struct FakeSpringHost {
  std::vector<Real> u, f;  // prescribed values and loads, 2 rows by their columns
  Int listLength = 2, failMode = 99;
  std::vector<std::pair<Int, std::vector<Real>>> stored;  // (mode, values) given to QFXE72
  void install() {
    qfxHost.QFXE58 = [this](Int, Int kind, Int, Int*, Int* pos, Int* index, Real* values,
                            Int& nvec, Int& status) {
      status = 0;
      pos[1] = pos[0] + listLength;
      index[0] = 7;
      index[1] = 9;
      if (kind == 1) {
        const Real k = 1000.0;
        values[0] = k, values[1] = -k, values[2] = k;  // packed lower triangle
      } else {
        const auto& v = kind == -1 ? u : f;
        nvec = static_cast<Int>(v.size()) / 2;
        std::copy(v.begin(), v.end(), values);
      }
    };
    qfxHost.QFXE72 = [this](Int, Int kind, Int, Int*, Int*, Int*, Real* values, Int& nvec,
                            Int& status) {
      status = kind == failMode ? -3 : 0;
      stored.push_back({kind, std::vector<Real>(values, values + 2 * nvec)});
    };
  }
};

// A clean host table and an element of two freedoms for one test.
struct FakeHostScope {
  FakeHostScope() {
    resetQfxHostTable();
    qfxState.context.unit = 0;
    qfxElementFreedoms = 2;
  }
  ~FakeHostScope() {
    resetQfxHostTable();
    qfxElementFreedoms = 0;
  }
};

TEST(FixedSubelements, ReactionsAreStiffnessTimesDisplacementsMinusLoads) {
  const FakeHostScope scope;
  // K = 1000[[1,-1],[-1,1]]; u = (0.01, -0.02), (0, 0); F = (1, 2), (3, 4).
  // By hand: K·u = (30, -30) and (0, 0); reactions (29, -32) and (-3, -4).
  FakeSpringHost host;
  host.u = {0.01, -0.02, 0, 0};
  host.f = {1, 2, 3, 4};
  host.install();
  Int e = 9;
  QFXFIX(5, 3, 2, 2, e);
  ASSERT_EQ(e, 0);
  ASSERT_EQ(host.stored.size(), 3u);
  EXPECT_EQ(host.stored[0].first, 6);
  EXPECT_EQ(host.stored[0].second, host.u);
  EXPECT_EQ(host.stored[1].first, 5);
  EXPECT_EQ(host.stored[2].first, -2);
  const std::vector<Real> want = {29, -32, -3, -4};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(host.stored[2].second[i], want[i], 1e-12);
  // No loads delivered: reactions are K·u.
  host.f = {};
  host.stored.clear();
  QFXFIX(5, 3, 2, 2, e);
  ASSERT_EQ(e, 0);
  EXPECT_NEAR(host.stored[2].second[0], 30, 1e-12);
  EXPECT_NEAR(host.stored[2].second[1], -30, 1e-12);
}

TEST(FixedSubelements, HostFailuresAndCountsEndTheCall) {
  const FakeHostScope scope;
  FakeSpringHost host;
  host.u = {0.01, -0.02};
  host.f = {1, 2};
  host.failMode = 6;
  host.install();
  Int e = 0;
  QFXFIX(5, 3, 1, 1, e);
  EXPECT_EQ(e, -3);
  EXPECT_EQ(host.stored.size(), 1u) << "nothing after the failing store";
  // A list longer than the element's freedoms, or more columns than asked for: refused.
  host.failMode = 99;
  host.listLength = 3;
  qfxElementFreedoms = 3;
  QFXFIX(5, 3, 1, 1, e);
  EXPECT_EQ(e, 0);
  qfxElementFreedoms = 2;
  QFXFIX(5, 3, 1, 1, e);
  EXPECT_EQ(e, -5);
  host.listLength = 2;
  host.u = {0.01, -0.02, 0, 0};
  QFXFIX(5, 3, 1, 1, e);
  EXPECT_EQ(e, -5);
  // No host attached: the call layer's refusal is passed on.
  resetQfxHostTable();
  QFXFIX(5, 3, 1, 1, e);
  EXPECT_EQ(e, -1);
}

// QFXRET hands the host's store (kind 4) the solver's work arrays: the host writes the
// subelement's freedom list and its rows of the superelement's displacements, which stay in
// IWORK from N+1 and in ELMAT after the packed-matrix area.
TEST(FixedSubelements, RetrackedSubelementGetsItsRowsInTheWorkArrays) {
  const FakeHostScope scope;
  qfxElementFreedoms = 3;
  struct Call {
    Int ielt, kind, nind, sub, first, ncol;
  };
  std::vector<Call> calls;
  Int listLength = 3, status = 0;
  qfxHost.QFXE72 = [&](Int ielt, Int kind, Int nind, Int* subs, Int* pos, Int* index,
                       Real* values, Int& nvec, Int& st) {
    calls.push_back({ielt, kind, nind, subs[0], pos[0], nvec});
    const Int list[4] = {4, 8, 9, 11};
    for (Int i = 0; i < listLength; ++i) index[i] = list[i];
    pos[1] = pos[0] + listLength;
    for (Int i = 0; i < listLength * nvec; ++i) values[i] = 0.5 * Real(i + 1);
    st = status;
  };
  Int e = 7;
  QFXRET(5, 2, 2, e);
  ASSERT_EQ(e, 0);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].ielt, 5);
  EXPECT_EQ(calls[0].kind, 4);
  EXPECT_EQ(calls[0].nind, 1);
  EXPECT_EQ(calls[0].sub, 2);
  EXPECT_EQ(calls[0].first, 1);
  EXPECT_EQ(calls[0].ncol, 2);
  // N = 3, two columns: ELMAT holds 6 + 2·3·2 + 1 = 19, IWORK 2·3 + 1 = 7.
  ASSERT_GE(QFX_ELMAT_SIZE(), 19);
  ASSERT_GE(qfxWork.IWORK.data.size(), 7u);
  const std::vector<Int4> iwork(qfxWork.IWORK.data.begin(), qfxWork.IWORK.data.begin() + 6);
  EXPECT_EQ(iwork, (std::vector<Int4>{1, 2, 3, 4, 8, 9}));
  for (Int i = 0; i < 6; ++i) EXPECT_EQ(qfxWork.ELMAT.data[std::size_t(6 + i)], 0.5 * Real(i + 1));

  // Refusals: the host's flag, no freedom count (no room for the host's list).
  struct Case {
    const char* what;
    Int freedoms, length, hostStatus, want;
  };
  const Case cases[] = {{"host store fails", 3, 3, -3, -3},
                        {"N not set", 0, 3, 0, -5}};
  for (const Case& c : cases) {
    qfxElementFreedoms = c.freedoms;
    listLength = c.length;
    status = c.hostStatus;
    calls.clear();
    QFXRET(5, 2, 1, e);
    EXPECT_EQ(e, c.want) << c.what;
    EXPECT_EQ(calls.size(), c.freedoms > 0 ? 1u : 0u) << c.what;
  }
  resetQfxSolverState();
}

TEST(HostProviders, TheHostTableReachesTheSuperelementLibrary) {
  const FakeHostScope scope;
  resetSolverHandover();
  resetInterimRegistry();
  safe.IW() = 0;
  attachSuperelementHost();
  // The fetch with no superelement open, the store with none open, and the interim result
  // store, each through the table.
  Int el = 1, pos[2] = {1, 1}, index[4] = {}, nvec = 0, status = 0;
  Real values[4] = {};
  callQFXE58(0, 1, 1, &el, pos, index, values, nvec, status);
  EXPECT_EQ(status, -7);
  Int block[6] = {1, 1, 1, 1, 1, 0};
  callQFXS68(0, 7, 1, block, values, 1, status);
  EXPECT_EQ(status, -8);
  // The result store of a superelement whose control data cannot be read refuses.
  callQFXE72(3, 6, 1, &el, pos, index, values, nvec, status);
  EXPECT_LT(status, 0);
  EXPECT_TRUE(multifrontRetracking) << "the retracking kernel is registered with the host";
  multifrontRetracking = nullptr;
  resetSolverInterfaceState();
  safe.IERR() = 0;
  resetInterimRegistry();
  resetSolverHandover();
}

}  // namespace
}  // namespace pelmox
