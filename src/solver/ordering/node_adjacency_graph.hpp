// The solver nodes' own graph, built from the element-node lists: two nodes are neighbours
// when some element holds both. Also the node weights (equations per node) and the separator
// numbers made from the labels a nested dissection returns. All arrays 1-based, 4-byte.
#pragma once
#include "solver/ordering/ordering_work.hpp"

namespace pelmox {

// XADJ(1..NNODE+1) and ADJNCY: every node's distinct other neighbours in the order first met
// through its elements; ADJNCY must hold the NADJ words that the neighbour count gives.
// MARK: NNODE words of work.
void QFX_BUILD_NODE_GRAPH(Int4 NNODE, Int4 NELEM, Int4 NELNOD, const Int4* XELNOD,
                          const Int4* ELNOD, const Int4* XNODEL, const Int4* NODEL, Int4* XADJ,
                          Int4* ADJNCY, Int4* MARK);
// W(i) = X(i+1) - X(i) for i = 1..N; nothing for N <= 0.
void QFX_NODE_WEIGHTS(Int4 N, const Int4* X, Int4* W);
// Turns the labels LAB (0, or the highest position of the node's separator) into separator
// numbers NODSEP 1..NSEP from the largest label down, and counts the labelled nodes in NSEPN.
// LAB is work space afterwards.
void QFX_LABEL_SEPARATORS(Int4 NNODE, Int4& NSEPN, Int4& NSEP, Int4* NODSEP, Int4* LAB);

}  // namespace pelmox
