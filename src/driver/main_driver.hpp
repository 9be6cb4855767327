// The analysis main driver (MS3301): walks the phases of an analysis (initialisation, data
// generation, processing) once in a plain run, or once per task of the task pool in a split
// run; reports a failing phase in the final error box of the print file, prints the total
// times, makes the final save, closes the files of the data handling system and logs the end
// of the run.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Runs the analysis. Always returns; a failure is reported in the print file, in FOR007 and in
// the run log, and recorded in the run outcome (exit status 2).
void MS3301();

}  // namespace pelmox
