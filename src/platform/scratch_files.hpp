// Scratch files that a signal must not leave behind: their names are recorded when they are
// made and forgotten when they are removed, in a fixed table that a signal handler can walk
// without allocating or locking. On SIGINT or SIGTERM the handler removes every recorded file
// and ends the process by the same signal, so that the caller sees the conventional status.
#pragma once
#include <cstddef>
#include <string_view>

namespace pelmox {

// Records PATH (at most kScratchPathLength characters) as a scratch file to remove on a
// terminating signal; its slot number, or -1 when the table is full or PATH too long (such a
// file is then only removed at a normal end).
int recordScratchFile(std::string_view PATH);
// Forgets the file of SLOT (a negative slot is ignored); call it before the file is removed.
void forgetScratchFile(int SLOT);
// The number of files recorded now.
std::size_t recordedScratchFiles();
// Installs the handler of SIGINT and SIGTERM that removes the recorded files (once per
// process; a signal the caller ignores stays ignored).
void removeScratchFilesOnSignals();

inline constexpr std::size_t kScratchPathLength = 512;

}  // namespace pelmox
