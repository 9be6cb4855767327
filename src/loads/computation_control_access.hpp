// Access to the flag vector of one entry of a superelement's computation control KCTR
// (ACTR80): fetched from control-data array 62, or created there.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// NEW 1 creates a vector of NWL words in array 62 (KSCTR becomes (62, first word, NWL)); NEW 0
// reads it (or creates it when the entry's length is 0). LCTR receives the vector (cleared
// first). IERR 0, -1 data handling, -2 NEW not 0 or 1, -3 NWL above NWLMAX, -4 the stored
// vector has another length than NWL.
void ACTR80(Int NEW, Int NWL, Int NWLMAX, Int* KSCTR, Int* LCTR, Int& IERR);

}  // namespace pelmox
