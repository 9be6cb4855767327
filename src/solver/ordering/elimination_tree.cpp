// Elimination tree, postorder and factor row/column counts of a node order. Near-linear in
// the adjacency: path compression while building the tree, an explicit stack for the
// postorder, path halving in the disjoint sets of the counts.
#include "solver/ordering/elimination_tree.hpp"

#include <algorithm>

namespace pelmox {

void QFX_ETREE(Int4 N, const Int4* XADJ, const Int4* ADJNCY, const Int4* PERM,
               const Int4* INVP, Int4* ETPAR, Int4* ETANC) {
  const CI4View X{XADJ}, A{ADJNCY}, P{PERM}, IP{INVP};
  const I4View PAR{ETPAR}, ANC{ETANC};
  for (Int4 i = 1; i <= N; ++i) {
    PAR(i) = 0;
    ANC(i) = 0;
    const Int4 node = P(i);
    for (Int4 t = X(node); t < X(node + 1); ++t) {
      Int4 j = IP(A(t));
      if (j >= i) continue;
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
    }
  }
}

void QFX_ETREE_CHILDREN(Int4 N, const Int4* ETPAR, Int4* ETCHILD, Int4* ETSIB) {
  const CI4View PAR{ETPAR};
  const I4View CH{ETCHILD}, SIB{ETSIB};
  for (Int4 k = 1; k <= N; ++k) {
    CH(k) = 0;
    SIB(k) = 0;
  }
  if (N < 2) return;
  Int4 lastRoot = N;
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
      const Int4 w = ST(depth--);
      NEW(w) = ++count;
      x = SIB(w);
    }
    if (done) break;
  }
  for (Int4 k = 1; k <= count; ++k) {
    const Int4 p = PAR(k);
    SIB(NEW(k)) = p > 0 ? NEW(p) : p;
  }
  for (Int4 k = 1; k <= count; ++k) PAR(k) = SIB(k);
}

void QFX_PERM_COMPOSE(Int4 N, Int4* INVP, const Int4* POSTNUM, Int4* PERM) {
  const I4View IP{INVP}, P{PERM};
  const CI4View NEW{POSTNUM};
  for (Int4 i = 1; i <= N; ++i) IP(i) = NEW(IP(i));
  for (Int4 i = 1; i <= N; ++i) P(IP(i)) = i;
}

void QFX_ETREE_REORDER(Int4 N, const Int4* XADJ, const Int4* ADJNCY, Int4* PERM, Int4* INVP,
                       Int4* ETPAR, Int4* ETCHILD, Int4* ETSIB, Int4* POSTNUM) {
  if (N < 1) return;
  QFX_ETREE(N, XADJ, ADJNCY, PERM, INVP, ETPAR, POSTNUM);
  QFX_ETREE_CHILDREN(N, ETPAR, ETCHILD, ETSIB);
  QFX_ETREE_POSTORDER(N, ETCHILD, ETSIB, POSTNUM, ETPAR, PERM);
  QFX_PERM_COMPOSE(N, INVP, POSTNUM, PERM);
}

void QFX_COLUMN_COUNTS(Int4 N, Int4 SPARE, const Int4* XADJ, const Int4* ADJNCY,
                       const Int4* PERM, const Int4* INVP, const Int4* ETPAR, Int4* ROWCNT,
                       Int4* COLCNT, Int& NLNZ, Int4* CCSET, Int4* PREVLEAF, Int4* ETLEVEL,
                       Int4* CCWEIGHT, Int4* FIRSTDESC, Int4* NCHILD, Int4* PREVNBR) {
  NLNZ = 0;
  if (N < 1) return;
  const CI4View X{XADJ}, A{ADJNCY}, P{PERM}, IP{INVP}, PAR{ETPAR};
  const I4View ROW{ROWCNT}, COL{COLCNT}, SET{CCSET}, PREVL{PREVLEAF}, PREVN{PREVNBR};
  // Arrays with an entry 0 (the parent of a root) are indexed directly.
  Int4* LEVEL = ETLEVEL;
  Int4* WT = CCWEIGHT;
  Int4* FDESC = FIRSTDESC;
  Int4* NCH = NCHILD;

  LEVEL[0] = 0;
  for (Int4 k = N; k >= 1; --k) {
    SET(k) = k;
    FDESC[k] = k;
    ROW(k) = 1;
    WT[k] = 1;
    COL(k) = 0;
    PREVL(k) = 0;
    LEVEL[k] = LEVEL[PAR(k)] + 1;
  }
  for (Int4 k = 0; k <= N; ++k) NCH[k] = 0;
  for (Int4 k = 1; k <= N; ++k) PREVN(k) = 0;
  FDESC[0] = 0;
  for (Int4 k = 1; k <= N; ++k) {
    const Int4 p = PAR(k);
    FDESC[p] = std::min(FDESC[p], FDESC[k]);
    WT[p] = 0;
    ++NCH[p];
  }
  Int4 s = 1;
  for (Int4 low = 1; low <= N; ++low) {
    bool leaf = false;
    const Int4 f = FDESC[low];
    const Int4 node = P(low);
    for (Int4 t = X(node); t < X(node + 1); ++t) {
      const Int4 h = IP(A(t));
      if (h <= low) continue;
      if (f > PREVN(h)) {
        ++WT[low];
        Int4 q = PREVL(h);
        if (q == 0) {
          ROW(h) += LEVEL[low] - LEVEL[h];
        } else {
          Int4 b = SET(q);
          Int4 a = SET(b);
          while (a != b) {
            SET(q) = a;
            q = a;
            b = SET(q);
            a = SET(b);
          }
          ROW(h) += LEVEL[low] - LEVEL[a];
          --WT[a];
        }
        PREVL(h) = low;
        leaf = true;
      }
      PREVN(h) = low;
    }
    const Int4 p = PAR(low);
    --WT[p];
    if (leaf || NCH[low] >= 2) s = low;
    SET(s) = p;
  }
  for (Int4 k = 1; k <= N; ++k) {
    COL(k) += WT[k];
    NLNZ += COL(k);
    if (PAR(k) != 0) COL(PAR(k)) += COL(k);
  }
}

void QFX_ETREE_COUNTS(Int4 NNODE, Int NADJ, const Int4* XADJ, const Int4* ADJNCY, Int4* PERM,
                      Int4* INVP, Int4* COLCNT, Int& NLNZ, Int4* ROWCNT, Int4* LEVEL,
                      Int4 SPARE, Int4* IW) {
  NLNZ = 0;
  if (NNODE < 1) return;
  const Int n = NNODE;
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
