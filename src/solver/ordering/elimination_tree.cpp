// Elimination tree, postorder and factor row/column counts of a node order. Near-linear in
// the adjacency: path compression while building the tree, an explicit stack for the
// postorder, path halving in the disjoint sets of the counts.
#include "solver/ordering/elimination_tree.hpp"

#include <algorithm>

#include "solver/ordering/graph_and_sort_utilities.hpp"

namespace pelmox {

namespace {

// Neighbours of a node in the node adjacency graph.
struct AdjacencyGraph {
  CI4View X, A;
  template <class F>
  void forEach(Int4 node, F f) const {
    for (Int4 t = X(node); t < X(node + 1); ++t) f(A(t));
  }
};

// Neighbours of a node in the element graph: the nodes of every element that holds it (the
// node itself among them, and a neighbour once per element it shares).
struct ElementGraph {
  CI4View XNODEL, NODEL, XELNOD, ELNOD;
  template <class F>
  void forEach(Int4 node, F f) const {
    // A neighbour can come up several times, so callers pass a MARK array to skip the repeats.
    for (Int4 t = XNODEL(node); t < XNODEL(node + 1); ++t) {
      const Int4 e = NODEL(t);
      for (Int4 u = XELNOD(e); u < XELNOD(e + 1); ++u) f(ELNOD(u));
    }
  }
};

// Liu's tree with path compression. With MARK (element graph) a position is climbed from
// once per position j.
template <class G>
void eliminationTree(Int4 N, const G& graph, const Int4* PERM, const Int4* INVP, Int4* ETPAR,
                     Int4* ETANC, Int4* MARK) {
  const CI4View P{PERM}, IP{INVP};
  const I4View PAR{ETPAR}, ANC{ETANC}, MK{MARK};
  for (Int4 i = 1; i <= N; ++i) {
    PAR(i) = 0;
    ANC(i) = 0;
    // Sets the mark before any later position can read it, so MARK needs no clearing by the
    // caller.
    if (MARK) MK(i) = i;
    graph.forEach(P(i), [&](Int4 neighbour) {
      Int4 j = IP(neighbour);
      // Only earlier positions can become descendants of i; the test also drops the node itself.
      if (j >= i) return;
      if (MARK) {
        if (MK(j) == i) return;
        MK(j) = i;
      }
      // Climbs from j to the root of its present subtree, pointing each ANC passed at i so that
      // later climbs are short; PAR keeps the true parents. With edges 1-2 and 1-3, i = 2 sets
      // PAR(1) = 2; i = 3 then goes from 1 over ANC(1) = 2 to 2, which has no ancestor yet, and
      // sets PAR(2) = 3.
      for (;;) {
        const Int4 a = ANC(j);
        if (a == i) break;
        if (a <= 0) {
          PAR(j) = i;
          ANC(j) = i;
          break;
        }
        ANC(j) = i;
        j = a;
      }
    });
  }
}

}  // namespace

void QFX_ETREE(Int4 N, const Int4* XADJ, const Int4* ADJNCY, const Int4* PERM,
               const Int4* INVP, Int4* ETPAR, Int4* ETANC) {
  // No MARK is needed: a second climb from the same j would stop at once, as ANC(j) is already i.
  eliminationTree(N, AdjacencyGraph{{XADJ}, {ADJNCY}}, PERM, INVP, ETPAR, ETANC, nullptr);
}

void QFX_ETREE_CHILDREN(Int4 N, const Int4* ETPAR, Int4* ETCHILD, Int4* ETSIB) {
  const CI4View PAR{ETPAR};
  const I4View CH{ETCHILD}, SIB{ETSIB};
  for (Int4 k = 1; k <= N; ++k) {
    CH(k) = 0;
    SIB(k) = 0;
  }
  if (N < 2) return;
  // Parents are numbered above their children, so position N is a root and can head the chain of
  // roots.
  Int4 lastRoot = N;
  // Running downwards and inserting at the front leaves each child list in ascending order: PAR 3,
  // 3, 0 gives CH(3) = 1 and SIB(1) = 2. The roots are chained through SIB in descending order
  // instead.
  for (Int4 k = N - 1; k >= 1; --k) {
    const Int4 p = PAR(k);
    if (p <= 0 || p == k) {
      SIB(lastRoot) = k;
      lastRoot = k;
    } else {
      SIB(k) = CH(p);
      CH(p) = k;
    }
  }
  SIB(lastRoot) = 0;
}

// Numbers the forest with an explicit stack instead of recursion. ROOT's siblings are followed
// too, so starting from N reaches the trees of the other roots. The positions reached must be
// exactly 1..count, because the parent renumbering at the end runs over that range. ETSIB is
// destroyed.
void QFX_ETREE_POSTORDER(Int4 ROOT, const Int4* ETCHILD, Int4* ETSIB, Int4* POSTNUM,
                         Int4* ETPAR, Int4* STACK) {
  if (ROOT < 1) return;
  const CI4View CH{ETCHILD};
  const I4View SIB{ETSIB}, NEW{POSTNUM}, PAR{ETPAR}, ST{STACK};
  Int4 count = 0;
  Int4 depth = 0;
  Int4 x = ROOT;
  for (;;) {
    do {
      ST(++depth) = x;
      x = CH(x);
    } while (x > 0);
    bool done = false;
    while (x <= 0) {
      if (depth == 0) {
        done = true;
        break;
      }
      // A node is numbered when popped, after its whole subtree; its sibling comes next, or its
      // parent when no sibling is left.
      const Int4 w = ST(depth--);
      NEW(w) = ++count;
      x = SIB(w);
    }
    if (done) break;
  }
  for (Int4 k = 1; k <= count; ++k) {
    const Int4 p = PAR(k);
    // SIB, no longer needed as a list, buffers the renumbered parents, since writing straight into
    // PAR would overwrite entries not yet read. A root keeps its nonpositive entry.
    SIB(NEW(k)) = p > 0 ? NEW(p) : p;
  }
  for (Int4 k = 1; k <= count; ++k) PAR(k) = SIB(k);
}

void QFX_PERM_COMPOSE(Int4 N, Int4* INVP, const Int4* POSTNUM, Int4* PERM) {
  const I4View IP{INVP}, P{PERM};
  const CI4View NEW{POSTNUM};
  // Chains old position to new: INVP(4) = 2 with NEW(2) = 5 makes INVP(4) = 5 and then PERM(5) =
  // 4. PERM is rebuilt from INVP alone, so its contents on entry do not matter.
  for (Int4 i = 1; i <= N; ++i) IP(i) = NEW(IP(i));
  for (Int4 i = 1; i <= N; ++i) P(IP(i)) = i;
}

// PERM and INVP must be inverse to each other on entry. POSTNUM first serves as the ancestor array
// of the tree and then takes the postorder numbers. PERM is overwritten as the stack once the tree
// is built, so the composition must come last to restore it from INVP.
void QFX_ETREE_REORDER(Int4 N, const Int4* XADJ, const Int4* ADJNCY, Int4* PERM, Int4* INVP,
                       Int4* ETPAR, Int4* ETCHILD, Int4* ETSIB, Int4* POSTNUM) {
  if (N < 1) return;
  QFX_ETREE(N, XADJ, ADJNCY, PERM, INVP, ETPAR, POSTNUM);
  QFX_ETREE_CHILDREN(N, ETPAR, ETCHILD, ETSIB);
  QFX_ETREE_POSTORDER(N, ETCHILD, ETSIB, POSTNUM, ETPAR, PERM);
  QFX_PERM_COMPOSE(N, INVP, POSTNUM, PERM);
}

namespace {

// Row and column counts (Gilbert, Ng and Peyton) over a postordered tree. With equation
// weights EQ (element graph) the column counts in equations go to WCOLCNT from the weights
// WWT, every row is met once per position (MARK) and the link node starts unset.
template <class G>
void columnCounts(Int4 N, const G& graph, const Int4* PERM, const Int4* INVP,
                  const Int4* ETPAR, Int4* ROWCNT, Int4* COLCNT, Int& NLNZ, Int4* CCSET,
                  Int4* PREVLEAF, Int4* LEVEL, Int4* WT, Int4* FDESC, Int4* NCH, Int4* PREVNBR,
                  const Int4* EQ, Int4* WWT, Int4* WCOLCNT, Int4* MARK) {
  NLNZ = 0;
  if (N < 1) return;
  const CI4View P{PERM}, IP{INVP}, PAR{ETPAR};
  const I4View COL{COLCNT}, SET{CCSET}, PREVL{PREVLEAF}, PREVN{PREVNBR};
  const bool weighted = EQ != nullptr;
  // Index 0 stands for a common parent of all roots, which is why LEVEL, WT, WWT, FDESC and NCH
  // have N + 1 words. Going down from N, a parent's level is known before its children's.
  LEVEL[0] = 0;
  for (Int4 k = N; k >= 1; --k) {
    SET(k) = k;
    FDESC[k] = k;
    if (ROWCNT) ROWCNT[k - 1] = 1;
    WT[k] = 1;
    COL(k) = 0;
    PREVL(k) = 0;
    LEVEL[k] = LEVEL[PAR(k)] + 1;
    if (weighted) {
      WWT[k] = EQ[k - 1];
      WCOLCNT[k - 1] = 0;
      MARK[k - 1] = 0;
    }
  }
  for (Int4 k = 0; k <= N; ++k) NCH[k] = 0;
  for (Int4 k = 1; k <= N; ++k) PREVN(k) = 0;
  FDESC[0] = 0;
  for (Int4 k = 1; k <= N; ++k) {
    const Int4 p = PAR(k);
    // Children come before parents in the postorder, so FDESC[k] is final here and FDESC[p]
    // becomes the lowest position in p's subtree. Positions with children restart at weight 0,
    // leaves keep 1.
    FDESC[p] = std::min(FDESC[p], FDESC[k]);
    WT[p] = 0;
    if (weighted) WWT[p] = 0;
    ++NCH[p];
  }
  Int4 s = weighted ? 0 : 1;
  for (Int4 low = 1; low <= N; ++low) {
    bool leaf = false;
    const Int4 f = FDESC[low];
    graph.forEach(P(low), [&](Int4 neighbour) {
      const Int4 h = IP(neighbour);
      if (h <= low) return;
      if (weighted) {
        if (MARK[h - 1] == low) return;
        MARK[h - 1] = low;
      }
      // The descendants of low are f..low-1. If the last earlier neighbour of h lies before f, low
      // is a new leaf of row h's subtree: f = 3 passes with PREVN(h) = 2 but not with 3.
      if (f > PREVN(h)) {
        ++WT[low];
        if (weighted) WWT[low] += EQ[h - 1];
        Int4 q = PREVL(h);
        if (q == 0) {
          if (ROWCNT) ROWCNT[h - 1] += LEVEL[low] - LEVEL[h];
        } else {
          // Finds the set's representative a, the least common ancestor of the previous leaf q and
          // low, halving the path on the way. The row count gains the path from low up to a, and
          // WT[a] drops by one because row h reaches a from both leaves.
          Int4 b = SET(q);
          Int4 a = SET(b);
          while (a != b) {
            SET(q) = a;
            q = a;
            b = SET(q);
            a = SET(b);
          }
          if (ROWCNT) ROWCNT[h - 1] += LEVEL[low] - LEVEL[a];
          --WT[a];
          if (weighted) WWT[a] -= EQ[h - 1];
        }
        PREVL(h) = low;
        leaf = true;
      }
      PREVN(h) = low;
    });
    const Int4 p = PAR(low);
    // Takes off the child's own diagonal row, which does not pass into the parent's column. For a
    // root this falls on the unused word 0.
    --WT[p];
    if (weighted) WWT[p] -= EQ[low - 1];
    // A leaf of some row subtree or a position with several children starts a new chain headed by
    // s. Since every PREVL entry was such a leaf, the set searches above start from chain heads,
    // and linking the head alone is enough.
    if (leaf || NCH[low] >= 2) s = low;
    if (s != 0) SET(s) = p;
  }
  // Sums the weights up the tree, children first. Edges 1-2 and 1-3 give the weights 3, -1, -1,
  // hence the column counts 3, 2, 1 with diagonals and NLNZ = 6.
  for (Int4 k = 1; k <= N; ++k) {
    COL(k) += WT[k];
    NLNZ += COL(k);
    if (PAR(k) != 0) COL(PAR(k)) += COL(k);
    if (weighted) {
      WCOLCNT[k - 1] += WWT[k];
      if (PAR(k) != 0) WCOLCNT[PAR(k) - 1] += WCOLCNT[k - 1];
    }
  }
}

}  // namespace

void QFX_COLUMN_COUNTS(Int4 N, Int4 SPARE, const Int4* XADJ, const Int4* ADJNCY,
                       const Int4* PERM, const Int4* INVP, const Int4* ETPAR, Int4* ROWCNT,
                       Int4* COLCNT, Int& NLNZ, Int4* CCSET, Int4* PREVLEAF, Int4* ETLEVEL,
                       Int4* CCWEIGHT, Int4* FIRSTDESC, Int4* NCHILD, Int4* PREVNBR) {
  (void)SPARE;
  // A null EQ turns the weighted part off, so the other null arrays are not touched.
  columnCounts(N, AdjacencyGraph{{XADJ}, {ADJNCY}}, PERM, INVP, ETPAR, ROWCNT, COLCNT, NLNZ,
               CCSET, PREVLEAF, ETLEVEL, CCWEIGHT, FIRSTDESC, NCHILD, PREVNBR, nullptr, nullptr,
               nullptr, nullptr);
}

// W needs 4 N words. INVP is computed here, so PERM alone has to be valid on entry; on return both
// follow the postorder and PARENT is numbered in it.
void elementGraphPostorder(Int4 N, const Int4* XNODEL, const Int4* NODEL, const Int4* XELNOD,
                           const Int4* ELNOD, Int4* PERM, Int4* INVP, Int4* PARENT, Int4* W) {
  if (N < 1) return;
  const ElementGraph g{{XNODEL}, {NODEL}, {XELNOD}, {ELNOD}};
  QFX_INVERSE_PERM(N, PERM, INVP);
  Int4* child = W;
  Int4* sibling = W + N;
  Int4* postnum = W + 2 * Int(N);
  Int4* mark = W + 3 * Int(N);
  eliminationTree(N, g, PERM, INVP, PARENT, postnum, mark);
  QFX_ETREE_CHILDREN(N, PARENT, child, sibling);
  QFX_ETREE_POSTORDER(N, child, sibling, postnum, PARENT, PERM);
  QFX_PERM_COMPOSE(N, INVP, postnum, PERM);
}

// PERM, INVP and PARENT must already be in postorder, as elementGraphPostorder leaves them. W
// needs 10 N + 5 words: five arrays of N and five of N + 1.
void elementGraphColumnCounts(Int4 N, const Int4* XNODEL, const Int4* NODEL,
                              const Int4* XELNOD, const Int4* ELNOD, const Int4* XNODES,
                              const Int4* PERM, const Int4* INVP, const Int4* PARENT,
                              Int4* COLCNT, Int4* WCOLCNT, Int4* W) {
  if (N < 1) return;
  const ElementGraph g{{XNODEL}, {NODEL}, {XELNOD}, {ELNOD}};
  const Int n = N;
  Int4* EQ = W;
  Int4* SET = EQ + n;
  Int4* PREVP = SET + n;
  Int4* PREVNBR = PREVP + n;
  Int4* MARK = PREVNBR + n;
  Int4* LEVEL = MARK + n;
  Int4* WT = LEVEL + (n + 1);
  Int4* WWT = WT + (n + 1);
  Int4* FDESC = WWT + (n + 1);
  Int4* NCH = FDESC + (n + 1);
  for (Int4 k = 1; k <= N; ++k) {
    const Int4 v = PERM[k - 1];
    EQ[k - 1] = XNODES[v] - XNODES[v - 1];
  }
  Int nlnz = 0;
  // The null argument is ROWCNT: row counts are skipped, and the total nlnz is dropped.
  columnCounts(N, g, PERM, INVP, PARENT, nullptr, COLCNT, nlnz, SET, PREVP, LEVEL, WT, FDESC,
               NCH, PREVNBR, EQ, WWT, WCOLCNT, MARK);
}

void QFX_ETREE_COUNTS(Int4 NNODE, Int NADJ, const Int4* XADJ, const Int4* ADJNCY, Int4* PERM,
                      Int4* INVP, Int4* COLCNT, Int& NLNZ, Int4* ROWCNT, Int4* LEVEL,
                      Int4 SPARE, Int4* IW) {
  NLNZ = 0;
  if (NNODE < 1) return;
  const Int n = NNODE;
  // IW needs 7 N + 3 words. ETPAR stays outside the part used twice, because the count stage reads
  // the parents that the tree stage leaves there.
  Int4* ETPAR = IW;
  Int4* rest = IW + n;
  // Tree stage: children, siblings and postorder numbers.
  QFX_ETREE_REORDER(NNODE, XADJ, ADJNCY, PERM, INVP, ETPAR, rest, rest + n, rest + 2 * n);
  // Count stage: the same words again.
  Int4* CCSET = rest;
  Int4* PREVLEAF = CCSET + n;
  Int4* CCWEIGHT = PREVLEAF + n;
  Int4* FIRSTDESC = CCWEIGHT + (n + 1);
  Int4* NCHILD = FIRSTDESC + (n + 1);
  Int4* PREVNBR = NCHILD + (n + 1);
  QFX_COLUMN_COUNTS(NNODE, SPARE, XADJ, ADJNCY, PERM, INVP, ETPAR, ROWCNT, COLCNT, NLNZ, CCSET,
                    PREVLEAF, LEVEL, CCWEIGHT, FIRSTDESC, NCHILD, PREVNBR);
}

}  // namespace pelmox
