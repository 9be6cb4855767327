// Multilevel nested-dissection ordering of the solver's node graph, entirely the solver's own:
// each graph is split by the multilevel vertex separator (heavy-edge coarsening, several
// separators grown on the coarsest graph with the smallest kept, boundary refinement on every
// level), the separator takes the highest free positions and its nodes are labelled with the
// separator's highest position, and parts of at most the option's node count are ordered by
// multiple minimum degree. The same graph always gives the same ordering (every split starts
// its random generator from 4321).
#pragma once
#include <functional>

#include "platform/types.hpp"

namespace pelmox {

// Whether the dissection orders its subgraphs on the ordering's threads: each subgraph is
// split and ordered from its own words alone, so the ordering is the same at every thread
// count; false: one recursion on the caller (the same ordering). Debug output (level 1 and
// more) always takes the recursion, whose separator lines come in its order.
inline bool dissectionInThreads = true;

// Orders the N nodes of the graph (XADJ(1..N+1), ADJNCY, node weights VWGT; numbered from 1
// when NUMFLAG is 1, else from 0). OPTIONS(0..8): word 0 = 0 takes the defaults 3, 1, 2, 0, 1,
// 200, 0, 1 for words 1-8 (matching: 1 random, else heavy edge; initial partitioning;
// refinement: 1 one-sided, else two-sided; debug level; separators grown on the coarsest
// graph; minimum-degree part size; unused; compression). Words 2, 7 and 8 have no effect. Gives PERM(k) = node at
// position k and INVP(node) = its position, in the caller's numbering, and for every node i of
// a separator ISEP(i+1) = the separator's highest position counted from 1 (ISEP has N+1
// words, cleared by the caller; nodes of the minimum-degree parts keep 0). XADJ and ADJNCY
// come back unchanged. With debug level 1 or more each separator is reported on the solver's
// print unit (control word 50) and "IND_DebugInfo.txt" is written in the working folder
// (with the final permutation from level 3). Returns 0, or a negative status: -1 the debug
// file cannot be opened, -2 a bad graph.
Int4 QFX_WINND(Int4 N, Int4* XADJ, Int4* ADJNCY, Int4* VWGT, Int4 NUMFLAG, const Int4* OPTIONS,
               Int4* PERM, Int4* INVP, Int4* ISEP);

// QFX_WINND for a caller that orders the parts between the separators itself: the same
// separators, positions and ISEP, but each part keeps its vertices in their own order.
Int4 nestedDissectionSeparators(Int4 N, Int4* XADJ, Int4* ADJNCY, Int4* VWGT, Int4 NUMFLAG,
                                const Int4* OPTIONS, Int4* PERM, Int4* INVP, Int4* ISEP);

// QFX_WINND that calls SEPARATORSREADY once, as soon as every separator has its positions and
// ISEP its labels: on the threads, while the parts between the separators are still being
// ordered (SEPARATORSREADY must then read neither PERM nor INVP); on the caller, after the
// whole ordering. Not called when the dissection fails.
Int4 dissectionWithSeparatorsFirst(Int4 N, Int4* XADJ, Int4* ADJNCY, Int4* VWGT, Int4 NUMFLAG,
                                   const Int4* OPTIONS, Int4* PERM, Int4* INVP, Int4* ISEP,
                                   const std::function<void()>& separatorsReady);

}  // namespace pelmox
