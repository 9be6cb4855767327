// Interim stand-in for LCMD09, a loader of saved records that is not built yet: see below.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Loads a data directory of (array, length, position) triples into array IA and the data it
// lists (ISTYP 1 control data, 2 matrix data); IPA and NWA receive its position and length.
// Interim: refuses (IERR -1 with its line) unless a flag is scripted.
void LCMD09(Int IA, Int ISTYP, Int& IPA, Int& NWA, Int IFLAG);

}  // namespace pelmox
