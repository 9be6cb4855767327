// Writing records of a save file: SAVE04 writes one record (control block, the data its mask
// selects, end mark); below it STYP04 writes the data of one element type (its entry, MPLCD,
// local control data and the supermatrices hanging from them), SSES09 the superelement parts
// of an element type (mask codes 101 to 107), SSPM04 one supermatrix item, SCMD09 a data
// directory with the data it lists, and SMAC04 the matrix-data administration of the data
// handling system. Every word goes through the stream writer STOR04 of the block layer. The
// mask of an element-type record is checked whole before anything is written. All routines
// report through IERR of /SAFE/ and return at once while it is negative; messages go to IW.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// The local arrays of a superelement in the order their blocks follow its MPLCD in a record.
inline constexpr Int kLocalArrayOrder[18] = {13, 14, 15, 16, 17, 18, 19, 20, 28,
                                             29, 30, 21, 22, 23, 24, 25, 26, 27};
// Whether a record holds the block of local array IA of a superelement whose MPAR is MPAR (36
// words, word K at MPAR[K-1]): arrays 13 to 17 always, the others by the MPAR words that give
// their lengths. Writer and reader decide alike from it.
bool localArrayPresent(Int IA, const Int* MPAR);

// Number of words of the element-type mask item that starts at MASK[0] (NLEFT words remain);
// 0 for a code outside the table or an item that runs past the mask.
Int elementMaskItemWords(const Int* MASK, Int NLEFT);
// Checks a whole element-type mask: code 1 only first, -5 only after 1 or -5, 3 at most once
// and not after 4 or 8, one 4 or 8 with n >= 1, every item within NMASK. Returns 0, or the
// position (1-based) of the first item that breaks a rule.
Int checkElementMask(Int NMASK, const Int* MASK);

// Writes one record identified by MARK with the NMASK words of MASK to save file |ISFILE| (a
// negative ISFILE saves supermatrices by their control data only). The flag comes back in IERR
// alone (IERR of /SAFE/ is 0 on return unless it was negative on entry): 0, 1 (warning: an element without data, the record left empty), -1 a failed
// transfer, -2 bad arguments (nothing written), -3 a bad mask or free item (an element mask is
// checked before anything is written), -4 an element number out of range, -5, -6, -7 a
// failure below.
void SAVE04(Int ISFILE, const Int* MARK, Int NMASK, const Int* MASK, Int& IERR);
// Writes the data of element type IELT selected by the NMASK words of MASK; IFLAG the signed
// save file. IERR -2 missing MPLCD or local array, -3 bad mask, -6 bad retrack index, -7 a
// retrack supermatrix failed, -1 a failure of the data handling system or of the stream.
void STYP04(Int IELT, Int NMASK, const Int* MASK, Int IFLAG);
// Writes the superelement part ITEM (code 101 to 107 and its arguments) of element IELT;
// IAMASK receives the mask words the item takes. IERR -2 missing pointer, -3 bad code, -1.
void SSES09(Int IELT, const Int* ITEM, Int& IAMASK, Int IFLAG);
// Writes the supermatrix whose MDI lies at word IP of array IARR: marker (10, or 20 with a
// negative IFLAG and no values), MDI, address array, block values. IERR -2 bad arguments, -3
// bad address array, -1 a failed transfer.
void SSPM04(Int IARR, Int IP, Int IFLAG);
// Writes a data directory of NW words (triples A, P, N) of array IA from IP: NW, then A, N, P
// and the N words of array A (ISTYP 1) or values of file A (ISTYP 2; none with a negative
// IFLAG). IERR -2 bad arguments, -1 a failure.
void SCMD09(Int IA, Int IP, Int NW, Int ISTYP, Int IFLAG);
// Writes the matrix-data administration: NMDF + 7, the high-water marks of the matrix-data
// files and the layout numbers, then the words in use of array 10 with their count. IERR -1.
void SMAC04(Int IFLAG);

}  // namespace pelmox
