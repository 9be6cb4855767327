// The analysis main driver (MS3301): walks the phases of an analysis (initialisation, data
// generation, processing) once in a plain run, or once per task of the task pool in a split
// run; reports a failing phase in the final error box of the print file, prints the total
// times, makes the final save, closes the files of the data handling system and logs the end
// of the run. Also the program parameter block (PUTP80, GETP80) through which the phases learn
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

// Runs the analysis. Always returns; a failure is reported in the print file, in FOR007 and in
// the run log, and recorded in the run outcome (exit status 2).
void MS3301();

}  // namespace pelmox
