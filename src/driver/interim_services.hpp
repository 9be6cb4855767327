// Interim stand-ins for services of other subsystems that the analysis driver calls but that
// are not built yet: the retracking task of a split run.
// Each keeps the calling convention of the routine it stands for, so that the callers stay as
// they will be. They live in namespace pelmox::interim and go when the real routines come.
#pragma once
#include "platform/types.hpp"

namespace pelmox::interim {

// ---- Retracking task --------------------------------------------------------------------

// Retracking task of a split run: it would produce the results of the retracking tasks, so it
// refuses with a clear line and IERR -1 (a split run never ends as if it had retracked).
void LORE91(Int IRET, Int& IERR, bool firstTask);

}  // namespace pelmox::interim
