// Tests of the result sums: the RSUMLOAD records of real and complex cases, the mass sum of a
// split run's structure, and the global data page with its load, reaction and difference tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/element_control_data.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "retracking/result_sums.hpp"
#include "retracking/retracking_results_fixture.hpp"
#include "superelement/superelement_test_support.hpp"

namespace pelmox {
namespace {

class ResultSums : public testing::RetrackingResultsFixture {
 protected:
  void SetUp() override {
    RetrackingResultsFixture::SetUp();
    safe.IPSW07() = 0;
    testing::createElementType(1, 7, 1, 2);
  }
  // Load sums of N cases (six values each, value (i, k) = 10 i + k) in slot 67's block, and the
  // mass sum MASS (36 values) with its centre CENTRE when given.
  void loadSums(Int n, const std::vector<Real>& mass = {}, const std::vector<Real>& centre = {}) {
    std::vector<Real> v;
    for (Int i = 1; i <= n; ++i)
      for (Int k = 1; k <= 6; ++k) v.push_back(10.0 * i + k);
    std::vector<Int> block(40, 0);
    block[6] = 2;
    block[7] = store(v);
    block[8] = 6 * n;
    if (!mass.empty()) {
      block[33] = 2, block[34] = store(mass), block[35] = 36;
      block[36] = 2, block[37] = store(centre), block[38] = 3;
    }
    testing::setControlArray(1, 67, block);
  }
  std::vector<std::string> linesWith(const std::string& text) {
    std::vector<std::string> out;
    for (const std::string& l : printLines())
      if (l.find(text) != std::string::npos) out.push_back(l);
    return out;
  }
};

TEST_F(ResultSums, LoadSumRecordsOfRealAndComplexCases) {
  // Result case 1 real, case 2 complex (positions 2 and 3).
  Int st = 0;
  const Int two[1] = {2}, three[1] = {3};
  PTAB73("RDRESREF", two, 1, st);
  PTAB73("RSUMLOAD", three, 1, st);
  for (Real4 complex : {0.0f, 1.0f}) {
    std::vector<Real4> rec = {7, complex + 1, 1, complex + 1, 0, complex, 0};
    Int n = 7;
    PRES73("RDRESREF", n, rec.data(), n, st);
  }
  loadSums(3);
  const Int pac = testing::setControlArray(1, 66, {5});
  Int nlc = 0, ierr = -9;
  const Int macd[16] = {1};
  RSUM74(1, pac, nlc, macd, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(nlc, 3);
  EXPECT_EQ(record("RSUMLOAD", {1}), (std::vector<Real4>{9, 1, 0, 11, 12, 13, 14, 15, 16}));
  // The real part's record: real slots, zero imaginary slots; the imaginary part's: both.
  EXPECT_EQ(record("RSUMLOAD", {2}), (std::vector<Real4>{15, 2, 0, 21, 0, 22, 0, 23, 0, 24, 0, 25, 0, 26, 0}));
  EXPECT_EQ(record("RSUMLOAD", {3}),
            (std::vector<Real4>{15, 3, 0, 21, 31, 22, 32, 23, 33, 24, 34, 25, 35, 26, 36}));
  // Without retracked basic elements nothing is written.
  const Int none = testing::setControlArray(1, 66, {0});
  RSUM74(1, none, nlc, macd, ierr);
  EXPECT_EQ(ierr, 0);
}

// The structure's results file of a split run is written before any task has retracked basic
// elements, its PAC list empty: then only its mass sum is written (word 1 42, words 2-4 the
// centre, 5-40 the mass matrix as stored), the load and reaction sums coming once every task is
// reported. A plain run writes nothing without retracked basic elements.
TEST_F(ResultSums, EmptyPacListOfASplitRunWritesTheMassSumAlone) {
  std::vector<Real> mass(36);
  for (std::size_t k = 0; k < mass.size(); ++k) mass[k] = 0.5 * Real(k + 1);
  loadSums(2, mass, {4.0, 0.25, -1.0});
  const Int none = testing::setControlArray(1, 66, {0});
  const Int macd[16] = {1};
  std::vector<Real4> want = {42, 4.0f, 0.25f, -1.0f};
  for (Real m : mass) want.push_back(static_cast<Real4>(m));
  want.resize(42, 0.0f);
  for (const Int mode : {0, 1}) {
    SCOPED_TRACE(mode == 1 ? "split run" : "plain run");
    SPLT00("PUT", "", Int(mode));
    Int nlc = 0, ierr = -9;
    RSUM74(1, none, nlc, macd, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_FALSE(hasTable("RSUMLOAD"));
    EXPECT_EQ(hasTable("RSUMMASS"), mode == 1);
  }
  // The one record of a group without references, asked for as it was written.
  std::vector<Real4> rec(60, 0.0f);
  Int nwg = 0, st = 0;
  const Int one[1] = {1};
  GRES73("RSUMMASS", nwg, one, 0, rec.data(), 60, st);
  ASSERT_EQ(st, 0);
  rec.resize(static_cast<std::size_t>(nwg));
  EXPECT_EQ(rec, want);
  EXPECT_FALSE(hasTable("RSUMREAC"));
}

TEST_F(ResultSums, GlobalDataPageAndItsDifferences) {
  struct Case {
    const char* what;
    Int reactionColumns;
    bool differences;
  } cases[] = {{"3 load cases against 4 reaction columns", 4, false},
               {"3 and 3, case 2 out of balance", 3, true}};
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    loadSums(3);
    // Reactions cancel the loads except X of case 2.
    std::vector<Real> r;
    for (Int i = 1; i <= c.reactionColumns; ++i)
      for (Int k = 1; k <= 6; ++k) r.push_back(-(10.0 * i + k) + (i == 2 && k == 1 ? 1.0 : 0.0));
    const Int reac = testing::writeSupermatrix(5, {1, 7}, {1, c.reactionColumns + 1}, r, 2);
    Int ip = IACD03(40, 16);
    const Int ipmacd = ip, macd[16] = {1, 0, 0, 0, 0, 0, 0, reac};
    NCDW01(40, ip, 16, macd);
    ip = IACD03(41, 7);
    const Int list = ip, table[7] = {0, 0, 105, 2, store({0}), 49, 0};
    NCDW01(41, ip, 7, table);
    testing::setSlot(1, 162, list);
    Int ierr = -9;
    PRSU78(1, ipmacd, ierr);
    ASSERT_EQ(ierr, 0) << c.what;
    EXPECT_EQ(linesWith(" SUM OF GLOBAL LOADS AND MOMENTS").size(), 1u) << c.what;
    EXPECT_EQ(linesWith(" SUM OF REACTION FORCES AND MOMENTS").size(), 1u) << c.what;
    EXPECT_EQ(linesWith("    RETRACKING MODULE - GLOBAL DATA").empty(), false) << c.what;
    EXPECT_EQ(linesWith("     Cannot print differences.").size(), c.differences ? 0u : 1u) << c.what;
    const std::vector<std::string> diff = linesWith(" DIFFERENCES BETWEEN SUMMED LOADS AND REACTION FORCES");
    EXPECT_EQ(diff.size(), c.differences ? 1u : 0u) << c.what;
    if (c.differences) {
      // Only case 2 is printed, with its difference 1.0 in X.
      EXPECT_EQ(linesWith("       2            1.0000E+00    0.0000E+00").size(), 1u) << c.what;
    }
  }
  Int ierr = 0;
  PRSU78(1, 0, ierr);
  EXPECT_EQ(ierr, -3);
}

}  // namespace
}  // namespace pelmox
