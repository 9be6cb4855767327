// Print option of the eigenvalue solution: value 9 of the first eigenvalue command given (EIGL,
// EIGH, EIGS, EIGC, looked at in that order), read from the stored command cards of the whole
// run or of a superelement's type. Only stored words are read: a card of fewer than nine values
// has no print option (0).
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// IPRINT := the print option of the eigenvalue command of the run (IELT 0, the cards of
// control-data array 56) or of superelement IELT (its own cards in array 73 from MPLCD word 73;
// none there gives 0). IERR 0, or -1 after a data-handling failure (with its error lines).
void OPSE80(Int IELT, Int& IPRINT, Int& IERR);

}  // namespace pelmox
