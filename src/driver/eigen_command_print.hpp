// Interpretation block of the eigenvalue commands ("EIGH", "EIGS", "EIGL", "EIGC"): the input
// line of the first given, then one explanation line per value as the decoder reads it.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Prints the eigenvalue block from the command directory MADI (NMADI words, 70 triples).
// IERR 0; -2 reading the card or decoding it failed; -3 an input error was printed.
void AEIG80(const Int* MADI, Int NMADI, Int& IERR);

}  // namespace pelmox
