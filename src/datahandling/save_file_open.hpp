// Control blocks of the save files in the file control area of the data handling system, and
// their opening at the start of a run: a save file with unit number 0 gets a reserved block
// for a later open by name, one with a unit number an unnamed scratch unit (sequential for a
// negative unit, direct otherwise). Save file ISFILE owns the 19-word block of file
// NMDF + ISFILE; its slot word W lies at pool word INDU + W, INDU = 19 (NMDF + ISFILE - 1) + 1,
// so that words 1 to 7 are the unit's entry of the low-level layer.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Slot words of a save file.
inline constexpr Int kSlotIPOS = 10;        // -1 sequential, else the current word position
inline constexpr Int kSlotNWSR = 14;        // block size in words (0 when closed)
inline constexpr Int kSlotMaxLength = 15;   // words the file may hold (1e9 tape, <0 read only)
inline constexpr Int kSlotUnitIndex = 16;   // unit index of the low-level layer
inline constexpr Int kSlotHighWater = 19;   // largest position reached by a transfer

// Unit index (the position after which the slot lies) of save file ISFILE.
Int saveFileUnitIndex(Int ISFILE);
// Slot word W (1..19) of save file ISFILE in the CD page pool.
Int& saveFileSlotWord(Int ISFILE, Int W);

// Lays out the blocks of NSF save files with block sizes MNWSR and unit numbers MSFU (0:
// reserve the block; otherwise open an unnamed scratch unit, whose accepted block size is
// written back into MNWSR). Stores NSF; clears the pool when its next-free field is 0; IERR -4
// for a negative next-free field, -1 when a scratch unit cannot be opened. Returns at once
// while IERR is negative.
void SAOP00(Int NSF, Int* MNWSR, const Int* MSFU);

// Completion check of the sequential unit |INDU|: clears its pending-transfer counter when that
// is not negative and returns the absolute value of its position (the word that the next record
// starts at, 1 at the start).
Int ITPC00(Int INDU);
// Clears the pending-transfer counter of the sequential unit |INDU|; returns 0.
Int ITPS00(Int INDU);

}  // namespace pelmox
