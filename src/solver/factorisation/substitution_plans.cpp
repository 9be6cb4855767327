// Substitution plans (see the header).
#include "solver/factorisation/substitution_plans.hpp"

#include <algorithm>
#include <cstdlib>

#include "solver/calls/psl_trace_lines.hpp"

namespace pelmox {

void QFX_BFS_QUEUE(Int4 NRHS, Int4 NSUPER, Int4 NGRP, const Int4* GRPSUP, const Int4* XCHILD,
                   const Int4* CHILD, const Int4* XLINDX, Int PRTUNIT, Int& MAX0, Int& MAX1,
                   Int4* BFSQ, Int4* SNPAR, Int4* SNSIDE, Int* SNPOS, Int4* GRPMARK, Int4& IERR) {
  IERR = 0;
  MAX0 = MAX1 = 0;
  Int count = 0;
  bool overflow = false;
  auto size = [&](Int4 s) { return Int(XLINDX[s] - XLINDX[s - 1]) * NRHS; };
  const Int4 nroot = NSUPER >= 1 ? CHILD[NSUPER] : 0;
  Int fill = NSUPER;  // next free position counting down
  for (Int4 i = NSUPER; nroot > 0 && i >= NSUPER - nroot + 1 && i >= 1 && !overflow; --i) {
    const Int4 R = Int4(std::abs(CHILD[i - 1]));
    if (fill < 1 || R < 1 || R > NSUPER) {
      overflow = true;
      break;
    }
    Int read = fill;
    BFSQ[fill-- - 1] = R;
    SNSIDE[R - 1] = 0, SNPOS[R - 1] = 1, SNPAR[R - 1] = -R;
    Int top[2] = {size(R) + 1, 1};
    MAX0 = std::max(MAX0, top[0]);
    for (; read > fill && !overflow; --read) {
      const Int4 P = BFSQ[read - 1];
      top[SNSIDE[P - 1]] -= size(P);
      ++count;
      for (Int4 l = XCHILD[P] - 1; l >= XCHILD[P - 1]; --l) {
        const Int4 Q = CHILD[l - 1];
        if (fill < 1 || Q < 1 || Q > NSUPER) {
          overflow = true;
          break;
        }
        BFSQ[fill-- - 1] = Q;
        SNPAR[Q - 1] = P;
        const Int4 side = 1 - SNSIDE[P - 1];
        SNSIDE[Q - 1] = side;
        SNPOS[Q - 1] = top[side];
        top[side] += size(Q);
        (side == 0 ? MAX0 : MAX1) = std::max(side == 0 ? MAX0 : MAX1, top[side]);
      }
    }
  }
  if (count != NSUPER || overflow) {
    if (PRTUNIT > 0) {
      writeQfxLine(PRTUNIT, "");
      writeQfxLine(PRTUNIT, "*** Error from QFXBS1");
      writeQfxLine(PRTUNIT, "    Number of nodes in the BFS queue does not match NSUPER");
      writeQfxLine(PRTUNIT, "    NSUPER              = " + rightAligned(NSUPER, 12));
      writeQfxLine(PRTUNIT, "    Length of BFS queue = " + rightAligned(count, 12));
    }
    IERR = -1;
    return;
  }
  for (Int4 K = 1; K <= NGRP; ++K) {
    GRPMARK[GRPSUP[K - 1] - 1] = K;
    for (Int4 j = GRPSUP[K - 1] + 1; j < GRPSUP[K]; ++j) GRPMARK[j - 1] = 0;
  }
}

}  // namespace pelmox
