// Traceback stack, error-return report and numbered messages of the solver (see
// the header).
#include "solver/calls/qfx_traceback.hpp"

#include <cstdio>
#include <cstdlib>

#include "platform/units.hpp"
#include "shell/text_utilities.hpp"
#include "solver/calls/psl_trace_lines.hpp"

namespace pelmox {
namespace {

// Reports solver errors as text on a unit and keeps the stack of pending ones. Routines push
// entries of fixed width onto a stack the caller owns, callers test the newest code, and printing
// writes the stack and empties it. The error-return report and the numbered messages hold no
// state: they turn their arguments into lines at once, or write nothing when the unit or the flags
// rule it out.
std::string blankFilled(std::string_view text, std::size_t width) {
  std::string s(withoutTrailingBlanks(text).substr(0, width));
  s.resize(width, ' ');
  return s;
}

void line(Int unit, std::string_view text) { writeLine(int(unit), text); }

}  // namespace

// An entry pushed with code 0 gives the same answer as an empty stack; QfxTraceback::empty tells
// the two apart.
Int4 QFX_TRACEBACK_CODE(const QfxTraceback& HEAD) {
  return HEAD.entries.empty() ? 0 : HEAD.entries.back().code;
}

// Name and message are cut or padded here, so entries have a uniform width; the printer strips the
// padding again. A name of 40 characters loses its last four.
void QFX_TRACEBACK_PUSH(QfxTraceback& HEAD, Int4 CODE, std::string_view NAME,
                        std::string_view MESSAGE) {
  HEAD.entries.push_back({CODE, blankFilled(NAME, 36), blankFilled(MESSAGE, 72)});
}

void QFX_TRACEBACK_PRINT(QfxTraceback& HEAD, Int UNIT) {
  if (UNIT > 0) {
    line(UNIT, "");
    line(UNIT, " *** START Error Traceback *** ");
    // Entries are appended at the back, so walking backwards starts with the most recent push and
    // ends with the oldest.
    for (auto e = HEAD.entries.rbegin(); e != HEAD.entries.rend(); ++e)
      line(UNIT, " *** Error From " + std::string(withoutTrailingBlanks(e->name)) +
                     "     Code =" + rightAligned(e->code, 10) + "     " +
                     std::string(withoutTrailingBlanks(e->message)));
    line(UNIT, " *** STOP Error Traceback *** ");
    line(UNIT, "");
  }
  // Stands outside the unit test on purpose of the stack's contract: a silent unit still drops the
  // entries, and QFX_TRACEBACK_CODE then answers 0.
  HEAD.entries.clear();
}

void QFX_ERROR_RETURN(Int SWITCH, Int IERR, std::string_view CALLER, std::string_view CALLEE,
                      Int UNIT) {
  // SWITCH 0 still prints; only a negative value silences the report.
  if (SWITCH < 0 || UNIT <= 0) return;
  line(UNIT, "");
  line(UNIT, "*** Error return from " + std::string(withoutTrailingBlanks(CALLEE)));
  line(UNIT, "    With error flag " + rightAligned(IERR, 10));
  line(UNIT, "    When called from " + std::string(withoutTrailingBlanks(CALLER)));
  line(UNIT, "");
}

void QFX_MESSAGE(Int4 CODE, std::string_view NAME, Int I1, Int I2, Int I3, Int UNIT, Int IERR) {
  // llabs works in long long, so even the most negative Int4 has a valid absolute value.
  const Int h = std::llabs(CODE);
  // With IERR 0, code 21 prints nothing while code 60 still prints, since the messages from 60 up
  // are warnings that need no error flag.
  if (UNIT <= 0 || h >= 100 || (IERR == 0 && h < 60)) return;
  const std::string name(withoutTrailingBlanks(NAME));
  for (int k = 0; k < 3; ++k) line(UNIT, "");
  // The header follows the range of |CODE|. Up to 20 the sign of IERR picks warning or error, and
  // IERR cannot be 0 here; 21 to 59 is an error and the only range that shows the flag; from 60 on
  // it is a warning.
  if (h <= 20) {
    line(UNIT, (IERR > 0 ? "** WARNING from TORVA::QFX library routine: "
                         : "*** ERROR return from TORVA::QFX library routine: ") +
                   name);
  } else if (h < 60) {
    line(UNIT, "*** ERROR return from TORVA::QFX library routine: " + name);
    line(UNIT, "    With error flag : " + rightAligned(IERR, 4));
    line(UNIT, "");
  } else {
    line(UNIT, "**  WARNING from TORVA::QFX library routine: " + name);
    line(UNIT, "");
  }
  // Body lines begin with four blanks; SPACED adds the empty line that follows
  // some texts.
  auto body = [&](const std::string& text, bool spaced = false) {
    line(UNIT, "    " + text);
    if (spaced) line(UNIT, "");
  };
  // Selects on the signed CODE, not on its absolute value, so -21 prints the error header of 21
  // and no text. Numbers without a case, such as 39, end the same way.
  switch (CODE) {
    case 1:
      body("Illegal status code encountered for");
      // The DOF number comes in I2 and the node in I3 here, while codes 2, 4 and 6 take them from
      // I1 and I2.
      body("DOF number" + rightAligned(I2, 4) + " of node" + rightAligned(I3, 8));
      break;
    case 2:
      body("DOF number" + rightAligned(I1, 4) + " of node" + rightAligned(I2, 8));
      body("is coupled to too many (=" + rightAligned(I3, 4) + ") master DOFs");
      break;
    case 3:
      body("Illegal DOF (number" + rightAligned(I1, 8) + ") is constrained");
      break;
    case 4:
      body("DOF number" + rightAligned(I1, 4) + " of node" + rightAligned(I2, 8));
      body("is constrained but not specified (in MSC)");
      break;
    case 5:
      body("Control matrix XCEQ is in error (corrupt?)");
      break;
    case 6:
      body("DOF number" + rightAligned(I1, 4) + " of node" + rightAligned(I2, 8));
      body("is coupled to a specified DOF");
      break;
    case 7:
      body("Illegal or inconsistent number of DOFs (=" + rightAligned(I1, 8) + ")");
      break;
    case 21:
      body(" INCONSISTENCY IN CONTROL DATA, CHECK MPAR AND MSPAR", true);
      break;
    case 22:
      body(" INCONSISTENCY IN CONTROL DATA, CHECK TORVA CONTROL STRUCTURES", true);
      break;
    case 23:
      body(" INCONSISTENCY IN CONTROL DATA, CHECK QFX CONTROL STRUCTURES", true);
      break;
    case 24:
      body(" INCONSISTENCY IN CONTROL DATA");
      body(" ORDER OF B, C IS GIVEN AS : " + rightAligned(I3, 12));
      body(" ORDER OF A IS GIVEN AS    : " + rightAligned(I2, 12));
      // Written without the body helper, so this line starts after one blank instead of the usual
      // indent.
      line(UNIT, " ORDER OF B,C MUST BE GREATER THAN OR EQUAL TO ORDER OF A");
      break;
    case 25:
      body(" OPTION IFLAG IS SET TO AN ILLEGAL VALUE");
      body(" THE VALUE IS : " + rightAligned(I1, 12));
      body(" NUMBER OF COLUMNS IN RECTANGULAR MATRIX :" + rightAligned(I2, 12));
      break;
    case 26:
      body(" OPTION KSA IS SET TO AN ILLEGAL VALUE");
      body(" THE VALUE IS : " + rightAligned(I1, 12));
      break;
    case 30:
      body(" ERROR FROM PRECEEDING  QFX  ROUTINE IS NOT CLEARED", true);
      break;
    case 31:
      body(" MSICA, AND/OR IWORK: NOT GREAT ENOUGH", true);
      break;
    case 32:
      body(
          " MSICA: NOT GREAT ENOUGH, PROBABLY CAUSED BY CORRUPTED TORVA CONTROL "
          "STRUCTURES",
          true);
      break;
    case 33:
      body(" MTREES, AND/OR IWORK: NOT GREAT ENOUGH", true);
      break;
    case 34:
      body(" IWORK: NOT GREAT ENOUGH", true);
      break;
    case 35:
      body(" MSICA/MTREES/MSIFA, AND/OR IWORK: NOT GREAT ENOUGH", true);
      break;
    case 36:
      body(" MTREES/MSIFA/SM, AND/OR IWORK/RWORK: NOT GREAT ENOUGH", true);
      break;
    case 37:
      body(" MTREES/MSIFA/SM/B, AND/OR IWORK/RWORK: NOT GREAT ENOUGH", true);
      break;
    case 38:
      body(" MTREES/MSIFA: NOT GREAT ENOUGH", true);
      break;
    case 40:
      // I3 carries the cause. For a value not listed here no cause is printed, but the equation
      // number in I2 still follows.
      if (I3 == -10 || I3 == -40)
        body(" INSUFFICIENT REAL WORKSPACE, CHECK QFX CONTROL STRUCTURES", true);
      else if (I3 == -20)
        body(" INSUFFICIENT SPACE FOR FACTORS, CHECK QFX CONTROL STRUCTURES", true);
      else if (I3 == -30)
        body(
            " ABSOLUTE PIVOT VALUE REDUCED TO SIZE LESS THAN OR EQUAL TO THE "
            "THRESHOLD VALUE"
            " GIVEN BY TOL(1)",
            true);
      body(" OCCURED IN EQUATION:" + rightAligned(I2, 12), true);
      break;
    case 57:
      body(" INCORRECT VALUE OF ARGUMENT NSV (=" + rightAligned(I3, 6) + ")");
      body(" FOR ELEMENT " + rightAligned(I2, 12));
      break;
    case 60:
      body("The stiffness matrix is not positive definite");
      body("There are " + rightAligned(I3, 12) + "     negative pivots");
      break;
    case 61:
      body("There are more than one connected component in the model");
      body("There are " + rightAligned(I3, 12) + "     components - Check that this is correct");
      break;
    default:
      break;
  }
}

}  // namespace pelmox
