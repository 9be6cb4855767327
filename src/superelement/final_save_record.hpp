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
