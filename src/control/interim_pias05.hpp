// Interim of the print of the table of superelements (PIAS05), until the element-record layer
// lands: prints the IAS entries as they stand.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Prints the IAS entries on IW, five words a line. IERR 0, or -1 on a failed read.
void PIAS05(Int& IERR);

}  // namespace pelmox
