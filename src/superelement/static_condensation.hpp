// Static condensation of a superelement's stiffness onto its retained freedoms (KRED61) by block
// Cholesky factorisation of the internal part, forward substitution of the coupling block and
// a symmetric rank update, in place on the superelement's supermatrices; and the diagnosis of a
// failed factorisation by internal freedom, output group, node and connected subelements
// (RMSG60).
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Words of the factorisation error record that KRED61 and RMSG60 share with CHOL22.
inline constexpr Int kFactorisationErrorWords = 21;

// Condenses element type IELT: U (K_II = UᵀU) to MPLCD slot 117, Y = U⁻ᵀK_IR to slot 118, the
// reduced K_RR − YᵀY to MPCD word 6; with IFILE not 0 unchanged copies of K_II, K_IR, K_RR go to
// slots 107, 109, 110 (else those slots become 0). EPS the factorisation tolerance. IERR (21
// words) word 1: 0; -1 arguments; -2/-3/-4 no room for a copy; -5 copy, substitution or product;
// -10/-11 data handling reading/writing; or the factorisation's flag after RMSG60.
void KRED61(Int IELT, Int IFILE, Real EPS, Int* IERR);

// Prints the diagnosis of the failure in IERR words 1 to 4 (flag, MPLCD slot of the failed
// matrix, submatrix, row) and stores up to eight (node, -freedom) pairs from word 5 with a 0
// behind them; word 1 may become -6000..-6006. For -1003 WORK(1..n) holds the estimate vector
// of the failing submatrix. POINTER is not used.
void RMSG60(Int IELT, Int POINTER, Int* IERR);

}  // namespace pelmox
