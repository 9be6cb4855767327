// Tests of the results driver: its record writers PREC74 (single precision, values below the
// single-precision range as 0.0, long records in 100-word pieces read back whole) and BLOC74
// (the basic load combination of every result case from a unit or rectangular L*); the results
// file opened, stored and finished in each form (RINI74, RFIL74, RFIN74); the driver RESP91's
// steps per case followed through its step script; the path records (REID75, STRN74).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <tuple>
#include <string>
#include <vector>

#include "control/element_control_data.hpp"
#include "control/file_names.hpp"
#include "elements/element_warnings.hpp"
#include "platform/units.hpp"
#include "results/superelement_references.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "retracking/results_driver.hpp"
#include "retracking/results_file.hpp"
#include "retracking/retracking_path_records.hpp"
#include "retracking/result_record_output.hpp"
#include "retracking/retracking_messages.hpp"
#include "retracking/retracking_selection.hpp"
#include "retracking/results_driver_fixture.hpp"
#include "superelement/superelement_test_support.hpp"

namespace pelmox {
namespace {

using testing::ResultsDriver;

TEST_F(ResultsDriver, LongRecordsInPiecesAndTinyValuesAsZero) {
  Int st = 0;
  const Int size[2] = {1, 5};
  PTAB73("RVSTRESS", size, 2, st);
  ASSERT_EQ(st, 0);
  std::vector<Real> data(250);
  for (std::size_t k = 0; k < data.size(); ++k) data[k] = 1.0 / 3.0 + static_cast<Real>(k);
  data[0] = 250, data[1] = 1, data[2] = 5;
  data[10] = 2.350988981904268e-38;                          // the threshold itself: 0.0
  data[150] = -1.0e-39;                                      // below it: 0.0
  data[220] = std::nextafter(2.350988981904268e-38, 1.0);    // just above: kept
  const Int ref[2] = {1, 5};
  Int ierr = -9;
  PREC74("RVSTRESS", ref, 2, data.data(), 250, ierr);
  ASSERT_EQ(ierr, 0);
  std::vector<Real4> rec(260, -1.0f);
  Int nwg = 0;
  const Int refs[2] = {1, 5};
  GRES73("RVSTRESS", nwg, refs, 2, rec.data(), 260, st);
  ASSERT_EQ(st, 0);
  ASSERT_EQ(nwg, 250);
  for (std::size_t k = 0; k < 250; ++k) {
    const Real4 want = (k == 10 || k == 150) ? 0.0f : static_cast<Real4>(data[k]);
    EXPECT_EQ(rec[k], want) << "word " << k + 1;
  }
  EXPECT_NE(rec[220], 0.0f);
}

TEST_F(ResultsDriver, BasicLoadCombinationsOfUnitAndRectangularLstar) {
  // Unit L*: result case i combines basic load case i with factor 1.0.
  {
    const Int ipmres = setUpCases(3, {3, 1, 2, 3, 1});
    Int ip = IACD03(41, 3);
    const Int unit[3] = {0, 0, 1}, lstar = ip;
    NCDW01(41, ip, 3, unit);
    const Int macd[16] = {1, lstar};
    Int ierr = -9;
    BLOC74(macd, 3, ipmres, ierr);
    ASSERT_EQ(ierr, 0);
    for (Int i = 1; i <= 3; ++i)
      EXPECT_EQ(record("RBLODCMB", {i}), (std::vector<Real4>{7, static_cast<Real4>(i), 0, 1, static_cast<Real4>(i), 1, 0}))
          << "case " << i;
  }
  // Rectangular L* (3 basic cases, 3 load columns): column 1 is case 1 whose next column is its
  // imaginary part (word 3 = 1), column 3 (case 2) has no entry and writes no record.
  TearDown();
  SetUp();
  {
    const Int ipmres = setUpCases(3, {2, 1, -1, 2, 1});
    const Int lstar = testing::writeSupermatrix(5, {1, 4}, {1, 4}, {0.5, 0, -2, 9, 9, 9, 0, 0, 0}, 2);
    const Int macd[16] = {1, lstar};
    Int ierr = -9;
    BLOC74(macd, 3, ipmres, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(record("RBLODCMB", {1}), (std::vector<Real4>{10, 1, 1, 2, 1, 0.5f, 0, 3, -2, 0}));
    EXPECT_TRUE(record("RBLODCMB", {2}).empty());
  }
  // No L*: the counts and the note, nothing written.
  Int ierr = -9;
  const Int none[16] = {1, 0};
  BLOC74(none, 3, IACD03(80, 0) - 5, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_TRUE(maintenanceHas("THE POINTER TO LSTAR IS ZERO."));
}

TEST_F(ResultsDriver, MessageBlocksOfTheDriver) {
  struct Case {
    Int code;
    std::vector<std::string> lines;
    bool terminated;
  } cases[] = {
      {-15, {" *** ERROR ***", "     An error ocurred when storing in Results File."}, true},
      {4,
       {" *** WARNING ***", "     An error ocurred in computation of reactive forces.",
        "     The error is not necessarily serious for results stored in Results File.",
        "     Attempt to continue is made."},
       false},
      {1, {}, false},
      {3, {}, false},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    RMSG78(c.code);
    std::vector<std::string> printed;
    for (const std::string& l : printLines())
      if (l.find_first_not_of(" \f") != std::string::npos) printed.push_back(l.substr(1));
    std::vector<std::string> want = c.lines;
    if (c.terminated)
      want.insert(want.end(), {"     The run is terminated.",
                               "     Restart of retracking with ISEL given in RTYP command (cfr Users Manual)",
                               "     may be tried, if saving has been specified."});
    std::vector<std::string> trimmed;
    for (std::string l : printed) trimmed.push_back(l.erase(l.find_last_not_of(' ') + 1));
    EXPECT_EQ(trimmed, want) << "code " << c.code;
    EXPECT_EQ(maintenanceHas(" *** ERROR in retracking, see error messages in print file."), c.code < 0)
        << "code " << c.code;
  }
}

// A block after which the run goes on is remembered for the run's end, an error as such; the
// codes that end the run or print no block leave nothing to report.
TEST_F(ResultsDriver, MessageBlocksAfterWhichTheRunGoesOnAreRememberedForItsEnd) {
  const struct {
    Int code;
    std::vector<std::string> wentOnWithout;
    bool error;
  } cases[] = {
      {4, {"REACTION FORCES"}, false},
      {2, {"GLOBAL SUM OF REACTION FORCES"}, false},
      {-3, {"STRESSES OR FORCES OF A SUPERELEMENT"}, true},
      {-1, {"COMPLETE RETRACKING RESULTS"}, true},
      {1, {}, false},
      {-15, {}, false},
  };
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    RMSG78(c.code);
    RMSG78(c.code);
    EXPECT_EQ(runLog.wentOnWithout, c.wentOnWithout) << "code " << c.code << ", once";
    EXPECT_EQ(runLog.errorWentOn, c.error) << "code " << c.code;
  }
}

TEST_F(ResultsDriver, RetrackingBranchesOfARetrCommand) {
  // A top (element 1) with two first-level subelements: branch rows 2 and 3, paths (1) and (2).
  struct Case {
    const char* what;
    std::vector<Real> record;
    Int nrow, ierr, nar;
    std::vector<std::vector<Int>> paths;
    Int ipmpai;  // expected when no branch is appended; -1: the start of the new branches
  } cases[] = {
      {"RETR 3 without identifications: every branch", {4, 3, 0, 0, 0}, 3, 0, 2, {{1}, {2}}, -1},
      {"RETR 2 down to subelement 2", {5, 2, 0, 0, 0, 2}, 3, 0, 1, {{2}}, -1},
      {"RETR 3 to a subelement that does not exist", {5, 3, 0, 0, 0, 5}, 3, -5, 0, {}, 7},
      {"RETR 1: nothing below", {4, 1, 0, 0, 0}, 3, 0, 0, {}, -7},
      {"RETR 3 of a one-level model: the superelement itself", {4, 3, 0, 0, 0}, 1, 0, 0, {}, 0},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    testing::createElementType(1, 7, 2, 2);
    for (Int e = 2; e <= 3; ++e) testing::createElementType(e, 10 + e, 1, 1);
    const std::vector<std::vector<Int>> columns = {{1, 2, 3}, {2, 0, 0}, {2, 0, 0}, {0, 1, 1}};
    for (Int a = 32; a <= 35; ++a) {
      Int ip = IACD03(a, 3);
      NCDW01(a, ip, 3, columns[static_cast<std::size_t>(a - 32)].data());
    }
    testing::setSlot(1, 33, 1);
    testing::setSlot(1, 34, c.nrow);
    const Int address = store(c.record);
    Int ipmpai = 7, nar = -1, ierr = -9;
    PRET78(1, 2, address, static_cast<Int>(c.record.size()), ipmpai, nar, ierr);
    EXPECT_EQ(ierr, c.ierr) << c.what;
    EXPECT_EQ(nar, c.nar) << c.what;
    if (c.ipmpai != -1) { EXPECT_EQ(ipmpai, c.ipmpai) << c.what; }
    for (Int b = 0; b < nar; ++b) {
      const Int first = ICDR00(36, ipmpai + b), end = ICDR00(36, ipmpai + b + 1);
      EXPECT_EQ(words(37, first, end - first), c.paths[static_cast<std::size_t>(b)]) << c.what << ", branch " << b;
    }
    if (c.ierr == -5) {
      bool said = false;
      for (const std::string& l : printLines()) said = said || l.find("     The specified branch does not exist.") != std::string::npos;
      EXPECT_TRUE(said) << c.what;
    }
  }
}

TEST_F(ResultsDriver, KeldatResultsFileKeepsTheOldOneAsBak) {
  topElement();
  fnames.resultsKind = FNAMES::padTo("KELDAT", 72);
  {
    std::ofstream old(dir / "R12.ZUN");
    old << "an earlier results file";
  }
  Int ierr = -9;
  RINI74(1, 0, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(fileText("R12.ZUN.bak"), "an earlier results file");
  EXPECT_NE(fileText("R12.ZUN").substr(0, 64), "an earlier results file");
  EXPECT_TRUE(printed("     Results file name: R12.ZUN"));
  EXPECT_TRUE(maintenanceHas("     Results file name: R12.ZUN"));
  EXPECT_EQ(ICDR00(58, 24), 6) << "the results file is matrix-data file 6";
  resultRecord();
  RFIL74(1, 1, 0, 0, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_TRUE(printed("SUPERELEMENT TYPE:    12 ACTUAL ELEMENT:     1"));
  EXPECT_TRUE(printed("HAS BEEN STORED ON RESULT FILE"));
  RFIN74(-1, ierr);
  EXPECT_EQ(ierr, 0);
  // Reopened with IOPT 1: the stored superelement reference is found on it.
  RINI74(1, 1, ierr);
  ASSERT_EQ(ierr, 0);
  Int ref = 0, st = 0;
  CSEL73(ref, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(ref, 1);
}

TEST_F(ResultsDriver, SequentialResultsFileIsACopyOfTheWorkingFile) {
  struct Case {
    const char* form;
    const char* file;
  } cases[] = {{"UNFORMATTED", "R12.ZUU"}, {"FORMATTED", "R12.ZUF"}};
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    topElement();
    fnames.resultsKind = FNAMES::padTo(c.form, 72);
    Int ierr = -9;
    RINI74(1, 0, ierr);
    ASSERT_EQ(ierr, 0) << c.form;
    EXPECT_TRUE(printed(std::string("     Results file name: ") + c.file)) << c.form;
    EXPECT_TRUE(inquireUnit(3).open) << c.form;
    resultRecord();
    RFIL74(1, 1, 0, 0, ierr);
    EXPECT_EQ(ierr, 0) << c.form;
    EXPECT_TRUE(printed("HAS BEEN STORED ON RESULT FILE")) << c.form;
    EXPECT_FALSE(inquireUnit(3).open) << c.form << ": RFIL74 finishes the sequential file";
    EXPECT_FALSE(hasTable("RBLODCMB")) << c.form << ": the working file is emptied";
    const std::string text = fileText(c.file);
    for (const char* name : {"HIERARCH", "DATE", "RBLODCMB"})
      EXPECT_NE(text.find(name), std::string::npos) << c.form << " " << name;
    EXPECT_EQ(text.find("IRECSIZE") == 0 || text.find("IRECSIZE") == 4, c.form == std::string("UNFORMATTED"))
        << c.form;
    EXPECT_GT(text.rfind("IEND"), text.rfind("RBLODCMB")) << c.form << ": IEND ends the file";
    // A second finish finds nothing open and does nothing.
    RFIN74(0, ierr);
    EXPECT_EQ(ierr, 0) << c.form;
  }
}

TEST_F(ResultsDriver, ResultsThatCannotBeStoredAreAFailure) {
  // A higher-level tree whose new sequential file cannot be opened: -2, the message on both
  // files, no confirmation, and the working file emptied.
  topElement();
  Int ierr = -9;
  RINI74(1, 0, ierr);
  ASSERT_EQ(ierr, 0);
  resultRecord();
  testing::setMpcdWord(1, mpcdWord::NLEVEL, 2);
  fnames.resultsPrefix = FNAMES::padTo("no-such-folder/", 72);
  RFIL74(1, 1, 0, 0, ierr);
  EXPECT_EQ(ierr, -2);
  const std::string line =
      " *** ERROR RETURN *** EXECUTION TERMINATED BECAUSE OF ERROR WHEN WRITING TO RESULTS FILE.";
  EXPECT_TRUE(printed(line));
  EXPECT_TRUE(maintenanceHas(line));
  EXPECT_TRUE(maintenanceHas("     STATUS VALUE ="));
  EXPECT_FALSE(printed("HAS BEEN STORED ON RESULT FILE"));
  EXPECT_FALSE(hasTable("RBLODCMB"));
  // Results discarded on purpose (IOPT -1): emptied too, and nothing confirmed.
  TearDown();
  SetUp();
  topElement();
  RINI74(1, 0, ierr);
  ASSERT_EQ(ierr, 0);
  resultRecord();
  RFIL74(1, 1, 0, -1, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_FALSE(hasTable("RBLODCMB"));
  EXPECT_FALSE(printed("HAS BEEN STORED ON RESULT FILE"));
}

TEST_F(ResultsDriver, ResultsFileOnAFullDiskIsNamedAndRemoved) {
  // The sequential file's writes fail as on a full disk: the store fails, the print and
  // maintenance files name the file and the system's reason, and no cut file is left.
  topElement();
  fnames.resultsKind = FNAMES::padTo("UNFORMATTED", 72);
  Int ierr = -9;
  RINI74(1, 0, ierr);
  ASSERT_EQ(ierr, 0);
  resultRecord();
  unitWriteRefusal = [](std::string_view path) { return path.ends_with(".ZUU"); };
  RFIL74(1, 1, 0, 0, ierr);
  unitWriteRefusal = nullptr;
  EXPECT_EQ(ierr, -2);
  const std::string line = " *** ERROR *** The results file R12.ZUU is incomplete:";
  EXPECT_TRUE(printed(line));
  EXPECT_TRUE(maintenanceHas(line));
  EXPECT_TRUE(printed("     it could not be written: No space left on device."));
  EXPECT_TRUE(printed("     The incomplete file has been removed."));
  EXPECT_FALSE(printed("HAS BEEN STORED ON RESULT FILE"));
  EXPECT_FALSE(std::filesystem::exists(dir / "R12.ZUU"));
  EXPECT_FALSE(inquireUnit(3).open);
}

TEST_F(ResultsDriver, StepsOfACaseByResultTypeAndOptions) {
  const std::vector<std::string> first = {"IIFS74", "STRN74", "PRER74", "RESC74"};
  const std::vector<std::string> stored = {"RFIL74", "RMAC78", "RSUM74"};
  struct Case {
    const char* what;
    Int id2, iprint, istore, iequi;
    std::vector<std::string> steps;  // between the first-case records and the store
  } cases[] = {
      {"static case", 5, 2, 0, 1,
       {"BLOC74", "PRID78", "MPAC78", "EQUI78", "PRIR78", "PRIG78", "GORF79", "RSUM74", "HWBO74", "RELD78",
        "PRIW78", "PRIS78", "PRIF78"}},
      {"no equilibrium check", 5, 2, 0, 0,
       {"BLOC74", "PRID78", "MPAC78", "PRIR78", "PRIG78", "GORF79", "RSUM74", "HWBO74", "RELD78", "PRIW78",
        "PRIS78", "PRIF78"}},
      {"print -1: no reactions and sums", 5, -1, 0, 1,
       {"BLOC74", "PRID78", "MPAC78", "EQUI78", "HWBO74", "RELD78", "PRIW78", "PRIS78", "PRIF78"}},
      {"time response accelerations (24): no BLOC74, no element results", 24, 2, 0, 1,
       {"PRID78", "MPAC78", "GORF79", "RSUM74", "HWBO74", "RELD78"}},
      {"buckling modes (7): no element results", 7, 2, 0, 1,
       {"BLOC74", "PRID78", "MPAC78", "GORF79", "RSUM74", "HWBO74", "RELD78"}},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    scriptSteps();
    const Int ipmacd = retrackSet(1, c.id2);
    EXPECT_EQ(run(c.iprint, c.istore, c.iequi), 0) << c.what;
    std::vector<std::string> want = first;
    want.insert(want.end(), c.steps.begin(), c.steps.end());
    want.insert(want.end(), stored.begin(), stored.end());
    EXPECT_EQ(calls, want) << c.what;
    EXPECT_EQ(words(40, ipmacd, 16), (std::vector<Int>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}))
        << c.what << ": the request marks are cleared";
  }
}

TEST_F(ResultsDriver, ASecondCallStoresNothing) {
  scriptSteps();
  retrackSet(1, 5);
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "RFIL74"), 1);
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"RSUM74"})) << "only the sums step of the structure scan";
  // Without retrack sets of its own the call does nothing but time itself.
  TearDown();
  SetUp();
  scriptSteps();
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(maintenanceHas(" TIME CONSUMED IN RESP91"));
}

