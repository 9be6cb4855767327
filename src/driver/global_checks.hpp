// Global consistency checks of the analysis commands (INCH80), the first step of data
// generation: the ranges of the CMAS, SAVE, REST, RTYP, RETR and INDT values, the result
// identifications, restart and save options, stress stiffening, inertia relief, linear
// buckling, the matrix interface file, pile/soil interaction and the combinations with the
// multifront solver. Every violation is reported, on the print file and the maintenance file.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Checks the stored commands of the global directory at word IPMADI of array 56. IERUS 0, or -1
// when at least one input error was found; IERR 0, -1 data-handling failure (the remaining
// checks are skipped), -2 input errors found.
void INCH80(Int IPMADI, Int& IERUS, Int& IERR);

}  // namespace pelmox
