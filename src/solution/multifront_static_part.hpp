// The static part of the multifrontal eigenvalue solution of the structure (QFXS91): with the
// EIGA method requested and an FRSP command given, the structure is handed to the multifrontal
// solver, its stiffness factorised (with an optional condition report), the static
// displacements of the static correction received (FRSP SCORR 1), the top-level loads of a
// modal superposition assembled (FRSP CALTYP 1 or 3), and the solver state saved under MPLCD
// slot 44 before the instance ends. Lines go to the maintenance file, status lines to the
// print file.
#pragma once
#include <array>

#include "platform/types.hpp"

namespace pelmox {

// The factorisation method, the configuration code and the print level chosen from SOLM.
struct MultifrontSolverChoice {
  Int method = 0;
  Int config = 0;
  Int print = 0;
};
// Reads CMAS value 7 into CMAS7 and the SOLM values of IELT (its own, else the global ones) into
// SOLM, NSOLM of them. False when a read failed.
bool readSolverCommands(Int IELT, Int& CMAS7, std::array<Real, 14>& SOLM, Int& NSOLM);
// Prepares the SOLM values in place for the solver and chooses method and configuration. EIGEN
// false as the static part does (1004, 1002, 1014 from the method), true as the eigen solution
// (1005 for methods 1 and 2, 1015 for 3 and 4; a value 4 rounding to 0 makes the method LDLt
// only with a SHIFT other than 0). NIF the structure's internal freedoms.
MultifrontSolverChoice prepareSolverParameters(std::array<Real, 14>& SOLM, Int NSOLM, Int NIF,
                                               bool EIGEN, Real SHIFT);

// IELT the structure, ISETYP the type put into the control record, LEVEL its level; STATUS the
// triple of the eigenvalue status words (word 5 the EIGA word), KSCTR the saving status triple.
// IERR the 21-word factorisation error record; word 1: 0, -1 data handling or a failed command
// read, -2 factorisation (diagnosed by RMSG90), -3 loads, -4 solver set-up, save or end, or a
// configuration outside 1001-1010, -6 static solution not received.
void QFXS91(Int IELT, Int ISETYP, Int LEVEL, const Int* STATUS, const Int* KSCTR, Int* IERR);

}  // namespace pelmox
