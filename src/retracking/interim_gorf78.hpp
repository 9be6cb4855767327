// Interim stand-in for GORF78, until the retracking step that owns it is built.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Sums the reaction sums of the tree below IELTS (retrack set IPL, IPMARS) up to its top on file
// IFILE; NPOS the tree positions. Interim: prints nothing, records the call, IERR 0 (NPOS 0).
void GORF78(Int IFILE, Int IELTS, Int IPL, Int IPMARS, Int& NPOS, Int& IERR);

}  // namespace pelmox
