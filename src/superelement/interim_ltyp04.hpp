// Interim stand-in for LTYP04, a loader of saved records that is not built yet: see below.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Loads the element-type record whose control block LCON04 left in IWORK (IELT the element,
// IAF the array of attached data, IFILE the file offset, IFLAG the load mode). Interim: the
// element-type records are not built yet; refuses (IERR -1 with its line) unless a flag is
// scripted.
void LTYP04(Int IELT, Int IAF, Int IFILE, Int IFLAG);

}  // namespace pelmox
