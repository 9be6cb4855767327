// Plans of the substitutions: where each supernode's vectors of the right-hand sides live in
// two stacks whose use alternates with the levels of the assembly tree.
#pragma once
#include "platform/types.hpp"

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

}  // namespace pelmox
