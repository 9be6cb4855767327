// The load-transformation matrix (L-matrix) of a higher-level superelement: one row per load
// vector of each loaded subelement (stacked in subelement order, in the row partitions of the
// subelement's own load matrix), one column per load vector of the superelement; entry (row of
// load case LLC of subelement s, column ILCOMB) sums the factors that the BSELL records (and
// the imaginary combination records) give. MLTT (array 30) numbers the loaded subelements,
// MPRP (array 29) gives their first row partitions; ILT (loaded count + 1) is MPAR word 8.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Builds the L-matrix of superelement IELT (ISETYP its type number, for messages) in MPLCD
// word 102 with its tables. IERR 0; 1 no subelement has loads, or a record names a subelement
// outside 1..NSE (the matrix is then partly filled); -1 data handling, a bad record or an
// element outside the matrix.
void HLLM80(Int IELT, Int ISETYP, Int& IERR);

}  // namespace pelmox
