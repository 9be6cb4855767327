// Interpretation block of the results file: which data types RETR stores (as RSEL selects them,
// or by default), for all superelements (LEVEL 0) or for this superelement type.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Prints the results-file block from the command directory MADI (NMADI words) for LEVEL 0
// (global) or a superelement's level. IERR 0, or -2 when a card cannot be read.
void ARES80(const Int* MADI, Int NMADI, Int LEVEL, Int& IERR);

}  // namespace pelmox
