// Outcome of the run for the process exit status.
#include "driver/run_outcome.hpp"

namespace pelmox {

void resetRunOutcome() { runOutcome = RunOutcome{}; }

}  // namespace pelmox