TEST_F(ResultsDriver, MostSevereStatusDecidesTheOutcome) {
  // Two cases; a failed PAC list (-3, serious) and failed reactions (4, a warning) give -3 in
  // either order; a warning alone leaves 0; a store that fails ends the call with -3.
  struct Case {
    const char* what;
    std::vector<std::tuple<std::string, Int, Int>> fails;
    Int ierr;
    std::vector<std::string> blocks;
  } cases[] = {
      {"PAC list of case 1, reactions of case 2", {{"MPAC78", 1, -1}, {"PRIR78", 1, -1}}, -3,
       {"     Stresses or forces can not be calculated for this superelement.",
        "     An error ocurred in computation of reactive forces."}},
      {"reactions of case 1, PAC list of case 2", {{"PRIR78", 1, -1}, {"MPAC78", 2, -1}}, -3,
       {"     Stresses or forces can not be calculated for this superelement.",
        "     An error ocurred in computation of reactive forces."}},
      {"reactions only", {{"PRIR78", 1, -1}}, 0, {"     An error ocurred in computation of reactive forces."}},
      {"the store", {{"RFIL74", 1, -2}}, -3, {"     An error ocurred when storing in Results File."}},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    scriptSteps();
    retrackSet(1, 5);
    retrackSet(2, 5);
    fails = c.fails;
    EXPECT_EQ(run(), c.ierr) << c.what << ::testing::PrintToString(calls);
    for (const std::string& b : c.blocks) EXPECT_TRUE(printed(b)) << c.what << ": " << b;
    EXPECT_EQ(maintenanceHas(" *** ERROR RETURN FROM RESP91"), c.ierr != 0) << c.what;
  }
}

