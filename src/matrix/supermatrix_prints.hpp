// Supermatrix prints on unit IW of /SAFE/: DMCD03 dumps the control data straight from the
// control-data arrays, PRMD05 prints an MDI copy, PRSM05 prints a supermatrix (control data,
// file and, on request, every block's values), PSMS05 prints and returns its storage
// statistics (words stored, words reserved, share of zero words). A print never changes a
// supermatrix; PRSM05 and PSMS05 use IWORK and WORK from word 1.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Dumps the MDI at word IPMDI of array IAMDI; IOPT 2 adds the file and the block entries.
// Declines while IERR is negative; never sets IERR.
void DMCD03(Int IAMDI, Int IPMDI, Int IOPT);
// Prints the MDI copy that starts at MDI (a copy made by MDIR29, in IWORK).
void PRMD05(const Int* MDI);
// Prints the supermatrix (IARA, IPA): IOP 1 control data, 2 only the array, pointer and file
// lines, 3 control data and every block. IERR -1 (arguments), -2 (type), -3 (reading).
void PRSM05(Int IARA, Int IPA, Int IOP);
// Storage statistics of (IARA, IPA): NWSTOR words of blocks with data, NWRESV words of all
// blocks with file space. IOP 0 prints only errors, 1..3 the summary, 2+ the control data,
// 3+ a line per block, 4+ zero shares, 5+ the values. IERR -1, -2 or -3 as PRSM05.
void PSMS05(Int IARA, Int IPA, Int IOP, Int& NWSTOR, Int& NWRESV);

}  // namespace pelmox
