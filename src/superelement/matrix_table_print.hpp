// Table of the stored and allocated words of all matrices of an element type (BEMS05): the
// reduced matrices of its MPCD, the matrices of a superelement's MPLCD with the sum over its
// basic-kind subelements, or the matrices of a basic kind or trans-element, and the total.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Prints the matrix table of IELT on IW. The detail follows /SAFE/ word 41 (0: the table
// lines only). A data-handling failure ends the table with a warning and leaves IERR of /SAFE/
// as it was on entry. IFLAG 0 (the step never fails).
void BEMS05(Int IELT, Int& IFLAG);

}  // namespace pelmox
