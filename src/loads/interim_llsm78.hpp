// Interim stand-in for LLSM78, until the subsystem that owns it is built: forms the load sums of one result case.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include <span>

#include "platform/types.hpp"

namespace pelmox {

// The six load sums RLSUM of result case IRES from the per-load-case sums SUMS (file,
// address, length) and the L*-matrix's MDI copy MDI. Interim: refuses (IERR -1).
void LLSM78(Int IRES, const Int* SUMS, const Int* MDI, std::span<Real> WORK, Real* RLSUM, Int& IERR);

}  // namespace pelmox
