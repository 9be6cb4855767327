// Release of the structure's spent supermatrices after the top-level solutions and before the
// retracking: the MPLCD words 101 to 200 that the output selection lets go are released and set
// to 0, unless saving or a restart needs the matrices.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Releases the spent top-level matrices of structure IELT. A matrix held by two words is
// released once; every word that named a released matrix becomes 0. IERR 0, -1 data handling
// (the words handled so far are still written back), -2 a failing ODIS or command lookup.
void RELT80(Int IELT, Int& IERR);

}  // namespace pelmox
