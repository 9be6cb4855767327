// Memory plan of the numeric factorisation, made from the symbolic structure before the first
// front: the stack side of every supernode's update matrix (sides alternate with the tree
// levels, so a parent pushes its own update while its children's lie on the other stack), its
// position counted from the stack's far end, the working size of its step against the limit
// MEM (negative: a big supernode handled partition by partition), the chunks of consecutive
// small supernodes that share one memory area, and the maxima that size the factorisation's
// work areas. Plan words are kept 4-byte in the tree record; sizes are computed 8-byte.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Results of the plan, in the order the driver stores them.
struct QfxMemoryPlanResults {
  Int ME = 0;      // largest packed element storage of a group (INFO(26))
  Int MG = 0;      // largest element count of a group (INFO(30))
  Int MD = 0;      // largest sum of element orders of a group (INFO(31))
  Int H0 = 0;      // height of stack 0 (INFO(21))
  Int MW = 0;      // largest working size (INFO(20))
  Int MAFTOT = 0;  // largest factor-plus-stack-0 storage less the factor total (INFO(17))
  Int H1 = 0;      // height of stack 1 (INFO(18))
  Int NROOT = 0;   // roots found
  // Largest sum of the factor made before a step, both stacks below the step's own update and
  // its children's updates, and the larger of the children's updates and the step's own factor
  // and update: what a factorisation holds in memory when the children's updates are given
  // back as the extend-add reads them and the front's pages are faulted in as it fills them.
  Int residentPeak = 0;
};

// SNPLAN (8 words per supernode) for NGRP groups of NSUPER supernodes; front orders from XLINDX
// (pointers) or ORDERS (one per supernode; used when XLINDX is null); element orders from
// XELNOD/ELNOD/XNODES. STATUS 0, or -1 (no orders), -10/-20 (stack 0), -30/-40 (stack 1)
// positions outside the stack, -70 .. -120 negative stack ranges, -130 a size past 4-byte words.
void QFX_MEMORY_PLAN(Int NGRP, Int NSUPER, Int MEM, const Int4* GRPSUP, const Int4* XCHILD,
                     const Int4* CHILD, const Int4* XSUPER, const Int4* XLINDX, const Int4* ORDERS,
                     const Int4* GRPELM, const Int4* ELSEQ, const Int4* XELNOD, const Int4* ELNOD,
                     const Int4* XNODES, QfxMemoryPlanResults& R, Int4* SNPLAN, Int& STATUS);

}  // namespace pelmox
