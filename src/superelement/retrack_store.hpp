// The retracking store of a structure's solutions. MPMARS (control-data array 38) lists one
// entry of NMPMAR words per solution to be retracked: the structure IELTS, its load matrix IPL,
// the position IPMAR of its MARS column in array 39 and the words the solution fills. The
// structure's subelement tree is flattened breadth first into a retrack table of four parallel
// arrays (32 MAET, 33 MNSA, 34 MPC, 35 MPM; row 1 at MPLCD slot 33, NROW rows in slot 34); the
// MARS column holds one word per row (0 nothing, -2 requested, positive the row's first MACD
// record in array 40, other negatives requested again). MACD records (NMACD words) point to the
// result supermatrices of a retracked element. A MAI index names an element below the structure
// by its path of subelement positions (pairs in array 36, paths in array 37). Every walk of the
// table stays inside rows 1..NROW and takes at most NROW steps, so a corrupt table is an error,
// never a hang.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Control-data arrays of the store.
namespace retrackArray {
inline constexpr Int MAET = 32, MNSA = 33, MPC = 34, MPM = 35, MPAI = 36, MAI = 37, MPMARS = 38,
                     MARS = 39, MACD = 40, MDI = 41, MA = 42;
}  // namespace retrackArray
// Words of a MACD record that the retracking routines address (NMACD is at least this; a local
// copy of a record is this long even where NMACD is shorter, so that no word is read past it).
inline constexpr Int kMacdWords = 16;
// MPLCD slots of the retrack table and of the load combination matrix.
inline constexpr Int kSlotTableStart = 33, kSlotTableRows = 34, kSlotLoadCombination = 102;

// The repeat switch IRTREP (/SAFE/ word 39).
Int& retrackRepeatSwitch();
// MPLCD slot SLOT of element IELT (0 when unreadable or past the end of its block).
Int elementSlot(Int IELT, Int SLOT);
// Through a fetch sequence of the solver hand-over the retracking's store reads the element
// entries (array 11), the subelement lists (array 14) and a basic element's MPLCD slots (array
// 12, whose writes within the sequence keep the kept words true), from the words kept for it
// (keptControlWord); off, every word is read on its own. The words are the same either way.
inline bool elementEntriesKept = true;
// Word W of element IELT's entry (elementEntryWord), from the kept words while they are kept
// and elementEntriesKept is on.
Int keptElementEntryWord(Int IELT, Int W);
// Slot SLOT of element IELT's MPLCD block as elementSlot gives it, read as keptElementEntryWord
// reads the entry words.
Int keptElementSlot(Int IELT, Int SLOT);
// Word of one column of the table: row R (relative) of the table starting at R1.
Int tableWord(Int ARRAY, Int R1, Int R);
// Number of rows of the table whose row 1 is at R1 (slot 34 of the structure in row 1).
Int tableRows(Int R1);
// Word K of the run's file-number table (control-data array 58); FALLBACK when the table does
// not hold it (positive numbers only).
Int runFileNumber(Int K, Int FALLBACK);
// Entry number (1..NMARS) of (ITNS, IPL) in MPMARS, 0 when absent; no message.
Int findMarsEntry(Int ITNS, Int IPL);

// Looks up the entry (ITNS, IPL): IPMAR its MARS column, IFLAG 0; or IFLAG 1 with the warning.
// R1 is slot 33 of ITNS in both cases.
void MARP70(Int ITNS, Int IPL, Int& IPMAR, Int& R1, Int& IFLAG);
// Position in array 39 of the MARS word of the row reached by the N positions PATH of entry
// (ITNS, IPL). IERR -1 entry missing, -2 a position outside its row or the table.
Int IMAR70(Int ITNS, Int IPL, Int N, const Int* PATH, Int& IERR);
// Relative row IROW of MAI index IEL (IEL < 1: row 1) and its place IOFF within a run row.
// IERR -1 data handling flag set on entry, -2 bad path.
void MARI70(Int IEL, Int R1, Int& IROW, Int& IOFF, Int& IERR);
// Walks the path of IEL in the column IPMAR: IPMACD the MARS word reached, IOFF the place within
// a run. IOP < 0 looks only, 0 marks every row on the path, > 0 marks the child rows of the row
// reached. IERR -1, -2 as MARI70, -3 a mark failed; 1 no child rows to mark.
void SEEK70(Int IEL, Int IPMAR, Int R1, Int IOP, Int& IPMACD, Int& IOFF, Int& IERR);
// From the first child row IROW of a mother: K (a subelement position) returns the count c of
// the row IROW+c-1 that covers it, IOFF its place within that row. Walks at most K rows.
void SRUN70(Int R1, Int IROW, Int& K, Int& IOFF);
// Marks the MARS word at IPOS of array 39 whose value is V (LAST: the end of a path). IERR -1
// on a data handling failure.
void MRKM70(Int IPOS, Int V, bool LAST, Int& IERR);
// Position in array 40 of the MACD record of IEL in column IPMAR. IERR -1 SEEK70 failed, 1 no
// positive MARS word.
void MARV70(Int IEL, Int IPMAR, Int R1, Int& IPMACD, Int& IERR);
// Reads the MACD record of IEL for the entry (ITNS, IPL) into MACD (cleared first). IERR 2 no
// entry, 1 nothing retracked, -1 SEEK70 failed.
void GACD70(Int IEL, Int ITNS, Int IPL, Int* MACD, Int& IERR);
// Releases the MPMARS entry at word IP38 of array 38, its column, records and supermatrices.
// Status in IERR of /SAFE/: -2 IP38 < 1, -1 data handling, 2 a release failed (warning).
void RMAR03(Int IP38);
// Prints the retrack table of ITNS on IW: IOP 0 alone, 1 with all MARS columns of ITNS, 2 with
// the column of IPL. IERR -1 flag set on entry, -2 no such column, -3 data handling.
void WRAL70(Int ITNS, Int IPL, Int IOP, Int& IERR);

}  // namespace pelmox
