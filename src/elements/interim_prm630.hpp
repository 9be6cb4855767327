// Interim stand-in for PRM630, the untitled matrix trace print of the element base, until the
// element base's matrix prints land. It prints the matrix plainly, six columns a block.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Prints A (NROW x NCOL, by columns) on unit IUNIT in blocks of six columns, each block headed
// by its column numbers and each row led by its row number. Never fails.
void PRM630(const Real* A, Int NROW, Int NCOL, Int IUNIT);

}  // namespace pelmox
