// Plans of the substitutions: where each supernode's vectors of the right-hand sides live in
// two stacks whose use alternates with the levels of the assembly tree.
#pragma once
#include <array>
#include <vector>

#include "platform/types.hpp"
#include "solver/calls/qfx_phase_table.hpp"

namespace pelmox {

// Backward plan: the NSUPER supernodes breadth first from the roots (BFSQ filled from position
// NSUPER down, the last root first), each front vector (FORDER x NRHS reals, FORDER from
// XLINDX) placed at SNPOS in stack SNSIDE (0 or 1, the other than its parent's), SNPAR the
// parent (minus itself for a root), MAX0/MAX1 the largest next free position of each stack,
// GRPMARK(GRPSUP(K)) = K (0 elsewhere). IERR 0, or -1 with the lines on PRTUNIT when the queue
// does not hold every supernode exactly once (a cyclic CHILD stops at NSUPER entries).
void QFX_BFS_QUEUE(Int4 NRHS, Int4 NSUPER, Int4 NGRP, const Int4* GRPSUP, const Int4* XCHILD,
                   const Int4* CHILD, const Int4* XLINDX, Int PRTUNIT, Int& MAX0, Int& MAX1,
                   Int4* BFSQ, Int4* SNPAR, Int4* SNSIDE, Int* SNPOS, Int4* GRPMARK, Int4& IERR);

// A backward plan kept from one solve to the next: the words QFX_BFS_QUEUE read (NRHS, NSUPER,
// NGRP, GRPSUP, XCHILD, CHILD, XLINDX) and every word it wrote.
struct QfxKeptBfsQueue {
  Int4 NRHS = -1, NSUPER = -1, NGRP = -1;
  std::vector<Int4> inputs;             // GRPSUP, XCHILD, CHILD and XLINDX, one after another
  std::vector<Int4> bfsq, snpar, snside, grpmark;
  std::vector<Int> snpos;
  Int max0 = 0, max1 = 0;
};
// The backward plan kept by the backward substitution.
inline QfxKeptBfsQueue qfxKeptBfsQueue;
// Forgets the kept backward plan, its memory too (the state of a process that has just started).
void resetKeptBfsQueue();

// As QFX_BFS_QUEUE, with the same arguments and results, taking the plan from KEPT when the words
// it is made from equal those KEPT was made from, else making it and keeping it in KEPT. A plan
// is kept only where it depends on those words alone: a proper tree (every supernode queued
// once, the child lists within 1..NSUPER) and groups that cover 1..NSUPER in increasing order,
// so that every word of BFSQ, SNPAR, SNSIDE, SNPOS and GRPMARK is written. A failed plan is
// never kept.
void keptBfsQueue(Int4 NRHS, Int4 NSUPER, Int4 NGRP, const Int4* GRPSUP, const Int4* XCHILD,
                  const Int4* CHILD, const Int4* XLINDX, Int PRTUNIT, Int& MAX0, Int& MAX1, Int4* BFSQ,
                  Int4* SNPAR, Int4* SNSIDE, Int* SNPOS, Int4* GRPMARK, Int4& IERR, QfxKeptBfsQueue& KEPT);

// Forward plan for NRHS right-hand sides: for every supernode of the NGRP groups, SNPLAN words
// 2-8 (word 1, the stack side, is read) as the forward substitution uses them: the update
// vector's position counted from its stack's top end (roots: minus the previous root), the
// step size (negative out of memory, 0 merged into the step before), the stack ranges and the
// element-load size; FSIZE the factor size of each step; FSLSUM the summary of nine words
// (status, element work, largest element loads and order sum, stack peaks, solution total,
// factor-plus-stack-0 peak less the totals, the working need). Element orders come from the
// element structure XELNOD/ELNOD/XNODES; INFO gives MAXFRT (14), the factor total (16) and the
// largest element order (27). IERR 0, or the code of the first failed check (also in FSLSUM(1)).
void QFX_FSL_PLAN(Int NGRP, Int NSUPER, Int NRHS, Int MEM, const Int4* XSUPER, const Int4* XCHILD,
                  const Int4* CHILD, const Int4* GRPELM, const Int4* ELSEQ, const Int4* GRPSUP,
                  const Int4* XLINDX, const Int4* XELNOD, const Int4* ELNOD, const Int4* XNODES,
                  Int4* SNPLAN, const QfxInfo& INFO, Int* FSIZE, std::array<Int, 9>& FSLSUM,
                  Int4& IERR);

}  // namespace pelmox
