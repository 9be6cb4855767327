// Flushing, closing and end statistics of the data handling system. A flush brings the
// state that lives only in memory back to the files (the length and the allocation account
// in a matrix-data file's label records, every modified buffer frame) and commits them, the
// frames staying cached; a close does the same, frees the frames and closes the units; the
// storage statistics print the space allocated and written per file and array and the
// transfer statistics.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Flushes matrix-data file IFILE (modulo 2^30) and its continuation files: refreshes the
// length and account in its labels, writes its modified frames (kept, marked clean) and
// commits it. IERR -1 bad file number, -2 a frame write failed or a chain loops, -11/-12/-7
// when completing a write-behind failed.
void FLSH02(Int IFILE);
// Flushes the master file and the CD file: every modified frame of the master file and of
// every control-data array is written (frames kept) and both files are committed. IERR -2.
void FLSC01();
// Closes matrix-data file IFIL (modulo 2^30) with its continuation files, or with IFIL 0 the
// whole system (labels refreshed, frames written and freed, every unit closed). IERR -201 bad
// number, 209 (warning) a file not open, -2, -204, -211, -255 on faults.
void MACL02(Int IFIL);
// Writes back every modified frame of the pool, returns all frames to the free chain in
// address order, empties the HASHING TABLE and sets the use counter to 1. IERR -1, -7, -11.
void CLOS02();
// Prints the storage statistics on IW when IPSW08 is 0 or more: ISTAT 0 done, 1 a query
// failed (IERR restored), 3 IERR was negative on entry.
void PSTO08(Int& ISTAT);

}  // namespace pelmox
