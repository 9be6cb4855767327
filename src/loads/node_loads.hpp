// Node loads and prescribed motions of a superelement as supermatrices: NLOA80 turns the BNLOAD
// records (node loads) or the BNDISPL records of one kind (displacements, velocities,
// accelerations) into a rectangular supermatrix of one row per freedom and one column per
// internal load case, built out of core one block at a time through a one-block buffer.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Builds the matrix of kind IOPT (0 node loads into MPLCD word 103, 1 displacements 223, 2
// velocities 224, 3 accelerations 225) of superelement IELT on the file of MDFI word 4; nothing
// without records. Records add up; imaginary values go to the internal load case that the load
// control array gives. IERR 0, -1 data handling, -2 an invalid record (with the input-error
// lines on the print file).
void NLOA80(Int IELT, Int IOPT, Int& IERR);

}  // namespace pelmox
