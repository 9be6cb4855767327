// Matrix-data transfers of the data handling system: double-precision items (MARD02, MAWT02),
// single-precision values two to a file word (MARS02, MAWS02), integers, narrowed to 4 bytes
// on files that hold 4-byte integers (MARI02, MAWI02), and fills with one value (MDAC02,
// MDCI02). Each maps the caller's item address to file words through the file's precision
// code and takes one of three roads by the file's block mode: through the buffer frames
// (buffered files, whose requests may continue in a continuation file), straight to the file
// in whole sectors (direct files), or to words of the CD page pool (files held in memory).
// All routines do nothing while IERR is negative, set IERR on failure and leave MODECD at 2.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Reads double-precision items IPT .. IPT+NW-1 of matrix-data file IFILE into ARR (NW items
// of 8 bytes); IPT becomes the item after the last one read (direct file: the first item of
// the next sector). Fails with IERR -2, -3, -5, -6, -7, -8 or -1.
void MARD02(Int IFILE, Int& IPT, Int NW, void* ARR);
// Writes NW double-precision items of ARR from item IPT on; IPT as for MARD02, MRC grows.
// Writing beyond the size limit KMAX is -4 and writes nothing; any failure leaves MRC as it was.
void MAWT02(Int IFILE, Int& IPT, Int NW, const void* ARR);
// Reads NW 4-byte values from value address IPT (NSPI values to a file word, the first in the
// low half) into ARR; IPT += NW (direct file: the first value of the next sector).
void MARS02(Int IFILE, Int& IPT, Int NW, void* ARR);
// Writes NW 4-byte values of ARR from value address IPT on, keeping the other half of a file
// word it shares with data already written; never reads ARR beyond its NW values. -219 on a
// file protected against writing, -218 on a file not open, -4 beyond the limit (nothing
// written then).
void MAWS02(Int IFILE, Int& IPT, Int NW, const void* ARR);
// Reads NW integers (8-byte, into ARR) from item IPT; a file of 4-byte integers is read as
// 4-byte values and widened with their sign (at most 1024 per call, else -9).
void MARI02(Int IFILE, Int& IPT, Int NW, Int* ARR);
// Writes NW integers of ARR from item IPT; narrowed to their low 4 bytes on a file of 4-byte
// integers (at most 1024 per call, else -9).
void MAWI02(Int IFILE, Int& IPT, Int NW, const Int* ARR);
// Sets NW double-precision items from item IP on to E, in chunks of whole sectors; IP moves
// past them. Any failure of the writes gives IERR -1.
void MDAC02(Int IFILE, Int& IP, Int NW, Real E);
// Sets NW integer items from item IP on to I (the integer twin of MDAC02).
void MDCI02(Int IFILE, Int& IP, Int NW, Int I);

// Holds items IP .. IP+NW-1 of buffered matrix-data file IFILE (8-byte items, all written) in
// memory, so that a caller working on a small area does not go through the buffer frames for
// every column: until the hold ends, 8-byte transfers inside the area move words in memory,
// and any other transfer that touches it (and every 4-byte transfer of the file) first writes
// it back and ends the hold. One area at a time, and only while transfers are neither traced
// nor counted (IPSWMD and IPSWCD 0). False when the area is not held: transfers then go
// through the file as always.
bool holdMatrixDataArea(Int IFILE, Int IP, Int NW);
// Sets items IP .. IP+NW-1 of buffered matrix-data file IFILE to 0.0 as MDAC02 does, held in
// memory as holdMatrixDataArea holds them, without a transfer: the zeros reach the file when
// the hold ends, with whatever was written into them meanwhile. Only where MDAC02 could write
// the area in this file (up to its size limit); false, and nothing done, where the area is not
// held: the caller clears it with MDAC02 then.
bool holdZeroedMatrixDataArea(Int IFILE, Int IP, Int NW);
// Items IPT .. IPT+NW-1 of IFILE inside the held area, to be read and changed in place: the
// hold counts them as written and writes them back when it ends. Null where they are not all
// inside it, or while IERR is negative or a transfer would be traced; the caller then goes
// through MARD02 and MAWT02, which give the same words.
Real* heldItems(Int IFILE, Int IPT, Int NW);
// heldItems for a caller that sets every one of the NW words and reads none: items IPT ..
// IPT+NW-1 of an area held cleared that nothing has used yet, their zeros not stored (the
// caller stores 0.0 + v for what adding v to them would give). Null where those words are
// not all unused, or where heldItems gives null: the caller then adds through heldItems.
Real* heldItemsToSet(Int IFILE, Int IPT, Int NW);
// Ends the hold: the words go back to the file in one write where any was written to; false
// (IERR set) when that write failed, or IERR was already negative (nothing written then).
bool releaseHeldArea();
// Ends the hold without writing (a run that is stopping).
void dropHeldArea();
// Ends the hold without writing where every held word lies in items IP .. IP+NW-1 of IFILE,
// which the caller gives back at once: no one reads those words again, so they need not reach
// the file. True when it ended a hold; any other hold stays.
bool dropHeldAreaWithin(Int IFILE, Int IP, Int NW);

