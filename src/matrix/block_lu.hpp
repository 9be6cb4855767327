// Block LU factorisation and solution of a general square supermatrix (type 5, square block
// partition): GAUS25 factorises A in place block by block, left-looking, with dgetrf on each
// updated diagonal block (pivoting stays inside the block); SUBS25 solves A X = B for a
// right-hand-side supermatrix in place; SUBS15 solves with one block's dgetrf factors in core.
// The pivots of diagonal block J lie in a control-data array of the caller from the first word
// the caller reserved for them, at offset RP(J) - 1. The work area is four buffers of LW words.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Factorises A (in-core MDI copy MDIA, word 2 the file) in place: diagonal blocks hold the
// dgetrf factors of the updated block D_J, blocks above the diagonal U~(J,I), blocks below
// L~(I,J) = (...) D_J^-1. IPVT: scratch of at least MAXSUB integers; WORK four buffers of LW
// (>= MAXSUB²) words; the pivots go to array IAPIV from word IPPIV on (RP(NRP+1) - 1 words).
// IERR is an error record of at least four words, written only on failure: word 1 -1 (a write,
// storing the pivots, or MULT10), -2 (a read, a block without data, an argument of dgetrf or
// dgetrs, or LW too small), -1002 a singular diagonal block (word 3 the block, word 4 INFO).
void GAUS25(const Int* MDIA, Int* IPVT, Real* WORK, Int LW, Int IAPIV, Int IPPIV, Int* IERR);

// B := A^-1 B with GAUS25's factors of A (MDIA) and pivots (array IAPIV from word IPPIV); B
// (MDIB, type 5, row partition equal to A's) in place; zero blocks of B are used as zeros and
// written with space. IERR word 1 on failure: -1 a block transfer, -2 MULT10 or reading the
// pivots (or LW too small, B's partitions not A's), -3 SUBS15.
void SUBS25(const Int* MDIA, const Int* MDIB, Int* IPVT, Real* WORK, Int LW, Int IAPIV,
            Int IPPIV, Int* IERR);

// Solves with the dgetrf factors of the order-MA matrix in A (leading dimension LDA) for NB
// right-hand sides in B (leading dimension LDA): IOP 0 A X = B, otherwise A' X = B. IPVT: the
// MA pivots. IERR 0; -1 MA < 1, NB < 1 or LDA < MA; -2 dgetrs rejected an argument.
void SUBS15(const Real* A, Real* B, Int LDA, Int MA, Int NB, const Int* IPVT, Int IOP, Int& IERR);

}  // namespace pelmox
