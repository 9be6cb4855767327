// The mistakes a new user makes in the README's cantilever (two beams, T1.FEM, tip loads in
// cases 1 and 2), each ended with a message that names the card, record, node or file and says
// what is wrong, and a status that does not report the run as completed.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "e2e/run_support.hpp"

namespace pelmox::e2e {
namespace {

// Replaces the first occurrence of FROM in file NAME of RUN by TO (the case fails without it).
void edit(const RunFolder& run, const std::string& name, const std::string& from,
          const std::string& to) {
  // The whole file is read, changed in memory and written back, so the edit touches the run
  // folder's copy and not the model it came from.
  std::string text = run.text(name);
  const auto at = text.find(from);
  // A failed ASSERT returns from edit alone, not from the test that called it: the run still takes
  // place with the file unchanged, and the message shows which text was not found.
  ASSERT_NE(at, std::string::npos) << name << ": " << from;
  // Only the first match changes, so FROM must be long enough to single out its card. Where later
  // fields have to keep their columns, TO needs the length of FROM, as with "GCOORD    2.0" and
  // "GCORD     2.0", both 13 characters.
  text.replace(at, from.size(), to);
  run.write(name, text);
}

TEST(InputMistakes, EachEndsWithItsPlaceAndReason) {
  struct Case {
    const char* what;
    // Gets the folder after the model is copied in and before the program starts; it may edit a
    // file or remove one.
    std::function<void(const RunFolder&)> change;
    // Each case here expects 2, and the loop also looks for the literal "exit status 2" on stderr,
    // so a case with another status needs that check changed too.
    int status;
    std::vector<std::string> lis;  // lines expected on the print file (substrings)
    const char* log;               // expected in KELDAT.MLG ("" nothing checked)
  };
  // The card is held with its newline, so replacing it by "" takes out the whole line and leaves
  // no blank card behind.
  const std::string coord3 =
      "GCOORD    3.00000000E+00  2.00000000E+00  0.00000000E+00  0.00000000E+00\n";
  // The line and card numbers in the expected messages count the cards of static_cantilever after
  // the edit; adding or removing a card there shifts them.
  const Case cases[] = {
      {"a node without its GCOORD record",
       [&](const RunFolder& r) { edit(r, "T1.FEM", coord3, ""); },
       2,
       {"* Node         3 (internal node number      3) has no GCOORD record."},
       ""},
      {"a misspelt record name: its data are skipped and its node has no coordinates",
       [](const RunFolder& r) { edit(r, "T1.FEM", "GCOORD    2.0", "GCORD     2.0"); },
       2,
       {" *** WARNING *** UNKNOWN RECORD IDENTIFICATION:     GCORD",
        "on line       6 of T1.FEM: the record and its continuation cards are skipped.",
        "* Node         2 (internal node number      2) has no GCOORD record."},
       ""},
      {"a misspelt load record: the run goes on without it and says so at its end",
       [](const RunFolder& r) { edit(r, "T1.FEM", "BNLOAD    2.0", "BNLOD     2.0"); },
       2,
       {" *** WARNING *** UNKNOWN RECORD IDENTIFICATION:     BNLOD",
        " *** THE RUN WENT ON AFTER ERRORS WITHOUT:",
        "the record BNLOD on line      29 of T1.FEM (a record name the program does not know)"},
       "PELMOX COMPLETED WITH ERRORS"},
      {"nodal temperatures: no load is formed from them, so the run does not end as completed",
       [](const RunFolder& r) {
         edit(r, "T1.FEM", "BNLOAD    2.0",
              "BNTEMP    1.00000000E+00  3.00000000E+00  1.00000000E+02  0.00000000E+00\nBNLOAD    2.0");
       },
       2,
       {" *** WARNING *** BNTEMP RECORDS: NO LOAD IS FORMED FROM NODAL TEMPERATURES",
        "The BNTEMP records from line      29 of T1.FEM are kept with the model only; give a thermal load by BEISTE.",
        " *** THE RUN WENT ON AFTER ERRORS WITHOUT:",
        "the nodal temperatures of the BNTEMP records from line      29 of T1.FEM (no load is formed from them)"},
       "PELMOX COMPLETED WITH ERRORS"},
      {"a command card with commas",
       [](const RunFolder& r) { edit(r, "PELMOX.INP", "RETR    3    3", "RETR    3,   3"); },
       2,
       {" *** ERROR *** Reading Pelmox input file failed.", "The card holds a comma",
        "Card      4 of PELMOX.INP:", "  RETR    3,   3"},
       ""},
      {"a value one field to the right of where ITOP reads the top superelement",
       [](const RunFolder& r) { edit(r, "PELMOX.INP", "ITOP    1", "ITOP         1"); },
       2,
       {" *** ERROR *** A value of ITOP stands in columns 11-15, while the first field (columns "
        "6-10) is blank or 0.",
        "ITOP names the top superelement type in columns 6-10", "Card      3 of PELMOX.INP:",
        "  ITOP         1"},
       ""},
      {"a top type in a 10-column field, which ITOP does not read",
       [](const RunFolder& r) {
         // "ITOP    1" fills columns 1-9 and 41 blanks reach column 50, so "2." starts in column
         // 51.
         edit(r, "PELMOX.INP", "ITOP    1", "ITOP    1" + std::string(41, ' ') + "2.");
       },
       2,
       {" *** ERROR *** A value of ITOP stands in columns 51-60, which the command does not read."},
       ""},
      {"an IDTY type shifted into columns 11-15, which IDTY does not read",
       [](const RunFolder& r) { edit(r, "PELMOX.INP", "\nZ", "\nIDTY         1\nZ"); },
       2,
       {" *** ERROR *** A value of IDTY stands in columns 11-15, which the command does not read.",
        "IDTY names the superelement type of the commands below it in columns 6-10 only.",
        "Card      5 of PELMOX.INP:"},
       ""},
      {"a density of 1E-310 whose exponent fills its field to column 71",
       [](const RunFolder& r) {
         // The value is one character longer than the old one and takes one of the two blanks
         // before it, so it ends in the same column. 1E-310 is still nonzero as a denormal double,
         // but lies below the smallest normal single, 1.2E-38.
         edit(r, "T1.FEM", "3.00000000E-01  7.85000000E+03", "3.00000000E-01 1.00000000E-310 ");
       },
       2,
       {" *** ERROR *** Record MISOSEL  field 4 = 1.0000E-310 is outside the single precision of "
        "the results files (1.2E-38 to 3.4E+38)",
        "     for superelement type      1 on line       20"},
       ""},
      {"a density written one column too far right, past column 72 (read as 7.85 before)",
       [](const RunFolder& r) {
         // An 8-column name and four 16-column fields end at column 72. The third blank moves the
         // last digit to column 73, and the part before it, 7.85000000E+0, would pass as a valid
         // 7.85.
         edit(r, "T1.FEM", "3.00000000E-01  7.85000000E+03", "3.00000000E-01   7.85000000E+03");
       },
       2,
       {" *** ERROR *** Reading Input Interface File failed ",
        "     for superelement type      1 on line       20",
        "     Record MISOSEL  holds \"3\" after column 72, where its four 16-column fields end."},
       ""},
      {"a coordinate whose last column holds the letter O",
       [](const RunFolder& r) {
         // The letter takes the place of the exponent's last zero, in column 40, so the width is
         // unchanged and only the character is wrong. Field 1 is part of FROM to pick the card of
         // node 2.
         edit(r, "T1.FEM", "GCOORD    2.00000000E+00  1.00000000E+00", "GCOORD    2.00000000E+00  1.00000000E+0O");
       },
       2,
       {" *** ERROR *** Reading Input Interface File failed ",
        "     for superelement type      1 on line        6",
        "     Record GCOORD   field 2 (columns 25-40) is not a number: \"  1.00000000E+0O\""},
       ""},
      {"a CMAS value one column too far right, past column 80 (read as 0.1 before)",
       [](const RunFolder& r) {
         // The 14 characters of the card and 57 blanks put the value in columns 72-81. Cut at
         // column 80 it would read 1.0000E-1, which is 0.1.
         edit(r, "PELMOX.INP", "CMAS    0    1", "CMAS    0    1" + std::string(57, ' ') + "1.0000E-10");
       },
       2,
       {" *** ERROR *** Reading Pelmox input file failed.",
        "The card holds \"0\" after column 80, where its last field ends.",
        "Card      2 of PELMOX.INP:"},
       ""},
      {"a missing T-file: its name and the folder looked in",
       [](const RunFolder& r) { std::filesystem::remove(r.path() / "T1.FEM"); },
       2,
       {" *** WARNING SUPERELEMENT TYPE     1 IS NOT FOUND.", "No model file T1.FEM was found"},
       ""},
  };
  for (const Case& c : cases) {
    // A new folder for each case keeps one case's edit and output files out of the next.
    RunFolder run;
    run.copyModel("static_cantilever");
    c.change(run);
    const RunResult r = runPelmox(run, {}, {}, 120);
    EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.stdErr;
    const auto lis = run.lines("PELMOX.LIS");
    // Each expected text may stand on any line of the print file; their order is not checked.
    // EXPECT lets the remaining texts and cases be checked after a miss.
    for (const std::string& l : c.lis) EXPECT_TRUE(anyLineContains(lis, l)) << c.what << ": " << l;
    if (*c.log) {
      EXPECT_TRUE(anyLineContains(run.lines("KELDAT.MLG"), c.log)) << c.what;
    } else {
      // With an empty log text the run must have stopped early: "PELMOX COMPLETED" is also the
      // start of "PELMOX COMPLETED WITH ERRORS", so neither ending may appear.
      EXPECT_FALSE(anyLineContains(run.lines("KELDAT.MLG"), "PELMOX COMPLETED")) << c.what;
    }
    EXPECT_NE(r.stdErr.find("The run ended with exit status 2"), std::string::npos) << c.what;
    expectOrderlyEnd(run, r, c.what);
  }
  // The folder the missing T-file was looked for in is named whole.
  RunFolder run;
  // This check stands outside the table because the expected text holds the run folder's path,
  // which is known only once the folder exists.
  run.copyModel("static_cantilever");
  std::filesystem::remove(run.path() / "T1.FEM");
  runPelmox(run, {}, {}, 120);
  EXPECT_TRUE(anyLineContains(run.lines("PELMOX.LIS"),
                              "(looked for " + (run.path() / "T1.FEM").string() + ")."));
}

// A 10-column real written with an exponent and no point is the number as written: the echo of
// the card shows 1e-10 as 0.10E-09 (read with two implied decimals it was 1e-12).
TEST(InputMistakes, AnExponentWithoutAPointIsTheNumberAsWritten) {
  RunFolder run;
  run.copyModel("static_cantilever");
  edit(run, "PELMOX.INP", "CMAS    0    1", "CMAS    0    1                                    1e-10");
  const RunResult r = runPelmox(run, {}, {}, 120);
  // Unlike the cases above, this card is valid input, so the run must end with status 0.
  EXPECT_EQ(r.status, 0) << r.stdErr;
  // Both texts must stand on the same line, so a 0.10E-09 printed elsewhere does not count.
  // 0.10E-09 is 0.1 times 1e-9, that is 1e-10; a value of 1e-12 would show as 0.10E-11.
  bool echoed = false;
  for (const std::string& l : run.lines("PELMOX.LIS"))
    echoed = echoed || (l.find("CMAS") != std::string::npos && l.find("0.10E-09") != std::string::npos);
  EXPECT_TRUE(echoed) << "the CMAS card's echo holds 0.10E-09";
}

}  // namespace
}  // namespace pelmox::e2e
