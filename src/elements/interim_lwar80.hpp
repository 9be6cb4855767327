// Interim stand-in for LWAR80, the long texts of the element warnings, until the element base
// lands: it writes one line naming the warning and the element on the print file.
#pragma once
#include <span>

#include "platform/types.hpp"

namespace pelmox {

// Writes " *** WARNING Element no." IEX with the warning number and VALUES on the print file.
void LWAR80(Int IWARN, Int IFLAG, Int IEX, std::span<const Real> VALUES);

}  // namespace pelmox
