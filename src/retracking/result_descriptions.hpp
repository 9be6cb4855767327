// Description data groups of a superelement's results (the "RD" groups): PRER74 establishes
// their pointer tables on the current output file and has the description records written.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Prepares "RDFORCES", "RDNODRES", "RDSTRESS", "RDPOINTS", "RDIELCOR" (and "RDELNFOR" when
// element nodal forces are selected, "RDNODREA" and "RDNODBOC" when IELT has supports) for
// superelement IELT of the tree with top IELTS, and writes the description records. IERR 0, -1
// data handling, -2 record layer or a called writer.
void PRER74(Int IELTS, Int IELT, Int& IERR);

}  // namespace pelmox
