// Subelements that need no further elimination during retracking: QFXFIX serves a subelement
// whose freedoms are all prescribed. Its displacements are the prescribed values; its
// reactions are K·u − F. Element data come from the host's fetch and the results go to the
// host's result store, both through the host table of the call layer; the two work arrays
// live for the call only.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Freedoms of the current element (the solver's state), which QFXFIX sizes its arrays by.
inline Int qfxElementFreedoms = 0;

// Fixed subelement ISUB of superelement IELT with NCOL load columns (NCQ a second column count
// of the caller), sized by qfxElementFreedoms. IERR 0; -4 no memory; -5 qfxElementFreedoms
// not set, or a count the host returned does not fit the arrays; a host routine's negative flag.
void QFXFIX(Int IELT, Int ISUB, Int NCQ, Int NCOL, Int& IERR);

}  // namespace pelmox
