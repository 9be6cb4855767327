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

// Appends LINE, followed by the signal's name, as one line to the file PATH when a terminating
// signal (SIGINT, SIGTERM) ends the process: the print file and the run log say the stop. A path
// recorded already keeps its first line; at most kSignalNotices files.
void noteStopOnSignal(std::string_view PATH, std::string_view LINE);
inline constexpr std::size_t kSignalNotices = 4;
// A write made on a helper thread (the numbered units' writer) at the end of a file that may take
// a stop line: it starts only while no terminating signal is being handled (false: the process is
// ending, the write must not be made), and the handler appends its lines only after a write that
// started is done (endWriteBeforeStopLines). The helper thread keeps SIGINT and SIGTERM blocked,
// so that the handler never runs on it.
bool beginWriteBeforeStopLines();
void endWriteBeforeStopLines();
// Removes every scratch file still recorded (a run that ended by an orderly stop, a full disk
// among them, before its files were closed) and forgets it; the number removed.
std::size_t removeRecordedScratchFiles();

inline constexpr std::size_t kScratchPathLength = 512;

}  // namespace pelmox
