// The static part of the multifrontal eigenvalue solution of the structure (QFXS91): with the
// EIGA method requested and an FRSP command given, the structure is handed to the multifrontal
// solver, its stiffness factorised (with an optional condition report), the static
// displacements of the static correction received (FRSP SCORR 1), the top-level loads of a
// modal superposition assembled (FRSP CALTYP 1 or 3), and the solver state saved under MPLCD
// slot 44 before the instance ends. Lines go to the maintenance file, status lines to the
// print file.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// IELT the structure, ISETYP the type put into the control record, LEVEL its level; STATUS the
// triple of the eigenvalue status words (word 5 the EIGA word), KSCTR the saving status triple.
// IERR the 21-word factorisation error record; word 1: 0, -1 data handling or a failed command
// read, -2 factorisation (diagnosed by RMSG90), -3 loads, -4 solver set-up, save or end, or a
// configuration outside 1001-1010, -6 static solution not received.
void QFXS91(Int IELT, Int ISETYP, Int LEVEL, const Int* STATUS, const Int* KSCTR, Int* IERR);

}  // namespace pelmox
