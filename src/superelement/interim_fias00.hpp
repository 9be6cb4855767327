// Interim stand-in for FIAS00, until the superelement control data are built: the IAS entry of
// an internal element number.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// First word of the IAS entry (array 51, /ISELTY/) whose word 2 is IELT; 0 when none.
Int FIAS00(Int IELT);

}  // namespace pelmox
