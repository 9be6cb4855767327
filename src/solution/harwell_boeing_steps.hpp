// The MOUT command in its Harwell-Boeing forms (value 1 of 10 or more): at the points of a
// superelement's processing that the processing phase chooses, HWBO91 writes its matrices and
// model data, one formatted file per matrix or data kind, each opened "NEW" (an old file of
// the name is kept as name.bak) and closed after its matrix, named from the MNAM prefix.
#pragma once
#include <string>
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

// The 8-character key of the matrix files: the MNAM prefix after its last ".", "/", ":", ">",
// "\" or "]" and before its first blank, at most 8 characters, blank-padded; with LETTER (not
// blank) put at the column behind the key's last character as counted within the whole prefix
// (column 8 when that lies beyond it).
std::string matrixFileKey(std::string_view prefix, char letter = ' ');

// Writes the Harwell-Boeing output of superelement IELT (type ISETYP) that its MOUT card asks
// for at this point: LEVEL < 0 before the factorisation (subelement matrices), LEVEL > 0 after
// the reduction (IHBTYP 0 or 1 the assembly matrices, loads, freedom lists, connection and
// model data; 31 the matrix Kii), and at the top (IHBTYP 2 the top-level matrices, 32 the
// geometric stiffness). IERR 0 (also when a writer failed: its lines say so and the output
// stops), -1 data handling, -5 a file could not be opened.
void HWBO91(Int IELT, Int ISETYP, Int LEVEL, Int IHBTYP, Int& IERR);

}  // namespace pelmox
