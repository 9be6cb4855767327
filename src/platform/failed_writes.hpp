// The first write of a run that failed, whichever writer met it (a numbered unit, a word file
// of the data handling system, its writer thread): the file and the system's error number, so
// that the run's end can name both on the print file, the run log and standard error, where the
// writer's own report may have reached the maintenance file only.
#pragma once
#include <string>
#include <string_view>

namespace pelmox {

// Records that a write of the file PATH failed with ERRNUM (errno); only the first failure of
// the run is kept. Safe to call from any thread.
void recordFailedWrite(std::string_view PATH, int ERRNUM);
// "The file PATH could not be written: <the system's reason>." for the first failed write of the
// run; empty when every write went well.
std::string failedWriteReason();
// Forgets the failure (the state at start).
void resetFailedWrite();

}  // namespace pelmox
