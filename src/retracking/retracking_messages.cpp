// Retracking messages.
#include "retracking/retracking_messages.hpp"

#include <string_view>
#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/timers_and_run_log.hpp"
#include "shell/print_module.hpp"

namespace pelmox {
namespace {

// Turns a retracking code into a block of lines on the print file, a short closing notice and, for
// the codes after which the run goes on, an entry in the run's record of what it did without. The
// code is looked up in two separate switches, one for the text and one for that entry, so a new
// code that lets the run continue needs a case in both. Nothing here ends the run; the termination
// lines are only text.
constexpr std::string_view kTerminated[] = {
    "     The run is terminated.",
    "     Restart of retracking with ISEL given in RTYP command (cfr Users Manual)",
    "     may be tried, if saving has been specified."};

// The views refer to string literals, which last for the whole run, so they stay valid after the
// return. An unlisted code gives an empty block, and RMSG78 then prints only its closing notice.
std::vector<std::string_view> blockOf(Int IC) {
  switch (IC) {
    case 2:
      return {" *** WARNING ***", "     An error ocurred in computation of global sum  of reaction forces.",
              "     Results in Results File may still be correct."};
    case 4:
      return {" *** WARNING ***", "     An error ocurred in computation of reactive forces.",
              "     The error is not necessarily serious for results stored in Results File.",
              "     Attempt to continue is made."};
    case 6:
      return {" *** WARNING ***", "     An error ocurred during release of disk area.", "     Results may be wrong.",
              "     Attempt to continue is made."};
    case -1:
      return {" *** ERROR ***", "     An error ocurred which is not necessarily serious.",
              "     Results in Results File may be incomplete or wrong.", "     Attempt to continue is made."};
    case -3:
      return {" *** ERROR ***", "     Stresses or forces can not be calculated for this superelement.",
              "     Results for this superelement will be incomplete or wrong.",
              "     Attempt is made to continue with next superelement."};
    case -11: return {" *** ERROR ***", "     A serious error occurred in results calculation."};
    case -15: return {" *** ERROR ***", "     An error ocurred when storing in Results File."};
    case -16: return {" *** ERROR ***", "     Error opening Results File."};
    default: return {};
  }
}

// What the run goes on without after the block of code IC (none for the codes that end it or
// print no block).
std::string_view wentOnWithout(Int IC) {
  switch (IC) {
    case 2: return "GLOBAL SUM OF REACTION FORCES";
    case 4: return "REACTION FORCES";
    case 6: return "RELEASE OF DISK AREA";
    case -1: return "COMPLETE RETRACKING RESULTS";
    case -3: return "STRESSES OR FORCES OF A SUPERELEMENT";
    default: return {};
  }
}

}  // namespace

void RMSG78(Int IC) {
  if (const std::string_view what = wentOnWithout(IC); !what.empty()) {
    noteRunWentOnWithout(what);
    // Set for -1 and -3 only: the positive codes are warnings, and -11, -15 and -16 have no entry
    // in wentOnWithout and never get here.
    if (IC < 0) runLog.errorWentOn = true;
  }
  CHGLIN(1);
  for (std::string_view line : blockOf(IC)) WRLINE(line);
  // These three codes get the termination and restart lines after their own block, so -16 prints
  // two lines and then three more.
  if (IC == -11 || IC == -15 || IC == -16)
    for (std::string_view line : kTerminated) WRLINE(line);
  CHGLIN(2);
  writeMessage("");
  // The sign alone picks the notice, so 0 or an unlisted positive code gets the milder wording.
  if (IC < 0) {
    writeMessage(" *** ERROR in retracking, see error messages in print file.");
  } else {
    writeMessage(" *** WARNINGS or ERROR messages above are not necessarily serious.");
    writeMessage("     See also error messages in print file.");
  }
  writeMessage("");
}

}  // namespace pelmox
