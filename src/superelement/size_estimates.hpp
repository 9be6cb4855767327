// Estimate of the words a superelement's six class blocks of one matrix kind will hold, from
// its partitions and submatrix status table, before they are allocated.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// KIND 1 stiffness, 2 mass, 3 damping. RESULT (4 words, zeroed first): the estimated words, the
// same counting only filled (not filled-in) Kir submatrices ("kopt=2"), the words of the si and
// ii blocks, NIF. IERR 0; -1 IWORK too small; -4 data handling.
void PRSE50(Int IELT, Int KIND, Int* RESULT, Int& IERR);

}  // namespace pelmox
