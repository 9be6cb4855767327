// Results step of the top level: a time-domain response registered as three column sets with
// codes 4, 24, 44 and its prescribed motions (the structure's own matrices under a unit
// L*-matrix, else their products with L*, checked against hand products); an eigenvalue
// solution with zero prescribed motions; the failures that give -2; a replaced solution, which
// only a run with split working files refuses; and the print option of the eigenvalue command.
#include <string>
#include <string_view>
#include <vector>

#include "control/command_tables.hpp"
#include "control/eigen_print_option.hpp"
#include "control/interim_registry.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "loads/loads_fixture.hpp"
#include "loads/retrack_store_actions.hpp"
#include "solution/eigen_print_actions.hpp"
#include "solution/response_print_actions.hpp"
#include "solution/retrack_store_fakes.hpp"
#include "solution/top_level_results.hpp"
#include "superelement/superelement_test_support.hpp"

namespace pelmox::testing {
namespace {

using TopLevelSteps = LoadsTest;

// Makes array IA at least N words long.
void reserve(Int ia, Int n) {
  const Int used = IACD03(ia, 0) - 1;
  if (used < n) IACD03(ia, n - used);
}
void put(Int ia, Int ip, const std::vector<Int>& words) {
  Int at = ip;
  NCDW01(ia, at, static_cast<Int>(words.size()), words.data());
}

// Structure 1 with NSF prescribed and 3 internal freedoms, an empty MCTR, no commands, the
// retrack store's fakes, and writers of the pieces a case needs.
class Structure {
 public:
  explicit Structure(LoadsTest& t, Int NSF = 2) : t_(t) {
    resetInterimRegistry();
    EXPECT_EQ(t.readCommands("Z\n"), 0);
    t.makeSuperelement({6}, 1);
    t.set(13, t.IPMPAR + 12, NSF);
    t.set(13, t.IPMPAR + 13, 3);
    reserve(59, 60);
    put(59, 1, std::vector<Int>(60, 0));
    reserve(72, 40);
    put(72, 1, std::vector<Int>(40, 0));
    reserve(58, 17);
    if (ICDR00(58, 17) < 1) put(58, 17, {1});
    safe.NMPMAR() = 8;
    safe.NMARS() = 0;
    installRetrackStore();
    // The eigenvalue prints are reached through their registered actions; these record the call.
    eigenPrintActions.WEIG80 = [](Int, Int, Int, Int& e) { e = interimCheck("WEIG80"); };
    eigenPrintActions.WBUC80 = [](Int, Int, Int, Int& e) { e = interimCheck("WBUC80"); };
    responsePrintActions.WFOR80 = [](Int, Int, Int, Int& e) { e = interimCheck("WFOR80"); };
    responsePrintActions.WARB80 = [](Int, const Int*, const Int*, Int& e) { e = interimCheck("WARB80"); };
  }
  ~Structure() {
    eigenPrintActions = EigenPrintActions{};
    responsePrintActions = ResponsePrintActions{};
    setRetrackStoreActions({});
    Int none = 0;
    SPLT00("PUT", "SPLIT", none);
    resetInterimRegistry();
  }
  // Stores VALUES as global command NAME (array 56 from word 1), or as the superelement type's
  // own command when BASE (its directory in array 73) is given.
  static void command(std::string_view name, std::vector<Real> values, Int base = 0) {
    values.insert(values.begin(), static_cast<Real>(values.size()));
    const Int n = static_cast<Int>(values.size());
    Int file = 1;
    const Int at = IAMD03(file, n);
    Int ip = at;
    MAWT02(1, ip, n, values.data());
    const Int slot = globalCommandSlot(name);
    put(base > 0 ? 73 : 56, (base > 0 ? base : 1) + 3 * (slot - 1), {1, at, n});
  }
  // The L*-matrix of solution KIND: word KIND + 1 of array 72 points at its block (word 2 the
  // matrix, word 3 the result identification of kind 5).
  static void lstar(Int kind, Int ipl) {
    put(72, kind + 1, {20});
    put(72, 20, {0, ipl, 0});
  }
  // A time-domain response (forced-response control word 3) with FRSP values 1 to 9.
  static void timeDomain(const std::vector<Real>& frsp) {
    put(59, 10, {59, 41, 4});
    put(59, 41, {0, 0, 1, 0});
    command("FRSP", frsp);
  }
  // An eigenvalue solution whose EIGL status word is 1; the EIGL card holds RID as value 6.
  static void eigenvalues(Int rid) {
    put(59, 7, {59, 45, 5});
    put(59, 45, {0, 0, 1, 0, 0});
    command("EIGL", {0, 0, 0, 0, 0, static_cast<Real>(rid)});
  }
  LoadsTest& t_;
};

// Prescribed displacements (2 x 2), accelerations (2 x 2), L* (2 x 1) and the responses (3 x 4).
const std::vector<Real> kDisp = {1, 3, 2, 4}, kAcc = {5, 7, 6, 8}, kLstar = {0.5, -1.0};
std::vector<Real> response(Real s) {
  std::vector<Real> v(12);
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = s + static_cast<Real>(i);
  return v;
}

TEST_F(TopLevelSteps, TimeDomainResponseRegistersItsColumnSetsWithTheirPrescribedMotions) {
  struct Case {
    const char* name;
    bool unit;           // L* of type 1
    Real resva;          // FRSP value 8
    std::vector<Int> codes;
  };
  const Case cases[] = {{"product with L*, RESVA 1", false, 1.0, {4, 24, 44}},
                        {"unit L*, RESVA 1", true, 1.0, {4, 24, 44}},
                        {"product with L*, no RESVA", false, 0.0, {4}}};
  for (const Case& c : cases) {
    if (&c != &cases[0]) {
      resetAll();
      SetUp();
    }
    Structure s(*this);
    const Int disp = writeSupermatrix(5, {1, 3}, {1, 3}, kDisp);
    const Int acc = writeSupermatrix(5, {1, 3}, {1, 3}, kAcc);
    const Int v[3] = {writeSupermatrix(5, {1, 4}, {1, 5}, response(1)),
                      writeSupermatrix(5, {1, 4}, {1, 5}, response(20)),
                      writeSupermatrix(5, {1, 4}, {1, 5}, response(40))};
    setSlot(104, disp);
    setSlot(228, acc);
    setSlot(142, v[0]);
    setSlot(143, v[1]);
    setSlot(144, v[2]);
    const Int ipl = c.unit ? MCDE03(1, 0, 0, 0, 0, 41, 42)
                           : writeSupermatrix(5, {1, 3}, {1, 2}, kLstar);
    Structure::lstar(4, ipl);
    Structure::timeDomain({3, 0, 0, 0, 0, 7, 0, c.resva, 1});
    Int ierr = 9;
    POSG91(IELT, ierr);
    ASSERT_EQ(ierr, 0) << c.name;
    EXPECT_TRUE(interimCalled("WARB80")) << c.name;
    const std::vector<Registered> r = registered();
    ASSERT_EQ(r.size(), c.codes.size()) << c.name;
    for (std::size_t k = 0; k < r.size(); ++k) {
      const std::string at = std::string(c.name) + ", column set " + std::to_string(k + 1);
      EXPECT_EQ(r[k].ID2, c.codes[k]) << at;
      EXPECT_EQ(r[k].ID1, 7) << at << ": RID is FRSP value 6";
      EXPECT_EQ(r[k].MACD[3], v[k]) << at << ": MACD word 4 the response";
      EXPECT_EQ(r[k].NLR, 4) << at;
      if (k == 0) EXPECT_EQ(r[k].IPL, ipl) << at;
      else EXPECT_EQ(ICDR00(41, r[k].IPL + 2), 0) << at << ": a zero L*-matrix of its own";
    }
    // Prescribed motions (MACD word 3): displacements, none for velocities (a zero matrix of
    // NSF rows and the response's columns), accelerations.
    if (c.unit) {
      EXPECT_EQ(r[0].MACD[2], disp) << c.name;
      EXPECT_EQ(r[2].MACD[2], acc) << c.name;
    } else {
      // Hand products: [1 2; 3 4]·[0.5; -1] and [5 6; 7 8]·[0.5; -1].
      Int rows = 0, cols = 0;
      EXPECT_EQ(readSupermatrix(r[0].MACD[2], rows, cols), (std::vector<Real>{-1.5, -2.5}))
          << c.name;
      EXPECT_EQ(cols, 1);
      if (r.size() == 3) {
        EXPECT_EQ(readSupermatrix(r[2].MACD[2]), (std::vector<Real>{-3.5, -4.5})) << c.name;
      }
    }
    if (r.size() == 3) {
      Int rows = 0, cols = 0;
      EXPECT_EQ(readSupermatrix(r[1].MACD[2], rows, cols), std::vector<Real>(8, 0.0)) << c.name;
      EXPECT_EQ(rows, 2);
      EXPECT_EQ(cols, 4);
    }
  }
}

TEST_F(TopLevelSteps, EigenvectorsAreRetrackedWithZeroPrescribedMotions) {
  struct Case {
    const char* name;
    bool buckling;
    Int ID2;
    const char* print;
  };
  for (const Case& c : {Case{"free vibration", false, 1, "WEIG80"},
                        Case{"linear buckling", true, 7, "WBUC80"}}) {
    if (c.buckling) {
      resetAll();
      SetUp();
    }
    Structure s(*this);
    const Int modes = writeSupermatrix(5, {1, 4}, {1, 3}, {1, 2, 3, 4, 5, 6});
    setSlot(136, modes);
    Structure::lstar(1, writeSupermatrix(5, {1, 2}, {1, 2}, {1.0}));
    Structure::eigenvalues(12);
    if (c.buckling) put(59, 39, {1});
    Int ierr = 9;
    POSG91(IELT, ierr);
    ASSERT_EQ(ierr, 0) << c.name;
    EXPECT_TRUE(interimCalled(c.print)) << c.name;
    EXPECT_FALSE(interimCalled("MOLF80")) << c.name << ": no modal load factors asked for";
    const std::vector<Registered> r = registered();
    ASSERT_EQ(r.size(), 1u) << c.name;
    EXPECT_EQ(r[0].ID2, c.ID2) << c.name;
    EXPECT_EQ(r[0].ID1, 12) << c.name << ": RID is value 6 of EIGL";
    EXPECT_EQ(r[0].MACD[3], modes) << c.name;
    Int rows = 0, cols = 0;
    EXPECT_EQ(readSupermatrix(r[0].MACD[2], rows, cols), std::vector<Real>(4, 0.0)) << c.name;
    EXPECT_EQ(rows, 2) << c.name << ": NSF rows";
    EXPECT_EQ(cols, 2) << c.name << ": the modes' columns";
  }
}

TEST_F(TopLevelSteps, ModesOfAStructureWithGeneralisedFreedomsAreSplitIntoTheirRowParts) {
  // One generalised freedom (Kgg 1 x 1, word 155) before three internal ones (Kii 3 x 3, word
  // 107): the modes' first row becomes the first part (MACD word 12), rows 2 to 4 the modes
  // that are retracked (MACD word 4), both windows onto the same values.
  Structure s(*this);
  set(13, IPMPAR + 21, 1);
  const std::vector<Real> modes = {1, 2, 3, 4, 5, 6, 7, 8};  // 4 x 2, column by column
  setSlot(136, writeSupermatrix(5, {1, 2, 5}, {1, 3}, modes));
  setSlot(155, writeSupermatrix(4, {1, 2}, {}, {9.0}));
  Structure::lstar(1, writeSupermatrix(5, {1, 2}, {1, 2}, {1.0}));
  Structure::eigenvalues(3);
  Int ierr = 9;
  POSG91(IELT, ierr);
  EXPECT_EQ(ierr, -6) << "no first-part matrix: words 107, 117 and 170 are all 0";
  safe.IERR() = 0;
  setSlot(107, writeSupermatrix(4, {1, 4}, {}, spdMatrix(3, 1)));
  POSG91(IELT, ierr);
  ASSERT_EQ(ierr, 0);
  const std::vector<Registered> r = registered();
  ASSERT_EQ(r.size(), 1u);
  Int rows = 0, cols = 0;
  EXPECT_EQ(readSupermatrix(r[0].MACD[11], rows, cols), (std::vector<Real>{1, 5}));
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(readSupermatrix(r[0].MACD[3], rows, cols), (std::vector<Real>{2, 3, 4, 6, 7, 8}));
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(cols, 2);
  EXPECT_EQ(r[0].NLR, 2);
}

TEST_F(TopLevelSteps, FailuresToMakeZeroMotionsOrAZeroLStarAreErrors) {
  // Each case spoils one step of the eigenvector case above.
  struct Case {
    const char* name;
    int spoil;  // 1 MCDE03 (MAXSUB 0), 2 MPAR03 (word 106 a zero MDI), 3 ALSM03 (no such file)
  };
  for (const Case& c : {Case{"MCDE03", 1}, Case{"MPAR03", 2}, Case{"ALSM03", 3}}) {
    if (c.spoil != 1) {
      resetAll();
      SetUp();
    }
    Structure s(*this);
    const Int modes = writeSupermatrix(5, {1, 4}, {1, 3}, std::vector<Real>(6, 1.0));
    setSlot(136, modes);
    Structure::lstar(1, writeSupermatrix(5, {1, 2}, {1, 2}, {1.0}));
    Structure::eigenvalues(12);
    const Int maxsub = safe.MAXSUB();
    if (c.spoil == 1) safe.MAXSUB() = 0;
    if (c.spoil == 2) setSlot(106, MCDE03(0, 0, 0, 0, 0, 41, 42));
    if (c.spoil == 3) put(ICDR00(41, modes + 3), ICDR00(41, modes + 4), {99});
    Int ierr = 9;
    POSG91(IELT, ierr);
    safe.MAXSUB() = maxsub;
    safe.IERR() = 0;
    EXPECT_EQ(ierr, -2) << c.name;
    EXPECT_EQ(safe.NMARS(), 0) << c.name << ": nothing registered";
    const auto iw = maintenanceLines();
    EXPECT_TRUE(contains(iw, std::string(" *** ERROR RETURN FROM ") + c.name + " ***"))
        << c.name << " fails, nothing before it";
    EXPECT_TRUE(contains(iw, " *** ERROR RETURN FROM POSG91")) << c.name;
    EXPECT_TRUE(contains(iw, "     ERROR FLAG=    -2")) << c.name;
  }
}

TEST_F(TopLevelSteps, ModalLoadFactorsAreAskedForByCmasAndTheirFailureIsAnError) {
  // CMAS value 4 (MOLO) 1: MOLF80 follows the eigenvalue print; a failing MOLF80 gives -2 before
  // anything is registered.
  for (const Int flag : {0, -1}) {
    if (flag != 0) {
      resetAll();
      SetUp();
    }
    Structure s(*this);
    setSlot(136, writeSupermatrix(5, {1, 4}, {1, 3}, {1, 2, 3, 4, 5, 6}));
    Structure::lstar(1, writeSupermatrix(5, {1, 2}, {1, 2}, {1.0}));
    Structure::eigenvalues(12);
    Structure::command("CMAS", {0, 1, 0, 1});
    modalLoadFactorStep = [](Int, Int, Int& e) { e = interimCheck("MOLF80"); };
    if (flag != 0) interimRegistry.flags["MOLF80"] = flag;
    Int ierr = 9;
    POSG91(IELT, ierr);
    EXPECT_EQ(interimRegistry.calls, (std::vector<std::string>{"WEIG80", "MOLF80"}));
    EXPECT_EQ(ierr, flag == 0 ? 0 : -2) << "MOLF80 flag " << flag;
    EXPECT_EQ(safe.NMARS(), flag == 0 ? 1 : 0) << "MOLF80 flag " << flag;
  }
  modalLoadFactorStep = nullptr;
}

TEST_F(TopLevelSteps, ReplacedSolutionIsRefusedOnlyWithSplitWorkingFiles) {
  const char* head[3] = {" *** ERROR *** Results from solution were found on the save file",
                         "     and a new solution was performed in a restart run.",
                         "     This is not allowed in runs with split working files."};
  for (const bool split : {false, true}) {
    if (split) {
      resetAll();
      SetUp();
    }
    Structure s(*this);
    setSlot(142, writeSupermatrix(5, {1, 4}, {1, 5}, response(1)));
    Structure::lstar(4, writeSupermatrix(5, {1, 3}, {1, 2}, kLstar));
    Structure::timeDomain({3, 0, 0, 0, 0, 7, 0, 0, 1});
    // An earlier solution with the same identification (RID 7, code 4) and another L*.
    put(38, 1, {IELT, 0, 0, 0, 7, 4, 0, 0});
    safe.NMARS() = 1;
    if (split) SPLT00("PUT", "SPLIT", 1);
    Int ierr = 9;
    POSG91(IELT, ierr);
    const auto print = printLines(), iw = lines("FOR007");
    if (!split) {
      EXPECT_EQ(ierr, 0);
      EXPECT_EQ(safe.NMARS(), 1) << "the earlier entry is replaced";
      EXPECT_FALSE(contains(print, "Results from solution were found")) << "SMSG70 prints nothing";
      continue;
    }
    EXPECT_EQ(ierr, -8);
    for (const char* line : head) {
      EXPECT_TRUE(contains(print, line)) << line;
      EXPECT_TRUE(contains(iw, std::string(line) + std::string(132 - std::string(line).size(), ' ')))
          << "full width on unit IW: " << line;
    }
    for (const char* line :
         {"     specified as an updated superelement using RTOP = 1 in CMAS command,",
          "     See further Pelmox User Manual Section 3.8.1 and 3.8.7 for restart of dynamic "
          "analysis.",
          "     The run is terminated."})
      EXPECT_TRUE(contains(print, line)) << line;
    EXPECT_TRUE(contains(iw, " *** ERROR RETURN FROM SMSG70"));
    EXPECT_TRUE(contains(iw, "     ERROR FLAG =   -3"));
    EXPECT_TRUE(contains(iw, "     ERROR FLAG=    -8"));
  }
}

TEST_F(TopLevelSteps, NothingIsRegisteredForAStaticAnalysisOrAStructureBelowTheTop) {
  Structure s(*this);
  setSlot(104, writeSupermatrix(5, {1, 3}, {1, 3}, kDisp));
  Int ierr = 9;
  POSG91(IELT, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(safe.NMARS(), 0);
  EXPECT_TRUE(interimRegistry.calls.empty());
  EXPECT_TRUE(contains(maintenanceLines(),
                       "      PRESCRIBED DISPLACEMENTS ARE FETCHED FROM POS. 104 IN MPLCD"));
  // A structure below the top (MPCD word 3 positive) is left alone, its time-domain response
  // too; so is an FRSP card asking for no mode shapes, which otherwise clears MPLCD word 169.
  setSlot(169, 5);
  set(13, IPMPAR + 2, 1);
  Structure::timeDomain({3, 0, 0, 0, 0, 7, 0, 0, 0});
  POSG91(IELT, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(safe.NMARS(), 0);
  EXPECT_EQ(slot(169), 5);
  set(13, IPMPAR + 2, 0);
  Structure::lstar(4, 0);
  POSG91(IELT, ierr);
  EXPECT_EQ(ierr, -7) << "a time-domain response without its L*-matrix";
  EXPECT_EQ(slot(169), 0) << "RESEV 0: mode shapes are not retracked";
}

TEST_F(TopLevelSteps, EigenvaluePrintOptionIsValueNineOfTheFirstEigenvalueCommand) {
  ASSERT_EQ(readCommands("Z\n"), 0);
  makeSuperelement({6}, 1);
  const Int base = IACD03(73, 210);
  put(73, base, std::vector<Int>(210, 0));
  setSlot(73, base);
  const std::vector<Real> nine2 = {0, 0, 0, 0, 0, 0, 0, 0, 2}, nine3 = {0, 0, 0, 0, 0, 0, 0, 0, 3};
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, std::vector<Real>>> commands;
    Int ielt, expected;
  };
  const Case cases[] = {
      {"none given", {}, 0, 0},
      {"EIGS only", {{"EIGS", nine2}}, 0, 2},
      {"EIGL before EIGS", {{"EIGS", nine2}, {"EIGL", nine3}}, 0, 3},
      {"EIGC only", {{"EIGC", nine3}}, 0, 3},
      {"EIGL of eight values", {{"EIGL", {0, 0, 0, 0, 0, 0, 0, 4}}}, 0, 0},
      {"superelement's own EIGH", {{"EIGH", nine2}}, IELT, 2},
  };
  for (const Case& c : cases) {
    put(56, 1, std::vector<Int>(210, 0));
    put(73, base, std::vector<Int>(210, 0));
    for (const auto& [name, values] : c.commands)
      Structure::command(name, values, c.ielt > 0 ? base : 0);
    Int iprint = 9, ierr = 9;
    OPSE80(c.ielt, iprint, ierr);
    EXPECT_EQ(ierr, 0) << c.name;
    EXPECT_EQ(iprint, c.expected) << c.name;
  }
}

}  // namespace
}  // namespace pelmox::testing
