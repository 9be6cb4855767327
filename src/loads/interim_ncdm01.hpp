// Interim stand-in for NCDM01, until the subsystem that owns it is built: copies a run of control-data words between arrays.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include <span>

#include "platform/types.hpp"

namespace pelmox {

// Copies NWCD control-data words from (IACD1, IPCD1) to (IACD2, IPCD2) through BUFF. Interim:
// refuses (IERR -1).
void NCDM01(Int IACD1, Int IPCD1, Int IACD2, Int IPCD2, Int NWCD, std::span<Int> BUFF, Int& IERR);

}  // namespace pelmox
