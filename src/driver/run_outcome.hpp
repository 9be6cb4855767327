// Outcome of the run as the process exit needs it: whether the run ended with an error that
// it reported in the print file (the final error box of the main driver, or the terminated
// pool start-up), so that the program entry can end the process with status 2 instead of 0.
#pragma once
#include <string>
#include <vector>

namespace pelmox {

struct RunOutcome {
  bool reportedError = false;  // an error was reported in the print file and ended the run
};
inline RunOutcome runOutcome;

// Clears the run outcome (the state at start).
void resetRunOutcome();

// The final error box of a run that ends with an error: 11 lines of 84 characters.
std::vector<std::string> finalErrorBox();

}  // namespace pelmox
