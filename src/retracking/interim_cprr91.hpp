// Interim stand-in for CPRR91, until the retracking step that owns it is built.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// In a split run turns the retracking of solution IPL of ITNS into retracking tasks of the pool.
// Interim: it would produce data, so it refuses with a clear line and IERR -1.
void CPRR91(Int IFR, Int ITNS, Int IPL, Int NOREAC, Int IPMPAI, Int NAR, Int IFIRST, Int& IERR);

}  // namespace pelmox