TEST_F(ResultsDriver, PathOfTheRetrackedSuperelementAndItsTransformation) {
  // Top 1 with subelements 2 and 3; the path (2) leads to element 3, whose transformation is a
  // rotation of 90 degrees about Z and the offset (1, 2, 3).
  testing::createElementType(1, 7, 2, 2);
  testing::createElementType(2, 11, 1);
  testing::createElementType(3, 13, 1);
  testing::setControlArray(1, 14, {2, 3});
  // Two transformation records (count 16 and 16 words): the identity, then Rz(90) and t.
  std::vector<Real> seq;
  for (const auto& T : {std::vector<Real>{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0},
                        std::vector<Real>{0, 1, 0, -1, 0, 0, 0, 0, 1, 1, 2, 3}}) {
    seq.insert(seq.end(), {16, 0, 0, 0, 0});
    seq.insert(seq.end(), T.begin(), T.end());
  }
  const Int address = store(seq);
  std::vector<Int> a57(150, 0);
  a57[144] = 2, a57[145] = address, a57[146] = static_cast<Int>(seq.size());
  testing::setControlArray(1, 57, a57);
  const Int paths[3] = {1, 2, 0};
  Int ip = IACD03(37, 1);
  const Int first = ip;
  NCDW01(37, ip, 1, &paths[1]);
  const Int ends[2] = {first, first + 1};
  const Int ipmpai = IACD03(36, 2);
  ip = ipmpai;
  NCDW01(36, ip, 2, ends);
  testing::setSlot(1, 33, 1);
  testing::setSlot(1, 34, 3);
  const std::vector<std::vector<Int>> columns = {{1, 2, 3}, {2, 0, 0}, {2, 0, 0}, {0, 1, 1}};
  for (Int a = 32; a <= 35; ++a) {
    Int p = 1;
    NCDW01(a, p, 3, columns[static_cast<std::size_t>(a - 32)].data());
  }
  Int ielt = 0, index = 0, nwr = 0, ierr = -9;
  std::vector<Int> ids(10, 0);
  REID75(1, ipmpai, 10, ielt, index, nwr, ids.data(), 0, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(ielt, 3);
  EXPECT_EQ(nwr, 1);
  EXPECT_EQ(ids[0], 2);
  EXPECT_EQ(index, 3) << "the tree position of the second subelement";
  // A path longer than the room given is refused.
  REID75(1, ipmpai, 0, ielt, index, nwr, ids.data(), 0, ierr);
  EXPECT_EQ(ierr, -4);
  Int st = 0;
  const Int size[1] = {1};
  PTAB73("RSUPTRAN", size, 1, st);
  STRN74(1, ipmpai, ierr);
  ASSERT_EQ(ierr, 0);
  // The homogeneous matrix of the record, column by column (by hand: Rz(90) and the offset).
  EXPECT_EQ(record("RSUPTRAN", {1}),
            (std::vector<Real4>{18, 1, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}));
}

}  // namespace
}  // namespace pelmox
