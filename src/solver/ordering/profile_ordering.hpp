// Profile ordering of a superelement's solver nodes by the Gibbs-Poole-Stockmeyer method
// (option 1000 of the renumbering): per connected part two far-apart end nodes, their rooted
// level structures merged into one of small width, and a level-by-level numbering. It works
// on the element-node lists directly (node to element to node), marking visited elements and
// taken nodes by negating their XELNOD and XNODEL entries, which it restores before it
// returns. All work comes from the caller's segment; nothing is allocated.
#pragma once
#include "solver/ordering/ordering_work.hpp"

namespace pelmox {

// MA56RD flags.
inline constexpr Int4 kProfileWorkTooShort = -1;     // LWORK < 7·NNODE + 1
inline constexpr Int4 kProfileInconsistent = -2;     // a level structure failed its checks

// Orders the NNODE nodes: isolated nodes first in node order, then the connected parts; on
// return PERM(k) = old PERM(NEWORD(k)) (the numbering composed with the PERM given), NEWORD(k)
// the node given number k, NEWNUM a copy of the new PERM. GPSWRK holds LWORK words (at least
// 7·NNODE + 1). IFLAG 0, or kProfileWorkTooShort (nothing done) or kProfileInconsistent (PERM
// untouched). NNODE2 and NELNOD are not read.
void MA56RD(Int4 NELEM, Int4 NNODE2, Int4 NNODE, Int4 NELNOD, Int4* XELNOD, const Int4* ELNOD,
            Int4* XNODEL, const Int4* NODEL, Int4* PERM, Int4* NEWORD, Int4* NEWNUM,
            Int4* GPSWRK, Int4 LWORK, Int4& IFLAG);
// DEG(i) = number of distinct other nodes sharing an element with node i; WIDTH is a marker.
void QFX_NODE_DEGREES(Int4 NNODE, const Int4* XELNOD, const Int4* ELNOD, const Int4* XNODEL,
                      const Int4* NODEL, Int4* WIDTH, Int4* DEG);

// Final levels of one connected part of M nodes and DEPTH levels: fixed nodes keep their
// common level, the other sub-parts (largest first) take the start-node or end-node levels,
// whichever keeps the widths smaller; WIDTH the nodes per final level, LVLLST sorted by final
// level with LVLPTR its pointers, DIRFLAG the choice of the largest sub-part.
void QFX_GPS_WIDTHS(Int4 NELEM, Int4 M, Int4 DEPTH, Int4 WIDTHU, Int4 WIDTHV, Int4* XELNOD,
                    const Int4* ELNOD, Int4* XNODEL, const Int4* NODEL, Int4* LVLLST,
                    Int4* NEWNUM, Int4* NEWORD, Int4* LIST, Int4* CNTU, Int4* CNTV, Int4* WIDTH,
                    Int4* LVLPTR, bool& DIRFLAG);
}  // namespace pelmox
