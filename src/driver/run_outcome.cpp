// Outcome of the run for the process exit status.
#include "driver/run_outcome.hpp"

#include <string_view>

#include "control/line_helpers.hpp"

namespace pelmox {

// Restores the shared run outcome to its defaults and builds the error box as lines of text,
// leaving it to the caller to write them and to set reportedError.
void resetRunOutcome() { runOutcome = RunOutcome{}; }

std::vector<std::string> finalErrorBox() {
  const std::string rule = "  " + std::string(82, '*');
  // The frame adds 3 + 1 characters to the 80 of text, matching the 2 + 82 of the rule.
  auto framed = [](std::string_view text) { return "  *" + padded(text, 80) + "*"; };
  return {rule,
          framed(""),
          framed("  Check for error messages above."),
          framed(""),
          framed("  If the error is not properly explained above please contact TORVA Support."),
          framed(""),
          framed("  Please enclose both print (*.LIS) and maintenance files (*.MNT or FOR007)"),
          framed("  with the support request. Please note that the maintenance file is primarily"),
          framed("  intended for ZUVA Support personell."),
          framed(""),
          rule};
}

}  // namespace pelmox
