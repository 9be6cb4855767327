// Control-data arrays of the data handling system: up to NCDA numbered integer arrays,
// addressed by array number IA and 1-based word number IP, that grow when written beyond their
// length. Their words live in pages of NWR words on the CD file (three header words, then
// NWR - 3 array words), indexed per array by records on the master file; pages come into
// memory as buffer frames of the buffer pool, each array keeping its frames in its own chain,
// most recently used first. All routines report through IERR of SAFE and do nothing while it
// is negative.
#pragma once
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

// State of the control-data store, set by the opening of the data handling system.
struct ControlDataState {
  Int MODECD = 2;   // direction of NCDR01: 1 write, 2 read
  Int NXTIXR = 0;   // index records in use on the master file
  Int NXTPAG = 0;   // next free page number of the CD file
  Int IFMAST = 0;   // control block (INDX) of the master file
  Int IFCDAT = 0;   // control block (INDX) of the CD file; array IA's entry is IFCDAT + 4 IA
  Int entryLength = 4;  // words per directory entry
  // True sends every NCDR01 and NCDW01 through the page-by-page transfer, also where one
  // resident page holds the words (tests compare the two).
  bool inPageTransfersOff = false;
};
inline ControlDataState controlData;
// Returns the control-data state to its initial values (MODECD 2, no files).
void resetControlData();

// Word IP of array IA; 0 on error (IERR -1 page fault failed, -2 bad IA or IP, -3 IP beyond
// the array's length). Returns 0 at once while IERR is negative.
Int ICDR00(Int IA, Int IP);
// Moves NW words between array IA, from word IP on, and ARR (read, or write when MODECD is 1);
// on success IP advances by NW. Does nothing while IERR is negative; MODECD is 2 afterwards.
void NCDR01(Int IA, Int& IP, Int NW, Int* ARR);
// Written length of array IA: words 1..length can be read. 0 when IA or the store is not usable.
Int controlDataLength(Int IA);
// Writes NW words of ARR into array IA from word IP on (the array grows as needed); IP
// advances by NW.
void NCDW01(Int IA, Int& IP, Int NW, const Int* ARR);
// Stores VALUE at word IP of array IA; IP advances by one on every return.
void SCDW00(Int IA, Int& IP, Int VALUE);
// Words IP..IP+NW-1 of array IA in place, where one page in memory holds them all, IERR is 0
// and NCDR01/NCDW01 would print no trace lines: the page is marked as NCDR01 (or, with WRITE, NCDW01)
// marks it, the array's length grows to cover written words, MODECD is 2. nullptr otherwise:
// the caller then moves the words with NCDR01/NCDW01. Valid until the next control-data call.
Int* controlWordsInPage(Int IA, Int IP, Int NW, bool write);
// Stores the constant ICD in NW words of array IARR from word IP on; IP advances by NW.
// Any failure sets IERR -1.
void CDAC01(Int IARR, Int& IP, Int NW, Int ICD);
// Finds the first of NWCD words of array IACD from word IPCD equal to ISEED, reading through
// BUFFER of NBUFF words: IPHIT its word number or 0. A failed read sets IERR (the argument)
// to -1 and leaves IPHIT; a buffer below one word makes no progress and is refused likewise.
void ICDS01(Int IACD, Int IPCD, Int NWCD, Int ISEED, Int* BUFFER, Int NBUFF, Int& IPHIT,
            Int& IERR);
// Takes NW words from array IARR's allocation pointer and returns the first; NW 0 returns the
// pointer. IERR -2 bad argument, -3 no room, -1 failed transfer.
Int IACD03(Int IARR, Int NW);
// Gives back the NW words at word IP of array IARR when they end at its allocation pointer.
void RECD03(Int IARR, Int IP, Int NW);
// Capacity of array IA from word IP on, within the CD file's size limit.
Int IFCD03(Int IA, Int IP);
// Page fault: makes the page of word IP of array IA resident (directory position INDI) in
// frame ICURBF; returns the data offset of IP in it, or -1 (impossible link), -2 (page read
// failed or impossible address), -3 (index walk failed), -4 (beyond the file's size limit).
Int IWRB01(Int IA, Int IP, Int INDI);
// The frame of array IA's chain that holds word IP, found by walking the chain, or 0 (also for
// a bad IA or IP). Looks without using or reordering anything.
Int chainFrameOf(Int IA, Int IP);
// The same frame found as the control-data routines find it (the first frame, then the index
// of resident pages), or 0.
Int lookedUpFrameOf(Int IA, Int IP);
// Copies N words from SOURCE to TARGET in ascending order; nothing when N <= 0.
void CPYW00(const Int* SOURCE, Int* TARGET, Int N);

}  // namespace pelmox
