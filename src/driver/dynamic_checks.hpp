// Agreement checks of the forced-response and load-history commands, run once per data
// generation right after the global checks: DYCH80 tests the kind of forced response on FRSP,
// every LOHI record and what it references (LCOM, SCAL, HIST, TILO, FRLO, TOUT, INDT, SONO,
// SEAS, WIND), the frequency list FRQL, LCOM against SLCO, and the eigenvalue and restart
// commands of modal superposition; DACH80 the damping commands MDAF, MDAP and MDAS. Both collect
// every finding first and print them together.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Checks the dynamic-analysis commands. IERR 0; -1 data handling (or DACH80 failed); -2 a
// command lookup failed; -3 input errors found (all printed).
void DYCH80(Int& IERR);

// Checks the damping commands against ICALTY (CALTYP; nothing is done below 1). IERR 0 (also
// after warnings alone), -2 a lookup failed, -3 input errors found.
void DACH80(Int ICALTY, Int& IERR);

}  // namespace pelmox
