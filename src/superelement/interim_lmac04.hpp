// Interim stand-in for LMAC04, a loader of saved records that is not built yet: see below.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Loads the matrix-data administration of the data handling system (free data type 13) in
// load mode IFLAG. Interim: refuses (IERR -1 with its line) unless a flag is scripted.
void LMAC04(Int IFLAG);

}  // namespace pelmox
