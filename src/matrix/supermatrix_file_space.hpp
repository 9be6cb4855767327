// File space of supermatrices on the matrix-data files: ALSM03 reserves space for every block
// that is not a zero block (one allocation per block, so that blocks can be given back one by
// one), ALSZ03 assigns the file and makes every block without space a zero block, MALL03
// establishes and allocates a rectangular supermatrix with the row partitions of one matrix and
// the column partitions of another, RESM03 releases a whole supermatrix and REFM03 gives back
// the space of blocks that are still temporarily zero. Routines report through IERR of /SAFE/
// (MALL03 also through its own flag) and return at once while it is negative.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Reserves file space for every block of (MDI, IPMDI) whose entry is not 0 on file |IFILE|;
// a negative IFILE lets the space move to a later file of the same kind. On success IFILE
// returns the file used and the entries become negative (reserved, zero) or stay positive.
// IERR -1 (data handling), -2 (arguments), -3 (type or MDI inconsistent), -4 (no room: the
// space taken in this call is given back and MA is left as it was).
void ALSM03(Int MDI, Int IPMDI, Int& IFILE);
// Assigns file |IFILE| without reserving space: entries 0 and -1 become 0 (zero blocks), the
// file goes into MA word 1 and MDI word 2; IFILE returns |IFILE|. IERR -1, -2, -3.
void ALSZ03(Int MDI, Int IPMDI, Int& IFILE);
// Establishes B (type 5, MDI in array IAMDB returned in IPB, MA in array IAMAB) with the row
// partitions of A = (IAMDA, IPA) and the column partitions of L = (IAMDL, IPL), building its
// MDI in IWORK from INDEX (usable length LIWORK), and gives it space with ALSM03 on IFILE.
// IFLAG 0, -1 (IWORK too small), -2 (partition above MAXSUB), -3 (pointer), -4 (type), -5
// (data handling); a failure inside ALSM03 shows in IERR only. IPRT traces (1 and 2).
void MALL03(Int IAMDA, Int IPA, Int IAMDL, Int IPL, Int IAMDB, Int& IPB, Int IAMAB, Int& IFILE,
            Int INDEX, Int LIWORK, Int IPRT, Int& IFLAG);
// Releases (MDI, IPMDI): the file space of its blocks, its MA and its MDI. IERR -1, -2, -3, or
// the positive warning of the allocation accounts (the release then stops with the storage
// statistics printed and the control data kept).
void RESM03(Int MDI, Int IPMDI);
// While on, RESM03 and REFM03 read the description of a supermatrix of type 2 to 5, and RESM03
// its MA of up to 300 blocks, straight from the page where one page in memory holds it and
// nothing is traced, the page used as the reads word group by word group use it (tests turn it
// off to compare).
inline bool releaseReadsMdiInPage = true;
// Gives back the space of every temporarily zero block of (MDI, IPMDI) and makes it a zero
// block (entry 0); blocks with data stay. IERR as RESM03.
void REFM03(Int MDI, Int IPMDI);

}  // namespace pelmox
