// The warning or error block that the results generation driver prints after a failing step,
// on the print file, with a pointer to it on the maintenance file.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Prints the block of message code IC (2, 4, 6 warnings; -1, -3, -11, -15, -16 errors, the last
// three with the run-terminated lines; other codes no block) between empty lines, and on the
// maintenance file the line that says where to look.
void RMSG78(Int IC);

}  // namespace pelmox
