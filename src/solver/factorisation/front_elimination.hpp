// Elimination of a supernode's front: the blocked partial Cholesky or LDLt of its pivot columns
// in memory, and the same partition by partition through the partition store when the front
// does not fit. Each 64-column pivot block has its diagonal square factorised by dpotrf (LDLt: in
// steps of 16 columns), the column kernels deciding wherever a pivot does not pass the
// diagonal-decay test clearly, and the rows below solved by dtrsm; the later blocks are updated
// from panels of up to kQfxPanelWidth columns copied side by side, so that every update is one
// dgemm with a long inner dimension. With a front team, the triangular solves and the updates
// are cut into pieces of rows that the team's threads share, BLAS on one thread meanwhile: each
// piece gets the operations the whole call gives its rows, so the factor is the same to the bit.
// A Cholesky front on a team eliminates the next panel on one thread while the others update
// the blocks behind it from the current one (every block's updates keep their order); the
// threads that run out of work meanwhile take pieces of that panel's solves and updates. A
// large Cholesky front made mostly of pivots, or of many, is eliminated in a grouped layout
// (kQfxWideOrder), where each panel updates a group of blocks with one wide dgemm, to the same
// bits: on one thread the front is regrouped in its own storage (the last groups of its pivot
// and update parts in the panels' area), so that it takes no memory beside it; on a team in a
// copy, whose copy in, panels and copy back go in one call whose tasks each wait only for the
// words they read.
// The work areas (QfxEliminationWork) are sized once from the largest front before the
// factorisation starts; nothing is allocated here.
#pragma once
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "platform/large_memory.hpp"
#include "platform/types.hpp"
#include "solver/calls/partition_store.hpp"
#include "solver/calls/qfx_phase_table.hpp"
#include "solver/factorisation/front_team.hpp"

