// Static reduction of a superelement onto its retained freedoms (REDM91): the stiffness by the
// block Cholesky path (KRED61) or the multifront path (KRED62, completed by SRED61), the
// prescribed-motion correction (MERS80), mass, damping and geometric stiffness (MRED62), the
// loads (RRED62), the prints of the reduced matrices (DKR, DPR) and the release of the
// intermediates (RRED80). Every step is requested by the reduction segment of KCTR and marked
// done there; the segments are written back only after a successful call.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Reduces superelement IELT as its reduction segment KCTRR requests (KCTRS the saving segment).
// IFLAG 1 nothing reduced, 0 at least one step ran, -1 failure (segments not written back).
void REDM91(Int IELT, const Int* KCTRR, const Int* KCTRS, Int& IFLAG);
// Stiffness step of the multifront path: K_II factorised in place (U to slot 117), K_RR handed
// to SRED61 as the reduced stiffness. IERR a 21-word record: 0; -1 arguments; a factorisation
// flag (word 2 107, after RMSG60); -10/-11 data handling; -13 SRED61 failed.
void KRED62(Int IELT, Int IFILE, Real CSING, Int* IERR);
// Load reduction: R_I := U⁻ᵀR_I, R_R := R_R − Hᵀ(U⁻ᵀR_I) (entry word 7); with IFILE not 0 the
// unreduced R_I and R_R are kept (slots 112/115 and 113/116). IERR 0; -1 arguments; -3/-5 R_I;
// -4/-6 R_R; -10/-11 data handling.
void RRED62(Int IELT, Int IFILE, Int& IERR);
// Load step of the multifront path: R_I := U⁻ᵀR_I in place (slot 119; a copy of the unreduced
// R_I on IFILE when IFILE is not 0, slots 112/115), R_R handed on as the reduced loads (entry
// word 7). IERR 0; -1 arguments; -3 substitution or copy; -5 no room for the copy; -10/-11
// data handling.
void RRED63(Int IELT, Int IFILE, Int& IERR);
// Releases the reduction's intermediates of IELT; IPK the reduction status word 5. IERR 0; -1
// data handling; -2 a command lookup failed.
void RRED80(Int IELT, Int IPK, Int& IERR);
// Prints the reduced stiffness (IOP 1) or geometric stiffness (2) when IPSW06 is 12 or 13.
void DKR(Int IELT, Int IOP, Int& IERR);
// Prints the reduced loads when IPSW06 is 11 or 13.
void DPR(Int IELT, Int& IERR);

}  // namespace pelmox
