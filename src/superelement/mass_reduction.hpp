// Reduction of a mass-type matrix of a superelement (mass, damping, geometric stiffness) onto its
// retained freedoms with the static transformation W = K_II⁻¹K_IR of the stiffness reduction
// (MRED62): R = A_RR − WᵀA_IR − A_RIW + WᵀA_IIW. W is formed once from U and H (slots 117, 118)
// and kept in slot 126 for the later reductions.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Reduces kind IOP (1 mass, 2 damping, 3 geometric stiffness) of IELT; a new reduced matrix goes
// on file IFILE. Result in element-entry word 8, 9 or 12. IERR 0; -1 arguments; -2 W copy; -3 W
// substitution; -4 a product or addition; -5/-6 preparing T/P; -10 data handling; -11 release
// of T; -12 storing; -13 the symmetric result of a diagonal A_RR.
void MRED62(Int IELT, Int IFILE, Int IOP, Int& IERR);

}  // namespace pelmox
