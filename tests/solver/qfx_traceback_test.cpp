// The solver's traceback stack, error-return report and numbered messages.
#include "solver/calls/qfx_traceback.hpp"

#include <gtest/gtest.h>

#include "qfx_test_support.hpp"

namespace pelmox::testing {
namespace {

using QfxTraceback = QfxTest;

TEST_F(QfxTraceback, StackPrintsNewestFirstAndEmpties) {
  // The namespace must be spelled out: in this file the bare name QfxTraceback is the alias of the
  // test fixture.
  pelmox::QfxTraceback head;
  EXPECT_EQ(QFX_TRACEBACK_CODE(head), 0);
  QFX_TRACEBACK_PUSH(head, -3, "QFXFA3", "element assembly");
  // A name of 40 characters, longer than the report prints: only the first 36 appear below. It is
  // pushed without a text, so its line ends in blanks.
  QFX_TRACEBACK_PUSH(head, -7, std::string(40, 'N'));
  EXPECT_EQ(QFX_TRACEBACK_CODE(head), -7);
  QFX_TRACEBACK_PRINT(head, kPrintUnit);
  EXPECT_EQ(print_.fresh(),
            (std::vector<std::string>{
                "", " *** START Error Traceback *** ",
                " *** Error From " + std::string(36, 'N') + "     Code =        -7     ",
                " *** Error From QFXFA3     Code =        -3     element assembly",
                " *** STOP Error Traceback *** ", ""}));
  // Printing also empties the stack, so the code is back to the 0 of a fresh one.
  EXPECT_EQ(QFX_TRACEBACK_CODE(head), 0);
}

TEST_F(QfxTraceback, MessagesByCodeAndFlag) {
  struct Case {
    Int4 code;
    Int I3;
    Int ierr;
    std::vector<std::string> lines;
  };
  const std::string e = "*** ERROR return from TORVA::QFX library routine: QFXSAS";
  // Code 23 is silent with flag 0 and an error with -10, while -23 prints the heading and flag
  // without the text. Code 60 warns even with flag 0 and shows I3 as the count of pivots. Code 40
  // names equation 17, which comes from the call below and not from I3. Code 100 prints nothing
  // even with flag -1.
  const Case cases[] = {
      {23, 0, 0, {}},
      {23,
       0,
       -10,
       {"", "", "", e, "    With error flag :  -10", "",
        "     INCONSISTENCY IN CONTROL DATA, CHECK QFX CONTROL STRUCTURES", ""}},
      {-23, 0, -10, {"", "", "", e, "    With error flag :  -10", ""}},
      {60,
       3,
       0,
       {"", "", "", "**  WARNING from TORVA::QFX library routine: QFXSAS", "",
        "    The stiffness matrix is not positive definite",
        "    There are            3     negative pivots"}},
      {40,
       -25,
       -1,
       {"", "", "", e, "    With error flag :   -1", "", "     OCCURED IN EQUATION:          17",
        ""}},
      {100, 0, -1, {}},
  };
  for (const Case& c : cases) {
    QFX_MESSAGE(c.code, "QFXSAS", 0, 17, c.I3, kPrintUnit, c.ierr);
    EXPECT_EQ(print_.fresh(), c.lines) << "code " << c.code << " flag " << c.ierr;
  }
  QFX_MESSAGE(60, "QFXSAS", 0, 0, 3, 0, 0);  // unit 0: silent
  // A first argument of -1 suppresses the report, and the same call with 0 prints it. The check
  // that follows covers this call and the silent message before it.
  QFX_ERROR_RETURN(-1, -5, "QFXTRS", "QFXTR5", kPrintUnit);
  EXPECT_TRUE(print_.fresh().empty());
  QFX_ERROR_RETURN(0, -5, "QFXTRS", "QFXTR5", kPrintUnit);
  EXPECT_EQ(print_.fresh(), (std::vector<std::string>{"", "*** Error return from QFXTR5",
                                                      "    With error flag         -5",
                                                      "    When called from QFXTRS", ""}));
}

}  // namespace
}  // namespace pelmox::testing
