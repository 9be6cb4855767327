// The results layer's part of the wind-up before a fatal stop: every open results interface
// file is closed, so that what was written stays readable.
#pragma once

namespace pelmox {

// Closes every open results interface file (CLOS73 for each of them).
void closeAllResultsFiles();
// Registers closeAllResultsFiles as an action of the wind-up (called at start-up).
void registerResultsWindUp();

}  // namespace pelmox