// Reads items IPT .. IPT+NW-1 of buffered matrix-data file IFILE (8-byte items) into ARR as
// far as they lie written in the buffer frame of item IPT, in one transfer, and answers how
// many it read: for a caller that reads a count word and then the record behind it. Answers 0,
// having moved nothing, set no flag and printed nothing, wherever MARD02 must be used instead
// (IERR negative, transfers traced or counted, another kind of file, a held area touched, item
// IPT not written). A read that the buffer pool refuses is reported by the pool, IERR set.
Int readItemsInFrame(Int IFILE, Int IPT, Int NW, Real* ARR);

// Reads 4-byte values IPT .. IPT+NW-1 of buffered matrix-data file IFILE (two to a file word)
// into ARR as far as they lie written in the buffer frame of value IPT, in one transfer, and
// answers how many it read: for a caller that reads a record's length word and the record
// behind it. Answers 0, having moved nothing, set no flag and printed nothing, wherever MARS02
// must be used instead (as readItemsInFrame, and while the file holds an area in memory). A
// read that the buffer pool refuses is reported by the pool, IERR set.
Int readValuesInFrame(Int IFILE, Int IPT, Int NW, void* ARR);
// readValuesInFrame that leaves the values where the buffer frame holds them: *AT then points
// at value IPT in the frame (to be read before any other transfer; ARR untouched); values that
// the pool had to read into a frame first come in ARR, *AT pointing there. The same answer,
// frames and flags as readValuesInFrame; *AT is set only where the answer is above 0.
Int readValuesInFrameAt(Int IFILE, Int IPT, Int NW, void* ARR, const Real4** AT);

// Copies of stored items that a reader keeps. The reader watches items LOW .. HIGH of
// matrix-data file IFILE (a file's watch spans every range given since the watches ended);
// every transfer that may change an item of the file within that span (8-byte writes and
// fills, held areas set up or handed out for writing) and every 4-byte or asynchronous write
// of the file counts up the file's watch count. A reader that saw the same count when it took
// its copy knows the items are unchanged since.
void watchMatrixDataItems(Int IFILE, Int LOW, Int HIGH);
// The watch count of IFILE (0 for a file never written while watched).
Int matrixDataWatchCount(Int IFILE);
// Ends every watch; the counts stay as they are, so that no earlier count is seen again.
void endMatrixDataWatches();
// How many times the watches have ended: a reader whose copy stands on a watch it set up keeps
// the copy only while this is what it was (writes after an end are not counted).
Int matrixDataWatchEnds();
// Counts a transfer that may change items IPT .. IPT+NW-1 of IFILE against the watches (NW
// below 1: any item of the file; IFILE 0: every file). Opening and closing a file count too.
void noteMatrixDataChange(Int IFILE, Int IPT, Int NW);

// Writes items IPT .. IPT+NW-1 of buffered matrix-data file IFILE (8-byte items) from ARR
// straight into the buffer frame that holds them, as MAWT02 and MAWI02 (8-byte integers) would
// leave them, and answers NW; answers 0, having changed nothing, wherever MAWT02 must be used
// instead (as readItemsInFrame, and where the items leave their frame, their block has no frame
// in the pool, or the file is written behind).
Int writeItemsInFrame(Int IFILE, Int IPT, Int NW, const void* ARR);

// Writes 4-byte values IPT .. IPT+NW-1 of buffered matrix-data file IFILE (two to a file word)
// from ARR straight into the buffer frame that holds them, as MAWS02 would leave them (the
// other half of a shared file word kept, 0 where nothing was written there), and answers NW;
// answers 0, having changed nothing, wherever MAWS02 must be used instead (as
// writeItemsInFrame, and while the file holds an area in memory).
Int writeValuesInFrame(Int IFILE, Int IPT, Int NW, const void* ARR);

// writeItemsInFrame of the one 8-byte integer ITEM at item IPS of IFILE, then
// writeValuesInFrame of NW 4-byte values of ARR from value address IPT on, in one call that
// makes the checks they share once, and leaves the file and the pool as the two calls one after
// the other would: 2 when both went into their frames, 1 when the item did and the values did not
// (nothing of them written: MAWS02 must write them), 0 when the item did not or the file holds
// 4-byte integers (nothing changed: the caller writes both its own way).
Int writeItemAndValuesInFrame(Int IFILE, Int IPS, Int ITEM, Int IPT, Int NW, const void* ARR);

// Whether matrix-data file IFILE holds 4-byte integers: its precision code divided by 1000 is
// 1 while NSPI is not 1.
bool holdsFourByteIntegers(Int IFILE);

}  // namespace pelmox
