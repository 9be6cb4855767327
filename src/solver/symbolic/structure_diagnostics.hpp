// Diagnostics of the solver's structures that no phase calls on the normal road: elements
// absorbed by others (all their nodes in one other element), a dump of three pointer/list
// pairs to "struct_out.txt" that ends the run, the separator check of a node list, a check that
// every element is placed once, and a dump of per-supernode sizes to "BLOCKTEST.blk". Files go
// to the working folder only.
#pragma once
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

// Elements absorbed into another (A(k) = j > 0) over the element-node pairs (XEL/EL over NE
// elements) and node-element pairs (XNEL/NEL over NN nodes); COUNT the absorbed elements; one
// line on UNIT. CAND (NE words) and MARK (NN) are work.
void QFX_ELEMENT_ABSORPTION(const Int4* XEL, const Int4* EL, const Int4* XNEL, const Int4* NEL,
                            Int NE, Int NN, Int4* A, Int& COUNT, Int4* CAND, Int4* MARK, Int UNIT);
// Writes C1..C5, C6 = P3(C5+1)-1 (C5 >= 1, else 0) and the pairs (P1 of C3+1, L1 of C4; P2 of
// C1+1, L2 of C2; P3 and L3 when C5 >= 1, then C6 records of one zero) list-directed to
// "struct_out.txt" on unit 92, closes it and stops the run. Does not return.
[[noreturn]] void QFX_STRUCT_DUMP(Int C1, Int C2, Int C3, Int C4, Int C5, const Int4* P1,
                                  const Int4* L1, const Int4* P2, const Int4* L2,
                                  const Int4* P3, const Int4* L3);
// Separators of the node list NODES(1..N) closed by ENDMARK entries of 0 or less: every node
// whose MARKED entry is above 0 gets the current separator's number in SEPNUM; NMARKED counts
// them. Returns the number of closed separators; FLAG 0, -1 (an unmarked node after a marked
// one in a separator) or -2 (NMARKED differs from SEPSIZE), with the lines on UNIT.
Int QFXT16(Int N, const Int4* NODES, const Int4* ENDMARK, const Int4* MARKED, Int4* SEPNUM,
           Int SEPSIZE, Int& NMARKED, Int4& FLAG, Int UNIT);
// Checks that NELACT equals NEL and that every element occurs once in the lists X/L over NX
// items; reports on unit 16 opened on file NAME (its first six characters name the routine).
void QFX_ELEMENT_CHECK(std::string_view NAME, Int NEL, Int NELACT, Int NX, const Int4* X,
                       const Int4* L);
// "BLOCKTEST.blk" on unit 16: the titles, NSUPER, MAXFRT, MAXSUP, then per supernode JS and
// the two values V1(JS), V2(JS).
void QFX_BLOCK_DUMP(Int NSUPER, Int MAXFRT, Int MAXSUP, const Int4* V1, const Int4* V2);

}  // namespace pelmox
