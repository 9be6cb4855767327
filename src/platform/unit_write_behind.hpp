// Write-behind of the numbered units: a unit's gathered buffer that goes to its file is handed
// to one writer thread, which makes the writes of all units in the order they were handed
// over, while the unit goes on with a fresh buffer. A unit has at most kUnitBuffersInFlight
// buffers in flight, so that its memory stays a few buffers. Whatever needs the bytes on the
// file waits for the unit's writes first (settleUnitWrites); a write that fails is recorded at
// once for the run's end (platform/failed_writes) and kept for its unit until the unit asks.
// The writer keeps SIGINT and SIGTERM blocked and makes no write once a terminating signal's
// stop lines are due (platform/scratch_files), so that a stop line stays the last of its file.
// A child of fork starts with no writer and nothing in flight: the parent makes its writes.
#pragma once
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

// Numbered units hand their buffers to the writer thread (on by default); off, every buffer is
// written by the unit's own caller as it goes to the file (tests compare both ways).
inline bool unitWritesBehind = true;
// Bytes of a unit's gather buffer, and buffers of one unit handed over and not yet written at
// most (with the one it fills, a unit holds kUnitBuffersInFlight + 1 buffers).
inline constexpr std::size_t kUnitGatherBytes = std::size_t{1} << 20;
inline constexpr int kUnitBuffersInFlight = 3;
// Units whose failed write of the writer is not yet taken (read without a lock: a unit asks
// settleUnitWrites only while it is above 0).
inline std::atomic<int> unitWriteFailuresKnown{0};
// A test's hold on the writer: called on the writer thread before each write it makes, with the
// write's unit and length (set and cleared while no unit has writes in flight); empty by default.
inline std::function<void(int unit, std::size_t bytes)> unitWriteBehindStarts;

// Writes N bytes at OFFSET of FD, repeating partial writes: 0, or the errno of the failure (EIO
// for a write that makes no progress).
int writeWholeAt(int fd, const char* p, std::size_t n, Int offset);
// Hands BUF, BYTES bytes for OFFSET of UNIT's descriptor FD (file PATH, named should the write
// fail), to the writer once fewer than kUnitBuffersInFlight of UNIT's are in flight; BUF then
// holds a free buffer of kUnitGatherBytes. false, BUF as it was, when the writer cannot take it
// (no thread, no memory): the caller writes it itself.
bool handUnitWriteBehind(int unit, int fd, std::string_view path, std::unique_ptr<char[]>& buf,
                         std::size_t bytes, Int offset);
// Whether writes of UNIT are handed over and not yet made.
bool unitWritesInFlight(int unit);
// Waits (when WAIT) until every write of UNIT handed over is made; the errno of the first of
// them that failed and was not taken yet, taken now; 0 when none.
int settleUnitWrites(int unit, bool wait);
// Waits until every unit's writes are made (their failures stay for their units).
void awaitAllUnitWrites();
// Frees the buffers that the writer keeps for the next hand-overs.
void releaseUnitWriteBuffers();
// Makes what is in flight, ends the writer thread and forgets failures not taken (the
// process's end; a later hand-over starts a new writer).
void stopUnitWriter();

}  // namespace pelmox
