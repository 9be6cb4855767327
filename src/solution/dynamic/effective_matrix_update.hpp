// Update of an effective matrix of the direct time integration, A <- A + ALFA·B, for two
// symmetric supermatrices with the same partitions, block by block on the matrix-data files:
// only the blocks where B is not zero are read, and a zero block of A is made where needed.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// A (MDI in array MDIA at IPMDIA) <- A + ALFA·B (MDIB, IPMDIB), both symmetric (type 4) with
// equal partitions. IERR 0; -2 an argument not positive; -3 a matrix not symmetric; -4 other
// partitions; -5 /IWORK/ too small for the descriptions and MA areas (or /WORK/ for two
// blocks); -1 a data handling error (A then partly updated).
void ADDB80(Int MDIA, Int IPMDIA, Int MDIB, Int IPMDIB, Real ALFA, Int& IERR);

}  // namespace pelmox
