// Whole runs of pelmox on input cards that hold control bytes (NUL, escape sequences, DEL): the
// echo on the print file and the maintenance file shows each such byte as "?", the run title
// too, and no raw control byte reaches either file (the page marks of the print file aside).
// The cards are read as they are: a control byte in a numeric field is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

using namespace std::string_literals;

TEST(PrintableEcho, ControlBytesAreEchoedAsQuestionMarks) {
  struct Case {
    const char* what;
    std::string input;
    int status;
    std::vector<std::string> echoes;  // echo lines, found on both files
  };
  const std::vector<Case> cases = {
      {"a title and a comment with control bytes",
       // No ITOP: the command checks refuse the deck after the echo (status 2).
       "HEAD t\x01itle\x1b[31m\nCOMM a\0b\x7f"s "c\x02\nCMAS    0    1\nZ\n"s, 2,
       {"HEAD t?itle?[31m", "COMM a?b?c?", "Run identification   : t?itle?[31m"}},
      {"a control byte in a numeric field is refused", "HEAD t\nCMAS    0    1\x03\nZ\n", 2,
       {"CMAS    0    1?"}},
      {"a control byte in the command name", "HEAD t\nCM\x01S    0    1\nZ\n", 2,
       {"Unknown record identification :         CM?S", "CM?S    0    1"}},
  };
  for (const Case& c : cases) {
    RunFolder run;
    run.write("PELMOX.INP", c.input);
    const RunResult r = runPelmox(run);
    EXPECT_EQ(r.status, c.status) << c.what;
    for (const char* file : {"PELMOX.LIS", "FOR007"}) {
      const auto lines = run.lines(file);
      EXPECT_EQ(rawControlLine(lines), "") << c.what << " on " << file;
      for (const auto& e : c.echoes)
        EXPECT_TRUE(anyLineContains(lines, e)) << c.what << " on " << file << ": " << e;
    }
  }
}

}  // namespace
}  // namespace pelmox::e2e
