// The eigenvalue step of the structure (EIGV92) around its solver call: the method from the
// status words, what a run without a request does, and a failed solution leaving the request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loads/loads_fixture.hpp"
#include "solution/eigenvalue_step.hpp"

namespace pelmox::testing {
namespace {

class EigenvalueStep : public LoadsTest {
 protected:
  // A structure of two 6-freedom nodes with no matrices; status words in array 60 from word 1.
  void structure(const std::vector<Int>& status) {
    EXPECT_EQ(readCommands("Z\n"), 0);
    makeSuperelement({6, 6}, 1);
    for (Int ia : {59, 60, 72, 58}) {
      const Int used = IACD03(ia, 0) - 1;
      if (used < 60) IACD03(ia, 60 - used);
      Int at = 1;
      CDAC01(ia, at, 60, 0);
    }
    Int at = 1;
    NCDW01(60, at, static_cast<Int>(status.size()), status.data());
  }
  std::vector<Int> status(Int n) {
    std::vector<Int> w(static_cast<std::size_t>(n));
    Int at = 1;
    NCDR01(60, at, n, w.data());
    return w;
  }
};

TEST_F(EigenvalueStep, RequestsDecideWhatRuns) {
  struct Case {
    const char* name;
    std::vector<Int> words;
    Int ierr;
    bool heading;
    const char* printed;
  };
  const Case cases[] = {
      {"nothing requested", {0, 0, 0, 0, 0}, 0, false, nullptr},
      {"done already", {0, 0, 0, 1, 0}, 0, false, nullptr},
      // EIGH and EIGC requested: EIGC is solved, and without a mass it fails.
      {"two requests, no mass", {-1, 0, 0, -1, 0}, -2, false, " *** No mass matrix is generated "},
  };
  const Int ksctr[3] = {0, 0, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetAll();
    SetUp();
    structure(c.words);
    Int ierr = 9;
    EIGV92(IELT, 60, 1, 5, ksctr, ierr);
    EXPECT_EQ(ierr, c.ierr);
    EXPECT_EQ(status(5), c.words) << "the status words are unchanged";
    bool heading = false, printed = c.printed == nullptr;
    for (const auto& l : printLines()) {
      if (l.find("- EIGENVALUEPROBLEM SOLVED") != std::string::npos) heading = true;
      if (c.printed != nullptr && l.find(c.printed) != std::string::npos) printed = true;
    }
    EXPECT_EQ(heading, c.heading);
    EXPECT_TRUE(printed);
    bool timing = false;
    for (const auto& l : maintenanceLines())
      if (l.find(" TIME CONSUMED IN EIGENVALUE SOLUTION") != std::string::npos) timing = true;
    EXPECT_EQ(timing, c.ierr == 0) << "timing lines only without a failure";
  }
}

}  // namespace
}  // namespace pelmox::testing
