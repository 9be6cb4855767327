// Final save of the working files (FSAV91): makes the data of the data handling system
// restartable when the SAVE command asks for permanent working files ("cat.save"), writing
// save file 2: the end-of-file marks of the control-data arrays when the control data live in
// memory (SCMD92), then the administration block with /ISELTY/ (FSAV04).
#pragma once
#include <array>

#include "platform/types.hpp"

namespace pelmox {

// Saves the run (KSAV 0; the triple is not read) or superelement KSAV with its final-save
// vector TRIPLE (array, first word, length; word 2 negative: requested, set to 1 when done).
// Without "cat.save" nothing is done. IERR 0, -1 (SCMD92), -2 (FSAV04), -8 (control data).
void FSAV91(Int KSAV, const std::array<Int, 3>& TRIPLE, Int& IERR);

// Saves the end-of-file marks of the NLIST files of LIST (control-data arrays; a pair of
// negative numbers is minus a file and minus its mark) and of NFURTHER matrix-data files that
// follow them, as records of mark (0, ISEL) on save file ISF, at most 16 six-word items a
// record. IERR 0, -1 (a 0 entry or a failed save).
void SCMD92(Int ISF, const Int* LIST, Int NLIST, Int NFURTHER, Int ISEL, Int& IERR);

}  // namespace pelmox
