// Tests of the walk of the retracking step over the RETR command's records: no command, a
// first record too short to retrack, a damaged record length, the results file opened and
// closed around the records, and a results file that cannot be opened. The results file and
// driver steps are scripted here, to succeed where a test needs them to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/top_level_fixture.hpp"
#include "retracking/retracking_of_superelements.hpp"

namespace pelmox {
namespace {

class RetrackingOfSuperelements : public testing::TopLevelFixture {
 protected:
  void SetUp() override {
    TopLevelFixture::SetUp();
    safe.NMPMAR() = 8;
    safe.NMARS() = 0;
    put(11, 1, {1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 1, 200});
    put(12, 1, std::vector<Int>(200, 0));
    put(56, 1, std::vector<Int>(210, 0));
    std::vector<Int> files(40, 0);
    files[18] = 1;
    put(58, 1, files);
    put(59, 1, std::vector<Int>(39, 0));
    // The selection of a record's superelements is followed as a scripted step of the walk.
    retr95Selection = [](Int, Int, Int, Int, Int&, Int&, Int& IERR) { IERR = interimCall("PRET78", -1); };
    // The results file and the results driver are scripted steps too: the file cannot be
    // opened and the driver fails unless a test says otherwise.
    retr95ResultsSteps.open = [](Int, Int, Int& IERR) { IERR = interimCall("RINI74", -1); };
    retr95ResultsSteps.generate = [](Int, Int, Int, Int, Int, Int, Int& IERR) { IERR = interimCall("RESP91", -1); };
    retr95ResultsSteps.finish = [](Int, Int& IERR) { IERR = interimCall("RFIN74", 0); };
  }
  void TearDown() override {
    retr95Selection = nullptr;
    retr95ResultsSteps = Retr95ResultsSteps{};
    TopLevelFixture::TearDown();
  }
  // Stores the RETR records (each its length word and words) on file 1; STORED overrides the
  // number of stored words.
  void retr(const std::vector<std::vector<Real>>& records, Int stored = -1) {
    std::vector<Real> area;
    for (const auto& r : records) {
      area.push_back(Real(r.size()));
      area.insert(area.end(), r.begin(), r.end());
    }
    storeCommand("RETR", area, stored);
  }
  Int run() {
    Int ielts = 1, ierr = -9;
    RETR95(ielts, ierr);
    return ierr;
  }
  static std::vector<std::string> calls() { return interimRegistry.calls; }
  void scriptResultsDriver() {
    for (const char* r : {"RINI74", "PRET78", "RESP91"}) interimRegistry.flags[r] = 0;
  }
};

TEST_F(RetrackingOfSuperelements, WithoutRetrCommandNothingHappens) {
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(calls().empty()) << "the results file is not opened";
}

TEST_F(RetrackingOfSuperelements, RecordsAreWalkedWithinTheStoredWords) {
  scriptResultsDriver();
  struct Case {
    const char* what;
    std::vector<std::vector<Real>> records;
    Int stored;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"first record of three words", {{0, 0, 2}}, -1, {"RINI74", "RFIN74"}},
      {"two records", {{0, 0, 0, 3}, {0, 0, 0, 4, 9}}, -1,
       {"RINI74", "PRET78", "RESP91", "PRET78", "RESP91", "RFIN74"}},
      {"a short record ends the walk", {{0, 0, 0, 3}, {0, 0}, {0, 0, 0, 3}}, -1,
       {"RINI74", "PRET78", "RESP91", "RFIN74"}},
      {"second record's length past the stored words", {{0, 0, 0, 3}, {0, 0, 0, 4, 9}}, 8,
       {"RINI74", "PRET78", "RESP91", "RFIN74"}},
  };
  for (const Case& c : cases) {
    interimRegistry.calls.clear();
    retr(c.records, c.stored);
    EXPECT_EQ(run(), 0) << c.what;
    EXPECT_EQ(calls(), c.calls) << c.what;
  }
  // A length word of 1e9 before four stored words.
  interimRegistry.calls.clear();
  storeCommand("RETR", {1e9, 0, 0, 0, 3});
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(calls(), (std::vector<std::string>{"RINI74", "RFIN74"}));
}

TEST_F(RetrackingOfSuperelements, FailingStepsOfTheResultsDriverEndTheStep) {
  retr({{0, 0, 0, 3}});
  EXPECT_EQ(run(), -3) << "the results file cannot be opened";
  EXPECT_EQ(calls(), (std::vector<std::string>{"RINI74"}));
  EXPECT_TRUE(anyEquals(iwLines(), " *** ERROR RETURN FROM RETR95"));
  interimRegistry.calls.clear();
  interimRegistry.flags["RINI74"] = 0;
  interimRegistry.flags["PRET78"] = 0;
  EXPECT_EQ(run(), -3) << "no results of the superelements";
  EXPECT_EQ(calls(), (std::vector<std::string>{"RINI74", "PRET78", "RESP91"}));
}

}  // namespace
}  // namespace pelmox
