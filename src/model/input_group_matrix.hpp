// The Q-matrix builder of a superelement: from an administration block of (load case, input
// group, pointer) triples, whose values lie padded to the whole input group on a matrix-data
// file, XEST85 builds a rectangular supermatrix of all freedoms by load cases and records it
// in MPLCD word 219 + IXTYPE. The initial conditions use kinds 1 and 2, the nodal
// accelerations kind 3.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Q-matrix of element IELT of NLT columns from the administration block at word IPMIAQ of
// control-data array MIAQ (NADMAR, NMIAQ, MIDQ, then the triples); IFQ the matrix-data file
// for it, on return the file that holds it. Entries of one load case and input group add up.
// With NMIAQ 0 nothing is built. IERR 0; -1 bad arguments, no input groups or an input group
// past the rows; -2 a bad block, entry or a work area too small; -3 a zero block address; -4
// a failure of the data handling system. Every failure writes its report on IW.
void XEST85(Int IELT, Int MIAQ, Int IPMIAQ, Int& IFQ, Int NLT, Int IXTYPE, Int& IERR);

}  // namespace pelmox
