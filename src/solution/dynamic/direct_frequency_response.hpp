// Matrices of the direct frequency response of the top superelement: the proportional damping
// α·M + β·K (PDAM26), the total viscous and structural damping before the first frequency
// (FDAM80: Rayleigh damping of MDAP and structural damping of MDAS added to what the damper
// elements assembled) and the complex dynamic stiffness H(ω) = (K − ω²M) + i(ωC + G) as a pair
// of real symmetric supermatrices (PFRE26). MPLCD words (1-based): K 146, C 148, G 149, M 150.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// IPC (new, type 4, MDFI word 9 file) = COEFFM·M + COEFFK·K of superelement IELT; a zero matrix
// of K's structure when both coefficients are negligible. IERR 0; -2 IELT outside 1..NIELT;
// -1 any failing operation.
void PDAM26(Int IELT, Real COEFFM, Real COEFFK, Int& IPC, Int& IERR);

// MPLCD words 148 and 149 of IELT become the total viscous damping (assembled + MDAP's α·M +
// β·K) and structural damping (assembled + MDAS's η·K); the matrices found there are kept.
// IERR 0; -4 MDAP refers to modes (F1 or F2 not 0) with its message; -2 the MDAP part, -3 the
// MDAS part failed; -1 data handling.
void FDAM80(Int IELT, Int& IERR);

// IPAR = K − ω²M and IPAI = ωC + G (new type-4 supermatrices on MDFI word 30's file; the caller
// releases them). IERR 0; -2 IELT outside 1..NIELT or OMEGA negative; -3 MDFI word 30 not a
// file; -1 a data-handling error or a failed supermatrix operation.
void PFRE26(Int IELT, Real OMEGA, Int& IPAR, Int& IPAI, Int& IERR);

}  // namespace pelmox
