// End-to-end run of the retracking of a cantilever of two beams (tests/models/retracking_beam):
// displacements against the closed forms PL/EA, Px^2(3L-x)/6EI and Px(2L-x)/2EI, the reactions
// at the fixed node, the sums page and the results file R1.ZUU.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

TEST(ResultsGeneration, CantileverOfTwoBeamsRetracked) {
  RunFolder run;
  run.copyModel("retracking_beam");
  RunResult r = runPelmox(run, {}, {}, 600);
  EXPECT_EQ(r.status, 0) << r.stdErr;
  const auto lis = run.lines("PELMOX.LIS");
  auto lineOf = [&](const std::string& a) {
    for (const std::string& l : lis)
      if (l.find(a) != std::string::npos) return l;
    return std::string();
  };
  // Node 3: u = PL/EA = 1E-4, v = PL^3/3EI = 1.33333E-2, rz = PL^2/2EI = 1E-2 (L = 2 m).
  // Node 2 (x = 1 m): u = 5E-5, v = Px^2(3L-x)/6EI = 4.16667E-3, rz = Px(2L-x)/2EI = 7.5E-3.
  for (const std::vector<std::string>& values :
       {std::vector<std::string>{" 1.00000E-04", " 1.33333E-02", " 1.00000E-02"},
        std::vector<std::string>{" 5.00000E-05", " 4.16667E-03", " 7.50000E-03"}}) {
    bool found = false;
    for (const std::string& l : lis)
      found = found || (l.find("LOADCASE") != std::string::npos && l.find(values[0]) != std::string::npos &&
                        l.find(values[1]) != std::string::npos && l.find(values[2]) != std::string::npos);
    EXPECT_TRUE(found) << values[0];
  }
  EXPECT_FALSE(lineOf(" REACTION FORCES IN NODES WITH SPECIFIED (FIXED) DEGREES OF FREEDOM.").empty());
  const std::string reaction = lineOf("-1.00000E+05");
  EXPECT_NE(reaction.find("-1.00000E+03"), std::string::npos) << reaction;
  EXPECT_NE(reaction.find("-2.00000E+03"), std::string::npos) << reaction;
  EXPECT_FALSE(lineOf(" SUM OF REACTION FORCES FROM SPECIFIED DEGREES OF FREEDOM.").empty());
  EXPECT_FALSE(lineOf("     Results file name: R1.ZUU").empty());
  EXPECT_FALSE(lineOf("SUPERELEMENT TYPE:     1 ACTUAL ELEMENT:").empty());
  EXPECT_FALSE(lineOf("HAS BEEN STORED ON RESULT FILE").empty());
  EXPECT_FALSE(lineOf(" SUM OF GLOBAL LOADS AND MOMENTS ").empty());
  ASSERT_TRUE(run.has("R1.ZUU"));
  const std::string zuu = run.text("R1.ZUU");
  EXPECT_NE(zuu.find("IRECSIZE"), std::string::npos);
  EXPECT_LT(zuu.find("IRECSIZE"), zuu.find("RDRESREF"));
  for (const char* name : {"RDRESREF", "RVNODDIS", "RSUMREAC"}) EXPECT_NE(zuu.find(name), std::string::npos) << name;
  const std::size_t iend = zuu.rfind("IEND");
  ASSERT_NE(iend, std::string::npos);
  EXPECT_GT(iend, zuu.rfind("RSUMREAC")) << "IEND (2.0, 0, 0, 0) ends the file";
}

}  // namespace
}  // namespace pelmox::e2e
