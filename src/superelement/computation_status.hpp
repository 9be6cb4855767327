// Computation status of a superelement: the print of its KCTR segments (PKCT80), the check
// before processing with the recovery of a restarted superelement (FCHK91), and the reader of a
// superelement's control records into an integer array (GSCD80).
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Prints the status words of every segment of KCTR (NWKCTR words, NWKCTR/3 triples) of IELT on
// the message unit. IERR 0; -1 data-handling failure; -4 a segment longer than 14 words.
void PKCT80(Int IELT, const Int* KCTR, Int NWKCTR, Int& IERR);
// Restart recovery: when word 2 of segment 9 (saving with working files) is negative, every
// completed word of segments 2, 3 and 4 is requested again (IERR +1); otherwise the first
// request found there sets that word to -1. IERR 0, +1, -8 data-handling failure.
void FCHK91(Int IELT, const Int* KCTR, Int& IERR);
// Reads the element entry of IELT (14 words), its MPLCD and the 36 MPAR words into IWA(1..),
// an array of NWA words. A copy that does not fit sets IERR of /SAFE/ to -2 and reads nothing.
void GSCD80(Int IELT, Int* IWA, Int NWA);

}  // namespace pelmox
