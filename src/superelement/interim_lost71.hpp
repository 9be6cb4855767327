// Interim stand-in for LOST71, until the retrack store is built: finds or creates the
// retracking entry of a structure and load set.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Finds or creates the retracking entry of (IELTS, IPL); ILOC the word of array 39 that holds
// the pointer to its control record. Interim: it would produce data, so it refuses with a clear
// line and IERR -1.
void LOST71(Int IELTS, Int IPL, Int I3, Int I4, Int& ILOC, Int& NLOC, Int& IERR);

}  // namespace pelmox
