// Approximate and exact minimum-fill orderings, plain and around separators, over the
// quotient-graph kernel. The approximate set-ups score from the input lists like the
// minimum-degree ones; the exact set-ups score on the packed stores with tags, and their tag
// carries on into the ordering loop.
#include "solver/ordering/minimum_fill.hpp"

#include <algorithm>

#include "solver/ordering/minimum_degree.hpp"

namespace pelmox {

namespace {

// Exact-fill set-up shared by QFX_SEP_MMF_INIT and QFX_MINFILL_EXACT_INIT.
void exactFillSetUp(QuotientGraph& q, const ElementNodeLists& lists, Int4 WEIGHTED,
                    const Int4* NODSEP) {
  prepareNodes(q, lists, WEIGHTED);
  for (Int4 n = 1; n <= q.NNODE; ++n) {
    q.INVP(n) = 0;
    q.PERM(n) = 0;
  }
  packStores(q, lists);
  for (Int4 e = 1; e <= q.NELEM; ++e) q.ELIST(e) = 0;
  for (Int4 n = 1; n <= q.NNODE; ++n) q.MARK(n) = 0;
  Int4 longest = 0;
  for (Int4 n = 1; n <= q.NNODE; ++n) {
    if (NODSEP != nullptr && NODSEP[n - 1] > 0) {
      q.INVP(n) = 0;
      q.PERM(n) = q.MAXINT;
      continue;
    }
    Int4 l = 0;
    const Int fill = exactFill(q, n, l);
    longest = std::max(longest, l);
    pushBucket(q, n, exactFillBucket(fill));
  }
  for (Int4 k = 1; k <= longest; ++k) q.NODWRK(k) = 0;
}

// Builds the run, lets SETUP score the nodes, then runs the loop, numbers the separators (when
// nodes are frozen) and gives the final numbering. Nothing when no node is left to order.
template <class SetUp>
void orderWith(const ElementNodeLists& lists, Int4 MAXINT, Int4 DELTA, Int4 NBUCKET,
               Int4* PERM, const OrderingWork& work, int unit, Int4 NSEP, const Int4* NODSEP,
               Int4 firstTag, SetUp setUp) {
  const Int4 frozenCount = NODSEP != nullptr ? countSeparatorNodes(lists.NNODE, NODSEP) : 0;
  const Int4 NTOORDER = lists.NNODE - frozenCount;
  if (NTOORDER < 1) return;
  QuotientGraph q = makeQuotientGraph(lists, MAXINT, DELTA, NBUCKET, PERM, work);
  q.unit = unit;
  q.frozen = NODSEP != nullptr;
  q.TAG = firstTag;
  setUp(q);
  orderAndNumber(q, NTOORDER, NSEP, NODSEP);
}

}  // namespace

void QFX_SEP_AMF_INIT(QuotientGraph& q, const ElementNodeLists& lists, Int4 WEIGHTED,
                      const Int4* NODSEP) {
  q.score = MmdScore::ApproximateDeficiency;
  setUpFromInputLists(q, lists, WEIGHTED, NODSEP);
}

void QFX_SEP_AMF(const ElementNodeLists& lists, Int4 MAXINT, Int4 DELTA, Int4 WEIGHTED,
                 Int4* PERM, const OrderingWork& work, Int4 SEPMODE, Int4 NSEPN, Int4 NSEP,
                 const Int4* NODSEP, int unit, Int4 NBUCKET, Int4 SCOREMODE) {
  orderWith(lists, MAXINT, DELTA, NBUCKET, PERM, work, unit, NSEP, NODSEP, 1,
            [&](QuotientGraph& q) { QFX_SEP_AMF_INIT(q, lists, WEIGHTED, NODSEP); });
}

void QFX_SEP_MMF_INIT(QuotientGraph& q, const ElementNodeLists& lists, Int4 WEIGHTED,
                      const Int4* NODSEP) {
  q.score = MmdScore::ExactFillReported;
  exactFillSetUp(q, lists, WEIGHTED, NODSEP);
}

void QFX_SEP_MMF(const ElementNodeLists& lists, Int4 MAXINT, Int4 DELTA, Int4 WEIGHTED,
                 Int4* PERM, const OrderingWork& work, Int4 NSEPN, Int4 NSEP,
                 const Int4* NODSEP, int unit, Int4 NBUCKET) {
  orderWith(lists, MAXINT, DELTA, NBUCKET, PERM, work, unit, NSEP, NODSEP, 0,
            [&](QuotientGraph& q) { QFX_SEP_MMF_INIT(q, lists, WEIGHTED, NODSEP); });
}

void QFX_MINFILL_APPROX_INIT(QuotientGraph& q, const ElementNodeLists& lists, Int4 WEIGHTED) {
  q.score = MmdScore::ApproximateDeficiency;
  setUpFromInputLists(q, lists, WEIGHTED, nullptr);
}

void QFX_MINFILL_APPROX(const ElementNodeLists& lists, Int4 MAXINT, Int4 DELTA, Int4 WEIGHTED,
                        Int4* PERM, const OrderingWork& work, int unit, Int4 NBUCKET,
                        Int4 SCOREMODE) {
  orderWith(lists, MAXINT, DELTA, NBUCKET, PERM, work, unit, 0, nullptr, 1,
            [&](QuotientGraph& q) { QFX_MINFILL_APPROX_INIT(q, lists, WEIGHTED); });
}

void QFX_MINFILL_EXACT_INIT(QuotientGraph& q, const ElementNodeLists& lists, Int4 WEIGHTED) {
  q.score = MmdScore::ExactFill;
  exactFillSetUp(q, lists, WEIGHTED, nullptr);
}

void QFX_MINFILL_EXACT(const ElementNodeLists& lists, Int4 MAXINT, Int4 DELTA, Int4 WEIGHTED,
                       Int4* PERM, const OrderingWork& work, int unit, Int4 NBUCKET,
                       Int4 SCOREMODE) {
  orderWith(lists, MAXINT, DELTA, NBUCKET, PERM, work, unit, 0, nullptr, 0,
            [&](QuotientGraph& q) { QFX_MINFILL_EXACT_INIT(q, lists, WEIGHTED); });
}

}  // namespace pelmox
