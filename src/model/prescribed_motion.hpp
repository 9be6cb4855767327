// Which prescribed motions the BNDISPL records of a superelement give (CDIS80).
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Walks the BNDISPL records of IELT (value 2 of a record: 1 displacement, 2 velocity, 3
// acceleration). ITYP 0 none, 1 displacements, 2 accelerations, 3 both; IVEL 1 when velocities
// are prescribed. IERR 0, or -1 on a data-handling error or a damaged record.
void CDIS80(Int IELT, Int& ITYP, Int& IVEL, Int& IERR);

}  // namespace pelmox
