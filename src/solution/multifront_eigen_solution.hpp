// Eigenvalue solution of the structure through the multifrontal solver (QFXE91, the EIGA
// command): an instance of its own gets the structure, the mass merged in for the B-products,
// and a factorisation of K - sigma M at every shift; the Lanczos runs (IRLS65) store their
// modes in the eigen solution set, and the negative pivots of each factorisation (the number of
// eigenvalues below the shift) confirm that no eigenvalue of a requested range was missed
// before a count is accepted. The solver state is saved under MPLCD slot 44 before the instance
// ends; the solution set is cut to the accepted modes.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// The eigen solution set holds at most this many modes; a run that would accept more stops.
inline constexpr Int kMultifrontModeCapacity = 1000;

// IELT the structure, ISETYP the type put into the control record, LEVEL its level; STATUS the
// triple of the eigenvalue status words (word 5 the EIGA word, set to 1 when solved), KSCTR the
// saving status triple. IERR the 21-word factorisation error record; word 1: 0; -1 data
// handling or a failed command read; -2 mass merge or factorisation (diagnosed by RMSG90); -3
// the Lanczos run failed; -4 solver set-up, save or end, or a configuration outside
// 1001-1010; -5 no new shift could be placed; -7 more modes than the solution set holds.
void QFXE91(Int IELT, Int ISETYP, Int LEVEL, const Int* STATUS, const Int* KSCTR, Int* IERR);

}  // namespace pelmox
