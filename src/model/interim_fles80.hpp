// Interim stand-in for FLES80, until the subsystem that owns it is built: reads the input interface
// file and load file of superelement type ISELTY into the data handling system and enters the
// superelement in IAS.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

// Reads the input interface file and load file of superelement type ISELTY into the data handling
// system and enters the superelement in IAS. Interim: it would produce data, so it refuses with a
// clear line and IERR -1.
void FLES80(Int ISELTY, std::string_view INPREF, Int IOPT, Int IREST, Int IPMADI, Int& IERR);

}  // namespace pelmox
