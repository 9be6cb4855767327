// Quotient-graph kernel of the minimum-degree and minimum-fill orderings: elimination,
// compression, score update with indistinguishable-node merging, the ordering loop, the
// numbering of frozen separators and the final numbering. Scores and fills are formed in
// 8-byte integers and every score is clamped to the buckets 1..NBUCKET, so that large
// weighted neighbourhoods cannot wrap into a negative or out-of-range bucket.
#include "solver/ordering/quotient_graph_kernel.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/units.hpp"

namespace pelmox {

namespace {

// An integer as a list-directed write shows it: right-aligned in 12 characters.
std::string listInt(Int v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%12lld", static_cast<long long>(v));
  return buf;
}

// Takes Y out of its bucket (its backward link is a node or minus a bucket number).
void unlinkFromBucket(QuotientGraph& q, Int4 y) {
  const Int4 next = q.INVP(y);
  const Int4 prev = q.PERM(y);
  if (next > 0) q.PERM(next) = prev;
  if (prev > 0) {
    q.INVP(prev) = next;
  } else if (prev < 0) {
    q.BUCKET(-prev) = next;
  }
}

// Compacts element E's list to its active nodes; with COVER it marks them NODWRK = 1 and
// returns their total weight, without it clears their NODWRK. A frozen node of E can never
// merge: rather than as a cover it is marked MAXINT, so that the walks of the update pass
// over it as over an inactive node (its weight is in E's, and it is no merging candidate);
// without COVER its mark goes back to 0, which later tags read as the older mark it had.
Int compactElement(QuotientGraph& q, Int4 E, bool cover) {
  const Int4 pos = q.ELSTART(E);
  const Int4 c = q.ELSTORE(pos);
  Int4 k = 0;
  Int S = 0;
  for (Int4 i = 1; i <= c; ++i) {
    const Int4 x = q.ELSTORE(pos + i);
    if (q.NDSTART(x) >= 1) {
      ++k;
      q.ELSTORE(pos + k) = x;
      const bool frozen = q.frozen && q.PERM(x) == q.MAXINT;
      if (cover) {
        if (frozen) q.MARK(x) = q.MAXINT;
        else q.NODWRK(x) = 1;
        S += q.NWGT(x);
      } else if (frozen) {
        q.MARK(x) = 0;
      } else {
        q.NODWRK(x) = 0;
      }
    }
  }
  q.ELSTORE(pos) = k;
  return S;
}

// Step a and b of the update for node X: walks X's elements other than E, counting for each
// node of E how many of them hold it (NODWRK, new candidates for merging into NEWEL after
// NCAND) and, unless EXACT, adding the weights of the other active nodes once each (marked T)
// to L. An inactive node (eliminated, absorbed or merged) always has NODWRK 0 and MARK MAXINT
// outside the update, so it falls through both branches untouched and needs no test of its
// NDSTART; X, marked T, does the same while the caller clears its NODWRK for the walk.
template <bool Exact>
void gatherNeighbours(const QuotientGraph& q, Int4 E, Int4 x, Int4 xs, Int4 T, Int& L,
                      Int4& ncand) {
  const I4View ELSTART = q.ELSTART, ELSTORE = q.ELSTORE, NDSTORE = q.NDSTORE,
               NODWRK = q.NODWRK, MARK = q.MARK, NWGT = q.NWGT, NEWEL = q.NEWEL;
  const Int4* elements = &NDSTORE(xs + 1);
  const Int4* const elementsEnd = elements + NDSTORE(xs);
  // A node's entries are read at one word-wide offset from the arrays' first words, and the
  // weight and the count kept in locals, so that the walk recomputes no address per array.
  Int4* const nodwrk = NODWRK.p;
  Int4* const mark = MARK.p;
  const Int4* const nwgt = NWGT.p;
  Int4* const newel = NEWEL.p;
  Int weight = L;
  std::ptrdiff_t count = ncand;
  const auto visit = [&](Int4 y) {
    const std::ptrdiff_t at = std::ptrdiff_t(y) - 1;
    const Int4 cover = nodwrk[at];
    if (cover >= 1) {
      if (cover == 1) newel[count++] = y;
      nodwrk[at] = cover + 1;
    } else if (Exact) {
      mark[at] = std::max(mark[at], T);
    } else if (mark[at] < T) {
      mark[at] = T;
      weight += nwgt[at];
    }
  };
  // Edges held as adjacency: their other nodes are visited straight from the list.
  if (q.NEDGE.p != nullptr)
    for (const Int4* const edgesEnd = elements + q.NEDGE(x); elements != edgesEnd; ++elements)
      visit(*elements);
  for (; elements != elementsEnd; ++elements) {
    const Int4 e = *elements;
    if (e == E) continue;
    const Int4 pos = ELSTART(e);
    if (pos <= 0) continue;
    const Int4* nodes = &ELSTORE(pos + 1);
    const Int4 size = ELSTORE(pos);
    // A two-node element (an edge of the input graph, mostly) holds X and one other node:
    // only that one is visited, as X's own visit changes nothing.
    if (size == 2 && (nodes[0] == x || nodes[1] == x)) {
      visit(nodes[0] == x ? nodes[1] : nodes[0]);
      continue;
    }
    for (const Int4* const nodesEnd = nodes + size; nodes != nodesEnd; ++nodes) visit(*nodes);
  }
  L = weight;
  ncand = Int4(count);
}

// Steps a, b and c of the update for node X of element E of weight S: the cover counts of
// E's nodes over X's other elements, the weight L of X's neighbourhood (not for exact fill),
// and the merging of the nodes that lie in exactly X's elements. Returns L.
Int gatherAndMerge(QuotientGraph& q, Int4 E, Int4 x, Int S) {
  const I4View NDSTART = q.NDSTART, NDSTORE = q.NDSTORE, NODWRK = q.NODWRK, MARK = q.MARK,
               NWGT = q.NWGT, NEWEL = q.NEWEL;
  const Int4 T = stepTag(q);
  MARK(x) = T;
  const Int4 xs = NDSTART(x);
  const Int4 cx = NDSTORE(xs);
  Int L = S;
  Int4 ncand = 0;
  // X's own entries in its elements are passed over as an inactive node's.
  const Int4 xcover = NODWRK(x);
  NODWRK(x) = 0;
  if (q.score == MmdScore::ExactFill || q.score == MmdScore::ExactFillReported)
    gatherNeighbours<true>(q, E, x, xs, T, L, ncand);
  else
    gatherNeighbours<false>(q, E, x, xs, T, L, ncand);
  NODWRK(x) = xcover;
  const I4View PERM = q.PERM, INVP = q.INVP, NSIZE = q.NSIZE;
  const Int4 MAXINT = q.MAXINT;
  const bool frozen = q.frozen;
  for (Int4 i = 1; i <= ncand; ++i) {
    const Int4 y = NEWEL(i);
    // Not in all of X's elements, or a frozen separator node: no merge.
    if (NODWRK(y) != cx || (frozen && PERM(y) == MAXINT)) {
      NODWRK(y) = 1;
      continue;
    }
    if (PERM(y) != 0 && PERM(y) != -MAXINT) unlinkFromBucket(q, y);
    if (NDSTORE(NDSTART(y)) == cx) {
      NSIZE(x) += NSIZE(y);
      NSIZE(y) = 0;
      NWGT(x) += NWGT(y);
      MARK(y) = MAXINT;
      NDSTART(y) = 0;
      NODWRK(y) = 0;
      INVP(y) = -x;
    } else {
      NODWRK(y) = 1;
    }
    PERM(y) = -MAXINT;
  }
  return L;
}

// Bucket of an exact fill, with the report of a clamp for the method that reports it.
Int exactScore(QuotientGraph& q, Int4 x, Int4& listLength) {
  Int s = exactFillBucket(exactFill(q, x, listLength));
  if (s > q.NBUCKET && q.score == MmdScore::ExactFillReported && q.unit >= 1)
    writeLine(q.unit, " Fill-In greater than MAXFIL" + listInt(s) + listInt(x));
  return s;
}

}  // namespace

QuotientGraph makeQuotientGraph(const ElementNodeLists& lists, Int4 MAXINT, Int4 DELTA,
                                Int4 NBUCKET, Int4* PERM, const OrderingWork& w) {
  QuotientGraph q;
  q.NELEM = lists.NELEM;
  q.NNODE = lists.NNODE;
  q.NELNOD = lists.NELNOD;
  q.ELLEN = std::max(w.ELLEN, lists.NELEM + lists.NELNOD);
  q.MAXINT = MAXINT;
  q.DELTA = DELTA;
  q.NBUCKET = std::max<Int4>(NBUCKET, 1);
  q.PERM = {PERM};
  q.INVP = {w.INVP};
  q.ELSTART = {w.ELSTART};
  q.ELSTORE = {w.ELSTORE};
  q.NDSTART = {w.NDSTART};
  q.NDSTORE = {w.NDSTORE};
  q.BUCKET = {w.BUCKET};
  q.NSIZE = {w.NSIZE};
  q.NWGT = {w.NWGT};
  q.ELIST = {w.ELIST};
  q.NODWRK = {w.NODWRK};
  q.NEWEL = {w.NEWEL};
  q.MARK = {w.MARK};
  q.top = lists.NELEM + lists.NELNOD + 1;
  return q;
}

void prepareNodes(QuotientGraph& q, const ElementNodeLists& lists, Int4 WEIGHTED) {
  const CI4View XNODES{lists.XNODES};
  for (Int4 n = 1; n <= q.NNODE; ++n) {
    q.NSIZE(n) = 1;
    q.NODWRK(n) = 0;
    q.MARK(n) = 0;
    q.NWGT(n) = (WEIGHTED & 1) ? XNODES(n + 1) - XNODES(n) : 1;
  }
  for (Int4 s = 1; s <= q.NBUCKET; ++s) q.BUCKET(s) = 0;
}

namespace {

// Packs COUNT lists (list i is LIST(X(i)) .. LIST(X(i+1)-1)) into STORE from position TOP
// down, each behind its count word; START(i) = position of list i's count word.
void packDown(Int4 count, Int4 top, CI4View X, CI4View LIST, I4View STORE, I4View START) {
  Int4 p = top;
  for (Int4 i = count; i >= 1; --i) {
    const Int4 c = X(i + 1) - X(i);
    for (Int4 k = 0; k < c; ++k) STORE(p - c + 1 + k) = LIST(X(i) + k);
    p -= c;
    STORE(p) = c;
    START(i) = p;
    --p;
  }
}

}  // namespace

void packStores(QuotientGraph& q, const ElementNodeLists& lists) {
  packDown(q.NELEM, q.NELNOD + q.NELEM, {lists.XELNOD}, {lists.ELNOD}, q.ELSTORE, q.ELSTART);
  packDown(q.NNODE, q.NNODE + q.NELNOD, {lists.XNODEL}, {lists.NODEL}, q.NDSTORE, q.NDSTART);
  q.top = q.NELEM + q.NELNOD + 1;
}

void pushBucket(QuotientGraph& q, Int4 x, Int s) {
  const Int4 b = static_cast<Int4>(std::clamp<Int>(s, 1, q.NBUCKET));
  const Int4 head = q.BUCKET(b);
  q.INVP(x) = head;
  if (head > 0) q.PERM(head) = x;
  q.BUCKET(b) = x;
  q.PERM(x) = -b;
  q.MDEG = std::min(q.MDEG, b);
}

Int4 stepTag(QuotientGraph& q) {
  Int4 T = q.TAG + 1;
  if (T >= q.MAXINT) {
    T = 1;
    for (Int4 n = 1; n <= q.NNODE; ++n)
      if (q.MARK(n) < q.MAXINT) q.MARK(n) = 0;
  }
  q.TAG = T;
  return T;
}

Int exactFill(QuotientGraph& q, Int4 x, Int4& listLength) {
  // Neighbour list of X in NODWRK(1..l).
  Int4 T = stepTag(q);
  q.MARK(x) = T;
  Int4 l = 0;
  const Int4 xs = q.NDSTART(x);
  for (Int4 t = 1; t <= q.NDSTORE(xs); ++t) {
    const Int4 pos = q.ELSTART(q.NDSTORE(xs + t));
    if (pos <= 0) continue;
    for (Int4 i = 1; i <= q.ELSTORE(pos); ++i) {
      const Int4 y = q.ELSTORE(pos + i);
      if (q.NDSTART(y) > 0 && q.MARK(y) < T) {
        q.MARK(y) = T;
        q.NODWRK(++l) = y;
      }
    }
  }
  Int fill = 0;
  for (Int4 i = 1; i < l; ++i) {
    T = stepTag(q);
    q.MARK(x) = T;
    for (Int4 k = 1; k <= i; ++k) q.MARK(q.NODWRK(k)) = T;
    const Int4 a = q.NODWRK(i);
    const Int4 as = q.NDSTART(a);
    for (Int4 t = 1; t <= q.NDSTORE(as); ++t) {
      const Int4 pos = q.ELSTART(q.NDSTORE(as + t));
      if (pos <= 0) continue;
      for (Int4 k = 1; k <= q.ELSTORE(pos); ++k) {
        const Int4 z = q.ELSTORE(pos + k);
        if (q.NDSTART(z) > 0) q.MARK(z) = std::max(q.MARK(z), T);
      }
    }
    for (Int4 j = i + 1; j <= l; ++j) {
      const Int4 b = q.NODWRK(j);
      if (q.MARK(b) < T) fill += Int{q.NWGT(a)} * Int{q.NWGT(b)};
    }
  }
  listLength = l;  // the neighbour list stays in NODWRK(1..l) for the caller to clear
  return fill;
}

Int exactFillBucket(Int fill) {
  const float f = static_cast<float>(fill < 0 ? 0 : fill);
  return static_cast<Int>(std::sqrt(f)) + 1;
}

Int approximateDeficiencyBucket(Int L, Int S, Int K) {
  const Int N = std::max<Int>(0, L - K);
  const Int M = std::max<Int>(0, S - K);
  const Int F = (N * N - N) / 2 - (M * M - M) / 2;
  return F / std::max<Int>(K, 1);
}

void QFX_MMD_ELIMINATE(QuotientGraph& q, Int4 MDNODE) {
  const Int4 T = q.TAG;
  const Int4 ms = q.NDSTART(MDNODE);
  const Int4 c = q.NDSTORE(ms);
  const bool adjacency = q.NEDGE.p != nullptr;
  const Int4 nedge = adjacency ? q.NEDGE(MDNODE) : 0;
  q.NDSTART(MDNODE) = 0;
  q.MARK(MDNODE) = q.MAXINT;
  q.PERM(MDNODE) = -q.MAXINT;
  if (c <= 0) return;  // an unconnected node: numbered without forming an element

  Int4 v = 0;
  Int4 w = -1;
  Int4 E = 0;
  Int4 slot = 0;
  const auto take = [&q, T, &v](Int4 y) {
    if (q.MARK(y) >= T) return;
    q.MARK(y) = T;
    if (q.frozen && q.PERM(y) == q.MAXINT) {
      q.NEWEL(++v) = y;
      return;
    }
    if (q.PERM(y) != 0 && q.PERM(y) != -q.MAXINT) {
      unlinkFromBucket(q, y);
      q.PERM(y) = 0;
    }
    if (q.NDSTART(y) > 0) {
      q.PERM(y) = 0;
      q.NEWEL(++v) = y;
    }
  };
  // The other node of each edge, as the edge's two-node element would give it (MDNODE itself
  // is marked and passed over).
  for (Int4 t = 1; t <= nedge; ++t) take(q.NDSTORE(ms + t));
  for (Int4 t = nedge + 1; t <= c; ++t) {
    const Int4 e = q.NDSTORE(ms + t);
    const Int4 pos = q.ELSTART(e);
    if (pos <= 0) continue;
    const Int4 ne = q.ELSTORE(pos);
    if (ne > w) {
      w = ne;
      E = e;
      slot = pos;
    }
    q.ELSTART(e) = 0;
    for (Int4 i = 1; i <= ne; ++i) take(q.ELSTORE(pos + i));
  }
  if (E == 0) {
    if (nedge == 0) return;
    E = ++q.NELEM;  // only edges absorbed: the new element takes a number of its own
    q.ELSTART(E) = 0;
  }
  q.ELIST(++q.nelist) = E;

  Int4 start;
  if (v > w) {
    if (q.ELLEN - q.top < v) q.top = QFX_MMD_COMPRESS(q.NELEM, q.ELSTART, q.ELSTORE, q.top - 1);
    start = q.top;
    q.top += v + 1;
  } else {
    start = slot;
  }
  q.ELSTORE(start) = v;
  for (Int4 i = 1; i <= v; ++i) q.ELSTORE(start + i) = q.NEWEL(i);

  // Each node of the new element keeps its edges and elements that still exist and takes E
  // last. E, absorbed above like the others, gets its start only afterwards, so that the
  // compaction drops an entry of it too.
  const I4View ELSTART = q.ELSTART, NDSTORE = q.NDSTORE;
  Int4 stay = 0;
  for (Int4 i = 1; i <= v; ++i) {
    const Int4 y = q.ELSTORE(start + i);
    const Int4 ys = q.NDSTART(y);
    Int4* const list = &NDSTORE(ys + 1);
    const Int4 cy = NDSTORE(ys);
    Int4 j = 0;
    // Whether an edge or element was absorbed follows no pattern: each is written back and
    // kept without a branch (j never passes t). An edge was absorbed when it joins MDNODE.
    Int4 t = 0;
    if (adjacency) {
      // The edges before the first to MDNODE stay where they are.
      const Int4 ny = q.NEDGE(y);
      while (t < ny && list[t] != MDNODE) ++t;
      for (j = t; t < ny; ++t) {
        const Int4 z = list[t];
        list[j] = z;
        j += z != MDNODE;
      }
      q.NEDGE(y) = j;
    }
    for (; t < cy; ++t) {
      const Int4 e = list[t];
      list[j] = e;
      j += ELSTART(e) > 0;
    }
    list[j] = E;
    NDSTORE(ys) = j + 1;
    if (j > 0 || (q.frozen && q.PERM(y) == q.MAXINT)) {
      q.ELSTORE(start + ++stay) = y;
    } else {
      q.NSIZE(MDNODE) += q.NSIZE(y);
      q.NSIZE(y) = 0;
      q.NWGT(MDNODE) += q.NWGT(y);
      q.INVP(y) = -MDNODE;
      q.PERM(y) = -q.MAXINT;
      q.MARK(y) = q.MAXINT;
      q.NDSTART(y) = 0;
    }
  }
  ELSTART(E) = start;
  q.ELSTORE(start) = stay;
}

Int4 QFX_MMD_COMPRESS(Int4 NELEM, I4View ELSTART, I4View ELSTORE, Int4 LAST) {
  Int4 existing = 0;
  for (Int4 e = 1; e <= NELEM; ++e) {
    if (ELSTART(e) > 0) {
      const Int4 pos = ELSTART(e);
      ELSTART(e) = ELSTORE(pos);
      ELSTORE(pos) = -e;
      ++existing;
    }
  }
  Int4 q = 1;
  Int4 p = 1;
  Int4 moved = 0;
  while (p <= LAST && moved < existing) {
    const Int4 word = ELSTORE(p);
    if (word >= 0) {
      ++p;
      continue;
    }
    const Int4 e = -word;
    const Int4 c = ELSTART(e);
    ELSTORE(q) = c;
    ELSTART(e) = q;
    for (Int4 i = 1; i <= c; ++i) ELSTORE(q + i) = ELSTORE(p + i);
    p += c + 1;
    q += c + 1;
    ++moved;
  }
  return q;
}

void QFX_MMD_UPDATE(QuotientGraph& q) {
  const bool exact = q.score == MmdScore::ExactFill || q.score == MmdScore::ExactFillReported;
  for (Int4 ie = 1; ie <= q.nelist; ++ie) {
    const Int4 E = q.ELIST(ie);
    const Int S = compactElement(q, E, true);
    const Int4 pos = q.ELSTART(E);
    if (!exact) {
      for (Int4 i = 1; i <= q.ELSTORE(pos); ++i) {
        const Int4 x = q.ELSTORE(pos + i);
        if (q.PERM(x) != 0) continue;
        const Int L = gatherAndMerge(q, E, x, S);
        const Int K = q.NWGT(x);
        const Int s = q.score == MmdScore::ExternalDegree ? L - K + 1
                                                          : approximateDeficiencyBucket(L, S, K);
        pushBucket(q, x, s);
      }
      compactElement(q, E, false);
    } else {
      for (Int4 i = 1; i <= q.ELSTORE(pos); ++i) {
        const Int4 x = q.ELSTORE(pos + i);
        if (q.PERM(x) == 0) gatherAndMerge(q, E, x, S);
      }
      compactElement(q, E, false);
      Int4 longest = 0;
      for (Int4 i = 1; i <= q.ELSTORE(pos); ++i) {
        const Int4 x = q.ELSTORE(pos + i);
        if (q.PERM(x) != 0) continue;
        Int4 l = 0;
        const Int s = exactScore(q, x, l);
        pushBucket(q, x, s);
        longest = std::max(longest, l);
      }
      for (Int4 k = 1; k <= longest; ++k) q.NODWRK(k) = 0;
    }
  }
}

void QFX_MMD_NUMBER(Int4 NNODE, I4View PERM, I4View INVP, I4View NSIZE) {
  for (Int4 n = 1; n <= NNODE; ++n) PERM(n) = NSIZE(n) <= 0 ? INVP(n) : -INVP(n);
  for (Int4 n = 1; n <= NNODE; ++n) {
    if (PERM(n) > 0) continue;
    Int4 r = -PERM(n);
    while (PERM(r) <= 0) r = -PERM(r);
    PERM(r) += 1;
    INVP(n) = -PERM(r);
    Int4 f = n;
    while (-PERM(f) > 0) {
      const Int4 next = -PERM(f);
      PERM(f) = -r;
      f = next;
    }
  }
  for (Int4 n = 1; n <= NNODE; ++n) {
    const Int4 k = -INVP(n);
    INVP(n) = k;
    PERM(k) = n;
  }
}

void runOrderingLoop(QuotientGraph& q, Int4 N) {
  const bool earlyEnd = N == q.NNODE;
  while (q.NUM <= N) {
    // A new sweep: the lowest non-empty bucket.
    while (q.MDEG <= q.NBUCKET && q.BUCKET(q.MDEG) == 0) ++q.MDEG;
    if (q.MDEG > q.NBUCKET) return;  // nothing left to take: inconsistent input
    const Int4 MDLMT = q.MDEG + q.DELTA;
    q.nelist = 0;
    for (;;) {
      if (q.MDEG > q.NBUCKET) break;
      const Int4 MDNODE = q.BUCKET(q.MDEG);
      if (MDNODE == 0) {
        ++q.MDEG;
        if (q.MDEG > MDLMT) break;
        continue;
      }
      const Int4 next = q.INVP(MDNODE);
      q.BUCKET(q.MDEG) = next;
      if (next > 0) q.PERM(next) = -q.MDEG;
      q.INVP(MDNODE) = -q.NUM;
      if (earlyEnd && q.NUM + q.NSIZE(MDNODE) > N) {
        q.NUM += q.NSIZE(MDNODE);
        return;
      }
      stepTag(q);
      QFX_MMD_ELIMINATE(q, MDNODE);
      q.NUM += q.NSIZE(MDNODE);
      if (q.NUM > N) return;
    }
    if (q.NUM > N) return;
    QFX_MMD_UPDATE(q);
  }
}

void numberSeparators(QuotientGraph& q, Int4 NSEP, const Int4* NODSEP) {
  const CI4View SEP{NODSEP};
  NSEP = std::clamp<Int4>(NSEP, 1, std::max<Int4>(q.NNODE, 1));
  for (Int4 g = 1; g <= NSEP; ++g) q.NODWRK(g) = 0;
  for (Int4 n = 1; n <= q.NNODE; ++n) {
    Int4 g = SEP(n);
    if (g <= 0) continue;
    g = std::min(g, NSEP);
    if (q.NSIZE(n) <= 0) {
      if (q.unit >= 1) writeLine(q.unit, " Error in node " + listInt(n));
      continue;
    }
    if (q.NODWRK(g) == 0) {
      q.NODWRK(g) = n;
      continue;
    }
    const Int4 r = q.NODWRK(g);
    q.NSIZE(r) += q.NSIZE(n);
    q.MARK(n) = q.MAXINT;
    q.NSIZE(n) = 0;
    q.NDSTART(n) = 0;
    q.PERM(n) = -q.MAXINT;
    q.INVP(n) = -r;
  }
  for (Int4 g = NSEP; g >= 1; --g) {
    const Int4 leader = q.NODWRK(g);
    if (leader == 0) continue;
    q.INVP(leader) = -q.NUM;
    q.NUM += q.NSIZE(leader);
  }
  for (Int4 g = 1; g <= NSEP; ++g) q.NODWRK(g) = 0;
}

void orderAndNumber(QuotientGraph& q, Int4 NTOORDER, Int4 NSEP, const Int4* NODSEP) {
  q.NUM = 1;
  q.MDEG = 1;
  runOrderingLoop(q, NTOORDER);
  if (NTOORDER < q.NNODE) numberSeparators(q, NSEP, NODSEP);
  QFX_MMD_NUMBER(q.NNODE, q.PERM, q.INVP, q.NSIZE);
}

Int4 countSeparatorNodes(Int4 NNODE, const Int4* NODSEP) {
  Int4 count = 0;
  for (Int4 n = 0; n < NNODE; ++n)
    if (NODSEP[n] > 0) ++count;
  return count;
}

}  // namespace pelmox
