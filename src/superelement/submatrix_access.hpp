// Submatrix access of the superelement steps: REWS50 holds one submatrix of a supermatrix at a
// time in the caller's work array and keeps it consistent with the file (a changed submatrix is
// written back before another one comes in; a zero submatrix wanted for update gets file space
// and starts as zeros); MOVE50 carries the data of a supermatrix into another of the same
// order and kind whose partitions are cut differently, or back. Both read their descriptions
// (MDI, Part of the supermatrix control data) and address records MA in control data.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Position of the entry of submatrix (IROW, ICOL) among the block entries of an MA (1-based,
// MA word 2 + position): type 5 NRP·(ICOL-1)+IROW, type 4 ICOL(ICOL-1)/2+IROW, type 2 IROW.
// 0 for a pair outside the matrix, below the diagonal (type 4), off it (type 2) or another type.
Int submatrixEntryIndex(const Int* MDI, Int IROW, Int ICOL);

// Brings submatrix (IROW, ICOL) of the supermatrix described by MDI (a copy, word 1 at MDI[0])
// into A (at least MAXSUB² reals). IOP 0 read only; below 0 update (a zero submatrix gets space
// and zeros); above 0 update of a stored submatrix. IAOLD, NROW, NCOL: the caller's record of
// the submatrix held in A (IAOLD 0 none). IERR 0; 1 read only of a submatrix without data; 4 a
// held submatrix without a positive address was not written back; -1 range, -2 type, -3 IOP > 0
// on a zero or unwritten submatrix, -4 data handling.
void REWS50(Int IOP, Int IROW, Int ICOL, const Int* MDI, Int& IAOLD, Int& NROW, Int& NCOL,
            Int IPRINT, Real* A, Int& IERR);
// REWS50 with IOP -1 (no trace) for a caller that overwrites the whole submatrix: a stored
// submatrix is not read, A holds garbage until the caller fills it.
void takeSubmatrixForOverwrite(Int IROW, Int ICOL, const Int* MDI, Int& IAOLD, Int& NROW,
                               Int& NCOL, Real* A, Int& IERR);

// Words of the largest submatrix of the supermatrix described by MDI (types 4 and 5).
Int largestSubmatrix(const Int* MDI);
// Row partition holding row F of the supermatrix described by MDI, found by halving over the
// partitions' first rows; 0 for a row outside the matrix (an empty partition holds no row).
Int rowPartitionOf(const Int* MDI, Int F);

// Carries all data of supermatrix A (MDI at word IPA of array IAA) into B (IPB of IAB), IOP 1,
// or B's into A, IOP 2. Uses IWORK from word 1 and WORK(1..2·MAXSUB²). IERR 0; -1 types differ
// or are not 4 or 5, or a zero A submatrix overlaps a B submatrix with data; -2 WORK too small;
// -3 data handling; -4 copy failure.
void MOVE50(Int IAA, Int IPA, Int IAB, Int IPB, Int IOP, Int& IERR);

}  // namespace pelmox
