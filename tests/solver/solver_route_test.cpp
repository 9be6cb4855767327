// The multifrontal route's preparation and exchange: QFXP80's choice of method and
// configuration from SOLM and EIGA, the solver parameters it sends, its sizes from the
// statistics and its stop at a failing call; PSLK91's answers to the solver's requests from
// the spring superelement's control data (hand-counted lists) and its overflow report.
#include <gtest/gtest.h>


#include <algorithm>
#include <bit>
#include <cstdint>

#include "control/element_control_data.hpp"
#include "datahandling/safe_parameters.hpp"
#include "matrix/block_cholesky.hpp"
#include "platform/clock.hpp"
#include "solver/calls/multifront_factorisation_step.hpp"
#include "solver/calls/solver_preparation.hpp"
#include "solver/calls/solver_state.hpp"
#include "solution/multifront_static_part.hpp"
#include "solver/calls/qfx_host_table.hpp"
#include "solver/calls/qfx_host_wiring.hpp"
#include "superelement/retrack_substitution.hpp"
#include "superelement/retrack_table.hpp"
#include "superelement/retracking_driver.hpp"
#include "superelement/solver_handover.hpp"
#include "solver/calls/multifront_retracking.hpp"
#include "superelement/subelement_solution_store.hpp"
#include "superelement/superelement_messages.hpp"
#include "solver/calls/solver_data_exchange.hpp"
#include "solver/calls/solver_preparation.hpp"
#include "solver/calls/subelement_work_space.hpp"
#include "superelement/partition_access.hpp"
#include "solver_route_support.hpp"
#include "common/real_bits.hpp"
#include "superelement/kept_control_words.hpp"
#include "superelement/retrack_store.hpp"

namespace pelmox::testing {
namespace {

using SolverRoute = SolverRouteFixture;

bool hasLine(const std::vector<std::string>& lines, const std::string& text) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

TEST_F(SolverRoute, PreparationChoosesMethodAndConfigurationFromTheCommands) {
  springs();
  struct Case {
    const char* name;
    std::vector<Real> seSolm, solm, eiga;
    Int isetyp, level, nif;
    Int ierr;
    Int config;         // 0: no instance opened
    Real solm3, solm4;  // values 3 and 4 as sent
    const char* line;   // a maintenance line that must appear ("" none of the method lines)
  } cases[] = {
      {"nothing given", {}, {}, {}, 7, 1, 4, 1, 0, 0, 0, ""},
      {"negative type", {}, {1}, {}, -7, 1, 4, 1, 0, 0, 0, ""},
      {"second level", {}, {1}, {}, 7, 2, 4, 1, 0, 0, 0, " ENTERING QFXP80"},
      {"EIGA shift 2.5", {}, {}, std::vector<Real>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2.5}, 7, 1,
       4, 0, 1001, 1, 2, "     LDLt factorization method is used with shift  :  2.50000E+00"},
      {"EIGA shift 0", {}, {}, {10}, 7, 1, 4, 0, 1001, 1, 2,
       "     LDLt factorization method is used."},
      {"own SOLM 0 0", {0, 0}, {}, {}, 7, 1, 4, 0, 1005, 1, 0, ""},
      {"global SOLM 0 0", {}, {0, 0}, {}, 7, 1, 4, 0, 1001, 1, 0,
       "     Cholesky (CCt) factorization method is used."},
      {"global method 2", {}, {2}, {}, 7, 1, 4, 0, 1001, 1, 2,
       "     LDLt factorization method is used."},
      {"global method 3", {}, {3, 0}, {}, 7, 1, 4, 0, 1011, 1, 0, " QFY Preparation"},
      {"1000 internal freedoms", {}, {1}, {}, 7, 1, 1000, 0, 1001, 0, 0,
       "     Cholesky (CCt) factorization method is used."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    springs();
    setMparWord(kSe, mparWord::NIF, c.nif);
    if (!c.seSolm.empty()) storeCommand("SOLM", c.seSolm, kSe);
    if (!c.solm.empty()) storeCommand("SOLM", c.solm);
    if (!c.eiga.empty()) storeCommand("EIGA", c.eiga);
    recordCalls();
    Int config = 0;
    plainScript["INIT"] = [&](PslControl& ctrl, Int&) {
      config = ctrl.word(inst::kConfiguration);
    };
    std::array<Int, 4> sizes{9, 9, 9, 9};
    Int ierr = 5;
    fresh();
    QFXP80(kSe, c.isetyp, c.level, sizes, ierr);
    const auto lines = fresh();
    EXPECT_EQ(ierr, c.ierr);
    EXPECT_EQ(config, c.config);
    EXPECT_TRUE(hasLine(lines, " TIME CONSUMED IN QFXP80 FOR IELT =       2"));
    if (c.config == 0) {
      EXPECT_TRUE(log.empty());
      EXPECT_EQ(sizes, (std::array<Int, 4>{0, 0, 0, 0}));
    } else {
      // Statistics 1..10 give S7+S8+S6, 0, S6-S5, S2-S4.
      EXPECT_EQ(sizes, (std::array<Int, 4>{21, 0, 1, -2}));
      EXPECT_EQ(log, (std::vector<std::string>{"INIT", "PRESET", "SEND 100", "PSLK91 -100",
                                               "ENDMAP", "RECV 100", "ENDSOLVE"}));
      ASSERT_FALSE(sent.empty());
      EXPECT_EQ(sent[0].values[2], c.solm3);
      EXPECT_EQ(sent[0].values[3], c.solm4);
      EXPECT_EQ(sent[0].desc.word(4), 6);
      EXPECT_EQ(sent[0].values[11], 50.0 * 2.220446049250313e-16) << "the pivot tolerance";
    }
    if (std::string(c.line).empty()) {
      EXPECT_FALSE(hasLine(lines, "factorization method is used"));
    } else {
      EXPECT_TRUE(hasLine(lines, c.line));
    }
    EXPECT_EQ(hasLine(lines, " QFX Preparation             IELT =       2"),
              c.config >= 1001 && c.config <= 1010);
  }
}

TEST_F(SolverRoute, PreparationSizesTheSolverFromTheMemoryParameters) {
  dhsParameters.MEMA = 8000001;
  dhsParameters.MEMV = 16000000;
  for (bool eiga : {false, true}) {
    SCOPED_TRACE(eiga ? "with EIGA" : "without EIGA");
    TearDown();
    SetUp();
    dhsParameters.MEMA = 8000001;
    dhsParameters.MEMV = 16000000;
    springs();
    storeCommand("SOLM", {1});
    if (eiga) storeCommand("EIGA", {10});
    recordCalls();
    std::array<Int, 4> sizes{};
    Int ierr = 0;
    QFXP80(kSe, 7, 1, sizes, ierr);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].values[9], eiga ? 2000000.0 : 1000000.0);
  }
  resetDhsParameters();
}

TEST_F(SolverRoute, PreparationStopsAtTheFirstFailingCallAndStillEndsTheInstance) {
  springs();
  storeCommand("SOLM", {1});
  recordCalls();
  plainScript["ENDMAP"] = [](PslControl&, Int& e) { e = -1; };
  plainScript["ENDSOLVE"] = [](PslControl&, Int& e) { e = 0; };
  std::array<Int, 4> sizes{};
  Int ierr = 0;
  QFXP80(kSe, 7, 1, sizes, ierr);
  EXPECT_EQ(ierr, -1) << "a failed preparation must not read as prepared";
  EXPECT_EQ(log, (std::vector<std::string>{"INIT", "PRESET", "SEND 100", "PSLK91 -100", "ENDMAP",
                                           "ENDSOLVE"}));
  EXPECT_EQ(sizes, (std::array<Int, 4>{0, 0, 0, 0}));
}

TEST_F(SolverRoute, AnswersEachRequestFromTheSuperelementsControlData) {
  springs();
  setControlArray(kSe, 57, std::vector<Int>(600, 0));  // no linear dependencies stored
  script({{410, 0}, {410, 1}, {410, 5}, {410, 6}, {400, 1}, {700, 1}, {300, 1}, {333, 1}});
  PslControl ctrl;
  ctrl.word(inst::kStatus) = 2;
  ctrl.word(inst::kConfiguration) = 1001;
  Int ierr = 0;
  const Int nwork = safe.NWORK();
  PSLK91(kSe, -100, ctrl, ierr);
  EXPECT_EQ(ierr, 1) << "the solver's question ended the exchange";
  EXPECT_EQ(safe.NWORK(), nwork) << "NWORK is restored";
  // Node lists of the springs: spring j joins groups (5,1), (1,2), (2,3), (3,4), (4,6).
  struct Expected {
    Int4 code, w1, w4, w5, w6, w7;
    std::vector<Int> list;
  } expected[] = {
      {410, 4, 0, 0, 5, 10, {}},
      {410, 4, 5, 0, 1, 2, {5, 1}},
      {410, 4, 5, 0, 1, 2, {4, 6}},
      {400, 4, 6, 6, 1, 7, {1, 2, 3, 4, 5, 6, 7}},
      {700, 4, 5, 0, 1, 0, {}},
      {300, 4, 5, 6, 1, 2, {5, 6}},
  };
  ASSERT_EQ(sent.size(), std::size(expected)) << "item 6 lies above NIG and is skipped";
  for (std::size_t i = 0; i < sent.size(); ++i) {
    SCOPED_TRACE(i);
    const SentData& s = sent[i];
    const Expected& x = expected[i];
    EXPECT_EQ(s.desc.word(2), x.code);
    EXPECT_EQ(s.desc.word(1), x.w1);
    EXPECT_EQ(s.desc.word(4), x.w4);
    EXPECT_EQ(s.desc.word(5), x.w5);
    EXPECT_EQ(s.desc.word(6), x.w6);
    EXPECT_EQ(s.desc.word(7), x.w7);
    if (x.code != 410 || x.w4 != 0) { EXPECT_EQ(s.list, x.list); }
  }
}

TEST_F(SolverRoute, StepsWithoutDataAndListsBeyondIwork) {
  springs();
  script({{410, 1}, {400, 1}});
  PslControl ctrl;
  ctrl.word(inst::kStatus) = 2;
  ctrl.word(inst::kConfiguration) = 1001;
  Int ierr = 0;
  PSLK91(kSe, -7, ctrl, ierr);
  EXPECT_EQ(ierr, 2);
  EXPECT_TRUE(log.empty()) << "nothing asked or sent";
  // The copies end at word 300 (14 + 250 + 36); the item is word 301 and lists start at 302:
  // a node list of 2 words fits, the grid-node list of 7 words reaches NIWORK 308.
  safe.NIWORK() = 308;
  fresh();
  const Int nwork = safe.NWORK();
  PSLK91(kSe, -100, ctrl, ierr);
  const auto lines = fresh();
  EXPECT_EQ(ierr, -4);
  EXPECT_EQ(safe.NWORK(), nwork);
  EXPECT_EQ(log, (std::vector<std::string>{"SENDI 410"}));
  EXPECT_TRUE(hasLine(lines, " *** ERROR RETURN FROM PSLK91 ***"));
  EXPECT_TRUE(
      hasLine(lines, "     Common IWORK is too small for GRIDNODE           309       308"));
  EXPECT_TRUE(hasLine(lines, "     SUBELEMENT       1"));
}

