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
#include "retracking/retracking_results_fixture.hpp"
#include "superelement/superelement_test_support.hpp"

namespace pelmox {
namespace {

class ResultsDriver : public testing::RetrackingResultsFixture {
 protected:
  void SetUp() override {
    RetrackingResultsFixture::SetUp();
    prec74Writer = nullptr;
    safe.IPSW07() = 0;
  }
  // Element 1 with NBLC basic load cases and the numbering list LIST in array 80.
  Int setUpCases(Int nblc, const std::vector<Int>& list) {
    testing::createElementType(1, 7, 1, 2);
    testing::setControlArray(1, 61, {nblc});
    Int ip = IACD03(80, static_cast<Int>(list.size()));
    const Int first = ip;
    NCDW01(80, ip, static_cast<Int>(list.size()), list.data());
    Int st = 0;
    const Int size[1] = {list[0]};
    PTAB73("RBLODCMB", size, 1, st);
    return first;
  }
};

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

}  // namespace
}  // namespace pelmox
