// The program parameter block (PUTP80, GETP80) through which the phases of an analysis learn
// which program they run in.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// The program parameter block: one word at position 1, the program identity IPROG.
struct ProgramParameterBlock {
  Int IPROG = 0;
};
inline ProgramParameterBlock programParameterBlock;
// Clears the program parameter block.
void resetProgramParameterBlock();

// Stores VALUE at position IPOS (only 1 is valid). IERR 0, or -1 with the " *** ERROR RETURN
// PUTP80," line on unit IW.
void PUTP80(Int IPOS, Int VALUE, Int& IERR);
// Returns the value at position IPOS (only 1 is valid). IERR 0, or -1 with the error line.
void GETP80(Int IPOS, Int& VALUE, Int& IERR);

}  // namespace pelmox
