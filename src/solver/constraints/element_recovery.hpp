// Element-level recovery after the backward solve: for every element of one assembly step the
// displacements of all its host equations (solved ones from the front's solution, prescribed
// and removed ones from the host, dependent ones from their constraint equations) go to the
// retracking store, and for an element touching prescribed or dependent equations the element
// forces R = K·U − F as well, with the forces at dependent equations passed on to prescribed
// masters. Every block of an element lives at fixed places of the solver's work array ELMAT,
// every index list in the caller's element work array; the element loop allocates nothing.
// The element work array holds 8-byte entries, so that its equation list is the index list the
// host's providers take.
#pragma once
#include "platform/types.hpp"
#include "solver/calls/partition_store.hpp"
#include "solver/calls/solver_state.hpp"

namespace pelmox {

// Recovers the elements of assembly step IBL after the front of JS is solved. The solution is
// the in-core block SOL (NROW x NRHS, leading dimension NROW) when KEY is null, else the column
// partitions FIRSTPART, FIRSTPART+1, ... of KEY (NROW rows each, NRHS columns together). ROWS
// are the front's NROW solver equations; L = INFO(27); WORK holds 4·L + NEQ entries; CPU and
// WALL the 22-slot timing tables. STATUS 0, or -9, -10, -20, -30, -40, -41, -50, -60, -70,
// -71, and for faults of the data -11 (a solved equation outside ROWS or past NEQ, an element
// beyond L freedoms), -12 (QFXEL2/QFXEL3 failed), -13 (a solution partition could not be
// fetched or handed back, or holds no columns or more than are left).
void QFXELM(const QfxDataContext& DATA, const MmfKey* KEY, Int4 IBL, Int4 JS, Int4 FIRSTPART,
            Int4 NROW, Int4 NRHS, Int4 NEQ, const Int4* XSTEP, const Int4* ELSEQ,
            const Int4* ROWS, const Real* SOL, Int4 L, Int4& STATUS, Int UNIT, Int4 LEVEL,
            Int* WORK, Real4* CPU, Real4* WALL);

// U(SOLPOS(j), c) = SOL(SOLROW(j), c) for j = 1..NSOLV, c = 1..NCOLS (U leading dimension
// NDOFEL, SOL leading dimension LDSOL).
void QFXEL1(Int NSOLV, Int NCOLS, const Int* SOLPOS, const Int* SOLROW, Real* U, Int NDOFEL,
            const Real* SOL, Int LDSOL);

// Displacements of the dependent freedoms (ELMARK(i) = -k) of an element over NCOLS columns:
// the sum of their masters' values (solved from SOL rows EQROW, prescribed from the element's
// own rows or from the host, removed none). A partition's columns start after column COL0 of
// NRHS; the host gives NRHS values per master into WORK. STATUS untouched on success; -8 the
// host failed, -9 it gave another number of vectors than NRHS ("Wrong number of constraint
// vectors.").
void QFXEL2(Int NDOFEL, Int NCOLS, Int COL0, Int NRHS, const Int* ELMARK, Int* ELEQN,
            const Int* EQROW, const QfxDataContext& DATA, Real* U, Int LDU, const Real* SOL,
            Int LDSOL, Real* WORK, Int UNIT, Int4 LEVEL, Real4* CPU, Real4* WALL, Int4& STATUS);

// Passes the force of every dependent freedom of R (NDOFEL x NRHS) on to its prescribed
// masters: into the element's own row, or to the host (QFXE72 kind -3, values from WORK).
// STATUS untouched on success, -8 when the host failed.
void QFXEL3(Int NDOFEL, Int NRHS, const Int* ELMARK, Int* ELEQN, const QfxDataContext& DATA,
            Real* R, Int LDR, Real* WORK, Int UNIT, Int4 LEVEL, Real4* CPU, Real4* WALL,
            Int4& STATUS);

// Prints the QFXELM and QFXEL2 time tables (22 slots) on UNIT; wall clock from LEVEL 8.
void printElementRecoveryTimes(Int UNIT, Int4 LEVEL, const Real4* CPU, const Real4* WALL);

}  // namespace pelmox