TEST_F(SolverRoute, FactorisesSubstitutesAndKeepsTheControlRecord) {
  springs();
  segments();
  storeCommand("SOLM", {1});
  recordCalls();
  Int flag = 1;
  fresh();
  QFXM91(kSe, 7, 1, red_, save_, flag);
  const auto lines = fresh();
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"INIT", "PRESET", "SEND 100", "PSLK91 -100", "ENDMAP",
                                           "RECV 100", "PSLK91 1", "PSLK91 0", "SAVE",
                                           "ENDSOLVE"}));
  EXPECT_EQ(word(red_, 1), 1);
  EXPECT_EQ(word(red_, 4), 1);
  EXPECT_EQ(word(save_, 3), -1);
  EXPECT_EQ(word(save_, 4), -1);
  std::array<Int, 8> kept{};
  Int ip = slotOf(kSe, 44);
  ASSERT_GT(ip, 0);
  NCDR01(44, ip, 8, kept.data());
  PslControl ctrl;
  unpackPslRecord(kept.data(), ctrl);
  EXPECT_EQ(ctrl.word(inst::kConfiguration), 1002);
  for (const char* l : {"     Cholesky (CCt) factorization method is used.",
                        " QFX Preparation             IELT =       2",
                        " QFX Factorisation           IELT =       2",
                        " QFX Loadvector substitution IELT =       2",
                        " TIME CONSUMED IN QFXM91 FOR IELT =       2"})
    EXPECT_TRUE(hasLine(lines, l)) << l;

  // A later call with loads pending restores the kept state and only substitutes.
  Int p = red_[1] + 3;
  SCDW00(60, p, -1);
  log.clear();
  flag = 1;
  QFXM91(kSe, 7, 1, red_, save_, flag);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(log,
            (std::vector<std::string>{"INIT", "RESTORE", "PSLK91 0", "SAVE", "ENDSOLVE"}));
  EXPECT_EQ(word(red_, 4), 1);
}

TEST_F(SolverRoute, WhatItLeavesAloneAndHowItFails) {
  struct Case {
    const char* name;
    std::vector<Real> solm;
    Int level, pslk91Step, pslk91Flag;
    Int flag;
    std::vector<std::string> log;
    const char* line;
  } cases[] = {
      {"second level", {1}, 2, 0, 0, 1, {}, ""},
      {"no SOLM", {}, 1, 0, 0, 1, {}, ""},
      {"second family", {3}, 1, 0, 0, -4, {}, "     ERROR FLAG =   -4"},
      {"offset 11", {1, 11}, 1, 0, 0, -4, {}, "     ERROR FLAG =   -4"},
      {"load assembly has no reduced loads", {1, 5}, 1, 0, 0, -4, {}, "     ERROR FLAG =   -4"},
      {"factorisation fails",
       {1},
       1,
       1,
       -3,
       -2,
       {"INIT", "PRESET", "SEND 100", "PSLK91 -100", "ENDMAP", "RECV 100", "PSLK91 1", "RECV 100",
        "ENDSOLVE"},
       "     ERROR FLAG =   -2"},
      {"substitution fails",
       {1},
       1,
       0,
       -1,
       -3,
       {"INIT", "PRESET", "SEND 100", "PSLK91 -100", "ENDMAP", "RECV 100", "PSLK91 1", "PSLK91 0",
        "ENDSOLVE"},
       "     ERROR FLAG =   -3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    springs();
    segments();
    if (!c.solm.empty()) storeCommand("SOLM", c.solm);
    recordCalls();
    if (c.pslk91Flag != 0) pslk91Flags[c.pslk91Step] = c.pslk91Flag;
    received.assign(10, 0);
    Int flag = 1;
    fresh();
    QFXM91(kSe, 7, c.level, red_, save_, flag);
    const auto lines = fresh();
    EXPECT_EQ(flag, c.flag);
    EXPECT_EQ(log, c.log);
    EXPECT_TRUE(hasLine(lines, " TIME CONSUMED IN QFXM91 FOR IELT =       2"));
    if (std::string(c.line).empty()) {
      EXPECT_FALSE(hasLine(lines, "ERROR"));
    } else {
      EXPECT_TRUE(hasLine(lines, " *** ERROR RETURN FROM QFXM91"));
      EXPECT_TRUE(hasLine(lines, c.line));
    }
    EXPECT_EQ(word(red_, 1), -1) << "nothing kept, so nothing is marked factorised";
    EXPECT_EQ(word(red_, 4), -1) << "the loads are never marked substituted on failure";
  }
}

}  // namespace
}  // namespace pelmox::testing

