// The cases that the model sweep found, each as its smallest form on the README's cantilever
// (two beams of 1 m, E = 2.1E11, Iy = Iz = 8.3333333E-6, tip loads P = 1000 in Z (case 1) and
// Q = 500 in Y (case 2)): a number on a card that sizes the run or overflows a result ends the
// run with exit status 2 and a line that names the card, the element or the node; no number
// that is not finite is printed and no results file is left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/fuzz_support.hpp"
#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

// Number FIELD (1-4, sixteen columns from column 9) of line LINE (1-based) of the T-file.
struct CardEdit {
  std::size_t line, field;
  const char* value;
};

TEST(FuzzSmoke, CardNumbersThatOverflowEndTheRunNamingTheirPlace) {
  // Lines of the cantilever's T1.FEM: 20 MISOSEL (E in field 2), 21 GBEAMG (A in field 3),
  // 22 its next card (Iz in field 2), 26 BNLOAD of case 1 (its case number in field 1), 28 the
  // card of that load's Fz (field 1).
  struct Case {
    const char* what;
    std::vector<CardEdit> edits;
    const char* line;  // expected on the print file
    const char* model = "static_cantilever";
    const char* eigenCommand = nullptr;  // replaces line 4 of the model's PELMOX.INP
  } cases[] = {
      // Numbers beyond single precision are refused as the T-file is read: every input record
      // goes to the results file, whose words are single.
      {"load case 1E300", {{26, 1, "1.00000000E+300"}},
       " *** ERROR *** Record BNLOAD   field 1 = 1.0000E+300 is outside the single precision of the results files (1.2E-38 to 3.4E+38)"},
      {"load case 1E8", {{26, 1, "1.00000000E+08"}},
       "     The load case number 1.0000E+008 is outside 1 to 99999."},
      {"force 1E300", {{28, 1, "1.00000000E+300"}},
       " *** ERROR *** Record BNLOAD   field 1 = 1.0000E+300 is outside the single precision of the results files (1.2E-38 to 3.4E+38)"},
      // Fz = 3E38 at the tip and Iy = 1E-20: the displacement of node 2 is P x^2 (3L - x) / 6EI
      // with x = 1, L = 2, i.e. 1.5E39 / 1.26E-8 = 1.190E+47, beyond the 4-byte words of the
      // results file.
      {"force 3E38 on Iy 1E-20", {{28, 1, "3.00000000E+38"}, {22, 1, "1.00000000E-20"}},
       " *** ERROR *** A displacement of node        2 in result case     1 of 1.190E+047 exceeds what the results file holds."},
      {"Iz 1E-300", {{22, 2, "1.00000000E-300"}},
       " *** ERROR *** Record GBEAMG   field 2 = 1.0000E-300 is outside the single precision of the results files (1.2E-38 to 3.4E+38)"},
      {"E 1E-300", {{20, 2, "1.00000000E-300"}},
       " *** ERROR *** Record MISOSEL  field 2 = 1.0000E-300 is outside the single precision of the results files (1.2E-38 to 3.4E+38)"},
      // Input records that go to the results file as they are (IDENT, GCOORD) and a density
      // whose mass sums would: refused before anything is written.
      {"IDENT word 4 1E300", {{1, 4, "1.00000000E+300"}},
       " *** ERROR *** Record IDENT    field 4 = 1.0000E+300 is outside the single precision of the results files (1.2E-38 to 3.4E+38)"},
      {"GCOORD X 1E300", {{5, 2, "1.00000000E+300"}},
       " *** ERROR *** Record GCOORD   field 2 = 1.0000E+300 is outside the single precision of the results files (1.2E-38 to 3.4E+38)"},
      {"density 1E300", {{20, 4, "1.00000000E+300"}},
       " *** ERROR *** Record MISOSEL  field 4 = 1.0000E+300 is outside the single precision of the results files (1.2E-38 to 3.4E+38)"},
      // A density of 1E-300 gave eigenvalues beyond what single precision holds (and frequencies
      // of asterisks) under EIGC and EIGL: refused as it enters.
      {"density 1E-300 under EIGC", {{186, 4, "1.00000000E-300"}},
       " *** ERROR *** Record MISOSEL  field 4 = 1.0000E-300 is outside the single precision of the results files (1.2E-38 to 3.4E+38)",
       "eigen_cantilever", "EIGC    4    0    0    0    0    0    0    0    1"},
      {"density 1E-300 under EIGL", {{186, 4, "1.00000000E-300"}},
       " *** ERROR *** Record MISOSEL  field 4 = 1.0000E-300 is outside the single precision of the results files (1.2E-38 to 3.4E+38)",
       "eigen_cantilever", "EIGL    4"},
      {"E and A 1E300", {{20, 2, "1.00000000E+300"}, {21, 3, "1.00000000E+300"}},
       " *** ERROR *** Record MISOSEL  field 2 = 1.0000E+300 is outside the single precision of the results files (1.2E-38 to 3.4E+38)"},
  };
  for (const Case& c : cases) {
    RunFolder run;
    run.copyModel(c.model);
    if (c.eigenCommand != nullptr) {
      std::vector<std::string> commands = pelmox::testing::splitLines(run.text("PELMOX.INP"));
      commands.at(3) = c.eigenCommand;
      run.write("PELMOX.INP", pelmox::testing::joinLines(commands));
    }
    std::vector<std::string> lines = pelmox::testing::splitLines(run.text("T1.FEM"));
    for (const CardEdit& e : c.edits) {
      std::string& l = lines.at(e.line - 1);
      const std::string v = e.value;
      l.replace(8 + 16 * (e.field - 1), 16, std::string(16 - v.size(), ' ') + v);
    }
    run.write("T1.FEM", pelmox::testing::joinLines(lines));
    const RunResult result = runPelmox(run, {}, {}, 60);
    EXPECT_EQ(result.status, 2) << c.what;
    const auto lis = run.lines("PELMOX.LIS");
    EXPECT_TRUE(anyLineContains(lis, c.line)) << c.what;
    EXPECT_TRUE(anyLineContains(lis, "Check for error messages above.")) << c.what;
    for (const auto& l : lis) {
      if (l.find("*** ERROR") == std::string::npos) {
        EXPECT_TRUE(l.find("Infinity") == std::string::npos && l.find("NaN") == std::string::npos)
            << c.what << ": " << l;
      }
    }
    EXPECT_FALSE(run.has("R1.ZUU")) << c.what << ": no results file of a failed run";
  }
}

