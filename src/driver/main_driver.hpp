// The analysis main driver.
#pragma once

namespace pelmox {

// Runs the analysis: its phases, statistics and final report. Interim: the phases are not
// built yet, so a run ends here without analysis.
void MS3301();

}  // namespace pelmox
