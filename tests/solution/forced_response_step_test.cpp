// Forced-response step: the control words of the requested methods, the refusal of a method
// that is not available (its word stays requested, nothing is written back), and the timing
// line that appears whatever the print switches are.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/interim_registry.hpp"
#include "solution/dynamic_case_fixture.hpp"
#include "solution/forced_response_step.hpp"
#include "superelement/superelement_test_support.hpp"

namespace pelmox::testing {
namespace {

class ForcedResponseStep : public DynamicCaseFixture {
 protected:
  // The four control words in array 59 from word 41.
  void controlWords(const std::vector<Int>& w) {
    const Int used = IACD03(59, 0) - 1;
    if (used < 60) IACD03(59, 60 - used);
    put(59, 41, w);
  }
};

TEST_F(ForcedResponseStep, RunsTheMarkedMethodsAndReportsItsTime) {
  struct Case {
    const char* name;
    std::vector<Int> words;
    Int ierr;
    std::vector<Int> after;
    bool timing;
  };
  const std::vector<Case> cases = {
      {"nothing requested", {0, 0, 0, 0}, 0, {0, 0, 0, 0}, true},
      {"completed before", {1, 0, 0, 1}, 0, {1, 0, 0, 1}, true},
      {"modal transient refused", {0, 0, -1, 0}, -2, {0, 0, -1, 0}, false},
  };
  for (const Case& c : cases) {
    fresh();
    EXPECT_EQ(readCommands("Z\n"), 0);
    makeSuperelement({3}, 2, -1, {2, 0});
    controlWords(c.words);
    safe.IPSW09() = 0;
    Int ierr = 0;
    FORC91(IELT, 59, 41, 4, ierr);
    EXPECT_EQ(ierr, c.ierr) << c.name;
    EXPECT_EQ(words(59, 41, 4), c.after) << c.name;
    EXPECT_EQ(messageHas(" FORCED RESPONSE CALCULATED"), c.timing) << c.name;
    EXPECT_EQ(messageHas(" *** ERROR RETURN FROM FORC91"), c.ierr < 0) << c.name;
  }
}

// A direct harmonic run marked requested: FORC91 builds the table from FRSP and FRQL, runs
// FRSP91, writes its word 1, leaves the responses in MPLCD word 141 and reports its time with
// every print switch 0.
TEST_F(ForcedResponseStep, MarkedDirectHarmonicRunIsWrittenCompleted) {
  EXPECT_EQ(readCommands("FRSP    2\nFRQL             1.0        0.        0.        1.        0.  "
                         "      1.\nZ\n"),
            0);
  clearRetrackingTypes();
  makeSuperelement({3}, 2, -1, {0, 0});
  set(13, IPMPAR + 13, 3);
  safe.lastElementNumber() = 1;
  const std::vector<Real> diag = {4, 0, 0, 0, 9, 0, 0, 0, 16}, unit = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  setSlot(146, writeSupermatrix(4, {1, 3, 4}, {}, diag));
  setSlot(150, writeSupermatrix(4, {1, 3, 4}, {}, unit));
  setSlot(145, matrix(3, 2, {1, 0, 0, 0, 1, 0}));
  controlWords({0, -1, 0, 0});
  for (Int* sw : {&safe.IPSW02(), &safe.IPSW06(), &safe.IPSW08(), &safe.IPSW09()}) *sw = 0;
  Int ierr = 9;
  FORC91(IELT, 59, 41, 4, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(words(59, 41, 4), (std::vector<Int>{0, 1, 0, 0}));
  EXPECT_TRUE(messageHas(" FORCED RESPONSE CALCULATED"));
  // x = 1/(4 − ω²) in row 1 at ω = 2π, no damping.
  const Real w = 2.0 * 3.14159265358979323846;
  Int rows = 0, cols = 0;
  const auto x = dense(words(12, E + 140, 1)[0], rows, cols);
  ASSERT_EQ(rows, 3);
  ASSERT_EQ(cols, 2);
  EXPECT_NEAR(x[0], 1.0 / (4.0 - w * w), 1e-14);
  for (std::size_t k = 1; k < 6; ++k) EXPECT_NEAR(x[k], 0.0, 1e-14) << "word " << k;
}

}  // namespace
}  // namespace pelmox::testing
