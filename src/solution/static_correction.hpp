// Static correction of a modal forced response of the structure, as FRSP value 3 (SCORR) asks:
// static back substitution (1) adds the static displacements of the reduced loads, combined by
// the response's L*-matrix, to the dynamic part of the response; mode acceleration (2) takes as
// response the static solution of the loads less the inertia forces of the modal response,
// x = K^-1 (F L* - M a). The stiffness is factorised when no factor exists yet.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Corrects the response of the structure IELT (MPLCD word 142) for FRSP values 1 (ICALTY) 1 or
// 3. IERR 0; -1 data handling; -2 a command lookup or a matrix operation failed; -4 a matrix is
// missing; -5 the stiffness cannot be factorised (MPLCD words 146, 147, 107 and 117 then stay
// as they were); -7 no L*-matrix of the response.
void SCOR91(Int IELT, Int& IERR);

}  // namespace pelmox
