// The start-up sequence's own records and rules: the command string handed to the parser, the
// program defaults (units, machine constants, run defaults, print page) and the early stops.
#include <gtest/gtest.h>

#include <limits>

#include "datahandling/timers_and_run_log.hpp"
#include "elements/numeric_constants.hpp"
#include "parallel/named_variables.hpp"
#include "platform/program_stop.hpp"
#include "shell/argument_parser.hpp"
#include "shell/print_module.hpp"
#include "driver/program_entry.hpp"
#include "shell/routine_registry.hpp"

namespace pelmox {
namespace {

// The argument store, print module, entry state and routine registry are shared by the whole
// process, so each test starts by resetting them.
class ProgramEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetArguments();
    resetPrintModule();
    resetProgramEntryState();
    resetRoutineRegistry();
  }
  void TearDown() override {
    resetArguments();
    resetPrintModule();
  }
};

TEST_F(ProgramEntryTest, CommandLineFromProcessArguments) {
  struct Case {
    std::vector<const char*> argv;
    std::optional<std::string> expected;
  };
  // The program name is dropped and the other arguments are joined by one blank. A value holding a
  // slash or a blank is put in double quotes, one already in single quotes stays as it is, and no
  // arguments at all give no string rather than an empty one.
  const Case cases[] = {
      {{"pelmox"}, std::nullopt},
      {{"pelmox", "/PRINT-FORMFEED=FORTRAN"}, "/PRINT-FORMFEED=FORTRAN"},
      {{"pelmox", "/A=1", "/NOB"}, "/A=1 /NOB"},
      {{"pelmox", "/ARGFILE=/tmp/run.arg"}, "/ARGFILE=\"/tmp/run.arg\""},
      {{"pelmox", "/TITLE=two words"}, "/TITLE=\"two words\""},
      {{"pelmox", "/TITLE='kept as is'"}, "/TITLE='kept as is'"},
  };
  for (const auto& c : cases) {
    // The vector has no null pointer after its last argument, so the function must go by the count
    // it is given.
    auto got = commandLineFromArguments(int(c.argv.size()), c.argv.data());
    EXPECT_EQ(got, c.expected) << (c.argv.size() > 1 ? c.argv[1] : "(none)");
  }
}

TEST_F(ProgramEntryTest, QuotedPathReachesTheArgumentStoreWhole) {
  const char* argv[] = {"pelmox", "/ARGFILE=/tmp/run.arg"};
  // No blank stands between PELMOX and the appended text, so NAME has to end at the slash of
  // /ARGFILE, while the quotes keep the slashes of the path from starting new arguments.
  std::string command = "/NOHEADER /NAME=PELMOX" + *commandLineFromArguments(2, argv);
  ParseCmdLine("PELMOX", 2, {"PELMOX", command});
  int status = -1;
  EXPECT_EQ(ArgText("ARGFILE", status).value_or(""), "/tmp/run.arg");
  EXPECT_EQ(ArgText("NAME", status).value_or(""), "PELMOX");
}

TEST_F(ProgramEntryTest, DefaultsFillUnitsConstantsRunDefaultsAndPage) {
  // A page size asked for on the command line is replaced by the start-up's 58 lines.
  ParseCmdLine("PELMOX", 2, {"PELMOX", "/NOHEADER /NAME=PELMOX /PRINT-PAGESIZE=20"});
  DF3301();
  for (int i = 1; i <= 7; ++i) EXPECT_EQ(UNITS(i), i);
  // The machine-constant table holds decimal values close to the binary limits.
  const double eps = DMCH00(4);
  // The tolerance of 1e-30 against an epsilon of about 2.2e-16 allows a difference only near the
  // fifteenth digit, enough for a constant written in decimal.
  EXPECT_NEAR(eps, std::numeric_limits<double>::epsilon(), 1e-30);
  EXPECT_EQ(MACHCN.value[0], eps);
  EXPECT_EQ(MACHCN.value[1], DMCH00(1));
  // This is about 1.11e-14, the product of 50 and the epsilon in the first word.
  EXPECT_EQ(MACHCN.value[2], 50.0 * eps);
  EXPECT_EQ(MACHCN.value[3], 1.0e-4);
  EXPECT_EQ(pageState.NLPAGE, 58);
  EXPECT_EQ(pageState.lineWidth, 132);
  EXPECT_EQ(pageState.printUnit, 6);
  EXPECT_EQ(RUNDEF.femExtension, ".FEM      ");
  EXPECT_EQ(RUNDEF.resultsExtension, ".RES      ");
  EXPECT_EQ(RUNDEF.prefix[1], RUNDEF.prefix[0]);
  EXPECT_EQ(RUNDEF.form[1], RUNDEF.form[0]);
  EXPECT_EQ(RUNDEF.form[1].substr(0, 12), "UNFORMATTED ");
  EXPECT_EQ(RUNDEF.form[1].size(), 72u);
}

TEST_F(ProgramEntryTest, PreviousInstanceStopsWithStatusOneBeforeRegistering) {
  try {
    // A normal return is reported by FAIL, and an exception of another type is not caught here, so
    // only a ProgramStop passes.
    ProgramEntry(1, 7, std::nullopt, 0);
    FAIL() << "ProgramEntry returned";
  } catch (const ProgramStop& stop) {
    EXPECT_EQ(stop.status, 1);
  }
  // SetUp emptied the registry, so an empty one here shows that the stop came before the first
  // registration.
  EXPECT_TRUE(routineRegistry.entries.empty());
}

TEST_F(ProgramEntryTest, ParallelSetUpPublishesThePlainRunKind) {
  Int status = -5;
  CA3301(status);
  EXPECT_EQ(status, 0);
  std::string t1, t2;
  // The start value -1 differs from the expected 0, so the read through PARVAR must really deliver
  // the run kind that CA3301 stored under this name.
  Int value = -1, ierr = -1;
  PARVAR("GET", "PARCOM+IPAR1", t1, t2, value, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(value, 0);
}

TEST_F(ProgramEntryTest, RegistrationKeepsVersionRoutineAndMain) {
  RG3301();
  EXPECT_NE(RoutineFind("VERSION_0"), nullptr);
  EXPECT_NE(RoutineFind("AppMain"), nullptr);
  EXPECT_EQ(VersionText("VERSION_0", "VERSION").value_or("?"), "8.4-01");
}

}  // namespace
}  // namespace pelmox
