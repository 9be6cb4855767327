// Wind-up of the interface-file toolkit before a fatal stop: the first call closes every
// open results interface file and returns; a call while the wind-up is already running
// (the wind-up flag set) reports that the model file could not be saved and stops.
#pragma once

namespace pelmox {

// Closes every open results interface file (the toolkit's CLOS73 for each of them).
void closeAllResultsFiles();

// Writes " ***** WINDUP ROUTINE FOR RIZODIR CALLED" on the print unit; with the wind-up
// flag clear it sets the flag, closes the results files and returns; with the flag set it
// reports the failed save, ends the module (PGMEND) and stops with status 1.
void WINDUP();

}  // namespace pelmox
