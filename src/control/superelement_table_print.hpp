// Print of the table of superelements and trans-elements of the run (IAS), with each entry's
// library level and subelement count from its MPCD, on the message unit IW of /SAFE/.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Prints the IAS table on a new page. IERR 0; -1 a failed control-data read; -2 a trans-element
// whose NSE differs from its IAS word 4. Trace lines when IPSW08 is above 1.
void PIAS05(Int& IERR);

}  // namespace pelmox