TEST(FuzzSmoke, IntegerWordsBeyondTheIntegerRangeEndTheRunNamingTheValueAndTheirRecord) {
  // A record or card value read as an integer (a node number, a freedom count, the count of a
  // frequency series) that no integer word holds: the value is named where it is read, the
  // reader's own check names the record or card, and the run ends with its error box. (Values
  // beyond single precision, such as 1E300, are refused already as the T-file is read.)
  struct Edit {
    const char* file;
    std::size_t line, column, width;  // 1-based line and column of the field
    const char* text;
  };
  struct Case {
    const char* what;
    const char* model;
    Edit edit;
    const char* refusal;  // the value named
    const char* reason;   // the record or card named
  } cases[] = {
      {"beam node 1E30", "static_cantilever", {"T1.FEM", 9, 9, 16, "1.00000000E+30"},
       "  *** ERROR *** The value  1.00000E+30 read into an integer word is beyond the integer range",
       "    * A node specified for element      1 of element type 15 does not exist."},
      {"spring node -1E30", "harmonic_spring", {"T1.FEM", 7, 9, 16, "-1.0000000E+30"},
       "  *** ERROR *** The value -1.00000E+30 read into an integer word",
       "    * Wrong number of nodes specified for element      1 of element type 10"},
      {"solid node 3E9", "solids/ihex_cube", {"T1.FEM", 43, 25, 16, "3.00000000E+09"},
       "  *** ERROR *** The value  3.00000E+09 read into an integer word",
       "    * A node specified for element      1 of element type 20 does not exist."},
      {"multi-level node 1E20", "multi_level/two_level", {"T1.FEM", 9, 25, 16, "1.00000000E+20"},
       "  *** ERROR *** The value  1.00000E+20 read into an integer word",
       "    * A node specified for element      1 of element type 15 does not exist."},
      {"load node 1E30", "static_cantilever", {"T1.FEM", 27, 9, 16, "1.00000000E+30"},
       "  *** ERROR *** The value  1.00000E+30 read into an integer word",
       "      Parameter on record for node load (BNLOAD) is wrong."},
      {"GNODE freedoms 1E30", "static_cantilever", {"T1.FEM", 3, 41, 16, "1.00000000E+30"},
       "  *** ERROR *** The value  1.00000E+30 read into an integer word",
       "    * Wrong number of dofs found for a node connected to element"},
      // (F2 - F1) / DF + 1 frequencies: 2E30 from 0.5 to 1E30 by 0.5.
      {"FRQL end 1.0E+30", "harmonic_spring", {"PELMOX.INP", 7, 31, 10, "1.0E+30"},
       "  *** ERROR *** The value  2.00000E+30 read into an integer word",
       "  *** INPUT ERROR *** in FRQL command."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunFolder run;
    run.copyModel(c.model);
    std::vector<std::string> lines = pelmox::testing::splitLines(run.text(c.edit.file));
    std::string& l = lines.at(c.edit.line - 1);
    if (l.size() < c.edit.column - 1 + c.edit.width) l.resize(c.edit.column - 1 + c.edit.width, ' ');
    const std::string v = c.edit.text;
    l.replace(c.edit.column - 1, c.edit.width, std::string(c.edit.width - v.size(), ' ') + v);
    run.write(c.edit.file, pelmox::testing::joinLines(lines));
    const RunResult result = runPelmox(run, {}, {}, 60);
    EXPECT_EQ(result.status, 2);
    const auto lis = run.lines("PELMOX.LIS");
    EXPECT_TRUE(anyLineContains(lis, c.refusal));
    EXPECT_TRUE(anyLineContains(lis, c.reason));
    EXPECT_TRUE(anyLineContains(lis, "Check for error messages above."));
    EXPECT_FALSE(anyLineContains(run.lines("KELDAT.MLG"), "PELMOX COMPLETED"));
  }
}

TEST(FuzzSmoke, NodeLoadsThatAddUpBeyondTheRealsAreRefused) {
  // Two records of Fz = 1E308 at the tip in case 1: each is a number, their sum is not; each
  // is refused already as the T-file is read, being beyond the results files' single words.
  RunFolder run;
  run.copyModel("static_cantilever");
  std::vector<std::string> lines = pelmox::testing::splitLines(run.text("T1.FEM"));
  lines.at(27).replace(8, 16, " 1.00000000E+308");
  const std::vector<std::string> record(lines.begin() + 25, lines.begin() + 28);
  lines.insert(lines.begin() + 28, record.begin(), record.end());
  run.write("T1.FEM", pelmox::testing::joinLines(lines));
  const RunResult result = runPelmox(run, {}, {}, 60);
  EXPECT_EQ(result.status, 2);
  EXPECT_TRUE(anyLineContains(run.lines("PELMOX.LIS"),
                              " *** ERROR *** Record BNLOAD   field 1 = 1.0000E+308 is outside the single precision of the results files (1.2E-38 to 3.4E+38)"));
}

TEST(FuzzSmoke, ASuperelementWithinItselfIsRefused) {
  // A GELMNT2 record that names the superelement's own type, or the type of a superelement
  // above it, makes a hierarchy without a bottom: the walk down it grew its list until memory
  // ran out. Refused as the walk meets the type again, naming it.
  struct Case {
    const char* what;
    const char* model;
    const char* type;  // the type the added GELMNT2 record of T1.FEM names
    const char* line;
  } cases[] = {
      {"its own type", "static_cantilever", "1.00000000E+00",
       " *** ERROR *** Superelement type      1 is a subelement of itself: its GELMNT2 records, or those of its subelements, name it."},
      {"the type of its parent", "multi_level/two_level", "3.00000000E+00",
       " *** ERROR *** Superelement type      3 is a subelement of itself: its GELMNT2 records, or those of its subelements, name it."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunFolder run;
    run.copyModel(c.model);
    std::vector<std::string> lines = pelmox::testing::splitLines(run.text("T1.FEM"));
    ASSERT_EQ(lines.back().substr(0, 4), "IEND");
    // Subelement 1 of the named type, untransformed, on node 1.
    const std::vector<std::string> record = {
        std::string("GELMNT2   1.00000000E+00  0.00000000E+00 ") + " " + c.type + "  0.00000000E+00",
        "          1.00000000E+00  0.00000000E+00  0.00000000E+00  0.00000000E+00",
        "          1.00000000E+00  0.00000000E+00  0.00000000E+00  0.00000000E+00",
        "          1.00000000E+00  0.00000000E+00  0.00000000E+00  0.00000000E+00",
        "          1.00000000E+00  1.00000000E+00  0.00000000E+00  0.00000000E+00"};
    lines.insert(lines.end() - 1, record.begin(), record.end());
    run.write("T1.FEM", pelmox::testing::joinLines(lines));
    const RunResult result = runPelmox(run, {}, {}, 60);
    expectOrderlyEnd(run, result, c.what);
    EXPECT_EQ(result.status, 2);
    const auto lis = run.lines("PELMOX.LIS");
    EXPECT_TRUE(anyLineContains(lis, c.line));
    EXPECT_TRUE(anyLineContains(lis, "Check for error messages above."));
  }
}

TEST(FuzzSmoke, UnknownCardNamesReachTheMaintenanceFileWithoutControlBytes) {
  // A card whose name holds control bytes is skipped with a warning that shows them as "?".
  RunFolder run;
  run.copyModel("static_cantilever");
  std::vector<std::string> lines = pelmox::testing::splitLines(run.text("T1.FEM"));
  lines.insert(lines.end() - 1, std::string("\x01\x7F" "BAD   ") + lines.at(4).substr(8));
  run.write("T1.FEM", pelmox::testing::joinLines(lines));
  const RunResult result = runPelmox(run, {}, {}, 60);
  expectOrderlyEnd(run, result, "card name with control bytes");
  EXPECT_TRUE(anyLineContains(run.lines("FOR007"), " *** WARNING *** UNKNOWN RECORD IDENTIFICATION:     ??BAD"));
}

}  // namespace
}  // namespace pelmox::e2e
