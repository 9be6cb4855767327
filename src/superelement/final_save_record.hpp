// Final save of the data handling system's state: the administration record (kind 3, "CATF")
// with the run identification, the file counts and the high-water mark of every matrix-data,
// save and control-data file and the length in use of every control-data array, followed by
// the caller's words, written as one administration block and the end mark on the save file
// that a later run reads at its restart. All routines report through IERR of /SAFE/ and do
// nothing while it is negative on entry; messages go to the unit IW.
#pragma once
#include <array>

#include "platform/types.hpp"

namespace pelmox {

// Words of the administration record before the file sections (words 1..27).
inline constexpr Int kAdministrationHead = 27;

// The mark of a run that keeps its working files for a restart, in the last word of each
// administration block it writes (the words after the record are zero otherwise): while the
// run works with the files the last block says the save is open; the run's whole close of the
// files (after its final save) marks it done. A restart refuses files whose last block is
// still open: their run ended before it finished its save (killed, or stopped at a fatal
// error), and the files hold whatever it had written by then. A block with neither mark was
// written by a run that does not mark (an earlier version of the program, or a split run).
struct SaveCompletion {
  bool marking = false;        // this run marks its administration blocks
  Int lastBlockFile = 0;       // the save file and word position of the last administration
  Int lastBlockPosition = -1;  // block this run wrote or its restart read (-1: none)
};
inline SaveCompletion saveCompletion;
// Forgets the marking of the run.
void resetSaveCompletion();
// The two marks (texts "SAVEOPEN", "SAVEDONE" as words).
Int saveOpenMark();
Int saveDoneMark();
// Rewrites the last word of the last administration block recorded in saveCompletion with
// the done (DONE true) or open mark; nothing while the run does not mark
// or no block is recorded. The file keeps its position. IERR -1 when the block cannot be
// read back as an administration block or rewritten.
void markSaveCompletion(bool DONE);

// High-water mark (words stored) of file-control slot S (matrix-data files 1..NMDF, then the
// save files, then the two control-data files); 0 outside the area.
Int& fileControlMark(Int S);
// Length in use of control-data array IA as the control-data directory holds it.
Int& controlArrayLength(Int IA);

// The run identification: blanks (account), the second identification text in words 4..6,
// " TOR    ", "VA      ", blanks, the user name in words 10..12 (four characters a word),
// and the date of the save as the integers year, month and day in words 13..15.
void RUNI04(std::array<Int, 15>& ID);
// Builds the administration record at IWORK(IPOS) for save file ISFILE with identifier ID;
// NW its length. IERR -2 IWORK too small, -1 no save file.
void STOC04(Int ISFILE, Int ID, Int IPOS, Int& NW);
// Flushes the working files and writes the NW-word record at IWORK(IPOS) as an
// administration block with two dummy blocks behind it, leaving the file just after the
// administration block. IERR -5 flush, -1 block too small, -2 outside IWORK, -3 write, -4
// dummy blocks (the data are saved all the same).
void FSTO04(Int ISFILE, Int IPOS, Int NW);
// Final save on save file ISFILE with identifier ID and the N words of WORDS appended.
// IERR -1 building the record failed, -2 writing it failed.
void FSAV04(Int ISFILE, Int ID, const Int* WORDS, Int N);

}  // namespace pelmox
