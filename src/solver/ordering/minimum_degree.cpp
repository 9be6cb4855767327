// Multiple minimum degree orderings QFX_MMD and QFX_SEP_MMD over the quotient-graph kernel.
// Set-ups score from the input lists with the node number as visit mark, so no tag is needed
// before the loop; the stores are packed full, and the loop and numbering are the kernel's.
#include "solver/ordering/minimum_degree.hpp"

namespace pelmox {

void setUpFromInputLists(QuotientGraph& q, const ElementNodeLists& lists, Int4 WEIGHTED,
                         const Int4* NODSEP) {
  const CI4View XELNOD{lists.XELNOD}, ELNOD{lists.ELNOD}, XNODEL{lists.XNODEL},
      NODEL{lists.NODEL};
  prepareNodes(q, lists, WEIGHTED);
  const bool approximate = q.score == MmdScore::ApproximateDeficiency;
  for (Int4 n = 1; n <= q.NNODE; ++n) {
    if (NODSEP != nullptr && NODSEP[n - 1] > 0) {
      q.INVP(n) = 0;
      q.PERM(n) = q.MAXINT;
      continue;
    }
    q.MARK(n) = n;
    Int V = 1;  // 1 + weight of the distinct other neighbours
    Int W = 0;  // largest weight one element adds, in list order
    for (Int4 t = XNODEL(n); t < XNODEL(n + 1); ++t) {
      const Int4 e = NODEL(t);
      const Int V0 = V;
      for (Int4 i = XELNOD(e); i < XELNOD(e + 1); ++i) {
        const Int4 m = ELNOD(i);
        if (q.MARK(m) != n) {
          q.MARK(m) = n;
          V += q.NWGT(m);
        }
      }
      if (V - V0 >= W) W = V - V0;
    }
    const Int s = approximate ? approximateDeficiencyBucket(V, W, q.NWGT(n)) : V;
    pushBucket(q, n, s);
  }
  packStores(q, lists);
  for (Int4 e = 1; e <= q.NELEM; ++e) q.ELIST(e) = 0;
  for (Int4 n = 1; n <= q.NNODE; ++n) q.MARK(n) = 0;
}

void QFX_MMD_SETUP(QuotientGraph& q, const ElementNodeLists& lists, Int4 WEIGHTED) {
  q.score = MmdScore::ExternalDegree;
  setUpFromInputLists(q, lists, WEIGHTED, nullptr);
}

namespace {

// Orders every node of Q after its set-up: isolated nodes (score 1) take the first numbers,
// from the head of bucket 1, the loop the others, then the final numbering.
void orderAllNodes(QuotientGraph& q) {
  q.NUM = 1;
  for (Int4 n = q.BUCKET(1); n > 0;) {
    const Int4 next = q.INVP(n);
    q.MARK(n) = q.MAXINT;
    q.INVP(n) = -q.NUM;
    q.NUM += q.NSIZE(n);
    n = next;
  }
  if (q.NUM <= q.NNODE) {
    q.TAG = 1;
    q.BUCKET(1) = 0;
    q.MDEG = 2;
    runOrderingLoop(q, q.NNODE);
  }
  QFX_MMD_NUMBER(q.NNODE, q.PERM, q.INVP, q.NSIZE);
}

}  // namespace

void QFX_MMD(const ElementNodeLists& lists, Int4 NEQ, Int4 MAXINT, Int4 DELTA, Int4 WEIGHTED,
             Int4* PERM, const OrderingWork& work, int unit) {
  if (lists.NNODE < 1) return;
  QuotientGraph q = makeQuotientGraph(lists, MAXINT, DELTA, NEQ + 1, PERM, work);
  q.unit = unit;
  QFX_MMD_SETUP(q, lists, WEIGHTED);
  orderAllNodes(q);
}

void QFX_SEP_MMD_INIT(QuotientGraph& q, const ElementNodeLists& lists, Int4 WEIGHTED,
                      const Int4* NODSEP) {
  q.score = MmdScore::ExternalDegree;
  setUpFromInputLists(q, lists, WEIGHTED, NODSEP);
}

void QFX_SEP_MMD(const ElementNodeLists& lists, Int4 NEQ, Int4 MAXINT, Int4 DELTA,
                 Int4 WEIGHTED, Int4* PERM, const OrderingWork& work, Int4 SEPMODE, Int4 NSEPN,
                 Int4 NSEP, const Int4* NODSEP, int unit) {
  // The frozen nodes are counted here rather than trusted from NSEPN, so that the loop can
  // never wait for a node it is not allowed to take.
  const Int4 frozenCount = countSeparatorNodes(lists.NNODE, NODSEP);
  const Int4 NTOORDER = lists.NNODE - frozenCount;
  if (NTOORDER < 1) return;
  QuotientGraph q = makeQuotientGraph(lists, MAXINT, DELTA, NEQ + 1, PERM, work);
  q.unit = unit;
  q.frozen = true;
  QFX_SEP_MMD_INIT(q, lists, WEIGHTED, NODSEP);
  q.TAG = 1;
  orderAndNumber(q, NTOORDER, NSEP, NODSEP);
}

void orderAdjacencyByMinimumDegree(const NodeAdjacency& g, Int4 NEQ, Int4 MAXINT, Int4* PERM,
                                   const OrderingWork& work, Int4* NEDGE,
                                   const Int4* NODSEP) {
  const Int4 frozenCount = NODSEP != nullptr ? countSeparatorNodes(g.NNODE, NODSEP) : 0;
  const Int4 NTOORDER = g.NNODE - frozenCount;
  if (NTOORDER < 1) return;
  const ElementNodeLists counts{g.NNODE, g.NNODE, g.NADJ, nullptr, nullptr, nullptr, nullptr,
                                g.XNODES};
  QuotientGraph q = makeQuotientGraph(counts, MAXINT, 0, NEQ + 1, PERM, work);
  q.NEDGE = {NEDGE};
  q.frozen = frozenCount > 0;
  prepareNodes(q, counts, 1);
  // Initial external degrees, the node number as visit mark; frozen nodes in no bucket.
  const CI4View XADJ{g.XADJ}, ADJ{g.ADJ};
  for (Int4 n = 1; n <= q.NNODE; ++n) {
    if (q.frozen && NODSEP[n - 1] > 0) {
      q.INVP(n) = 0;
      q.PERM(n) = q.MAXINT;
      continue;
    }
    q.MARK(n) = n;
    Int V = 1;
    for (Int4 t = XADJ(n); t < XADJ(n + 1); ++t) {
      const Int4 m = ADJ(t);
      if (q.MARK(m) != n) {
        q.MARK(m) = n;
        V += q.NWGT(m);
      }
    }
    pushBucket(q, n, V);
  }
  // Node lists behind their count words, every entry an edge; no element yet.
  Int4 p = 1;
  for (Int4 n = 1; n <= q.NNODE; ++n) {
    const Int4 c = XADJ(n + 1) - XADJ(n);
    q.NDSTART(n) = p;
    q.NDSTORE(p) = c;
    for (Int4 k = 0; k < c; ++k) q.NDSTORE(p + 1 + k) = ADJ(XADJ(n) + k);
    p += c + 1;
    q.NEDGE(n) = c;
    q.MARK(n) = 0;
  }
  q.NELEM = 0;
  q.top = 1;
  if (q.frozen) {
    q.TAG = 1;
    orderAndNumber(q, NTOORDER, 1, NODSEP);
  } else {
    orderAllNodes(q);
  }
}

}  // namespace pelmox