namespace pelmox {

// Full 64-column blocks of an update panel, and the most columns a panel can have (a narrow
// block and the two last blocks of a front joined to a panel).
constexpr Int4 kQfxPanelBlocks = 3;
constexpr Int4 kQfxPanelWidth = (kQfxPanelBlocks + 3) * 64;

// Cholesky fronts of at least this order whose pivots are at least half of it or at least this
// many (the root and the fronts like it, where every word of the layout takes many panels'
// updates) are eliminated in a layout where the columns of every panel, and of every group
// of up to kQfxWideGroup update columns, lie in one column-major rectangle (rows from the
// group's first column down): a panel then updates each group with one wide dgemm below the
// group's diagonal square, so that BLAS packs the panel once per group instead of once per
// 64-column block. (Fronts with fewer pivots gain less from the packing saved, which grows
// with the panels, than moving the front in and out costs, which grows with the front.)
constexpr Int4 kQfxWideOrder = 1024;
constexpr Int4 kQfxWideGroup = 256;
static_assert(kQfxWideGroup <= kQfxPanelWidth, "a group of update columns is at most a panel wide");

// Work areas of the elimination of fronts up to order MAXFRT.
struct QfxEliminationWork {
  // One large area (memory kept from the last factorisation is reused) holds the two panels
  // and, in its place when MAXFRT reaches kQfxWideOrder, the grouped copy of a wide front on a
  // team (on one thread the last groups of a wide front regrouped in place): a
  // front uses the one or the other. Its words are written before they are read and are not
  // cleared when reserved, so that pages no front uses (the L·D panel in a Cholesky
  // factorisation on one thread, the copy on one thread) are never touched.
  LargeReals area;
  Real* panel = nullptr;   // MAXFRT x kQfxPanelWidth each: L and L·D side by side (a Cholesky
  Real* scaled = nullptr;  // front on a team: the current and the next panel's L)
  Real* wide = nullptr;    // wideWords: the grouped copy of a wide front, or null
  Int wideWords = 0;
  LargeReals block;          // MAXFRT x 64: L·D of the block being eliminated (LDLt)
  std::vector<Real> square;         // 64 x 64: L·D of a diagonal square (LDLt)
  std::vector<Real> saved;          // 64 x 64: a diagonal square as assembled
  std::vector<Real*> blocks;        // start of every block of the front
  std::vector<Real*> grouped;       // start of every block in the grouped copy (wide fronts)
  std::vector<int> leading;         // leading dimension of every block in the grouped copy
  std::vector<Int4> groupEnd;       // last block of the group of every block (wide fronts)
  std::vector<Int4> groupFirst;     // first block of each group of a shared wide update, or of
                                    // a part of a front regrouped in place
  std::vector<Int> pieceStart;      // first piece of each target block of a shared update
  std::vector<Int> shareStart;      // the same for a panel eliminated within a team call
  std::vector<Int> stepStart;       // first task of each panel of a wide front on a team
  std::unique_ptr<std::atomic<Int>[]> groupDone;  // updates done per group (wide front, team)
  QfxFrontTeam* team = nullptr;     // the team that shares large eliminations, or null
  // Every front in its blocked layout (the reference that the grouped layouts give to the bit).
  bool blockedLayout = false;
  // Every update of a block one dgemm from the block's first column down, the upper triangle of
  // its diagonal square with it (the reference that the square's strips give to the bit on and
  // below the diagonal).
  bool wholeSquares = false;
  Int maxfrt = -1;
};
// Sizes WORK for fronts up to order MAXFRT; false when memory cannot be had. SPARE: the words
// the memory limit leaves beside the factor and the stacks, which the grouped copy of a wide
// front on a team may take; with fewer than it needs a team eliminates every front in its
// blocked layout.
bool QFX_RESERVE_ELIMINATION_WORK(QfxEliminationWork& WORK, Int MAXFRT, Int SPARE = 0);

// Blocked partial factorisations of a front held whole: FACTOR (positions 1..DPOS(NCOL+1)-1),
// UPDATE (the rest; null when NCOL = N), DIAG(1..NCOL) the assembled diagonal. KINFO 0; (LDLt)
// the largest front column with a negative pivot; -1 inconsistent front; -2 failed pivot test
// (PIVCHK(2), PIVCHK(3) = the front column).
void QFX_FRONT_FACTOR_CHOL(Int4 N, Int4 NCOL, Int4 NPB, Int4 NB, const Int4* BLK, const Int* DPOS,
                           Real* FACTOR, Real* UPDATE, const Real* DIAG, Real* PIVCHK,
                           QfxEliminationWork& WORK, Int4& KINFO);
void QFX_FRONT_FACTOR_LDLT(Int4 N, Int4 NCOL, Int4 NPB, Int4 NB, const Int4* BLK, const Int* DPOS,
                           Real* FACTOR, Real* UPDATE, const Real* DIAG, Real* PIVCHK,
                           QfxEliminationWork& WORK, Int4& KINFO);

// In-memory elimination of supernode JS of assembly step IBL (LDLt when the solver state says
// so); NNEG the negative pivots of the front. On failure the three lines and the cause go to
// unit 7, IERR -1 (inconsistent front), -2 (pivot test; INFO(33) the column) or -3 (work area
// too small), INFO(34) = JS. Negative pivots set INFO(33) (last one) and INFO(34).
void In_Memory_FACT(Int IBL, Int JS, Int4 N, Int4 NCOL, Int4 NPB, Int4 NB, QfxInfo& INFO,
                    const Int4* BLK, const Int* DPOS, Real* FACTOR, Real* UPDATE,
                    const Real* DIAG, std::array<Real, 4>& PIVCHK, Int& NNEG, Int& IERR,
                    QfxEliminationWork& WORK);

// Cholesky of pivot blocks FIRST..LAST held in PANEL (positions relative to block FIRST's first
// entry), with the updates of the later blocks of the same panel. KINFO 0, -1, or -2 with
// PIVCHK(3) the front column.
void QFX_PANEL_FACTOR_CHOL(Int4 N, Int4 FIRST, Int4 LAST, const Int4* BLK, const Int* DPOS,
                           Real* PANEL, const Real* DIAG, Real* PIVCHK, QfxEliminationWork& WORK,
                           Int4& KINFO);

// T_t -= L_i(rows of t..N) · L_i(rows of t)ᵀ for the factorised source blocks I0..I1 and the
// target blocks T0..T1 of a front of order N (BLK its block table, POS the position of each
// block's first entry by its first column; L from block I0's first entry, T from block T0's):
// the sources panel by panel as the elimination updates later blocks (each panel's columns side
// by side first, a single block read where it lies; one dgemm per target block below its
// diagonal square, the square in strips, so the words above the diagonal of a target's square
// are not all written). WORK: the elimination's work areas (null: sized here for order N).
void QFX_UPDATE_CHOL(Int4 N, Int4 I0, Int4 I1, Int4 T0, Int4 T1, const Int4* BLK, const Int* POS,
                     const Real* L, Real* T, QfxEliminationWork* WORK = nullptr);
// The same with W_i (L·D, in L's layout) as the second factor; W null: L·D formed from L and
// the D on its diagonal as each panel is copied.
void QFX_UPDATE_LDLT(Int4 N, Int4 I0, Int4 I1, Int4 T0, Int4 T1, const Int4* BLK, const Int* POS,
                     const Real* L, Real* T, const Real* W, QfxEliminationWork* WORK = nullptr);

// Out-of-core elimination of a front stored as NPART partitions (the first NPFIRST pivot
// partitions in factor matrix KEYF from index FBASE, the others on stack KEYS from SBASE):
// each partition in turn is borrowed once, updated by the pivot partitions before it (borrowed
// and handed back unchanged; QFX_UPDATE_CHOL or QFX_UPDATE_LDLT), factorised when it holds
// pivots (Cholesky: QFX_PANEL_FACTOR_CHOL) and handed back once.
// IERR -1 .. -7 as the lines on PRTUNIT (TRCLEV >= 0) say; NNEG the negative pivots; slot 6
// and 10 times into CPU and CLOCK (TRCLEV >= 2). With SOURCE, partition Q is not borrowed but
// made by SOURCE(Q, BLOCK, ROWS) (created and assembled, left borrowed): the front is assembled
// and eliminated in one pass, each partition written once; SOURCE false ends it with IERR -8
// and no lines (the source has reported).
using QfxPartitionSource = std::function<bool(Int4 Q, MmfBlock& BLOCK, Int4& ROWS)>;
void OOC_Elimination(Int IBL, Int JS, QfxInfo& INFO, Int4 N, Int4 NCOL, Int4 NPART, Int4 NPFIRST,
                     Int4 FBASE, const std::array<Int4, 2>& KEYF, Int4 SBASE,
                     const std::array<Int4, 2>& KEYS, const Int4* BLK, const Int4* PART,
                     const Int* DPOS, const Real* DIAG, std::array<Real, 4>& PIVCHK, Int& NNEG,
                     Int& IERR, Int TRCLEV, Real4* CPU, Real4* CLOCK, QfxEliminationWork& WORK,
                     const QfxPartitionSource* SOURCE = nullptr);

}  // namespace pelmox
