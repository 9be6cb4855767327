// Node adjacency graph, node weights and separator numbers of the renumbering. The graph
// builder marks with the current node number, so no reset between nodes is needed.
#include "solver/ordering/node_adjacency_graph.hpp"

namespace pelmox {

void QFX_BUILD_NODE_GRAPH(Int4 NNODE, Int4 NELEM, Int4 NELNOD, const Int4* XELNOD,
                          const Int4* ELNOD, const Int4* XNODEL, const Int4* NODEL, Int4* XADJ,
                          Int4* ADJNCY, Int4* MARK) {
  const CI4View XE{XELNOD}, EN{ELNOD}, XN{XNODEL}, NE{NODEL};
  const I4View X{XADJ}, A{ADJNCY}, M{MARK};
  for (Int4 i = 1; i <= NNODE; ++i) M(i) = 0;
  X(1) = 1;
  Int4 next = 1;
  for (Int4 i = 1; i <= NNODE; ++i) {
    M(i) = i;
    for (Int4 t = XN(i); t < XN(i + 1); ++t) {
      const Int4 e = NE(t);
      for (Int4 k = XE(e); k < XE(e + 1); ++k) {
        const Int4 v = EN(k);
        if (M(v) != i) {
          M(v) = i;
          A(next++) = v;
        }
      }
    }
    X(i + 1) = next;
  }
}

void QFX_NODE_WEIGHTS(Int4 N, const Int4* X, Int4* W) {
  for (Int4 i = 0; i < N; ++i) W[i] = X[i + 1] - X[i];
}

void QFX_LABEL_SEPARATORS(Int4 NNODE, Int4& NSEPN, Int4& NSEP, Int4* NODSEP, Int4* LAB) {
  const I4View SEP{NODSEP}, L{LAB};
  for (Int4 i = 1; i <= NNODE; ++i) {
    SEP(i) = L(i);
    L(i) = 0;
  }
  // Labels are positions, 1..NNODE; anything else marks no separator.
  for (Int4 i = 1; i <= NNODE; ++i) {
    const Int4 l = SEP(i);
    if (l > 0 && l <= NNODE && L(l) == 0) L(l) = 1;
  }
  Int4 count = 0;
  for (Int4 q = NNODE; q >= 1; --q)
    if (L(q) > 0) L(q) = ++count;
  NSEP = count;
  NSEPN = 0;
  for (Int4 i = 1; i <= NNODE; ++i) {
    const Int4 l = SEP(i);
    if (l >= 1 && l <= NNODE) {
      SEP(i) = L(l);
      ++NSEPN;
    } else {
      SEP(i) = 0;
    }
  }
}

}  // namespace pelmox
