// The small pieces of the forward sweep that work on one front: where an ascending list of
// equations lies in a supernode's row list, the caller's loads gathered into the pivot rows,
// a block of vectors scattered into the front (pivot rows) and its update part (update rows),
// the step's element-load blocks and a child's update vectors added that way, and the
// supernode's factor applied to its front. Fronts and blocks are column-major with their own
// leading dimensions, so column partitions and column slices pass without copies. An index
// that the row list does not hold is an error, never a write outside the front.
#pragma once
#include "platform/types.hpp"
#include "solver/calls/qfx_phase_table.hpp"
#include "solver/calls/qfx_traceback.hpp"
#include "solver/factorisation/front_team.hpp"

namespace pelmox {

// The end of the run of consecutive numbers in POS(0..N-1) that starts at J: POS(e) = POS(J) +
// e - J for J <= e < the end. Rows of a front mostly lie in such runs (a node's freedoms, a
// supernode's own columns), and a run is one contiguous piece of a column or of a
// row-interleaved copy.
inline Int4 rowRunEnd(const Int4* POS, Int4 J, Int4 N) {
  Int4 e = J + 1;
  while (e < N && POS[e] == POS[e - 1] + 1) ++e;
  return e;
}

// P(1..N) := the 1-based positions of the ascending V(1..N) in the ascending row list
// R(1..LENR), one forward merge. Returns 0, or -1 when some V(j) is not in R (the search
// stops at the list's end).
Int4 QFX_ROW_POSITIONS(Int4 LENR, Int4 N, const Int4* R, const Int4* V, Int4* P);

// Marks the row list ROWS(1..NROWS) of supernode JS in MAP (indexed by equation 1..NEQ, MAP(0)
// unused): MAP(ROWS(i)) := JS·2^32 + i, so that the positions of a child's rows are looked up
// instead of merged. Returns false (MAP partly written, still consistent) when a row lies
// outside 1..NEQ.
bool markRowPositions(Int4 JS, Int4 NROWS, const Int4* ROWS, Int* MAP, Int NEQ);
// P(1..N) := the positions of V(1..N) in the row list marked last for JS (markRowPositions).
// Returns 0, or -1 when some V(j) is not in that list (or outside 1..NEQ), or when the
// positions do not ascend (V not ascending).
Int4 markedRowPositions(Int4 JS, Int4 N, const Int4* V, const Int* MAP, Int NEQ, Int4* P);

// FRONT(i, k) += LOAD(EQ(i), k) for the NCOLS pivot equations EQ and K columns; LOAD has
// leading dimension LDB and starts at the first column wanted.
void QFX_GATHER_LOADS(Int4 K, Int4 NCOLS, const Int4* EQ, Real* FRONT, Int LDF, const Real* LOAD,
                      Int LDB);

// Adds the N x K block BLOCK (leading dimension LDBLK) through the positions POS(1..N)
// (ascending, 1..NROWS): rows at positions up to NCOLS into FRONT, the others into UPDATE at
// position - NCOLS. With NROWS = NCOLS everything goes to FRONT and UPDATE is not touched.
// UPDATE may be FRONT + NCOLS with LDU = LDF (one block of NROWS rows).
void QFX_SCATTER_ADD(Int4 NROWS, Int4 NCOLS, Int4 N, Int4 K, const Int4* POS, const Real* BLOCK,
                     Int LDBLK, Real* FRONT, Int LDF, Real* UPDATE, Int LDU);

// Adds columns C0+1..C0+K of the element-load blocks of the step's M elements (element e:
// SEP(e+1) - SEP(e) equations ELEQ(SEP(e)..) ascending, its block of n x NRHS values at the
// running OFFSET of ELLOAD, LENEL values long) into FRONT and UPDATE of the supernode with row
// list ROWS(1..NROWS). REL is scratch of NROWS entries. OFFSET ends behind the last block.
// Returns 0; -1 ELLOAD too short for a block; -2 NCOLS > NROWS; -3 an element equation not in
// the row list.
Int4 addElementLoadColumns(Int4 M, Int4 NRHS, Int4 C0, Int4 K, Int4 NROWS, Int4 NCOLS,
                           const Int4* ROWS, const Int* SEP, const Int4* ELEQ, Int4* REL,
                           Int& OFFSET, Real* FRONT, Int LDF, Real* UPDATE, Int LDU,
                           const Real* ELLOAD, Int LENEL);

// All NRHS columns of the step's element loads (as addElementLoadColumns with C0 0, K NRHS).
// Failure pushes (code, "QFXFS3"): -1, -2 as above, -4 an element equation not in the row list.
void QFXFS3(Int4 M, Int4 NRHS, Int4 NROWS, Int4 NCOLS, const Int4* ROWS, const Int* SEP,
            const Int4* ELEQ, Int4* REL, Int& OFFSET, Real* FRONT, Int LDF, Real* UPDATE, Int LDU,
            const Real* ELLOAD, Int LENEL, QfxTraceback& TRACE);

// Adds columns C0+1..C0+K of child Q's update partition CHILDUPD (NUPD(Q) rows, leading
// dimension NUPD(Q)) into FRONT and UPDATE (already placed at the first column the child's
// columns go to) of the supernode with row list ROWS(1..NROWS). Failure pushes (code,
// "QFXFS4"): -3 NCOLS > NROWS, -5 a child row not in the row list.
void QFXFS4(Int4 Q, Int4 C0, Int4 K, Int4 NROWS, Int4 NCOLS, const Int4* ROWS,
            const Int4* XSUPER, const Int4* XLINDX, const Int4* LINDX, Int4* REL, Real* FRONT,
            Int LDF, Real* UPDATE, Int LDU, const Real* CHILDUPD, QfxTraceback& TRACE);

// Applies the factor blocks BLK(1..NPB) (diagonal positions DPOS of the whole factor block,
// L the storage from the first of them) to the K columns of FRONT and pushes their coupling
// into UPDATE; the LDLt kernel when the solver factorised with LDLt. On a kernel failure the
// lines "In assembly step IBL = ", "For supernode     JS = ", "Problem in forward solve" go to
// INFO(50), INFO(34) := JS, INFO(33) := the kernel's status magnitude and STATUS := the status;
// on success STATUS is left as it was. TEAM (or null, BLAS on one thread with it) shares the
// large products.
void QFX_FRONT_FORWARD(Int IBL, Int JS, Int4 NROWS, Int4 NCOLS, Int4 NPB, QfxInfo& INFO,
                       const Int4* BLK, const Int* DPOS, const Real* L, Int4 K, Real* FRONT,
                       Int4 LDF, Real* UPDATE, Int4 LDU, Int4& STATUS, QfxFrontTeam* TEAM = nullptr);
// As QFX_FRONT_FORWARD on the whole front FW: NROWS rows (the pivot rows, then the update rows)
// of K columns, leading dimension LDW. Per block one triangular solve of its rows and one
// product over every row behind it, pivot and update rows alike. Same failures and report.
void frontForwardWhole(Int IBL, Int JS, Int4 NROWS, Int4 NCOLS, Int4 NPB, QfxInfo& INFO, const Int4* BLK,
                       const Int* DPOS, const Real* L, Int4 K, Real* FW, Int4 LDW, Int4& STATUS,
                       QfxFrontTeam* TEAM = nullptr);

}  // namespace pelmox
