// Interim stand-in for HWBO52, until the matrix-output subsystem that owns it is built: writes
// the Harwell-Boeing body of a matrix on an open unit after the caller's title line.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

// Writes matrix IPTR of element IELT (negative: a retrack matrix) on unit IUNIT in output kind
// KIND under the key KEY. Interim: writes nothing, refuses (ISTAT -1 or the scripted flag)
// and marks the run as one that went on after an error.
void HWBO52(Int IELT, Int IPTR, Int IUNIT, Int KIND, std::string_view KEY, Int& ISTAT);

}  // namespace pelmox
