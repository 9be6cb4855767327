// Closing of the results interface files by the wind-up of a fatal stop.
#include "results/results_windup.hpp"

#include "platform/types.hpp"
#include "results/results_files.hpp"
#include "shell/windup.hpp"

namespace pelmox {

void closeAllResultsFiles() {
  Int status = 0;
  CLOS73(0, status);
}

void registerResultsWindUp() { addWindUpAction(closeAllResultsFiles); }

}  // namespace pelmox
