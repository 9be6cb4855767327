// In-core eigen solution EICO80: the stiffness K and mass M of a small reduced structure are
// brought into /WORK/ as full dense arrays, K x = lambda M x is solved there by rsg, and the
// lowest NOM eigenvalues with their mass-normalised eigenvectors are stored as supermatrices.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Writes the lines " JP(i)  =" of JPAR words 1..25 on unit IW (trace and error prints).
void writeJpar(const Int* JPAR);

// Solves K x = lambda M x for K = (JPAR 2, 3), M = (JPAR 4, 5) of order NDIM in /WORK/ from
// word IW (3N^2 + 3N words): IU below 2 directly, 2 or more through M z = mu K z. Stores
// JPAR(24) eigenvalues (JPAR 11..14, pointer into JPAR 12) and, when JPAR(25) is 0, the
// eigenvectors (JPAR 7, 9, 10, pointer into JPAR 8; else JPAR 8 = 0); JPAR(26) = JPAR(24).
// Temporaries in JPAR 21..23. IMET is only echoed. IPRINT 1+ prints the input matrices, size
// and eigenvalues, 3+ the eigenvectors. IERR is written only on failure: -1 data handling,
// -2/-3 transfer of K/M, -4/-5 storing the vectors/values, -8 too big for /WORK/, -9 rsg
// failed (or the inverse problem met a non-positive mu).
void EICO80(Int* JPAR, Int IMET, Int NDIM, Int IW, Int IU, Int IPRINT, Int& IERR);

}  // namespace pelmox
