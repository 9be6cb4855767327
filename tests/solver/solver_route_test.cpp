// The multifrontal route's preparation and exchange: QFXP80's choice of method and
// configuration from SOLM and EIGA, the solver parameters it sends, its sizes from the
// statistics and its stop at a failing call; PSLK91's answers to the solver's requests from
// the spring superelement's control data (hand-counted lists) and its overflow report.
#include <gtest/gtest.h>

#include <algorithm>

#include "datahandling/safe_parameters.hpp"
#include "solver/calls/solver_data_exchange.hpp"
#include "solver/calls/solver_preparation.hpp"
#include "solver_route_support.hpp"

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

// PSLK91 against a scripted solver that asks in turn for the requests of QUEUE and then ends.
class SolverRouteExchange : public SolverRouteFixture {
 protected:
  void script(std::vector<std::pair<Int4, Int>> queue) {
    recordCalls();
    queue_ = std::move(queue);
    solverRoute.QFX_WHAT2SEND = [this](PslDescriptor& d, const Int*, Int& item, PslControl&,
                                       Int& e) {
      if (next_ >= queue_.size()) {
        e = 1;
        return;
      }
      d.word(2) = queue_[next_].first;
      item = queue_[next_].second;
      ++next_;
    };
  }
  std::vector<std::pair<Int4, Int>> queue_;
  std::size_t next_ = 0;
};

TEST_F(SolverRouteExchange, AnswersEachRequestFromTheSuperelementsControlData) {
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
    if (x.code != 410 || x.w4 != 0) EXPECT_EQ(s.list, x.list);
  }
}

TEST_F(SolverRouteExchange, StepsWithoutDataAndListsBeyondIwork) {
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

}  // namespace
}  // namespace pelmox::testing
