// Subelements that need no further elimination during retracking. QFXRET prepares the solver's
// work arrays for one subelement whose displacements the host supplies and hands it to the
// host's result store (kind 4). QFXFIX serves a subelement whose freedoms are all prescribed:
// its displacements are the prescribed values, its reactions K·u − F. Element data come from
// the host's fetch and the results go to the host's result store, both through the host table
// of the call layer; QFXFIX's two work arrays live for the call only.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Freedoms of the current element (the solver's state), which QFXFIX sizes its arrays by.
inline Int qfxElementFreedoms = 0;

// Subelement ISUB of superelement IELT with NCOL result columns, sized by qfxElementFreedoms
// (N): reserves ELMAT (N(N+1)/2 + 2N|NCOL| + 1) and IWORK (2N + 1), sets IWORK(1..N) = 1..N and
// calls the host's store with kind 4, the freedom list into IWORK(N+1..), the values into ELMAT
// from N(N+1)/2 + 1. IERR 0; -4 no memory; -5 N not set, or a freedom list or column count
// the host returned that does not fit the arrays; a host routine's negative flag.
void QFXRET(Int IELT, Int ISUB, Int NCOL, Int& IERR);

// Fixed subelement ISUB of superelement IELT with NCOL load columns (NCQ a second column count
// of the caller), sized by qfxElementFreedoms. IERR 0; -4 no memory; -5 qfxElementFreedoms
// not set, or a count the host returned does not fit the arrays; a host routine's negative flag.
void QFXFIX(Int IELT, Int ISUB, Int NCQ, Int NCOL, Int& IERR);

}  // namespace pelmox
