// Rooted level structures and the end-node search of the profile ordering: for a connected
// part of the unnumbered nodes, two far-apart nodes found by repeated level structures, with
// candidate end nodes from the last level (one per degree) tried under a width limit.
#pragma once
#include "solver/ordering/ordering_work.hpp"

namespace pelmox {

// Rooted level structure from ROOT over the nodes whose LVLMASK is 0, abandoned as soon as a
// level reaches LIMIT nodes: NLVL levels (expanded ones when abandoned), MAXW the widest level,
// LVLPTR/LVLLST the levels. Masks and element marks are restored on return.
void QFX_ROOTED_LEVELS(Int4 ROOT, Int4 LIMIT, Int4& NLVL, Int4& MAXW, Int4 NELEM, Int4* XELNOD,
                       const Int4* ELNOD, const Int4* XNODEL, const Int4* NODEL, Int4* LVLMASK,
                       Int4* LVLPTR, Int4* LVLLST);
// End nodes U (start) and V of the connected part of the unnumbered node of least degree
// (NEWNUM 0 marks unnumbered nodes): M its node count, WIDTHU/WIDTHV the widths and DEPTH the
// levels of the structures rooted at U and V; NEWNUM(x) = level from U, NEWORD(x) = DEPTH + 1
// - level from V for the part's nodes; LVLLST/LVLPTR the structure rooted at U.
void QFX_GPS_ENDPOINTS(Int4 NELEM, Int4 NNODE, Int4 NELNOD, Int4& U, Int4& V, Int4& M,
                       Int4& WIDTHU, Int4& WIDTHV, Int4& DEPTH, Int4* XELNOD, const Int4* ELNOD,
                       Int4* XNODEL, const Int4* NODEL, const Int4* DEG, Int4* NEWNUM,
                       Int4* NEWORD, Int4* LVLLST, Int4* LVLPTR);
// Stable insertion sort of LIST(1..N) by KEY(LIST(i)) ascending; nothing for N < 2.
void QFX_ISORT_KEY(Int4 N, Int4* LIST, const Int4* KEY);

}  // namespace pelmox
