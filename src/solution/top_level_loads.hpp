// Load combinations and load sums of the top level: the L*-matrix whose columns are the result
// cases of a static solution (the structure's own load cases, or the LCOM combinations listed
// by the SLCO command, complex cases as a real and an imaginary column) with its load control
// array, and the six global load sums of every result case, stored for the retracking.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Forms the L*-matrix IPLSTA (array 41) and load control array IPLOUT (array 61) of structure
// IELT on matrix-data file IFILE; IDSLCO the result identification of the SLCO command (0
// without one). IERR -1 data handling, -2 a called routine failed, -5 no loads, -6 a load
// matrix whose column count is not NLT.
void SLCO78(Int IELT, Int IFILE, Int& IPLSTA, Int& IDSLCO, Int& IPLOUT, Int& IERR);
// Forms, stores (load-sum record words 7 to 9) and, after an SLCO command, prints the load
// sums of every result case of IPLSTA. IERR -1, -2 (LLSM78, RESL78, LSUM00), -3 per-load-case
// sums of the wrong length, -5 no result-case records, -6 L*-rows not NLT, -7 L*-type not 1, 5.
void LSUM78(Int IELT, Int IPLSTA, Int& IERR);

}  // namespace pelmox
