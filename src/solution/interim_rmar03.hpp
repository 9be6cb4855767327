// Interim stand-in for RMAR03, until the retracking store that owns it is built: removes an
// entry of the retracking control array MPMARS. It stands on the lowest floor that calls it.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Removes the MPMARS entry (control-data array 38, NMPMAR words) that begins at word IP: the
// later entries move down by one entry and NMARS decreases by 1. Interim: the supermatrices and
// control data the entry points to are not released. IERR -2 when IP is not the first word of
// an entry, -1 after a data-handling failure, else 0.
void RMAR03(Int IP, Int& IERR);

}  // namespace pelmox
