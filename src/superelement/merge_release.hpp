// Diagonal mass of subelements (MLUM52) and release of merged subelement matrices (RMER80):
// the two steps of the merge that change the subelements' own reduced matrices.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Replaces the full reduced mass (entry word 8) of every subelement of IELT by a diagonal one
// that keeps, per direction, the total of the direction's mass terms. IERR 0; -1 data handling
// or attaching a file; -2 the temporary copy; -3 the first pass; -4/-5 the second pass.
void MLUM52(Int IELT, Int& IERR);
// Gives back the file space or the matrices of the subelements of IELT that the output
// selection lets go, and Q when ODIS word 3 allows. IERR 0; -1 data handling; -2 ODIR80; -3
// an element-entry length above 20.
void RMER80(Int IELT, Int& IERR);

}  // namespace pelmox
