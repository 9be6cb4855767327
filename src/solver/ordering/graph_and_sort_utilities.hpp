// Graph, sort and permutation utilities shared by the solver's ordering, symbolic analysis
// and element-level steps: the node graph derived from element-node lists, sorting of integer
// vectors, the inverse of a permutation, and the dump of the element-node lists.
// All integers are 4-byte. Lists are compressed: a pointer array of count + 1 entries whose
// entry k is the first position (from 1) of item k's list in the list array. Arrays are passed
// as pointers to their first entry and addressed from 1 as the solver numbers them.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// NADJ = the sum over nodes 1..NNODE of the number of distinct other nodes sharing an element
// with the node (the adjacency length of the node graph) over the NELEM element lists
// (XELNOD, ELNOD of NELNOD entries) and their transpose (XNODEL, NODEL); MARK is work of NNODE
// words. Node and element numbers outside their ranges are skipped. NNODE < 1 gives 0.
void QFX_COUNT_NEIGHBOURS(Int4 NNODE, Int4 NELEM, Int4 NELNOD, const Int4* XELNOD,
                          const Int4* ELNOD, const Int4* XNODEL, const Int4* NODEL, Int4& NADJ,
                          Int4* MARK);

// Transposes the lists (XA over NA items, LA) into (XB over NB items, LB): LB lists for each b
// the items a whose list holds b, ascending. Only the first LEN entries of LA count; entries
// outside 1..NB are skipped. WORK holds NB fill counts. NB < 1 only sets XB(1) = 0.
void QFX_TRANSPOSE_LISTS(const Int4* XA, const Int4* LA, Int4* XB, Int4* LB, Int4 NA, Int4 NB,
                         Int4 LEN, Int4* WORK);

// Sorts A(1..N) ascending in place (quicksort with a 25-range stack, then one insertion pass).
// IERR 0; -1 for N < 1 or when the range stack overflows (A then only partly sorted).
void QFXT48(Int4 N, Int4* A, Int4& IERR);

// INVP(PERM(i)) = i for i = 1..N (PERM must be a permutation of 1..N; entries outside are
// skipped).
void QFX_INVERSE_PERM(Int4 N, const Int4* PERM, Int4* INVP);

// Reorders IDX(1..N) so that KEY(IDX(1)) <= KEY(IDX(2)) <= ...; KEY is addressed from 1 and
// not changed. Equal keys keep no particular order.
void QFX_SORT_BY_KEY(Int4 N, Int4* IDX, const Int4* KEY);

// Writes the element-node lists to formatted UNIT: NNODE, NELEM, NELNOD (3I10), then
// XELNOD(1..NELEM+1) and ELNOD(1..NELNOD), ten to a line (10I10).
void OUTELN(Int4 NNODE, Int4 NELEM, Int4 NELNOD, const Int4* XELNOD, const Int4* ELNOD,
            Int4 UNIT);

}  // namespace pelmox
