// Tests of the results driver's record writers: PREC74 (single precision, values below the
// single-precision range as 0.0, long records in 100-word pieces read back whole) and BLOC74
// (the basic load combination of every result case from a unit or rectangular L*).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "control/element_control_data.hpp"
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
    if (c.ipmpai != -1) EXPECT_EQ(ipmpai, c.ipmpai) << c.what;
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

}  // namespace
}  // namespace pelmox
