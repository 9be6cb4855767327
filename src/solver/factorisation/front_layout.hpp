// Storage layout of a supernode's dense front: its columns cut into blocks of at most 64
// (the narrow pivot block first, the narrow update block last), each block a column-major
// rectangle of the rows from its first column down, stored one after another. The routines
// give the factor and update sizes, the block table BLK, the diagonal positions DPOS, the
// column ends XCOL, the storage pointers XLNZ/XUPD of all supernodes and the partitions of a
// front under a memory limit. Sizes and positions are 8-byte (a factor passes 2^31 entries);
// column numbers and the block table are 4-byte. Nothing here fails.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Entries of the factor block of a front of order N with NCOL pivot columns.
Int QFX_FACTOR_SIZE(Int N, Int NCOL);
// Entries of the update block (order N - NCOL, 64-column blocks, last block a square); 0 when
// NCOL >= N.
Int QFX_UPDATE_SIZE(Int N, Int NCOL);
// XLNZ(1) = XUPD(1) = 1 and the running sums of the factor and update sizes of supernodes
// 1..NSUPER (NCOL from XSUPER, N from XLINDX); returns the largest factor + update size (0
// when NSUPER < 1).
Int QFX_STORAGE_POINTERS(Int NSUPER, const Int4* XSUPER, const Int4* XLINDX, Int* XLNZ,
                         Int* XUPD);
// Pivot blocks of a front: BLK(1..NPB) their first columns, BLK(NPB+1) = NCOL+1, then (NCOL <
// N) the update blocks' first columns and N+1; DPOS(1..NCOL+1) the diagonal positions
// (DPOS(NCOL+1) = FACSIZE + 1). BLK holds NCOL/64 + (N-NCOL)/64 + 4 entries, DPOS NCOL+1.
void QFX_BLOCK_OFFSETS(Int4 N, Int4 NCOL, Int* DPOS, Int& FACSIZE, Int4& NPB, Int4* BLK);
// XCOL(j) (j = 1..BLK(NB+1)-1) = position behind column j over blocks 1..NB; XCOL is indexed
// from 0 (XCOL[0], which the caller sets to 1, is not read).
void QFX_COLUMN_OFFSETS(Int4 N, Int4 NB, const Int4* BLK, Int* XCOL);
// Cuts blocks 1..NB into consecutive partitions of at most LIMIT entries (a single block
// larger than LIMIT alone), with a boundary forced in front of block NFORCE+1: PART(1..NPART)
// first blocks, PART(NPART+1) = NB+1; NPFIRST the last partition the size test opened before
// the forced boundary. No partition is empty. PART holds NB+2 entries.
void QFX_PARTITION_BLOCKS(Int LIMIT, Int4 NFORCE, Int4 NB, const Int4* BLK, const Int* XCOL,
                          Int4& NPFIRST, Int4& NPART, Int4* PART);

}  // namespace pelmox
