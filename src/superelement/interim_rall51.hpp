// Interim stand-in for RALL51 of the superelement library until it is built: it records the call
// and, unless a test scripts a flag, refuses with its line and the flag -1.
#pragma once
#include "platform/types.hpp"
namespace pelmox {
// Establishes and allocates the load matrices Rs, Ri, Rr (slots 111 to 113) with the columns of L or Q; IERR 0 or negative.
void RALL51(Int IELT, Int IFILE, Int IOPT, Int& IERR);
}  // namespace pelmox
