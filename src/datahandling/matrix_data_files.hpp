// Opening of matrix-data files by name and their label records. A matrix-data file begins,
// at single-word address 1, with a chain of records written as 4-byte words: an 8-character
// label packed into three words (header 2051, then the characters), the record length RL and
// RL - 1 data words. "KELDAT" (or the open keyword of a scratch file) carries the precision and
// the current length, "FILENAME" the file's name, "ALLOCATE" its allocation account, "IEND"
// ends the chain. MAOP02 attaches a file to its reserved control block and writes or reads the
// chain; ALMD03 writes or restores the "ALLOCATE" record and the account in control-data
// array 10. Text words of a file read with the other byte order are repaired after reading.
#pragma once
#include <string>
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

// The single-precision words of a packed eight-character label (header and two text words).
inline constexpr Int kLabelWords = 3;
// Packs an eight-character label (blank-padded or cut) into three 4-byte words.
void packLabel(std::string_view label, Int4* words);

// Opens matrix-data file IFILE (modulo 2^30) with block-size code NWS (1: the buffer size;
// above 1: that block size; negative: a direct file of that sector, without labels) on unit
// number IU, file NAME, by keyword CSTAT ("NEW", "OLD", "RESTART", "EXTEND", "ANY",
// "UNKNOWN", "SCRATCH", "READ", "EMPTY"). NWS returns the block size in force (negated for a
// direct file); CSTAT comes back "EMPTY" (new labels written, or no data yet), "RESULTS" or
// "ERROR". NAME receives the continuation file's name of an "EXTEND" record. IERR -202 bad
// file number, -203 sequential file, -204 unreadable type record, -205 rename failed, -206
// NWS 0, -208 already open, -7 extension without reserved block, or the open's status.
void MAOP02(Int IFILE, Int& NWS, Int IU, std::string& NAME, std::string& CSTAT);
// Writes or reads the "ALLOCATE" record of matrix-data file L at single-word address A (moved
// past the record) and opens or restores its account (buffer size NWR, unit number IU, size
// limit KMAX, keyword CSTAT). Every new account gets a free-area block of its own. IERR -1 on
// a failed transfer, -2 for an unknown keyword.
void ALMD03(Int L, Int NWR, Int IU, Int KMAX, std::string_view CSTAT, Int& A);

}  // namespace pelmox
