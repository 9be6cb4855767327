// Symbolic factorisation (see the header). The row list stays ordered by construction: a
// child's ascending rows are merged in one sweep from the last insertion, element nodes (in no
// order) from the head; whole node blocks are chained at once and a node is tested once per
// supernode through MASK.
#include "solver/symbolic/symbolic_factorisation.hpp"

#include <algorithm>
#include <vector>

#include "solver/calls/qfx_lifecycle.hpp"
#include "solver/calls/qfx_traceback.hpp"
#include "solver/factorisation/front_layout.hpp"

namespace pelmox {

void QFX_SYMBOLIC_INIT(Int NNODE, Int NEQ, const Int4* PERM, const Int4* XNODES,
                       const Int4* NODES, const Int4* MEQN, QfxSymbolicArrays& A) {
  (void)NEQ;
  A.XNOD(1) = 1;
  for (Int p = 1; p <= NNODE; ++p) {
    const Int n = PERM[p - 1];
    A.INVP(Int4(n)) = Int4(p);
    A.XNOD(Int4(p + 1)) = A.XNOD(Int4(p)) + (XNODES[n] - XNODES[n - 1]);
    for (Int k = XNODES[n - 1]; k < XNODES[n]; ++k) A.NODMAP(MEQN[NODES[k - 1] - 1]) = Int4(p);
  }
  for (Int p = 1; p <= NNODE; ++p) A.MASK(Int4(p)) = 0;
  A.XLNZ.set(1, 1);
  A.XUPD.set(1, 1);
}

namespace {

// Inserts the node block R..R+SIZE-1 into the list headed at HEAD, searching from FROM;
// returns the block's last equation.
Int4 insertBlock(QfxSymbolicArrays& A, Int4 from, Int4 R, Int4 size) {
  Int4 p = from;
  for (;;) {
    const Int4 e = A.ROWLNK(p);
    if (e >= R) break;
    const Int4 q = A.NODMAP(e);
    p = e + (A.XNOD(q + 1) - A.XNOD(q)) - 1;
  }
  const Int4 after = A.ROWLNK(p);
  A.ROWLNK(p) = R;
  for (Int4 k = R; k < R + size - 1; ++k) A.ROWLNK(k) = k + 1;
  A.ROWLNK(R + size - 1) = after;
  return R + size - 1;
}

// QFX_MERGE_CHILD_ROWS: the off-diagonal rows of the children of JS; returns the rows added.
Int mergeChildRows(QfxSymbolicArrays& A, Int JS, Int4 last) {
  Int added = 0;
  for (Int k = A.XCHILD(Int4(JS)); k < A.XCHILD(Int4(JS + 1)); ++k) {
    const Int4 d = A.CHILD(Int4(k));
    const Int cd = A.XSUPER(d + 1) - A.XSUPER(d);
    Int4 from = last;
    for (Int i = A.XLINDX(d) + cd; i < A.XLINDX(d + 1); ++i) {
      const Int4 R = A.LINDX(Int4(i));
      const Int4 q = A.NODMAP(R);
      if (A.MASK(q) == JS || R <= last) continue;
      A.MASK(q) = Int4(JS);
      const Int4 size = A.XNOD(q + 1) - A.XNOD(q);
      from = insertBlock(A, from, R, size);
      added += size;
    }
  }
  return added;
}

// QFX_MERGE_ELEMENT_NODES: the equations of the nodes of the step's elements.
Int mergeElementNodes(QfxSymbolicArrays& A, Int JS, Int4 last, Int ELFIRST, Int ELCOUNT) {
  Int added = 0;
  for (Int i = ELFIRST; i < ELFIRST + ELCOUNT; ++i) {
    const Int e = A.ELSEQ(Int4(i));
    for (Int t = A.XELNOD[e - 1]; t < A.XELNOD[e]; ++t) {
      const Int4 p = A.INVP(A.ELNOD[t - 1]);
      const Int4 b = A.XNOD(p), size = A.XNOD(p + 1) - b;
      if (A.MASK(p) == JS || size <= 0) continue;
      A.MASK(p) = Int4(JS);
      if (b > last) {
        insertBlock(A, last, b, size);
        added += size;
      }
    }
  }
  return added;
}

}  // namespace

void QFX_SYMBOLIC_SUPERNODE(Int JS, Int& COUNT, Int STEPFIRST, Int ELFIRST, Int ELCOUNT,
                            QfxSymbolicArrays& A, Int4& IERR) {
  IERR = 0;
  const Int r = COUNT;
  COUNT = A.XLINDX(Int4(JS + 1));
  A.XLINDX(Int4(JS + 1)) = Int4(A.XLINDX(Int4(JS)) + r);
  const Int4 first = A.XSUPER(Int4(JS)), last = A.XSUPER(Int4(JS + 1)) - 1;
  const Int c = last - first + 1;
  A.ROWLNK(last) = Int4(A.NEQ + 1);
  if (A.NLINDX < A.XLINDX(Int4(JS + 1)) - 1) {
    IERR = -1;
    return;
  }
  const Int base = A.XLINDX(Int4(JS));
  for (Int j = 0; j < c; ++j) A.LINDX(Int4(base + j)) = Int4(first + j);
  Int count = c;
  if (A.XCHILD(Int4(JS + 1)) > A.XCHILD(Int4(JS)) && c < r) count += mergeChildRows(A, JS, last);
  if (JS == STEPFIRST && count < r) count += mergeElementNodes(A, JS, last, ELFIRST, ELCOUNT);
  // Fewer rows than the front leaves LINDX unset; more would be dropped silently.
  if (count != r) {
    IERR = -2;
    return;
  }
  Int4 e = A.ROWLNK(last);
  for (Int i = base + c; i < base + r; ++i) {
    A.LINDX(Int4(i)) = e;
    e = A.ROWLNK(e);
  }
  storagePointersFrom(JS, JS, A.XSUPER, A.XLINDX, A.XLNZ, A.XUPD);
}

void QFX_INCORE_MEMORY(Int NSUPER, I4View XCHILD, I4View CHILD, const Int8Words& XLNZ,
                       const Int8Words& XUPD, Int& NEED, Int& PAIR) {
  NEED = PAIR = 0;
  for (Int s = 1; s <= NSUPER; ++s) {
    const Int F = XLNZ(s + 1) - XLNZ(s), U = XUPD(s + 1) - XUPD(s);
    Int G = 0;
    for (Int k = XCHILD(Int4(s)); k < XCHILD(Int4(s + 1)); ++k) {
      const Int d = CHILD(Int4(k));
      G = std::max(G, XUPD(d + 1) - XUPD(d));
    }
    NEED = std::max(NEED, F + U + G);
    PAIR = std::max(PAIR, F + U);
  }
}

void QFXSMB(QfxDataContext& DATA, QfxInfo& INFO, Int4* MTREE, Int4* MSIFA, Int4& IERR) {
  const Int level = INFO(49), unit = INFO(50);
  if (INFO(1) < 0) {
    INFO(1) = -4;
    IERR = -10;
    QFX_MESSAGE(30, "QFXSMB", 0, 0, 0, unit, IERR);
    return;
  }
  INFO(1) = 4;
  IERR = 0;
  std::vector<Int4> work;
  if (!qfxAllocate<Int4>(work, std::max<Int>(INFO(39), 0))) {
    IERR = -1;
    return;
  }
  const Int NNODE = INFO(6), NEQ = INFO(8), NS = INFO(11), NSTEP = INFO(12), NLINDX = INFO(15),
            NELSEQ = INFO(19);
  if (INFO(39) < 3 * NNODE + 2 * NEQ + 1 || INFO(4) < NELSEQ + 5 * NS + 2 * NSTEP + 6 ||
      INFO(3) < NEQ + NLINDX + 2 * NS + 3) {
    INFO(1) = -4;
    IERR = -20;
    QFX_MESSAGE(35, "QFXSMB", 0, 0, 0, unit, IERR);
    return;
  }
  std::array<IntRef, 8> a;
  QFX_ASSOCIATE_ARRAYS(DATA, &a[0], &a[1], &a[2], &a[3], &a[4], &a[5], &a[6], &a[7]);
  const QfxTreeView tv = qfxTreeView(MTREE, INFO);
  const QfxFactorView fv = qfxFactorView(MSIFA, NLINDX, NS);
  QfxSymbolicArrays A;
  A.NEQ = NEQ, A.NLINDX = NLINDX;
  A.XSUPER = tv.XSUPER, A.XCHILD = tv.XCHILD, A.CHILD = tv.CHILD, A.XLINDX = tv.XLINDX;
  A.ELSEQ = tv.ELSEQ, A.LINDX = fv.LINDX, A.XLNZ = fv.XLNZ, A.XUPD = fv.XUPD;
  A.XELNOD = a[MsicaPart::XELNOD].data, A.ELNOD = a[MsicaPart::ELNOD].data;
  Int4* w = work.data();
  A.INVP.p = w;
  A.ROWLNK.p = w + NNODE;
  A.MASK.p = A.ROWLNK.p + NEQ;
  A.NODMAP.p = A.MASK.p + NNODE;
  A.XNOD.p = A.NODMAP.p + NEQ;
  QFX_SYMBOLIC_INIT(NNODE, NEQ, a[MsicaPart::PERM].data, a[MsicaPart::XNODES].data, a[MsicaPart::NODES].data, DATA.meqn.data, A);
  // Row pointers from the front orders, in place; each supernode's row count is carried in
  // XLINDX(JS+1) until its turn, as the numeric factorisation does.
  const Int4 front1 = NS >= 1 ? tv.XLINDX(1) : 0;
  Int count = front1;
  tv.XLINDX(1) = 1;
  Int4 flag = 0;
  for (Int i = 1; i <= NSTEP && flag == 0; ++i)
    for (Int s = tv.STPSUP(Int4(i)); s < tv.STPSUP(Int4(i + 1)) && flag == 0; ++s)
      QFX_SYMBOLIC_SUPERNODE(s, count, tv.STPSUP(Int4(i)), tv.XSTEP(Int4(i)),
                             tv.XSTEP(Int4(i + 1)) - tv.XSTEP(Int4(i)), A, flag);
  QFX_RELEASE_ARRAYS(DATA, &a[0], &a[1], &a[2], &a[3], &a[4], &a[5], &a[6], &a[7]);
  if (flag != 0) {
    INFO(1) = -4;
    QFX_ERROR_RETURN(level, flag, "QFXSMB", "QFXSM1", unit);
    IERR = -30;
    return;
  }
  Int need = 0, pair = 0;
  QFX_INCORE_MEMORY(NS, tv.XCHILD, tv.CHILD, fv.XLNZ, fv.XUPD, need, pair);
  INFO(20) = need;
  INFO(3) = NLINDX + 2 * NS + 3;
  INFO(22) = 0;
  const Int T = INFO(25) * (INFO(25) + 1) / 2;
  INFO(39) = INFO(31) + INFO(27) + std::max(T, INFO(27)) + 2 * (INFO(30) + INFO(14)) + 4;
  INFO(40) = INFO(39) + INFO(11);
  INFO(41) = INFO(8) + INFO(13) + INFO(14) + 4 * INFO(27) + 3;
}

}  // namespace pelmox
