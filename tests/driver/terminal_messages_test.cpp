// The terminal messages: which arguments are known, the reason a print file states, and the
// closing line of a failed run.
#include "driver/terminal_messages.hpp"

#include <gtest/gtest.h>

namespace pelmox {
namespace {

// Three functions that work on plain strings are checked by comparing their return values, without
// a fixture, files or state carried between cases. They cover two ends of a run: whether a
// command-line argument is recognised, and which words from a print file explain a failure. The
// reason found by printedReason has the form that runEndLine takes as its last argument, and an
// empty reason is a valid value for both.
TEST(TerminalMessages, ArgumentsAreKnownByTheProgramsNamesOnly) {
  // The accepted rows show that case does not matter, that a name may be cut short while it stays
  // unique (/PRINT-F), and that NO may precede some names. A text without the leading slash is
  // unknown, and so is a slash alone.
  const struct {
    const char* arg;
    bool known;
  } cases[] = {
      {"/PRINT-FORMFEED=ASCII", true}, {"/print-formfeed=fortran", true},
      {"/PRINT-F=ASCII", true},        {"/NOHEADER", true},
      {"/HEADER=SHORT", true},         {"/ARGFILE=\"/home/me/run.arg\"", true},
      {"/PROCESS=2", true},            {"/NOSTATUS", false},  // STATUS is not negatable
      {"/PLOT", false},                // ambiguous: PLOT-COLOUR, PLOT-FORMAT, ...
      {"/NOSUCH", false},              {"/", false},
      {"--help", false},               {"PELMOX.INP", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(argumentIsKnown(c.arg), c.known) << c.arg;
}

// An error line wins over a warning that stands before it, and a warning counts only when no error
// follows. The word "error" inside the single-star box is not enough to make a reason. When the
// chosen line is a bare mark or ends in a colon, the next line with words is joined to it by one
// blank, skipping empty lines between; blanks inside a line are kept.
TEST(TerminalMessages, TheReasonIsThePrintFilesFirstErrorLine) {
  const struct {
    const char* what;
    const char* text;
    const char* reason;
  } cases[] = {
      {"banner letters and the error box frame are no reason",
       "   ***   ***\n  ****************\n  *  Check for error messages above. *\n", ""},
      {"an error after a warning",
       " *** WARNING Not able to compute all requested eigenvalues.\n"
       " *** ERROR RETURN FROM QFXE91 ***\n",
       "*** ERROR RETURN FROM QFXE91 ***"},
      {"a starred line that is no error", "  ***  Input error ***\n", "***  Input error ***"},
      {"only a warning", " *** WARNING Something\n", "*** WARNING Something"},
      {"a line ending in CR LF", " *** Error opening PELMOX.INP\r\n", "*** Error opening PELMOX.INP"},
      {"a heading takes the next line's words",
       "  *** The error, as written on FOR007:\n\n   *** ERROR RETURN FROM KALL51 ***\n",
       "*** The error, as written on FOR007: *** ERROR RETURN FROM KALL51 ***"},
      {"a run that went on after an error",
       "  *** WARNING *** UNKNOWN RECORD IDENTIFICATION:     BNLOD\n"
       "  *** THE RUN WENT ON AFTER ERRORS WITHOUT:\n      the record BNLOD on line 29\n",
       "*** THE RUN WENT ON AFTER ERRORS WITHOUT: the record BNLOD on line 29"},
      {"a bare mark takes the next line's words",
       "  *** ERROR ***  \n\n      The multifront solver (SOLM) must be combined with\n",
       "*** ERROR *** The multifront solver (SOLM) must be combined with"},
      {"an input error's mark takes the next line's words",
       "  *** INPUT ERROR *** \n      Loads on highest level are not found.\n",
       "*** INPUT ERROR *** Loads on highest level are not found."},
  };
  for (const auto& c : cases) EXPECT_EQ(printedReason(c.text), c.reason) << c.what;
}

TEST(TerminalMessages, TheClosingLineNamesStatusPrintFileAndReason) {
  EXPECT_EQ(runEndLine(0, "/r/PELMOX.LIS", "x"), "");
  // Status 0 gives an empty line even though a reason is passed in.
  EXPECT_EQ(runEndLine(2, "/r/PELMOX.LIS", "*** ERROR RETURN FROM X"),
            "PELMOX: *** ERROR *** The run ended with exit status 2: *** ERROR RETURN FROM X "
            "(print file /r/PELMOX.LIS)\n");
  EXPECT_EQ(runEndLine(2, "/r/PELMOX.LIS", ""),
            "PELMOX: *** ERROR *** The run ended with exit status 2: see the print file "
            "(print file /r/PELMOX.LIS)\n");
  // An empty print file name selects a different sentence, with neither a reason nor a file in
  // brackets.
  EXPECT_EQ(runEndLine(1, "", ""),
            "PELMOX: *** ERROR *** The run ended with exit status 1 before its print file was "
            "opened.\n");
}

}  // namespace
}  // namespace pelmox
