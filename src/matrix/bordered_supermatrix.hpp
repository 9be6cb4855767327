// Bordering of supermatrices by reference CMMD80: a new description whose block entries are
// those of its parts, so that [A, B; B', C] or A stacked over C exists without copying data.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// IOP 0: IPMD4 := [IPMD1, IPMD2; IPMD2', IPMD3] (IPMD1 and IPMD3 symmetric, IPMD2 rectangular
// with the row partitions of IPMD1 and the column partitions of IPMD3); IOP 1: IPMD1 stacked
// over IPMD3 (both rectangular with equal column partitions; IPMD2 unused). MDI pointers in
// control-data array 41, the new MA in array 42. IWADR is not used. IERR 0; -1 data handling;
// -2 a type or the partitions of the parts do not fit; -3 the parts lie on different files.
void CMMD80(Int IPMD1, Int IPMD2, Int IPMD3, Int& IPMD4, Int IWADR, Int IOP, Int& IERR);

}  // namespace pelmox
