// Zeroing, windows and cuts of a supermatrix: ZERO21 makes it zero without moving data (blocks
// with data become temporarily zero and keep their space), ZERO20 writes a block of zeros into
// every stored block, PART21 makes a rectangular window onto a band of block rows of another
// supermatrix (sharing its blocks), and TRSM20 cuts a rectangular supermatrix after a column
// (a diagonal vector after a row) by shortening its partitions. All use IWORK from position 1.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Makes (IARA, IPA) zero: every positive block entry is negated. IFLAG 0, -1 (arguments),
// -2 (type 0, 1 or above 5), -3 (control data or index failure).
void ZERO21(Int IARA, Int IPA, Int& IFLAG);
// Writes zeros into every stored block of (IA, IP), giving space to blocks without it. IFLAG 0,
// -2050 (type not supported), or the flag of the block writer; a failure to read the control
// data shows in IERR only.
void ZERO20(Int IA, Int IP, Int& IFLAG);
// Establishes B (type 5; MDI in IAMDB returned in IPB, MA in IAMAB) as the window of NCP(A)
// block rows of L from row partition IPART on, renumbered from row 1, sharing L's blocks and
// file. IFLAG 0, -1 (pointers, A or L not rectangular, or the band beyond L), -2 (data
// handling).
void PART21(Int IAMDA, Int IPA, Int IAMDL, Int IPL, Int IAMDB, Int& IPB, Int IAMAB, Int IPART,
            Int& IFLAG);
// IOP 3: cuts (IARA, IPA) after column LCUT (type 5) or row LCUT (type 2) at the first block
// that holds data in the partition that contains the cut; IOP 1 and 2 only read the MDI.
// Errors in IERR: -1 (arguments), -2 (type), -3 (control data).
void TRSM20(Int IARA, Int IPA, Int LCUT, Int IOP);

}  // namespace pelmox
