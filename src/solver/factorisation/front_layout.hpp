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
// The body of QFX_STORAGE_POINTERS for supernodes S0..S1, from XLNZ(S0) and XUPD(S0): each
// supernode's factor and update sizes (NCOL = XSUPER(s+1) - XSUPER(s), N = XLINDX(s+1) -
// XLINDX(s); the update 0 when NCOL >= N) added to its pointers for the next; returns the
// largest factor + update size among them (0 when S1 < S0). The arrays are read by 1-based
// number, A(k), and the pointers written by set(k, v), so that the symbolic step of one
// supernode, which keeps them in its structure's words, runs the same body.
template <class Numbers, class Pointers>
Int storagePointersFrom(Int S0, Int S1, const Numbers& XSUPER, const Numbers& XLINDX,
                        const Pointers& XLNZ, const Pointers& XUPD) {
  Int largest = 0;
  for (Int s = S0; s <= S1; ++s) {
    const Int ncol = Int(XSUPER(Int4(s + 1))) - XSUPER(Int4(s));
    const Int n = Int(XLINDX(Int4(s + 1))) - XLINDX(Int4(s));
    const Int f = QFX_FACTOR_SIZE(n, ncol), u = ncol < n ? QFX_UPDATE_SIZE(n, ncol) : 0;
    XLNZ.set(s + 1, XLNZ(s) + f);
    XUPD.set(s + 1, XUPD(s) + u);
    if (f + u > largest) largest = f + u;
  }
  return largest;
}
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

// Block table and diagonal positions of a whole front (N >= NCOL >= 0): BLK(1..NB+1) the pivot
// blocks (NPB of them) then the update blocks, closed by N+1; DPOS(1..N+1) the diagonal
// positions counted over the factor part and then the update part; LENFAC and LENUPD the two
// storage sizes. BLK holds NCOL/64 + (N-NCOL)/64 + 3 entries, DPOS N+1.
void QFX_FRONT_LAYOUT(Int4 N, Int4 NCOL, Int* DPOS, Int& LENFAC, Int& LENUPD, Int4& NPB,
                      Int4& NB, Int4* BLK);
// Diagonal positions DPOS(1..M+1) of an update matrix of order M >= 1 stored by itself (full
// 64-column blocks first, the narrow block last as a square).
void QFX_UPDATE_POSITIONS(Int4 M, Int* DPOS);

}  // namespace pelmox
