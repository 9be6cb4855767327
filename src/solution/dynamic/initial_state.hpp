// Initial state of a load history of the top superelement: the initial displacements and
// velocities given at its nodes (the BNINCO matrices of MPLCD words 220 and 221, a row per
// freedom in node order, a column per initial-condition set) gathered into vectors of the
// reduced equations, for the direct integration as they are and for modal superposition
// premultiplied by the mass matrix.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// IPMX0 and IPMX0P (new one-column supermatrices on MDFI word 17 with the row partitions of M,
// or of MPLCD word 136 without M): set INCONR of IELT (0: zero vectors); IOP 3 returns M·u₀ and
// M·v₀. IERR 0; -8 no matrix to take the partitions from; -9 IOP 3 with initial conditions and
// no mass; -2, -3 making the vectors; -4, -5 the displacements (-4 also a set that the matrix
// does not hold); -6 the velocities; -7 the products; -1 data handling.
void MEIN80(Int IELT, Int INCONR, Int IOP, Int& IPMX0, Int& IPMX0P, Int& IERR);
// The number of initial-condition sets that IELT's BNINCO records give (the larger column count
// of its displacement and velocity matrices), 0 when it has none; -1 when its control data
// cannot be read.
Int initialConditionSets(Int IELT);

}  // namespace pelmox