namespace pelmox::testing {
namespace {

// The freedom lists of the springs: spring j joins groups (5,1), (1,2), (2,3), (3,4), (4,6),
// whose freedoms carry the same numbers.
const std::vector<std::vector<Int>> kSpringFreedoms = {{5, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 6}};

TEST_F(SolverRoute, StoreChecksTheSolversRowsAndItsKinds) {
  springs();
  safe.IPSW07() = 1;
  struct Case {
    const char* name;
    Int kind, sub;
    std::vector<Int> rows;
    Int ierr;
    const char* line;
  } cases[] = {
      {"one row short", 5, 2, {1}, -5, "     Wrong number of indices       1       2 for"},
      {"a row differs", 5, 2, {1, 3}, -5, "     Difference in index       3       2 for"},
      {"unknown kind", 7, 2, {1, 2}, -6, " *** ERROR RETURN FROM QFXE72 ***"},
      {"beyond the count", 5, 6, {1, 2}, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetSolverInterfaceState();
    Int ptr[2] = {1, 1 + Int(c.rows.size())};
    std::vector<Int> idx = c.rows;
    std::vector<Real> a(4, 0.5);
    Int ncol = 1, ierr = 0;
    fresh();
    QFXE72(kSe, c.kind, 1, &c.sub, ptr, idx.data(), a.data(), ncol, ierr);
    const auto lines = fresh();
    EXPECT_EQ(ierr, c.ierr);
    if (*c.line) { EXPECT_TRUE(hasLine(lines, c.line)); }
    if (c.ierr < 0) { EXPECT_TRUE(hasLine(lines, "     Subelement       " + std::to_string(c.sub))); }
  }
  // Host data disabled, and the final call that prints the timings and forgets the superelement.
  solverInterface.IELT = -1;
  Int ptr[2] = {1, 1}, ncol = 0, ierr = 0, sub = 1;
  QFXE72(kSe, 5, 1, &sub, ptr, nullptr, nullptr, ncol, ierr);
  EXPECT_EQ(ierr, 2);
  solverInterface.IELT = kSe;
  fresh();
  QFXE72(0, 0, 0, nullptr, ptr, nullptr, nullptr, ncol, ierr);
  const auto lines = fresh();
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(solverInterface.IELT, 0);
  EXPECT_TRUE(hasLine(lines, "     Time used to store solution vectors."));
  EXPECT_FALSE(hasLine(lines, "     Time used to store reaction forces."));
  safe.IPSW07() = 0;
  resetSolverInterfaceState();
}

// The store remembers the freedom list of the subelement it served last; IWORK is scratch for
// whoever runs between two of its calls (the fetch's working copy of a transformed subelement
// lands there), so the list must survive words written over its place in IWORK.
TEST_F(SolverRoute, StoreKeepsItsFreedomListWhateverIworkHoldsBetweenCalls) {
  springs();
  resetSolverInterfaceState();
  Int ptr[2] = {1, 0}, sub = 2, ncol = 1, ierr = 0;
  std::vector<Int> idx(8, 0);
  QFXE72(kSe, 6, 1, &sub, ptr, idx.data(), nullptr, ncol, ierr);
  ASSERT_EQ(ierr, 0);
  const std::vector<Int> list(idx.begin(), idx.begin() + (ptr[1] - 1));
  ASSERT_FALSE(list.empty());
  ASSERT_EQ(solverInterface.currentSub, sub) << "the list is remembered";
  for (Int k = 0; k < 8; ++k) iworkWord(solverInterface.listPos + k) = -7;
  std::fill(idx.begin(), idx.end(), 0);
  QFXE72(kSe, 6, 1, &sub, ptr, idx.data(), nullptr, ncol, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(std::vector<Int>(idx.begin(), idx.begin() + (ptr[1] - 1)), list);
  resetSolverInterfaceState();
}

// Sets L*m of 2 rows and 2 columns, [[1, 2], [3, 4]], and fetches it through QFXE72 kind 9
// for subelement 1 of superelement SE into PTR, IDX, A; gives the flag.
Int storeLmOfTwoByTwo(Int se, Int* ptr, Int* idx, Real* a, Int& ncol) {
  solverInterface.LM = writeSupermatrix(5, {1, 3}, {1, 3}, {1, 3, 2, 4});
  solverInterface.LMTYPE = 5;
  Int sub = 1, ierr = 0;
  QFXE72(se, 9, 1, &sub, ptr, idx, a, ncol, ierr);
  return ierr;
}

TEST_F(SolverRoute, StoreGivesTheMothersCombinationAsCompressedColumns) {
  springs();
  resetSolverInterfaceState();
  Int sub = 1, ptr[4] = {1, 3, 0, 0}, idx[8] = {5, 1}, ncol = 0, ierr = 0;
  Real a[8] = {};
  ierr = storeLmOfTwoByTwo(kSe, ptr, idx, a, ncol);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(ncol, 2);
  EXPECT_EQ(std::vector<Int>(ptr, ptr + 3), (std::vector<Int>{1, 3, 5}));
  EXPECT_EQ(std::vector<Int>(idx, idx + 4), (std::vector<Int>{1, 2, 1, 2}));
  EXPECT_EQ(std::vector<Real>(a, a + 4), (std::vector<Real>{1, 3, 2, 4}));
  // Without L*m there is nothing to give.
  solverInterface.LM = 0;
  solverInterface.LMTYPE = 0;
  QFXE72(kSe, 9, 1, &sub, ptr, idx, a, ncol, ierr);
  EXPECT_EQ(ierr, 1);
  resetSolverInterfaceState();
}

// A fixed clock that counts its readings of the processor time (a second each).
struct CountingClock : FixedClock {
  mutable int reads = 0;
  double cpuSeconds() const override { return ++reads; }
};

// Runs BODY(switch, clock) with the print switch SW at 0 and then at 1, each time under a fresh
// counting clock; the clock is taken away after each run and the switch left at 0.
template <typename Body>
void underCountingClock(Int& sw, Body body) {
  for (Int value : {0, 1}) {
    SCOPED_TRACE(value);
    auto counting = std::make_shared<CountingClock>();
    setClock(counting);
    sw = value;
    body(value, *counting);
    setClock(nullptr);
  }
  sw = 0;
}

// The step times of the stores are read only when the closing call will print them (switch 1
// or more): a clock that counts its readings sees none with the switch at 0, and with it at 1
// the closing call prints the time of the store (the clock advances a second per reading).
TEST_F(SolverRoute, StoreReadsTheClocksOnlyWhenItsTimesArePrinted) {
  springs();
  underCountingClock(safe.IPSW07(), [&](Int sw, const CountingClock& counting) {
    resetSolverInterfaceState();
    Int ptr[4] = {1, 3, 0, 0}, idx[8] = {5, 1}, ncol = 0, ierr = 0;
    Real a[8] = {};
    EXPECT_EQ(storeLmOfTwoByTwo(kSe, ptr, idx, a, ncol), 0);
    EXPECT_EQ(std::vector<Real>(a, a + 4), (std::vector<Real>{1, 3, 2, 4}));
    if (sw == 0) EXPECT_EQ(counting.reads, 0);
    else EXPECT_GT(counting.reads, 0);
    fresh();
    QFXE72(0, 0, 0, nullptr, ptr, nullptr, nullptr, ncol, ierr);
    EXPECT_EQ(hasLine(fresh(), "     Time used to store reaction forces."), sw == 1);
  });
  resetSolverInterfaceState();
}

// The same holds for the fetch and the store of the factorisation (QFXE58 and QFXS68), which
// run once per subelement: with IPSW06 at 0 the clocks are not read and the values fetched
// are those of the timed run; at 1 the close prints the fetch's time of the matrices.
TEST_F(SolverRoute, FetchAndStoreReadTheClocksOnlyWhenTheirTimesArePrinted) {
  springs();
  std::vector<Real> fetched[2];
  underCountingClock(safe.IPSW06(), [&](Int sw, const CountingClock& counting) {
    resetSolverHandover();
    Int ncol = 0, e = 9;
    QFXE58(kSe, 1, 0, nullptr, nullptr, nullptr, nullptr, ncol, e);
    ASSERT_GE(e, 0);
    const std::vector<Int> lsub = {1, 2, 3, 4, 5};
    std::vector<Int> lptr(6, 0), lind(64, 0);
    std::vector<Real> a(256, 0.0);
    QFXE58(0, 1, 5, lsub.data(), lptr.data(), lind.data(), a.data(), ncol, e, 64, 256);
    ASSERT_EQ(e, 0);
    fetched[sw] = a;
    const Real schur[3] = {200, -200, 200};
    const Int blk[5] = {1, 1, -2, 2, 1};
    Int nlc = 1;
    QFXS68(0, 6, 1, blk, const_cast<Real*>(schur), nlc, e);
    ASSERT_EQ(e, 0);
    if (sw == 0) EXPECT_EQ(counting.reads, 0);
    else EXPECT_GT(counting.reads, 0);
    fresh();
    QFXE58(0, 0, 0, nullptr, nullptr, nullptr, nullptr, ncol, e);
    EXPECT_EQ(hasLine(fresh(), "     Time used to fetch element matrices."), sw == 1);
  });
  EXPECT_EQ(fetched[0], fetched[1]);
  EXPECT_EQ(fetched[0][0], k) << "the first spring's packed stiffness";
  resetSolverHandover();
}

// A spring's solution stored by the solver (kind 5) brings the three result matrices the
// spring keeps after its load tables (slots s+1, s+2, s+3 with s = slot 2 + 3·slot 3 + 5 =
// 4 + 0 + 5 = 9) into its MACD words 14, 15 and 13, combined with the mother's L*m: with L*m
// = (2, -0.5) each 2-row matrix m becomes [2m, -0.5m] (by hand); a unity L*m keeps words 14
// and 15 as the slots themselves and copies the third; no L*m gives none of them.
TEST_F(SolverRoute, StoreCombinesABasicElementsKeptResultsWithLm) {
  springs();
  const std::vector<Real> m14 = {1, 2}, m15 = {3, 4}, m13 = {5, 6};
  setSlot(1, 2, 4);
  setSlot(1, 3, 0);
  const Int p14 = writeSupermatrix(5, {1, 3}, {1, 2}, m14);
  const Int p15 = writeSupermatrix(5, {1, 3}, {1, 2}, m15);
  const Int p13 = writeSupermatrix(5, {1, 3}, {1, 2}, m13);
  setSlot(1, 10, p14);
  setSlot(1, 11, p15);
  setSlot(1, 12, p13);
  const Int unity = IACD03(41, 3);
  putWord(41, unity + 2, 1);
  auto combined = [](const std::vector<Real>& m) {
    return std::vector<Real>{2 * m[0], 2 * m[1], -0.5 * m[0], -0.5 * m[1]};
  };
  struct Case {
    const char* name;
    Int lm, lmType;
  } cases[] = {{"rectangular L*m", writeSupermatrix(5, {1, 2}, {1, 2, 3}, {2.0, -0.5}), 5},
               {"unity L*m", unity, 1},
               {"no L*m", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetSolverInterfaceState();
    solverInterface.LM = c.lm;
    solverInterface.LMTYPE = c.lmType;
    solverInterface.macdBase = IACD03(40, 5 * safe.NMACD());
    safe.NIWORK() = 40000;  // room for the products beside the fixture's WORK
    Int sub = 1, ptr[2] = {1, 3}, ncol = 1, ierr = 0;
    std::vector<Int> rows = kSpringFreedoms[0];
    Real vals[2] = {0.0, 0.2};
    QFXE72(kSe, 5, 1, &sub, ptr, rows.data(), vals, ncol, ierr);
    ASSERT_EQ(ierr, 0);
    std::vector<Int> rec(std::size_t(safe.NMACD()), 0);
    Int ip = solverInterface.macdBase;
    NCDR01(40, ip, safe.NMACD(), rec.data());
    struct Word {
      std::size_t at;
      Int slot;
      const std::vector<Real>& m;
    } words[] = {{13, p14, m14}, {14, p15, m15}, {12, p13, m13}};
    for (const Word& w : words) {
      SCOPED_TRACE(w.at + 1);
      const Int got = rec[w.at];
      if (c.lmType == 0) {
        EXPECT_EQ(got, 0);
        continue;
      }
      ASSERT_GT(got, 0);
      if (c.lmType == 1) {
        EXPECT_EQ(got == w.slot, w.at != 12) << "the third one is a copy";
        EXPECT_EQ(readSupermatrix(got), w.m);
      } else {
        EXPECT_NE(got, w.slot);
        EXPECT_EQ(readSupermatrix(got), combined(w.m));
      }
    }
  }
  resetSolverInterfaceState();
}

// The solver's side of a retracking exchange: every spring of the chain gets its two rows of
// the displacements U (freedoms 1..6) through the store, as a solution of one column; IELT
// the spring superelement.
void storeSpringRows(Int ielt, const std::vector<Real>& u, Int& e) {
  for (Int b = 1; b <= 5; ++b) {
    std::vector<Int> rows = kSpringFreedoms[std::size_t(b - 1)];
    Real vals[2] = {u[std::size_t(rows[0] - 1)], u[std::size_t(rows[1] - 1)]};
    Int ptr[2] = {1, 3}, ncol = 1;
    QFXE72(b == 1 ? ielt : 0, 5, 1, &b, ptr, rows.data(), vals, ncol, e);
    if (e != 0) return;
  }
}

// QFXS71 on the own record (ISUB 0) of structure IELT under a unity L*m of one column: its flag,
// and the mother's and the structure's records as it leaves them.
Int retrackOwnRecord(Int ielt, std::vector<Int>& macdm, std::vector<Int>& macd) {
  macdm.assign(16, 0);
  macd.assign(16, -1);
  macd[0] = ielt;
  macdm[1] = writeSupermatrix(5, {1, 2}, {1, 2}, {1.0});
  Int ierr = 5;
  QFXS71(1, 0, 1, 0, macdm.data(), macd.data(), ierr);
  return ierr;
}

// Superelement IELT's kept solver control record (array 44) with CONFIG and STATUS.
void keepControlRecord(Int ielt, Int config, Int status) {
  PslControl kept;
  kept.word(inst::kStatus) = Int4(status);
  kept.word(inst::kConfiguration) = Int4(config);
  std::array<Int, 8> words{};
  packPslRecord(kept, words.data());
  setControlArray(ielt, 44, std::vector<Int>(words.begin(), words.end()));
}

// Every spring's retracking record (array 40 from BASE) names the spring element and holds
// its solution matrix: its two rows of the chain's displacements U, one column per factor.
void expectSpringSolutions(Int base, const std::vector<Real>& u,
                           const std::vector<Real>& factors = {1.0}) {
  const Int nmacd = safe.NMACD();
  for (Int b = 1; b <= 5; ++b) {
    SCOPED_TRACE(b);
    std::vector<Int> rec(static_cast<std::size_t>(nmacd), 0);
    Int ip = base + (b - 1) * nmacd;
    NCDR01(40, ip, nmacd, rec.data());
    EXPECT_EQ(rec[0], 1) << "the spring's element number";
    ASSERT_GT(rec[4], 0) << "its solution matrix";
    const auto& f = kSpringFreedoms[std::size_t(b - 1)];
    std::vector<Real> expected;
    for (Real c : factors)
      for (const Int row : f) expected.push_back(c * u[std::size_t(row - 1)]);
    EXPECT_EQ(readSupermatrix(rec[4]), expected);
  }
}

// QFXS71 on the spring superelement SE as the first-level mother of its five springs under the
// mother's L*m LM (0 none), its kept control record as the reduction left it: the flag, the
// mother's record in MACDM and the first word of the springs' records in BASE.
Int retrackSprings(Int se, std::vector<Int>& macdm, Int& base, Int lm = 0) {
  keepControlRecord(se, 1002, 1);
  base = IACD03(40, safe.NMACD());
  macdm.assign(16, 0);
  std::vector<Int> macd(16, -1);
  macdm[0] = se;
  macdm[1] = lm;
  macdm[9] = -1;
  macdm[6] = -1;
  Int ierr = 0;
  QFXS71(1, 1, 5, base, macdm.data(), macd.data(), ierr);
  return ierr;
}

// The spring superelement retracked from a scripted solver: the chain with its ends retained
// at 0 and 1 has the displacements 0.2, 0.4, 0.6, 0.8 on its internal freedoms (linear, by
// hand); the solver hands every spring its two rows through the store.
TEST_F(SolverRoute, RetrackingStoresEverySubelementFromOneExchange) {
  springs();
  recordCalls();
  const std::vector<Real> u = {0.2, 0.4, 0.6, 0.8, 0.0, 1.0};  // freedoms 1..6
  solverRoute.QFX_WHAT2RECV = [this](PslDescriptor& d, const Int*, Int&, PslControl&, Int&) {
    log.push_back("WHAT2RECV");
    d.word(2) = 220;
  };
  // The solver's element recovery fetches through the open superelement (element 0): the
  // mother must be open for the fetch while the solver works, and closed afterwards.
  Int openDuringExchange = 0;
  solverRoute.PSL_RECVDDATA = [&](PslDescriptor& d, Int, Int4*, Int, Int4*, Int, Real*,
                                  PslControl&, Int& e) {
    log.push_back("RECVD " + std::to_string(d.word(2)) + " " + std::to_string(d.word(4)));
    openDuringExchange = sehand.IELTH;
    storeSpringRows(kSe, u, e);
    if (e != 0) return;
  };
  std::vector<Int> macdm;
  Int base = 0;
  EXPECT_EQ(retrackSprings(kSe, macdm, base), 1) << "all subelements of the mother done";
  EXPECT_EQ(log, (std::vector<std::string>{"RESTORE", "WHAT2RECV", "RECVD 220 9999",
                                           "QFX_ENDSOLVE"}));
  EXPECT_EQ(openDuringExchange, kSe) << "the mother open for the solver's fetches";
  EXPECT_EQ(sehand.IELTH, 0) << "and closed when the retracking ends";
  expectSpringSolutions(base, u);
  ASSERT_GT(macdm[9], 0) << "the mother's displacements in assembled freedoms";
  Int rows = 0, cols = 0;
  EXPECT_EQ(readSupermatrix(macdm[9], rows, cols), u);
  EXPECT_EQ(solverInterface.IELT, 0);
}

// The same exchange with the element entries, subelement lists and MPLCD slots read from the
// words kept for the fetch sequence and read one by one (elementEntriesKept off), under a unity
// L*m, so that every spring's kept load-combined results (its slots 10-12) are taken into its
// record: the same retracking records and matrices, each solution the chain's displacements by
// hand, the results those of the slots.
TEST_F(SolverRoute, RetrackingStoresTheSameWordsWithTheElementEntriesKept) {
  const std::vector<Real> u = {0.2, 0.4, 0.6, 0.8, 0.0, 1.0};
  const std::vector<Real> m13 = {5, 6};
  struct Outcome {
    std::vector<Int> records;
    std::vector<std::vector<Real>> solutions, further;
    bool keeping = false;
  };
  auto retracked = [&](bool kept) {
    TearDown();
    SetUp();
    elementEntriesKept = kept;
    springs();
    recordCalls();
    setSlot(1, 2, 4);
    setSlot(1, 3, 0);
    setSlot(1, 10, writeSupermatrix(5, {1, 3}, {1, 2}, {1, 2}));
    setSlot(1, 11, writeSupermatrix(5, {1, 3}, {1, 2}, {3, 4}));
    setSlot(1, 12, writeSupermatrix(5, {1, 3}, {1, 2}, m13));
    const Int unity = IACD03(41, 3);
    putWord(41, unity + 2, 1);
    safe.NIWORK() = 40000;
    Outcome o;
    solverRoute.QFX_WHAT2RECV = [](PslDescriptor& d, const Int*, Int&, PslControl&, Int&) {
      d.word(2) = 220;
    };
    solverRoute.PSL_RECVDDATA = [&](PslDescriptor&, Int, Int4*, Int, Int4*, Int, Real*,
                                    PslControl&, Int& e) {
      o.keeping = keepingControlWords();
      storeSpringRows(kSe, u, e);
    };
    std::vector<Int> macdm;
    Int base = 0;
    EXPECT_EQ(retrackSprings(kSe, macdm, base, unity), 1);
    expectSpringSolutions(base, u);
    const Int nmacd = safe.NMACD();
    o.records.assign(std::size_t(5 * nmacd), 0);
    Int ip = base;
    NCDR01(40, ip, 5 * nmacd, o.records.data());
    for (Int b = 0; b < 5; ++b) {
      const Int m = o.records[std::size_t(b * nmacd + 4)], f = o.records[std::size_t(b * nmacd + 12)];
      o.solutions.push_back(m > 0 ? readSupermatrix(m) : std::vector<Real>{});
      o.further.push_back(f > 0 ? readSupermatrix(f) : std::vector<Real>{});
      EXPECT_EQ(o.further.back(), m13) << "spring " << b + 1 << ": a copy of its slot 12";
    }
    elementEntriesKept = true;
    return o;
  };
  const Outcome plain = retracked(false), kept = retracked(true);
  EXPECT_TRUE(kept.keeping) << "the exchange runs within a fetch sequence";
  EXPECT_EQ(kept.records, plain.records);
  ASSERT_EQ(kept.solutions.size(), plain.solutions.size());
  for (std::size_t b = 0; b < plain.solutions.size(); ++b) {
    EXPECT_EQ(bitsOf(kept.solutions[b]), bitsOf(plain.solutions[b])) << "spring " << b + 1;
    EXPECT_EQ(bitsOf(kept.further[b]), bitsOf(plain.further[b])) << "spring " << b + 1;
  }
}

// An integer work area that holds the superelement's control data but not its freedom lists:
// the retracking widens it for its own lists instead of refusing, for the structure's own
// vectors and for the subelements of one exchange alike, and leaves the limit as it found it;
// a real work area too small for the structure's whole solution is widened likewise, so that
// the solver answers at once instead of by supernode blocks.
TEST_F(SolverRoute, RetrackingWidensTheIntegerWorkAreaForItsFreedomLists) {
  const std::vector<Real> u = {0.2, 0.4, 0.6, 0.8, 0.0, 1.0};  // freedoms 1..6
  for (const bool own : {true, false}) {
    SCOPED_TRACE(own ? "the structure's own vectors" : "the subelements of one exchange");
    TearDown();
    SetUp();
    springs();
    // E's control data (entry, MPLCD and MPAR, as copied from word 1) and four words: the
    // lists of 6 freedoms and 5 subelements need some thirty more.
    Int ip = 1, ip2 = 0, ip3 = 0;
    CDIN50(kSe, ip, ip2, ip3);
    const Int tight = ip3 + safe.NMPAR() - 1 + 4;
    recordCalls();
    solverRoute.QFX_WHAT2RECV = [](PslDescriptor& d, const Int*, Int&, PslControl&, Int&) {
      d.word(2) = 220;
    };
    std::vector<Int> macdm(16, 0), macd(16, -1);
    Int ierr = 5;
    if (own) {
      setMparWord(kSe, mparWord::NIGRD, 0);
      keepControlRecord(kSe, 1003, 1);
      Int room = 0;
      solverRoute.PSL_RECVDDATA = [&](PslDescriptor& d, Int, Int4*, Int, Int4*, Int n3, Real* a,
                                      PslControl&, Int&) {
        room = n3;
        d.word(5) = 6;
        d.word(6) = 1;
        std::copy(u.begin(), u.end(), a);
      };
      safe.NIWORK() = tight;
      // Nor does WORK hold the 6 values of the whole solution beside the submatrix buffer.
      const Int tightReals = safe.MAXSUB() * safe.MAXSUB() + 1 + 3;
      safe.NWORK() = tightReals;
      ierr = retrackOwnRecord(kSe, macdm, macd);
      EXPECT_EQ(ierr, 0);
      EXPECT_GE(room, 6) << "room for the whole solution at once";
      EXPECT_EQ(safe.NWORK(), tightReals);
      ASSERT_GT(macd[9], 0) << "the displacements in assembled freedoms";
      EXPECT_EQ(readSupermatrix(macd[9]), u);
    } else {
      solverRoute.PSL_RECVDDATA = [&](PslDescriptor&, Int, Int4*, Int, Int4*, Int, Real*,
                                      PslControl&, Int& e) { storeSpringRows(kSe, u, e); };
      keepControlRecord(kSe, 1002, 1);
      const Int base = IACD03(40, safe.NMACD());
      macdm[0] = kSe;
      macdm[9] = -1;
      macdm[6] = -1;
      safe.NIWORK() = tight;
      QFXS71(1, 1, 5, base, macdm.data(), macd.data(), ierr);
      EXPECT_EQ(ierr, 1) << "all subelements of the mother done";
      expectSpringSolutions(base, u);
    }
    EXPECT_EQ(safe.NIWORK(), tight) << "the limit as it was";
  }
}

// Configuration 1005: the host sends the mother's displacements. The chain's internal freedoms
// 1..4 hold 0.2, 0.4, 0.6, 0.8 and its retained ends 5, 6 hold 0 and 1 (MACDM words 4 and 5);
// the scripted solver reads both groups through the partition access and writes them in host
// order into the assembled matrix (identifier 4), as its transfer does. Every spring then gets
// its two rows as its solution matrix (kind 4 through QFXRET), and MACDM word 10 is the
// assembled matrix.
TEST_F(SolverRoute, RetrackingSendsTheMothersDisplacementsAndServesEverySubelement) {
  springs();
  recordCalls();
  // QFXRET reaches the store through the solver's host table.
  struct HostStore {
    HostStore() { qfxHost.QFXE72 = QFXE72; }
    ~HostStore() { resetQfxHostTable(); }
  } hostStore;
  const std::vector<Real> u = {0.2, 0.4, 0.6, 0.8, 0.0, 1.0};  // freedoms 1..6
  solverRoute.QFX_WHAT2RECV = [this](PslDescriptor& d, const Int*, Int&, PslControl&, Int&) {
    log.push_back("WHAT2RECV");
    d.word(2) = 220;
  };
  Int sendFlag = 0, mode = 0;
  sendScript = [&](PslDescriptor& d, Real*, PslControl&, Int& e) {
    mode = d.word(4);
    std::vector<Real> all(6, 0.0);
    const Int internal[5] = {1, 1, 4, 4, 1}, retained[5] = {1, 1, 2, 2, 1},
              whole[5] = {1, 1, 6, 6, 1};
    Int4 nlc = 0;
    QFXS28(0, 2, 0, internal, all.data(), nlc, e);
    if (e == 0) QFXS28(0, 3, 0, retained, all.data() + 4, nlc, e);
    if (e == 0) QFXS28(0, 4, 0, whole, all.data(), nlc, e);
    if (e == 0) e = sendFlag;
  };
  keepControlRecord(kSe, 1005, 1);
  const Int nmacd = safe.NMACD();
  auto retrack = [&](std::vector<Int>& macdm, Int& base) {
    base = IACD03(40, nmacd);
    macdm.assign(16, 0);
    macdm[0] = kSe;
    macdm[3] = writeSupermatrix(5, {1, 3, 5}, {1, 2}, {u[0], u[1], u[2], u[3]});
    macdm[4] = writeSupermatrix(5, {1, 3}, {1, 2}, {u[4], u[5]});
    std::vector<Int> macd(16, -1);
    Int ierr = 0;
    log.clear();
    QFXS71(1, 1, 5, base, macdm.data(), macd.data(), ierr);
    return ierr;
  };
  std::vector<Int> macdm;
  Int base = 0;
  ASSERT_EQ(retrack(macdm, base), 1) << "all subelements of the mother done";
  EXPECT_EQ(log, (std::vector<std::string>{"RESTORE", "WHAT2RECV", "SEND 220", "QFX_ENDSOLVE"}));
  EXPECT_EQ(mode, 9999) << "everything in one exchange";
  expectSpringSolutions(base, u);
  ASSERT_GT(macdm[9], 0) << "the mother's displacements in assembled freedoms";
  EXPECT_EQ(readSupermatrix(macdm[9]), u);
  EXPECT_EQ(solverInterface.IELT, 0);

  // With IPSW07 at 2 the groups sent (internal and retained here) and the assembled matrix are
  // printed with their storage.
  fresh();
  safe.IPSW07() = 2;
  ASSERT_EQ(retrack(macdm, base), 1);
  safe.IPSW07() = 0;
  const auto lines = fresh();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "     Displacements in retained degrees"), 2);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "     Displacements in assembled degrees"), 1);
  // The solver refuses the displacements: -5, and the solver state is ended all the same.
  sendFlag = -3;
  EXPECT_EQ(retrack(macdm, base), -5);
  EXPECT_EQ(log.back(), "QFX_ENDSOLVE");
  sendFlag = 0;
  // A group with rows but no matrix to send: left to the substitution retracking.
  base = IACD03(40, nmacd);
  std::vector<Int> partial(16, 0), macd(16, -1);
  partial[0] = kSe;
  partial[4] = writeSupermatrix(5, {1, 3}, {1, 2}, {u[4], u[5]});
  Int ierr = 0;
  log.clear();
  QFXS71(1, 1, 5, base, partial.data(), macd.data(), ierr);
  EXPECT_EQ(ierr, 2);
  EXPECT_TRUE(log.empty());
}

// The same exchange with the mother's L*m of one row and two result columns, (2, -0.5), and a
// reaction pair stored at the chain's end: the mother's displacements and reactions leave as
// their products with L*m (by hand: 2x and -0.5x of every received value), and so does every
// spring's own solution matrix. The ends count as
// the first retained group, so the solver's loads were not combined already.
TEST_F(SolverRoute, RetrackingCombinesTheMothersResultsWithItsLm) {
  springs();
  setMparWord(kSe, mparWord::NSF, 2);
  setMparWord(kSe, mparWord::NRF, 0);
  safe.NIWORK() = 40000;  // room for the product's superblocks beside the fixture's WORK
  recordCalls();
  const std::vector<Real> u = {0.2, 0.4, 0.6, 0.8, 0.0, 1.0};
  const std::vector<Int> reactionRows = {4, 6};
  const std::vector<Real> reaction = {-200.0, 200.0};
  solverRoute.QFX_WHAT2RECV = [](PslDescriptor& d, const Int*, Int&, PslControl&, Int&) {
    d.word(2) = 220;
  };
  solverRoute.PSL_RECVDDATA = [&](PslDescriptor&, Int, Int4*, Int, Int4*, Int, Real*,
                                  PslControl&, Int& e) {
    storeSpringRows(kSe, u, e);
    if (e != 0) return;
    Int b = 5, ptr[2] = {1, 3}, ncol = 1;
    std::vector<Int> rows = reactionRows;
    std::vector<Real> vals = reaction;
    QFXE72(kSe, -2, 1, &b, ptr, rows.data(), vals.data(), ncol, e);
  };
  keepControlRecord(kSe, 1003, 1);
  const Int base = IACD03(40, safe.NMACD());
  std::vector<Int> macdm(16, 0), macd(16, -1);
  macdm[0] = kSe;
  macdm[1] = writeSupermatrix(5, {1, 2}, {1, 3}, {2.0, -0.5});
  macdm[6] = macdm[9] = -1;
  Int ierr = 0;
  safe.IPSW07() = 1;
  QFXS71(1, 1, 5, base, macdm.data(), macd.data(), ierr);
  safe.IPSW07() = 0;
  ASSERT_EQ(ierr, 1);
  EXPECT_TRUE(hasLine(fresh(), "     Time used to perform result combinations."));
  std::vector<Real> disp, reac(12, 0.0);
  for (Real f : {2.0, -0.5})
    for (Real x : u) disp.push_back(f * x);
  for (std::size_t k = 0; k < 2; ++k) {
    reac[std::size_t(reactionRows[k] - 1)] = 2.0 * reaction[k];
    reac[std::size_t(6 + reactionRows[k] - 1)] = -0.5 * reaction[k];
  }
  // Every spring's own solution matrix is combined too: its two rows, times 2 and -0.5.
  for (Int b = 1; b <= 5; ++b) {
    SCOPED_TRACE(b);
    std::vector<Int> rec(static_cast<std::size_t>(safe.NMACD()), 0);
    Int ip = base + (b - 1) * safe.NMACD();
    NCDR01(40, ip, safe.NMACD(), rec.data());
    ASSERT_GT(rec[4], 0);
    const auto& f = kSpringFreedoms[std::size_t(b - 1)];
    const Real x0 = u[std::size_t(f[0] - 1)], x1 = u[std::size_t(f[1] - 1)];
    const std::vector<Real> expected = {2 * x0, 2 * x1, -0.5 * x0, -0.5 * x1};
    const auto v = readSupermatrix(rec[4]);
    ASSERT_EQ(v.size(), expected.size());
    for (std::size_t k = 0; k < v.size(); ++k) EXPECT_NEAR(v[k], expected[k], 1e-12) << k;
  }
  struct Result {
    const char* name;
    Int word;
    std::vector<Real> expected;
  } results[] = {{"displacements", 9, disp}, {"reactions", 6, reac}};
  for (const Result& r : results) {
    SCOPED_TRACE(r.name);
    ASSERT_GT(macdm[std::size_t(r.word)], 0);
    Int rows = 0, cols = 0;
    const auto v = readSupermatrix(macdm[std::size_t(r.word)], rows, cols);
    EXPECT_EQ(rows, 6);
    EXPECT_EQ(cols, 2);
    ASSERT_EQ(v.size(), r.expected.size());
    for (std::size_t k = 0; k < v.size(); ++k) EXPECT_NEAR(v[k], r.expected[k], 1e-12) << k;
  }
}

// The structure (no retained freedoms) of one load case under L*m = (2, -0.5): its own record
// receives u whole and holds the result cases 2u and -0.5u (by hand), as the substitution
// retracking leaves it. Its subelements' exchange then leaves that matrix as it is (the solver's
// rows of load case 1 go to a matrix of their own) and still combines every spring's rows.
TEST_F(SolverRoute, StructuresOwnRecordHoldsItsResultCasesAndItsSubelementsKeepThem) {
  springs();
  setMparWord(kSe, mparWord::NSF, 2);
  setMparWord(kSe, mparWord::NRF, 0);
  setMparWord(kSe, mparWord::NIGRD, 0);
  safe.NIWORK() = 40000;  // room for the products' superblocks
  recordCalls();
  keepControlRecord(kSe, 1003, 1);
  const std::vector<Real> u = {0.2, 0.4, 0.6, 0.8, 0.0, 1.0};
  solverRoute.QFX_WHAT2RECV = [](PslDescriptor& d, const Int*, Int&, PslControl&, Int&) {
    d.word(2) = 220;
  };
  solverRoute.PSL_RECVDDATA = [&](PslDescriptor& d, Int, Int4*, Int, Int4*, Int, Real* a,
                                  PslControl&, Int&) {
    d.word(5) = 6;
    d.word(6) = 1;
    std::copy(u.begin(), u.end(), a);
  };
  std::vector<Int> macdm(16, 0), structure(16, -1);
  structure[0] = kSe;
  macdm[1] = writeSupermatrix(5, {1, 2}, {1, 3}, {2.0, -0.5});
  Int ierr = 5;
  QFXS71(1, 0, 1, 0, macdm.data(), structure.data(), ierr);
  ASSERT_EQ(ierr, 0);
  std::vector<Real> combinedU;
  for (Real f : {2.0, -0.5})
    for (Real x : u) combinedU.push_back(f * x);
  ASSERT_GT(structure[9], 0);
  Int rows = 0, cols = 0;
  EXPECT_EQ(readSupermatrix(structure[9], rows, cols), combinedU);
  EXPECT_EQ(cols, 2);
  // The subelements' exchange under the structure's record.
  solverRoute.PSL_RECVDDATA = [&](PslDescriptor&, Int, Int4*, Int, Int4*, Int, Real*,
                                  PslControl&, Int& e) { storeSpringRows(kSe, u, e); };
  const Int kept = structure[9];
  const Int base = IACD03(40, safe.NMACD());
  std::vector<Int> macd(16, -1);
  QFXS71(1, 1, 5, base, structure.data(), macd.data(), ierr);
  ASSERT_EQ(ierr, 1);
  EXPECT_EQ(structure[9], kept);
  EXPECT_EQ(readSupermatrix(structure[9]), combinedU);
  expectSpringSolutions(base, u, {2.0, -0.5});
}

TEST_F(SolverRoute, RetrackingLeavesWhatItCannotServe) {
  springs();
  recordCalls();
  struct Case {
    const char* name;
    Int config, status;
    bool record;
    Int ierr;
  } cases[] = {{"no kept record", 1002, 1, false, 2},
               {"second family", 1013, 1, true, 2},
               {"host sends displacements it does not have", 1005, 1, true, 2},
               {"inactive record", 1002, 0, true, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setSlot(kSe, 44, 0);
    if (c.record) keepControlRecord(kSe, c.config, c.status);
    std::vector<Int> macdm(16, 0), macd(16, -1);
    macdm[0] = kSe;
    Int ierr = 0;
    log.clear();
    QFXS71(1, 1, 5, 0, macdm.data(), macd.data(), ierr);
    EXPECT_EQ(ierr, c.ierr);
    EXPECT_TRUE(log.empty());
  }
  std::vector<Int> none(16, 0), macd(16, -1);
  Int ierr = 5;
  QFXS71(1, 1, 5, 0, none.data(), macd.data(), ierr);
  EXPECT_EQ(ierr, 0) << "a mother without element";
}

// The structure's own record (ISUB 0) from a scripted solver: the displacements of the six
// freedoms arrive whole (layout 0 kept) or by supernode blocks -1, -2, ... (the solver switched
// to layout 2; each block lists the host positions of its rows, 0 for a row without one) and
// end in MACD word 10 either way. An answer that never reports "no block left", or a block of
// more rows than the structure has freedoms, ends with -13 after at most NDOF + 1 = 7 blocks
// instead of looping.
TEST_F(SolverRoute, StructuresOwnVectorsArriveWholeOrInBoundedBlocks) {
  const std::vector<Real> u = {0.2, 0.4, 0.6, 0.8, 0.0, 1.0};  // freedoms 1..6
  struct Block {
    std::vector<Int4> rows;
    std::vector<Real> values;
  };
  struct Case {
    const char* name;
    bool whole;
    std::vector<Block> blocks;  // answered in turn; then "no block left", or the last again
    bool endless;
    Int ierr, calls;
    const char* line;
  } cases[] = {
      {"whole solution", true, {}, false, 0, 1, ""},
      {"two blocks and the end",
       false,
       {{{5, 1, 0}, {0.0, 0.2, 9.9}}, {{2, 3, 4, 6}, {0.4, 0.6, 0.8, 1.0}}},
       false,
       0,
       3,
       ""},
      {"blocks without end", false, {{{1}, {0.2}}}, true, -13, 7,
       "     Solution blocks do not end after       6 freedoms."},
      {"block of more rows than freedoms",
       false,
       {{{1, 2, 3, 4, 5, 6, 1}, {0.2, 0.4, 0.6, 0.8, 0.0, 1.0, 0.2}}},
       false,
       -13,
       1,
       "     Solution block of       7 rows and       1 columns for       6 freedoms."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    springs();
    setMparWord(kSe, mparWord::NIGRD, 0);  // the structure keeps no retained groups
    recordCalls();
    keepControlRecord(kSe, 1003, 1);
    solverRoute.QFX_WHAT2RECV = [](PslDescriptor& d, const Int*, Int&, PslControl&, Int&) {
      d.word(2) = 220;
    };
    Int calls = 0;
    solverRoute.PSL_RECVDDATA = [&](PslDescriptor& d, Int, Int4*, Int room, Int4* ia2, Int,
                                    Real* a, PslControl&, Int& e) {
      ++calls;
      d.word(5) = 6;
      d.word(6) = 1;
      if (c.whole) {
        std::copy(u.begin(), u.end(), a);
        return;
      }
      d.word(4) = 2;
      const Int js = -ia2[0];
      EXPECT_EQ(js, calls) << "blocks are asked for in turn";
      if (js > Int(c.blocks.size()) && !c.endless) {
        e = 1;
        return;
      }
      const Block& b = c.blocks[std::size_t(std::min<Int>(js, Int(c.blocks.size())) - 1)];
      // The positions within the list's room; the count as the block claims it.
      const std::size_t n = std::min(b.rows.size(), std::size_t(room));
      std::copy(b.rows.begin(), b.rows.begin() + std::ptrdiff_t(n), ia2);
      std::copy(b.values.begin(), b.values.end(), a);
      d.word(9) = Int4(b.rows.size());
    };
    std::vector<Int> macdm, macd;
    fresh();
    const Int ierr = retrackOwnRecord(kSe, macdm, macd);
    const auto lines = fresh();
    EXPECT_EQ(ierr, c.ierr);
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(log.back(), "QFX_ENDSOLVE") << "the solver's state is given up on every return";
    EXPECT_EQ(sehand.IELTH, 0) << "the structure closed for the fetch";
    if (c.ierr == 0) {
      ASSERT_GT(macd[9], 0) << "the displacements in assembled freedoms";
      EXPECT_EQ(readSupermatrix(macd[9]), u);
    } else {
      EXPECT_TRUE(hasLine(lines, c.line));
      EXPECT_TRUE(hasLine(lines, "     ERROR FLAG =  -13"));
    }
  }
}

// The structure's own load combination L* (MACD word 2) after its vectors arrived, by the type
// of its L (slot 102) and of the mother's L*m: L = [[1, 2], [3, 4]] of two load cases and two
// columns and L*m = (1, -1)ᵀ give L x L*m = (-1, -1)ᵀ (by hand).
TEST_F(SolverRoute, StructuresOwnLoadCombinationFollowsItsL) {
  struct Case {
    const char* name;
    Int lType, lmType;  // 0 none, 1 unity, 5 rectangular, 7 a type the store does not know
    Int ierr;
    const char* expect;  // "lm", "l", "none" or "product"
  } cases[] = {{"no L", -1, 5, 0, "lm"},         {"zero L", 0, 5, 0, "none"},
               {"unity L", 1, 5, 0, "lm"},       {"L under a unity L*m", 5, 1, 0, "l"},
               {"L x L*m", 5, 5, 0, "product"},  {"zero L*m", 5, 0, 0, "none"},
               {"L of type 7", 7, 5, -11, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    springs();
    setMparWord(kSe, mparWord::NIGRD, 0);
    safe.NIWORK() = 40000;
    recordCalls();
    keepControlRecord(kSe, 1003, 1);
    solverRoute.QFX_WHAT2RECV = [](PslDescriptor& d, const Int*, Int&, PslControl&, Int&) {
      d.word(2) = 220;
    };
    solverRoute.PSL_RECVDDATA = [](PslDescriptor& d, Int, Int4*, Int, Int4*, Int, Real* a,
                                   PslControl&, Int&) {
      d.word(5) = 6;
      d.word(6) = 1;
      std::fill(a, a + 6, 0.5);
    };
    auto typed = [](Int type) {
      const Int p = IACD03(41, 3);
      putWord(41, p + 2, type);
      return p;
    };
    Int l = 0;
    if (c.lType == 5) l = writeSupermatrix(5, {1, 3}, {1, 3}, {1, 3, 2, 4});
    else if (c.lType >= 0) l = typed(c.lType);
    setSlot(kSe, 102, l);
    const Int lm = c.lmType == 5 ? writeSupermatrix(5, {1, 3}, {1, 2}, {1, -1}) : typed(c.lmType);
    std::vector<Int> macdm(16, 0), macd(16, -1);
    macd[0] = kSe;
    macdm[1] = lm;
    Int ierr = 5;
    QFXS71(1, 0, 1, 0, macdm.data(), macd.data(), ierr);
    EXPECT_EQ(ierr, c.ierr);
    if (c.ierr != 0) continue;
    const std::string x = c.expect;
    if (x == "lm") { EXPECT_EQ(macd[1], lm); }
    if (x == "l") { EXPECT_EQ(macd[1], l); }
    if (x == "none") { EXPECT_EQ(macd[1], 0); }
    if (x == "product") {
      ASSERT_GT(macd[1], 0);
      EXPECT_NE(macd[1], l);
      EXPECT_EQ(readSupermatrix(macd[1]), (std::vector<Real>{-1, -1}));
    }
  }
}

// When the driver will retrack the structure's subelement rows next, the structure's own
// record leaves the solver alone (its displacements come with the subelements' exchange, one
// backward substitution on the kept factors) and only takes its load combination.
TEST_F(SolverRoute, StructuresOwnRecordLeavesTheSolverToItsSubelementRows) {
  springs();
  setMparWord(kSe, mparWord::NIGRD, 0);
  recordCalls();
  keepControlRecord(kSe, 1003, 1);
  solverInterface.subelementRowsFollow = true;
  std::vector<Int> macdm, macd;
  EXPECT_EQ(retrackOwnRecord(kSe, macdm, macd), 0);
  EXPECT_TRUE(log.empty()) << "no solver call";
  EXPECT_EQ(macd[1], macdm[1]) << "L* is the mother's L*m (no L of its own)";
  EXPECT_EQ(macd[9], -1) << "left to the subelement rows";
  EXPECT_FALSE(solverInterface.subelementRowsFollow) << "the driver's word is used once";
  EXPECT_EQ(sehand.IELTH, 0);
}

// When the host sends the displacements (1005, 1015) the subelements' exchange takes the
// structure's displacements as given and solves nothing: the structure's own record (ISUB 0)
// receives its vectors from the solver even when the driver retracks subelement rows next.
// Under 1003 those rows' exchange solves the structure, so its own record leaves the solver.
TEST_F(SolverRoute, StructuresOwnRecordReceivesItsVectorsWhenTheHostSendsDisplacements) {
  const std::vector<Real> u = {0.2, 0.4, 0.6, 0.8, 0.0, 1.0};
  struct Case {
    Int config;
    bool rowsFollow, received;
  } cases[] = {{1005, false, true}, {1005, true, true}, {1015, true, true}, {1003, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.config << (c.rowsFollow ? " rows follow" : ""));
    TearDown();
    SetUp();
    springs();
    setMparWord(kSe, mparWord::NIGRD, 0);
    recordCalls();
    keepControlRecord(kSe, c.config, 1);
    solverRoute.QFX_WHAT2RECV = [this](PslDescriptor& d, const Int*, Int&, PslControl&, Int&) {
      log.push_back("WHAT2RECV");
      d.word(2) = 220;
    };
    solverRoute.PSL_RECVDDATA = [&](PslDescriptor& d, Int, Int4*, Int, Int4*, Int, Real* a,
                                    PslControl&, Int&) {
      log.push_back("RECVD " + std::to_string(d.word(4)));
      d.word(5) = 6;
      d.word(6) = 1;
      std::copy(u.begin(), u.end(), a);
    };
    solverInterface.subelementRowsFollow = c.rowsFollow;
    std::vector<Int> macdm, macd;
    EXPECT_EQ(retrackOwnRecord(kSe, macdm, macd), 0);
    EXPECT_EQ(macd[1], macdm[1]) << "L* is the mother's L*m (no L of its own)";
    if (!c.received) {
      EXPECT_TRUE(log.empty());
      EXPECT_EQ(macd[9], -1);
      continue;
    }
    EXPECT_EQ(log, (std::vector<std::string>{"RESTORE", "WHAT2RECV", "RECVD 0", "QFX_ENDSOLVE"}));
    ASSERT_GT(macd[9], 0) << "the displacements in assembled freedoms";
    EXPECT_EQ(readSupermatrix(macd[9]), u);
  }
}

// At the end of a first-level mother's exchange its further result matrix (MACDM word 13) is
// released when it is not the reduction's own (slot 103), in both directions of the exchange;
// the reduction's own is kept. The solver has nothing to deliver here (data code 0).
TEST_F(SolverRoute, RetrackingReleasesTheMothersFurtherResultUnlessItIsTheReductions) {
  const std::vector<Real> u = {0.2, 0.4, 0.6, 0.8, 0.0, 1.0};
  struct Case {
    Int config;
    bool reductions;  // word 13 is slot 103
  } cases[] = {{1003, false}, {1003, true}, {1005, false}, {1005, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.config << (c.reductions ? " slot 103" : " own"));
    TearDown();
    SetUp();
    springs();
    recordCalls();
    keepControlRecord(kSe, c.config, 1);
    solverRoute.QFX_WHAT2RECV = [](PslDescriptor& d, const Int*, Int&, PslControl&, Int&) {
      d.word(2) = 0;
    };
    const Int q = writeSupermatrix(5, {1, 3, 5, 7}, {1, 2}, {1, 2, 3, 4, 5, 6});
    setSlot(kSe, 103, q);
    const Int base = IACD03(40, safe.NMACD());
    std::vector<Int> macdm(16, 0), macd(16, -1);
    macdm[0] = kSe;
    macdm[6] = macdm[9] = -1;
    if (c.config == 1005) {
      macdm[3] = writeSupermatrix(5, {1, 3, 5}, {1, 2}, {u[0], u[1], u[2], u[3]});
      macdm[4] = writeSupermatrix(5, {1, 3}, {1, 2}, {u[4], u[5]});
    }
    const Int own = c.reductions ? q : writeSupermatrix(5, {1, 3, 5, 7}, {1, 2}, u);
    macdm[12] = own;
    fresh();
    safe.IPSWAL() = 1;
    Int ierr = 0;
    QFXS71(1, 1, 5, base, macdm.data(), macd.data(), ierr);
    safe.IPSWAL() = 0;
    EXPECT_EQ(ierr, 1);
    const std::string release = "     RELEASE OF MATRIX WITH POINTER TO MDI =" + seField(own, 10);
    if (c.reductions) {
      EXPECT_EQ(macdm[12], q);
      EXPECT_FALSE(hasLine(fresh(), release));
    } else {
      EXPECT_EQ(macdm[12], 0) << "the word names no released matrix";
      EXPECT_TRUE(hasLine(fresh(), release));
    }
  }
}

// A spring whose freedoms are all prescribed is never reached by the solver: QFXS71 serves it
// with QFXFIX, whose work arrays are sized by the spring's freedom count (two, the length of
// its freedom list) while it runs, and the fixed spring's prescribed displacements u = (0.8,
// 1.0) and its reactions K·u − F = 1000·(0.8 − 1.0, 1.0 − 0.8) = (−200, 200) (by hand, no
// loads) reach the store.
TEST_F(SolverRoute, RetrackingServesAFixedSubelementSizedByItsFreedoms) {
  springs();
  recordCalls();
  const std::vector<Real> u = {0.2, 0.4, 0.6, 0.8, 0.0, 1.0};
  solverRoute.QFX_WHAT2RECV = [](PslDescriptor& d, const Int*, Int&, PslControl&, Int&) {
    d.word(2) = 220;
  };
  // The solver reaches springs 1 to 4 only.
  solverRoute.PSL_RECVDDATA = [&](PslDescriptor&, Int, Int4*, Int, Int4*, Int, Real*,
                                  PslControl&, Int& e) {
    for (Int b = 1; b <= 4 && e == 0; ++b) {
      std::vector<Int> rows = kSpringFreedoms[std::size_t(b - 1)];
      Real vals[2] = {u[std::size_t(rows[0] - 1)], u[std::size_t(rows[1] - 1)]};
      Int ptr[2] = {1, 3}, ncol = 1;
      QFXE72(b == 1 ? kSe : 0, 5, 1, &b, ptr, rows.data(), vals, ncol, e);
    }
  };
  std::vector<Int> sized;
  std::vector<std::pair<Int, std::vector<Real>>> stored;
  qfxHost.QFXE58 = [&](Int, Int kind, Int, Int* sub, Int* pos, Int* index, Real* values,
                       Int& nvec, Int& status) {
    status = 0;
    sized.push_back(qfxElementFreedoms);
    EXPECT_EQ(*sub, 5);
    pos[1] = pos[0] + 2;
    index[0] = 4;
    index[1] = 6;
    if (kind == 1) {
      values[0] = k, values[1] = -k, values[2] = k;
    } else if (kind == -1) {
      values[0] = 0.8, values[1] = 1.0;
      nvec = 1;
    } else {
      nvec = 0;
    }
  };
  qfxHost.QFXE72 = [&](Int, Int kind, Int, Int*, Int*, Int*, Real* values, Int& nvec,
                       Int& status) {
    status = 0;
    stored.push_back({kind, std::vector<Real>(values, values + 2 * nvec)});
  };
  keepControlRecord(kSe, 1003, 1);
  const Int base = IACD03(40, safe.NMACD());
  std::vector<Int> macdm(16, 0), macd(16, -1);
  macdm[0] = kSe;
  macdm[6] = macdm[9] = -1;
  Int ierr = 0;
  QFXS71(1, 1, 5, base, macdm.data(), macd.data(), ierr);
  resetQfxHostTable();
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(sized, (std::vector<Int>(3, 2))) << "prescribed values, stiffness, loads";
  EXPECT_EQ(qfxElementFreedoms, 0) << "the solver's own count is left as it was";
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[0].first, 6);
  EXPECT_EQ(stored[1], (std::pair<Int, std::vector<Real>>{5, {0.8, 1.0}}));
  ASSERT_EQ(stored[2].first, -2);
  ASSERT_EQ(stored[2].second.size(), 2u);
  EXPECT_NEAR(stored[2].second[0], -200.0, 1e-9);
  EXPECT_NEAR(stored[2].second[1], 200.0, 1e-9);
}

}  // namespace
}  // namespace pelmox::testing

namespace pelmox::testing {
namespace {

// QFXS91 on the spring superelement as the structure, with a scripted solver: the eigenvalue
// status words (word 5 the EIGA word, requested) and the saving status words in array 60.
TEST_F(SolverRoute, StaticPartOfTheEigenSolutionRunsOnlyWithFrsp) {
  struct Case {
    const char* name;
    std::vector<Real> solm, frsp;
    Int nlc;
    Int flag;
    std::vector<std::string> log;
    Int saved;  // configuration of the kept record (0: none kept)
  } cases[] = {
      {"no FRSP", {}, {}, 1, 0, {}, 0},
      {"static correction and load assembly",
       {},
       {1, 0, 1},
       1,
       0,
       {"INIT", "PRESET", "SEND 100", "PSLK91 -100", "ENDMAP", "RECV 100", "PSLK91 1", "RECV 100",
        "PSLK91 0", "RECVD 220", "PSLK91 0", "SAVE", "QFX_ENDSOLVE"},
       1005},
      {"no load cases",
       {},
       {1, 0, 1},
       0,
       0,
       {"INIT", "PRESET", "SEND 100", "PSLK91 -100", "ENDMAP", "RECV 100", "PSLK91 1", "RECV 100",
        "SAVE", "QFX_ENDSOLVE"},
       1002},
      {"second family", {3}, {1, 0, 1}, 1, -4, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    springs();
    setMpcdWord(kSe, mpcdWord::NLOAD, c.nlc);
    const Int eig[3] = {60, segment({0, 0, 0, 0, -1}), 5};
    const Int sav[3] = {60, segment({0, 0, 0, 0, 0, 0}), 6};
    if (!c.solm.empty()) storeCommand("SOLM", c.solm);
    if (!c.frsp.empty()) storeCommand("FRSP", c.frsp);
    recordCalls();
    std::array<Int, 21> record{};
    fresh();
    QFXS91(kSe, 1, 1, eig, sav, record.data());
    const auto lines = fresh();
    EXPECT_EQ(record[0], c.flag);
    EXPECT_EQ(log, c.log);
    EXPECT_TRUE(hasLine(lines, " TIME CONSUMED IN QFXS91 FOR IELT =       2"));
    EXPECT_EQ(hasLine(lines, " *** ERROR RETURN FROM QFXS91"), c.flag != 0);
    if (c.saved == 0) {
      EXPECT_EQ(word(sav, 3), 0);
      continue;
    }
    EXPECT_EQ(word(sav, 3), -1) << "factorised";
    EXPECT_EQ(word(sav, 4), c.nlc > 0 ? -1 : 0) << "loads handled";
    std::array<Int, 8> kept{};
    Int ip = slotOf(kSe, 44);
    ASSERT_GT(ip, 0);
    NCDR01(44, ip, 8, kept.data());
    PslControl ctrl;
    unpackPslRecord(kept.data(), ctrl);
    EXPECT_EQ(ctrl.word(inst::kConfiguration), c.saved) << "the code last set is kept";
    EXPECT_TRUE(hasLine(lines, "     LDLt factorization method is used."));
  }
}

}  // namespace
}  // namespace pelmox::testing

namespace pelmox::testing {
namespace {

// The spring chain through the real solver: five springs k = 1000 in series between the two
// retained ends condense to k/5 = 200 (hand calculation), so the reduced stiffness (element
// entry word 6) is 200·[[1, -1], [-1, 1]], as the block Cholesky condensation gives it.
TEST_F(SolverRoute, FactorisationThroughTheSolverCondensesTheChain) {
  springs();
  setControlArray(kSe, 57, std::vector<Int>(600, 0));
  segments();
  storeCommand("SOLM", {1, -1});  // Cholesky, loads left alone
  attachSuperelementHost();
  Int flag = 1;
  QFXM91(kSe, 7, 1, red_, save_, flag);
  resetQfxHostTable();
  multifrontRetracking = nullptr;
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(word(red_, 1), 1);
  EXPECT_EQ(word(red_, 4), -1) << "no load substitution with a negative offset";
  const Int k6 = mpcdWordOf(kSe, 6);
  ASSERT_GT(k6, 0);
  Int rows = 0, cols = 0;
  const auto v = readSupermatrix(k6, rows, cols);
  ASSERT_EQ(v.size(), 4u);
  const std::vector<Real> expected = {200, -200, -200, 200};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(v[i], expected[i], 1e-9) << i;
}

// The preparation's ordering and symbolic structure serve the factorisation step of the same
// superelement: its preparation is not run again, and the condensed chain (k/5 = 200, as above)
// is the same to the bit as when the step prepares again.
TEST_F(SolverRoute, FactorisationStepTakesThePreparationsSymbolicPhase) {
  springs();
  setControlArray(kSe, 57, std::vector<Int>(600, 0));
  segments();
  std::vector<Real> results[2];
  struct KeepOnAfter {
    ~KeepOnAfter() { keepSymbolicPhase = true; }
  } keepOnAfter;
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "kept" : "prepared again");
    resetQfxSolverState();
    keepSymbolicPhase = keep;
    Int p = red_[1];
    SCDW00(60, p, -1);  // the stiffness is to be factorised (again)
    attachSuperelementHost();
    std::array<Int, 4> sizes{};
    Int ierr = 1;
    storeCommand("SOLM", {1});  // the preparation refuses a negative value 2
    QFXP80(kSe, 7, 1, sizes, ierr);
    EXPECT_EQ(ierr, 0);
    storeCommand("SOLM", {1, -1});  // Cholesky, loads left alone
    Int flag = 1;
    QFXM91(kSe, 7, 1, red_, save_, flag);
    resetQfxHostTable();
    multifrontRetracking = nullptr;
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(qfxKeptSymbolic.analyses, keep ? 1 : 2);
    EXPECT_EQ(qfxKeptSymbolic.reuses, keep ? 1 : 0);
    const Int k6 = mpcdWordOf(kSe, 6);
    ASSERT_GT(k6, 0);
    Int rows = 0, cols = 0;
    results[keep] = readSupermatrix(k6, rows, cols);
    ASSERT_EQ(results[keep].size(), 4u);
    const std::vector<Real> expected = {200, -200, -200, 200};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(results[keep][i], expected[i], 1e-9) << i;
  }
  for (std::size_t i = 0; i < 4; ++i)
    EXPECT_EQ(std::bit_cast<std::uint64_t>(results[0][i]), std::bit_cast<std::uint64_t>(results[1][i]))
        << i;
}

}  // namespace
}  // namespace pelmox::testing

