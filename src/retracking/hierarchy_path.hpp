// Path of an occurrence in the superelement tree of a results file: the subelement index at
// each level from the top occurrence down, found by walking the "HIERARCH" records up their
// parent links.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Path of the "HIERARCH" record IHREF of the current input file. In: NPATH the room of PATH
// (at least 0). Out: NPATH the levels between the top (IHREF 1) and the record, PATH(1..NPATH)
// the subelement index at each level from the top down. IERR 0; -2 a record not readable;
// -3 a reference missing from its parent's subelement list; -4 a chain deeper than PATH
// (which also ends a cyclic chain read from a file).
void EACE74(Int IHREF, Int& NPATH, Int* PATH, Int& IERR);

}  // namespace pelmox
