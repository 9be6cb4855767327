// Control data of the transformation matrix T of a superelement (TALL44), which the node
// transformation steps then fill: rows partitioned like the superelement's retained freedoms,
// columns in MAXSUB-wide blocks for a rectangular T, every submatrix asking for file space.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Creates the MDI of T of type ITYP (2 to 5; 3 becomes 5 without a partition structure) with
// ORDER columns (type 5) in array IAMDI (IPMDI out; 0 when the superelement has no retained
// freedoms) and its address record in IAMA. IERR 0; -1 IWORK too small; -4 data handling;
// -6 another type.
void TALL44(Int IELT, Int ORDER, Int IAMDI, Int& IPMDI, Int IAMA, Int& ITYP, Int& IERR);

}  // namespace pelmox