namespace pelmox::testing {
namespace {

// The chain's displacements (matrix DISP, 6 rows by the columns of U) and every spring's
// record from BASE on, its two rows in each column, against U (column by column) to 1e-12.
void expectChainAndSprings(Int disp, Int base, const std::vector<Real>& u) {
  const auto d = readSupermatrix(disp);
  ASSERT_EQ(d.size(), u.size());
  for (std::size_t k = 0; k < u.size(); ++k) EXPECT_NEAR(d[k], u[k], 1e-12) << k;
  const Int nmacd = safe.NMACD(), ncol = Int(u.size()) / 6;
  for (Int b = 1; b <= 5; ++b) {
    std::vector<Int> rec(std::size_t(nmacd), 0);
    Int ip = base + (b - 1) * nmacd;
    NCDR01(40, ip, nmacd, rec.data());
    EXPECT_EQ(rec[0], 1) << "spring " << b;
    ASSERT_GT(rec[4], 0) << "spring " << b;
    const auto v = readSupermatrix(rec[4]);
    const auto& f = kSpringFreedoms[std::size_t(b - 1)];
    ASSERT_EQ(v.size(), std::size_t(2 * ncol));
    for (Int j = 0; j < ncol; ++j)
      for (Int r = 0; r < 2; ++r)
        EXPECT_NEAR(v[std::size_t(2 * j + r)], u[std::size_t(6 * j + f[std::size_t(r)] - 1)], 1e-12)
            << "spring " << b << " row " << r << " column " << j;
  }
}

// The chain reduced through the real solver and retracked through it as a first-level mother
// whose parent gave the retained ends Rr: without loads the internal freedoms interpolate the
// ends linearly (by hand, five equal springs): u = (0.2, 0.4, 0.6, 0.8) r6 + (0.8, 0.6, 0.4, 0.2)
// r5 per result column. The solver reads Rr back through the store and works in the result
// columns of the mother's L*m: Rr = (0, 1) under L*m = (1), and Rr = (1, 3) under L*m = (2).
TEST_F(SolverRoute, RetrackingThroughTheSolverInsertsTheRetainedDisplacementsFromTheParent) {
  struct Case {
    const char* name;
    std::vector<Int> lmCols;
    std::vector<Real> lm, rr;  // rr: 2 rows (freedoms 5, 6) by the result columns
  } cases[] = {{"ends 0 and 1", {1, 2}, {1.0}, {0.0, 1.0}},
               {"ends 1 and 3 under a factor 2", {1, 2}, {2.0}, {1.0, 3.0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    reduceChainThroughSolver({1});
    const Int ncol = Int(c.rr.size()) / 2;
    const Int base = IACD03(40, safe.NMACD());
    std::vector<Int> macdm(16, 0), macd(16, -1);
    macdm[0] = kSe;
    macdm[1] = writeSupermatrix(5, {1, 2}, c.lmCols, c.lm);
    macdm[4] = writeSupermatrix(5, {1, 3}, c.lmCols, c.rr);
    macdm[6] = macdm[9] = -1;
    Int ierr = 0;
    QFXS71(1, 1, 5, base, macdm.data(), macd.data(), ierr);
    resetQfxHostTable();
    ASSERT_EQ(ierr, 1);
    std::vector<Real> u;
    for (Int j = 0; j < ncol; ++j) {
      const Real r5 = c.rr[std::size_t(2 * j)], r6 = c.rr[std::size_t(2 * j + 1)];
      for (Real t : {0.2, 0.4, 0.6, 0.8}) u.push_back((1 - t) * r5 + t * r6);
      u.push_back(r5);
      u.push_back(r6);
    }
    ASSERT_GT(macdm[9], 0);
    expectChainAndSprings(macdm[9], base, u);
  }
}

// Mother 3 (level 2) of one subelement, the spring chain, whose retained ends (freedoms 5, 6)
// are the mother's two internal freedoms; its record with L*m LM and internal displacements
// ENDS (one result column).
constexpr Int kMother = 3;
std::vector<Int> secondLevelMother(Int lm, const std::vector<Real>& ends, Int ncol = 1) {
  createElementType(kMother, 70, 2, 1);
  setControlArray(kMother, mplcdSlot::MSETN, {2});
  setControlArray(kMother, mplcdSlot::MPOGC, {1, 2});
  setControlArray(kMother, mplcdSlot::MOGC, {1});
  setControlArray(kMother, mplcdSlot::MSFOG, {1, 3});
  prepareClasses(kMother, 0, 2, 0, 0, 1, 0, {1}, {1, 3});
  setMparWord(kMother, mparWord::ILTG, 2);
  std::vector<Int> macdm(16, 0);
  macdm[0] = kMother;
  macdm[1] = lm;
  macdm[3] = writeSupermatrix(5, {1, 3}, {1, ncol + 1}, ends);
  return macdm;
}

// The chain's load combination L* and result matrices under mother 3, by the types of its L
// (slot 102) and the mother's L*m and by the reduction's matrices of slots 103 and 223: L* is
// the part of L*m for the chain's load case, L x that part, L itself under a unity L*m, or L*m
// as it is; the displacements to be filled start from L*m applied to slot 223, else to slot
// 103, else empty; word 13 is L*m applied to slot 103, or slot 103 itself under a unity L*m.
// Values by hand: L = (3), L*m = (2), q = slot 103, d = slot 223.
TEST_F(SolverRoute, SecondLevelMotherCombinesItsSubelementsMatricesByType) {
  const std::vector<Real> q = {1, 2, 3, 4, 5, 6}, d = {0, 0, 0, 0, 0.5, 0.25};
  auto times = [](Real f, std::vector<Real> v) {
    for (Real& x : v) x *= f;
    return v;
  };
  struct Case {
    const char* name;
    Int lType, lmType;  // -1 none, 0 zero, 1 unity, 5 rectangular, 7 unknown
    bool slot103, slot223;
    Int ierr;
    std::vector<Real> lstar;  // empty: no matrix (word 2 = 0); {-1}: the mother's L*m; {-2}: L
    std::vector<Real> disp;   // start of word 10 (empty: a fresh matrix)
    std::vector<Real> w13;    // {-3}: slot 103 itself
  } cases[] = {
      {"no L", -1, 5, false, false, 0, {2}, {}, {}},
      {"zero L*m", -1, 0, false, false, 0, {}, {}, {}},
      {"unity L*m", -1, 1, false, false, 0, {-1}, {}, {}},
      {"unity L", 1, 5, false, false, 0, {2}, {}, {}},
      {"L x L*m", 5, 5, false, false, 0, {6}, {}, {}},
      {"L under a unity L*m", 5, 1, false, false, 0, {-2}, {}, {}},
      {"L of an unknown type", 7, 5, false, false, -11, {}, {}, {}},
      {"slot 103", -1, 5, true, false, 0, {2}, times(2, q), times(2, q)},
      {"slot 103 under a unity L*m", -1, 1, true, false, 0, {-1}, q, {-3}},
      {"slot 223", -1, 5, true, true, 0, {2}, times(2, d), times(2, q)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    safe.NIWORK() = 40000;  // room for the products' superblocks beside E's control data
    reduceChainThroughSolver({1});
    auto typed = [](Int type) {
      const Int p = IACD03(41, 3);
      putWord(41, p + 2, type);
      return p;
    };
    const Int l = c.lType == 5 ? writeSupermatrix(5, {1, 2}, {1, 2}, {3.0})
                               : c.lType >= 0 ? typed(c.lType) : 0;
    setSlot(kSe, 102, l);
    const Int q103 = c.slot103 ? writeSupermatrix(5, {1, 3, 5, 7}, {1, 2}, q) : 0;
    setSlot(kSe, 103, q103);
    if (c.slot223) setSlot(kSe, 223, writeSupermatrix(5, {1, 3, 5, 7}, {1, 2}, d));
    const Int lm = c.lmType == 5 ? writeSupermatrix(5, {1, 2}, {1, 2}, {2.0}) : typed(c.lmType);
    std::vector<Int> macdm = secondLevelMother(lm, {1.0, 3.0});
    std::vector<Int> rec(std::size_t(safe.NMACD()), -1);
    const Int row = IACD03(40, safe.NMACD());
    Int ierr = 5;
    QFXS71(1, 1, 1, -row, macdm.data(), rec.data(), ierr);
    EXPECT_EQ(ierr, c.ierr);
    if (c.ierr != 0) continue;
    if (c.lstar.empty()) {
      EXPECT_EQ(rec[1], 0);
    } else if (c.lstar[0] == -1) {
      EXPECT_EQ(rec[1], lm);
    } else if (c.lstar[0] == -2) {
      EXPECT_EQ(rec[1], l);
    } else {
      ASSERT_GT(rec[1], 0);
      EXPECT_NE(rec[1], lm);
      EXPECT_EQ(readSupermatrix(rec[1]), c.lstar);
    }
    ASSERT_GT(rec[9], 0);
    EXPECT_NE(rec[9], q103) << "a matrix of its own, which the solver fills";
    Int rows = 0, cols = 0;
    const auto disp = readSupermatrix(rec[9], rows, cols);
    EXPECT_EQ(rows, 6);
    EXPECT_EQ(cols, 1);
    if (!c.disp.empty()) { EXPECT_EQ(disp, c.disp); }
    if (c.w13.empty()) {
      EXPECT_EQ(rec[12], 0);
    } else if (c.w13[0] == -3) {
      EXPECT_EQ(rec[12], q103);
    } else {
      ASSERT_GT(rec[12], 0);
      EXPECT_EQ(readSupermatrix(rec[12]), c.w13);
    }
  }
}

// A two-level model: mother 3 (level 2) holds the spring chain (element 2, reduced through the
// real solver) as its only subelement, whose retained ends are the mother's two internal
// freedoms. QFXS71 prepares the chain's record from the mother's solution (r5, r6) = (1, 3) and
// L*m = (2): Rr as the substitution retracking extracts it, L* the mother's L*m, and a
// displacement matrix that the chain's own retracking through the solver then fills. The
// chain's internal freedoms interpolate the ends (by hand): (1.4, 1.8, 2.2, 2.6), and every
// spring's record holds its two rows.
TEST_F(SolverRoute, SecondLevelMotherPreparesItsSubelementForTheSolver) {
  reduceChainThroughSolver({1});
  const std::vector<Real> ends = {1.0, 3.0};
  std::vector<Int> macdm = secondLevelMother(writeSupermatrix(5, {1, 2}, {1, 2}, {2.0}), ends);
  const Int nmacd = safe.NMACD();
  const Int row = IACD03(40, nmacd);
  std::vector<Int> chain(std::size_t(nmacd), -1);
  Int ierr = 5;
  QFXS71(1, 1, 1, -row, macdm.data(), chain.data(), ierr);
  ASSERT_EQ(ierr, 0) << "go on with the next subelement";
  EXPECT_EQ(chain[0], kSe);
  // Rr as the substitution retracking extracts it from the same mother.
  std::vector<Int> substituted(std::size_t(nmacd), -1);
  Int f = 0;
  DELE71(1, 1, macdm.data(), substituted.data(), f, true);
  ASSERT_EQ(f, 0);
  ASSERT_GT(chain[4], 0);
  const auto rr = readSupermatrix(chain[4]), rrSubstituted = readSupermatrix(substituted[4]);
  ASSERT_EQ(rr.size(), 2u);
  for (std::size_t k = 0; k < 2; ++k) {
    EXPECT_NEAR(rr[k], rrSubstituted[k], 1e-10) << k;
    EXPECT_NEAR(rr[k], ends[k], 1e-12) << k;
  }
  ASSERT_GT(chain[1], 0) << "L*: the part of L*m for the chain's load case";
  EXPECT_EQ(readSupermatrix(chain[1]), (std::vector<Real>{2.0}));
  EXPECT_NE(chain[1], macdm[1]) << "a matrix of its own";
  ASSERT_GT(chain[9], 0) << "the displacement matrix to be filled";
  // The chain retracked as a first-level mother: its springs' records follow its own.
  const Int base = IACD03(40, nmacd);
  std::vector<Int> spring(std::size_t(nmacd), -1);
  QFXS71(1, 1, 5, base, chain.data(), spring.data(), ierr);
  resetQfxHostTable();
  ASSERT_EQ(ierr, 1);
  expectChainAndSprings(chain[9], base, {1.4, 1.8, 2.2, 2.6, 1.0, 3.0});
  const auto disp = readSupermatrix(chain[9]);
  // The substitution retracking of the same chain from the same mother: its internal
  // displacements ri = -Kii^-1 Kir rr through the block Cholesky factor of Kii (slot 117) and
  // the coupling Kir (slot 109) equal the solver's internal rows.
  {
    safe.NIWORK() = 40000;  // room for the factorisation's superblocks
    const Real kk = k;
    const Int kii = writeSupermatrix(4, {1, 3, 5}, {},
                                     {2 * kk, -kk, 0, 0, -kk, 2 * kk, -kk, 0,  //
                                      0, -kk, 2 * kk, -kk, 0, 0, -kk, 2 * kk});
    Int e[21] = {};
    CHOL22(41, kii, 1e-12, e);
    ASSERT_EQ(e[0], 0);
    setSlot(kSe, 117, kii);
    setSlot(kSe, 109, writeSupermatrix(5, {1, 3, 5}, {1, 3}, {-kk, 0, 0, 0, 0, 0, 0, -kk}));
    setMparWord(kSe, mparWord::NPKI, 2);
    std::vector<Int> substitution(std::size_t(nmacd), -1);
    Int f = 0;
    DELE71(1, 1, macdm.data(), substitution.data(), f);
    ASSERT_EQ(f, 0);
    ASSERT_GT(substitution[3], 0);
    const auto ri = readSupermatrix(substitution[3]);
    ASSERT_EQ(ri.size(), 4u);
    for (std::size_t r = 0; r < 4; ++r) EXPECT_NEAR(ri[r], disp[r], 1e-10) << "internal row " << r;
  }
}

// The chain has one load case, the second-level mother two result columns: L*m = (2, -1) maps
// the chain's load case onto both, and the mother's internal displacements (r5, r6) are (1, 3)
// in column 1 and (2, -2) in column 2. The chain's record and its own retracking through the
// solver then work in both result columns: L* is the 1 x 2 part of L*m, and the chain's
// internal freedoms and every spring's rows interpolate each column's ends (by hand):
// (1.4, 1.8, 2.2, 2.6) and (1.2, 0.4, -0.4, -1.2).
TEST_F(SolverRoute, SecondLevelMotherWithMoreResultColumnsThanTheSubelementsLoadCases) {
  reduceChainThroughSolver({1});
  const std::vector<Real> ends = {1.0, 3.0, 2.0, -2.0};
  std::vector<Int> macdm =
      secondLevelMother(writeSupermatrix(5, {1, 2}, {1, 3}, {2.0, -1.0}), ends, 2);
  const Int nmacd = safe.NMACD();
  std::vector<Int> chain(std::size_t(nmacd), -1);
  Int ierr = 5;
  QFXS71(1, 1, 1, -IACD03(40, nmacd), macdm.data(), chain.data(), ierr);
  ASSERT_EQ(ierr, 0);
  ASSERT_GT(chain[1], 0);
  EXPECT_EQ(readSupermatrix(chain[1]), (std::vector<Real>{2.0, -1.0}));
  ASSERT_GT(chain[4], 0);
  EXPECT_EQ(readSupermatrix(chain[4]), ends);
  ASSERT_GT(chain[9], 0);
  const Int base = IACD03(40, nmacd);
  std::vector<Int> spring(std::size_t(nmacd), -1);
  QFXS71(1, 1, 5, base, chain.data(), spring.data(), ierr);
  resetQfxHostTable();
  ASSERT_EQ(ierr, 1);
  expectChainAndSprings(chain[9], base,
                        {1.4, 1.8, 2.2, 2.6, 1.0, 3.0, 1.2, 0.4, -0.4, -1.2, 2.0, -2.0});
}

// What a second-level mother leaves: a subelement index beyond its count ends the mother (1)
// without a record; a subelement without an active solver record, or one whose host sends the
// displacements (its later exchange would need displacement groups that only the substitution
// retracking produces), goes to the substitution retracking (2). No solver call either way.
TEST_F(SolverRoute, SecondLevelMotherLeavesWhatItDoesNotPrepare) {
  struct Case {
    const char* name;
    Int isub, config, status, ierr;
  } cases[] = {{"beyond the count", 2, 1003, 1, 1},
               {"a basic element", 1, 1003, 1, 2},
               {"inactive record", 1, 1003, 0, 2},
               {"host sends displacements", 1, 1005, 1, 2},
               {"second family", 1, 1013, 1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    springs();
    recordCalls();
    keepControlRecord(kSe, c.config, c.status);
    std::vector<Int> macdm = secondLevelMother(writeSupermatrix(5, {1, 2}, {1, 2}, {2.0}), {1, 3});
    // A basic element whose MPLCD slot 44 reads as the chain's record.
    if (std::string(c.name) == "a basic element") {
      setControlArray(kMother, mplcdSlot::MSETN, {1});
      setSlot(1, 44, slotOf(kSe, 44));
    }
    std::vector<Int> rec(std::size_t(safe.NMACD()), -1);
    Int ierr = 5;
    QFXS71(1, c.isub, 1, -IACD03(40, safe.NMACD()), macdm.data(), rec.data(), ierr);
    EXPECT_EQ(ierr, c.ierr);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(rec[4], -1) << "no Rr extracted";
    EXPECT_EQ(rec[9], -1);
  }
}

// The same two levels through the retracking driver: the mother's row is solved (its record
// stands in the MARS column), the chain's row and the run of its five springs are marked. The
// driver hands the chain to QFXS71, which prepares it under the second-level mother, and then
// the springs, which the solver retracks from the chain's kept factors: the chain's
// displacements and every spring's rows interpolate the ends (1, 3) as above (by hand).
TEST_F(SolverRoute, DriverRetracksBothLevelsThroughTheSolver) {
  reduceChainThroughSolver({1});
  registerMultifrontRetracking();
  safe.NMPMAR() = 8;
  safe.NMARS() = 0;
  const Int ipl = writeSupermatrix(5, {1, 2}, {1, 2}, {2.0});
  std::vector<Int> macdm = secondLevelMother(ipl, {1.0, 3.0});
  Int ierr = 0, ipmar = 0, nrow = 0;
  INST71(kMother, ierr);
  ASSERT_EQ(ierr, 0);
  LOST71(kMother, ipl, -1, 0, ipmar, nrow, ierr);
  ASSERT_EQ(ierr, 0);
  ASSERT_EQ(nrow, 3) << "the mother, the chain and the run of its springs";
  const Int nmacd = safe.NMACD();
  Int at = IACD03(40, nmacd);
  const Int motherRecord = at;
  NCDW01(40, at, nmacd, macdm.data());
  Int ip = ipmar;
  SCDW00(39, ip, motherRecord);
  GORE71(1, kMother, ipl, ipmar, nrow, ierr);
  multifrontRetracking = nullptr;
  resetQfxHostTable();
  ASSERT_EQ(ierr, 0);
  auto record = [&](Int pos) {
    std::vector<Int> r(std::size_t(nmacd), 0);
    Int p = pos;
    NCDR01(40, p, nmacd, r.data());
    return r;
  };
  const Int chainAt = getWord(39, ipmar + 1), springsAt = getWord(39, ipmar + 2);
  ASSERT_GT(chainAt, 0);
  ASSERT_GT(springsAt, 0);
  const auto chain = record(chainAt);
  EXPECT_EQ(chain[0], kSe);
  ASSERT_GT(chain[9], 0);
  expectChainAndSprings(chain[9], springsAt, {1.4, 1.8, 2.2, 2.6, 1.0, 3.0});
}

}  // namespace
}  // namespace pelmox::testing
