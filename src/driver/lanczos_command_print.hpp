// Interpretation block of the implicitly restarted Lanczos command "EIGA": the input line, one
// explanation line per value, and the completion of the stored card (defaults, frequency limits
// and shift in hertz turned into eigenvalues) that every later reader of the card sees.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Prints the EIGA block from the command directory MADI (NMADI words, 70 triples) and rewrites
// the stored card through IIRL80. IERR 0; -2 reading or completing the card failed; -3 an input
// error was printed (an upper frequency limit not above the lower one).
void AIRL80(const Int* MADI, Int NMADI, Int& IERR);

}  // namespace pelmox
