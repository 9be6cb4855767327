// Interim stand-in for the preparation of new retracking specifications of a split run that
// restarts its retracking; it would produce the shared retracking list and a results file, so
// it refuses (IERR -1) until the real routine comes.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Prepares the retracking of a split run; IELTS the structure. Refuses: IERR -1.
void PRRI91(Int& IELTS, Int& IERR);

}  // namespace pelmox
