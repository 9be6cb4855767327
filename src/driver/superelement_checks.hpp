// Superelement command checks (MTCH80): the commands given for a superelement and the global
// commands that depend on its contents and level (SOLT, RSEL, DYMA, EIGA, RCMS and the
// eigenvalue commands, MATR, stress stiffening at the top level); every error and warning of
// the superelement is reported. SELX80 turns its SELN and SELE commands into lists of internal
// node and element numbers.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Checks superelement IELT of type ISETYP at LEVEL. IERR 0, -1 data handling, -2 a lookup or
// called routine failed, -3 input errors were found.
void MTCH80(Int IELT, Int ISETYP, Int LEVEL, Int& IERR);
// Appends the internal numbers of the SELN (ITYPX 1) or SELE (ITYPX 2) values of IELT to
// control-data array IASELX, with number 1 when it was not selected. IERR 0, -1, -2 a card
// that cannot be read, -3 input error, -5 an internal number beyond the superelement's count.
void SELX80(Int IELT, Int ISETYP, Int LEVEL, Int ITYPX, Int IASELX, Int& IERR);

}  // namespace pelmox
