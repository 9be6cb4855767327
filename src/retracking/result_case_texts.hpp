// Names of result cases on a results interface file: a result case without a "TDRESREF" text
// gets one derived from what the file holds: the "TDLOAD" text of its single basic load case,
// a generated name for a combination (with the names of its first four named load cases as
// lines), or the mode number and frequency of an eigenvalue case.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Gives result case IRES a "TDRESREF" text when it has none (NRES: the size of a new
// "TDRESREF" pointer table). The first two arguments are not used (0 at every call). IERR 0, or
// -1 after a failure of the record layer, reported through the message buffer.
void RENRES(Int IDUM1, Int IDUM2, Int IRES, Int NRES, Int& IERR);

}  // namespace pelmox
