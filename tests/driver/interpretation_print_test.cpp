// The interpretation print of the global control data (PINP80): the lines a deck gives, the
// shared EPSSOL it sets, and the input error of dynamic commands in a static analysis.
#include <string>
#include <vector>

#include "control/condition_limit.hpp"
#include "driver/driver_test_support.hpp"
#include "control/command_lookups.hpp"
#include "driver/analysis_control_support.hpp"
#include "driver/interpretation_print_fixture.hpp"
#include "driver/interpretation_print.hpp"
#include "driver/superelement_interpretation.hpp"

namespace pelmox::testing {
namespace {

class InterpretationPrint : public InterpretationPrintFixture {};

TEST_F(InterpretationPrint, StaticAnalysisWithItsConstants) {
  // CMAS 0 1 ... value 12 = 1.0E-10: printed as 1.0000E-10 and stored as the shared EPSSOL.
  // Fields 1-9 take five columns, 10-12 ten (field 12: columns 71-80).
  const std::string cmas = "CMAS     0    1" + std::string(55, ' ') + "   1.0E-10\n";
  EXPECT_EQ(print(cmas), 0);
  const auto s = section();
  for (const char* want : {" INTERPRETATION OF ANALYSIS CONTROL DATA", "     Type of Analysis :",
                           "        Reduction", "        Retracking",
                           "     Input from CMAS Command :", "        ANTYP = 1   Static Analysis",
                           "        CSING =  1.0000E-08", "        EPSSOL=  1.0000E-10"})
    EXPECT_TRUE(contains(s, want)) << want;
  EXPECT_DOUBLE_EQ(conditionLimit.EPSSOL, 1.0e-10);
  EXPECT_TRUE(contains(maintenanceLines(), "        EPSSOL=  1.0000E-10"));
}

TEST_F(InterpretationPrint, WithoutCmasTheAnalysisTypeIsWarnedAbout) {
  EXPECT_EQ(print(""), 0);
  const auto s = section();
  EXPECT_TRUE(contains(s, "        ANTYP = 0   Type of analysis is not specified."));
  EXPECT_TRUE(contains(s, " *** WARNING *** ANTYP = 0 can cause unnecessary computation"));
  EXPECT_TRUE(contains(s, "        EPSSOL=  1.1102E-14")) << "50 times the machine epsilon";
}

TEST_F(InterpretationPrint, DynamicCommandsInAStaticAnalysisAreAnInputError) {
  // The error lines stand before the type of analysis; the section is completed; -3.
  EXPECT_EQ(print(card12("CMAS", {0, 1}) + card12("EIGL", {10})), -3);
  const auto s = section();
  std::size_t err = s.size(), type = s.size(), eps = s.size();
  for (std::size_t k = 0; k < s.size(); ++k) {
    if (s[k] == " *** Input error *** Input for Dynamic Analysis is given although") err = k;
    if (s[k] == "     Type of Analysis :") type = k;
    if (s[k].rfind("        EPSSOL=", 0) == 0) eps = k;
  }
  EXPECT_LT(err, type);
  EXPECT_LT(type, eps);
  EXPECT_TRUE(contains(s, "        Eigenvalue Solution by Lanczos Method"));
  // The data check of load sums ends the section after its line.
  EXPECT_EQ(print(card12("CMAS", {1, 2}) + card12("EIGL", {10})), 0);
  const auto d = section();
  EXPECT_TRUE(contains(d, "        Datacheck of Load Sums"));
  EXPECT_FALSE(contains(d, "Lanczos"));
  EXPECT_FALSE(contains(d, "EPSSOL="));
}

TEST_F(InterpretationPrint, SuperelementCommands) {
  // DYMA of superelement type 1: IMAS 4 is an error line with 4 in columns 16-21; IMAS 2 and
  // ISST 1 their explanations; a superelement with only ODIS gets no print.
  const struct {
    const char* name;
    std::string block;
    std::vector<std::string> lines;
  } cases[] = {
      {"IMAS 4", card12("DYMA", {4}), {"        IMAS  =     4  *** ERROR ***"}},
      {"IMAS 2, ISST 1", card12("DYMA", {2, 0, 1}),
       {"        IMAS  =     2  Diagonal mass matrices from the subelements are demanded.",
        "        ISST  =     1  Stress stiffening for this superelement is demanded."}},
      {"only ODIS", card8("ODIS", {1}), {}},
  };
  for (const auto& c : cases) {
    resetDataHandling();
    openDataHandling();
    ASSERT_EQ(readCommands(card12("ITOP", {1}) + card12("RETR", {3}) + card12("IDTY", {1}) +
                           c.block + card12("IDTY", {0}) + "Z\n"),
              0)
        << c.name;
    SuperelementSpec spec;
    const Int e = makeSuperelement(spec);
    Int f = 0;
    SCMP82(e, 1, f);
    ASSERT_EQ(f, 0) << c.name;
    before = printLines().size();
    Int ierr = 9;
    PINT80(1, 1, 1, ierr);
    EXPECT_EQ(ierr, 0) << c.name;
    const auto s = section();
    EXPECT_EQ(contains(s, "         FOR SUPERELEMENT TYPE      1  ON LEVEL  1"), !c.lines.empty())
        << c.name;
    for (const auto& l : c.lines) EXPECT_TRUE(contains(s, l)) << c.name << ": " << l;
  }
}

}  // namespace
}  // namespace pelmox::testing
