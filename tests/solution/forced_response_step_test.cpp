// Forced-response step: the control words of the requested methods, the refusal of a method
// that is not available (its word stays requested, nothing is written back), and the timing
// line that appears whatever the print switches are.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/interim_registry.hpp"
#include "solution/dynamic_case_fixture.hpp"
#include "solution/forced_response_step.hpp"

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

}  // namespace
}  // namespace pelmox::testing
