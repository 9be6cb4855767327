// Solution table of the forced response: before a forced-response driver runs, PFOR80 builds
// the frequency or time table of the loads of the top superelement from the dynamic-load
// commands (FRLO86, FRQL86 or LOHI87, chosen by the FRSP method CALTYP and the commands given)
// and records its start in MPLCD slot 78, 0 when no table was built.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Builds the solution table of superelement IELT into array 78. IERR 0; -1 data handling; -2
// the FRSP lookup or the table builder failed.
void PFOR80(Int IELT, Int& IERR);

}  // namespace pelmox
