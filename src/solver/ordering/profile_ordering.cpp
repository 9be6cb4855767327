// Profile ordering MA56RD: degrees, isolated nodes, the loop over connected parts (end nodes,
// final levels, level-by-level numbering) and the composition with the PERM given. Taken
// nodes are marked by a negative XNODEL entry and visited elements by a negative XELNOD entry;
// both are restored on every return, also after an inconsistent level structure.
#include "solver/ordering/profile_ordering.hpp"

#include <cstdlib>

#include "solver/ordering/profile_level_structures.hpp"
#include "solver/ordering/profile_numbering.hpp"

namespace pelmox {

// WIDTH holds the last node i that met y. Because i only grows, no clearing is needed between
// nodes, but both WIDTH and DEG must be zero on entry. With elements {1,2,3} and {2,3,4}, node 2
// counts 1 and 3, passes over 3 the second time, then counts 4: degree 3.
void QFX_NODE_DEGREES(Int4 NNODE, const Int4* XELNOD, const Int4* ELNOD, const Int4* XNODEL,
                      const Int4* NODEL, Int4* WIDTH, Int4* DEG) {
  const CI4View XE{XELNOD}, EN{ELNOD}, XN{XNODEL}, NE{NODEL};
  const I4View W{WIDTH}, D{DEG};
  for (Int4 i = 1; i <= NNODE; ++i) {
    W(i) = i;
    for (Int4 t = XN(i); t < XN(i + 1); ++t) {
      const Int4 e = NE(t);
      for (Int4 k = XE(e); k < XE(e + 1); ++k) {
        const Int4 y = EN(k);
        if (W(y) < i) {
          W(y) = i;
          ++D(i);
        }
      }
    }
  }
}

// On entry NEWNUM and NEWORD hold each node's level, 1..DEPTH, in the two structures; on return
// NEWNUM holds the final level. LIST serves first as the queue of sub-parts, then as the sort
// buffer.
void QFX_GPS_WIDTHS(Int4 NELEM, Int4 M, Int4 DEPTH, Int4 WIDTHU, Int4 WIDTHV, Int4* XELNOD,
                    const Int4* ELNOD, Int4* XNODEL, const Int4* NODEL, Int4* LVLLST,
                    Int4* NEWNUM, Int4* NEWORD, Int4* LIST, Int4* CNTU, Int4* CNTV, Int4* WIDTH,
                    Int4* LVLPTR, bool& DIRFLAG) {
  const I4View XE{XELNOD}, XN{XNODEL}, LST{LVLLST}, NUM{NEWNUM}, ORD{NEWORD}, L{LIST},
      CU{CNTU}, CV{CNTV}, W{WIDTH}, PTR{LVLPTR};
  const CI4View EN{ELNOD}, NE{NODEL};
  auto taken = [&](Int4 x) { return XN(x) < 0; };
  auto take = [&](Int4 x) {
    // Nodes are taken when queued and again when scanned, so a second call must not flip the sign
    // back.
    if (XN(x) > 0) XN(x) = -XN(x);
  };
  for (Int4 l = 1; l <= DEPTH; ++l) W(l) = 0;
  DIRFLAG = true;
  // Fixed nodes: both level numberings agree.
  Int4 accounted = 0;
  for (Int4 i = 1; i <= M; ++i) {
    const Int4 x = LST(i);
    if (NUM(x) == ORD(x)) {
      ++W(NUM(x));
      take(x);
      ++accounted;
    }
  }
  if (accounted < M) {
    // Sub-parts of the other nodes, joined through elements of non-fixed nodes.
    Int4 parts = 0;
    Int4 next = 1;
    bool complete = false;
    for (Int4 i = 1; i <= M && !complete; ++i) {
      const Int4 x = LST(i);
      if (taken(x)) continue;
      PTR(++parts) = next;
      L(next++) = x;
      ++accounted;
      // The sub-part's stretch of LIST is its own queue: the bound next moves on as nodes are
      // appended.
      for (Int4 q = PTR(parts); q < next && !complete; ++q) {
        const Int4 y = L(q);
        take(y);
        // The sign is only a mark, and the neighbouring pointer may carry one too, so both bounds
        // need the absolute value.
        for (Int4 t = std::abs(XN(y)); t < std::abs(XN(y + 1)) && !complete; ++t) {
          const Int4 e = NE(t);
          if (XE(e) <= 0) continue;
          XE(e) = -XE(e);
          for (Int4 k = std::abs(XE(e)); k < std::abs(XE(e + 1)); ++k) {
            const Int4 z = EN(k);
            if (taken(z)) continue;
            take(z);
            L(next++) = z;
            if (++accounted == M) {
              complete = true;
              break;
            }
          }
        }
      }
    }
    PTR(parts + 1) = next;
    // Sub-parts one at a time, largest first (the first of equal size).
    for (Int4 round = 1; round <= parts; ++round) {
      Int4 j = 1;
      if (parts > 1) {
        Int4 best = -1;
        for (Int4 k = 1; k <= parts; ++k) {
          // A negative pointer marks a sub-part already placed, though it still bounds the one
          // before it. With PTR = 1, 3, 8 the second goes first and leaves -3; the first still
          // measures 3 - 1 = 2.
          if (PTR(k) < 0) continue;
          const Int4 size = std::abs(PTR(k + 1)) - PTR(k);
          if (size > best) {
            best = size;
            j = k;
          }
        }
        PTR(j) = -PTR(j);
      }
      const Int4 from = std::abs(PTR(j)), to = std::abs(PTR(j + 1));
      for (Int4 l = 1; l <= DEPTH; ++l) {
        CU(l) = 0;
        CV(l) = 0;
      }
      for (Int4 k = from; k < to; ++k) {
        ++CU(NUM(L(k)));
        ++CV(ORD(L(k)));
      }
      Int4 MU = 0, MV = 0;
      for (Int4 l = 1; l <= DEPTH; ++l) {
        // Only levels this sub-part would touch count. With W = (1,2,1), CU = (0,2,0) and CV =
        // (0,1,1), level 1 is skipped, MU = 4 and MV = 3, so the end-node levels win.
        if (CU(l) < 1 && CV(l) < 1) continue;
        if (W(l) + CU(l) > MU) MU = W(l) + CU(l);
        if (W(l) + CV(l) > MV) MV = W(l) + CV(l);
      }
      const bool startLevels = MU < MV || (MU == MV && WIDTHU <= WIDTHV);
      if (round == 1) DIRFLAG = startLevels;
      for (Int4 k = from; k < to; ++k) {
        const Int4 x = L(k);
        if (startLevels) {
          ORD(x) = NUM(x);
        } else {
          NUM(x) = ORD(x);
        }
        // Later sub-parts are weighed against widths that include this choice, and the level
        // pointers below rely on W summing to M.
        ++W(NUM(x));
      }
    }
  }
  for (Int4 i = 1; i <= M; ++i) XN(LST(i)) = std::abs(XN(LST(i)));
  for (Int4 e = 1; e <= NELEM; ++e) XE(e) = std::abs(XE(e));
  // Level sort: the part's nodes by final level, in the order of the structure rooted at U.
  PTR(1) = 1;
  // LVLPTR changes here from sub-part bounds to level bounds: W = (1,2,1) gives 1, 2, 4, 5. CNTV
  // now counts the nodes already placed in each level.
  for (Int4 l = 1; l <= DEPTH; ++l) {
    PTR(l + 1) = PTR(l) + W(l);
    CV(l) = 0;
  }
  for (Int4 i = 1; i <= M; ++i) {
    const Int4 x = LST(i);
    const Int4 l = NUM(x);
    L(PTR(l) + CV(l)) = x;
    ++CV(l);
  }
  for (Int4 i = 1; i <= M; ++i) LST(i) = L(i);
}

void MA56RD(Int4 NELEM, Int4 NNODE2, Int4 NNODE, Int4 NELNOD, Int4* XELNOD, const Int4* ELNOD,
            Int4* XNODEL, const Int4* NODEL, Int4* PERM, Int4* NEWORD, Int4* NEWNUM,
            Int4* GPSWRK, Int4 LWORK, Int4& IFLAG) {
  const Int n = NNODE;
  // The product is formed in Int, since 7 * NNODE + 1 can exceed the 4-byte range.
  if (LWORK < 7 * n + 1) {
    IFLAG = kProfileWorkTooShort;
    return;
  }
  IFLAG = 0;
  Int4* WIDTH = GPSWRK;
  Int4* DEG = GPSWRK + n;
  // LVLPTR takes n + 1 words, as DEPTH levels need an end pointer too; the other six segments take
  // n each.
  Int4* LVLPTR = GPSWRK + 2 * n;
  Int4* LVLLST = GPSWRK + 3 * n + 1;
  Int4* LIST = GPSWRK + 4 * n + 1;
  Int4* CNTU = GPSWRK + 5 * n + 1;
  Int4* CNTV = GPSWRK + 6 * n + 1;
  const I4View D{DEG}, NUM{NEWNUM}, ORD{NEWORD}, P{PERM};
  for (Int4 i = 0; i < NNODE; ++i) {
    WIDTH[i] = 0;
    DEG[i] = 0;
  }
  QFX_NODE_DEGREES(NNODE, XELNOD, ELNOD, XNODEL, NODEL, WIDTH, DEG);
  Int4 numbered = 0;
  // Isolated nodes get their final numbers at once; 0 marks a node still to be numbered.
  for (Int4 i = 1; i <= NNODE; ++i) NUM(i) = D(i) == 0 ? ++numbered : 0;
  while (numbered < NNODE) {
    Int4 U = 0, V = 0, M = 0, WIDTHU = 0, WIDTHV = 0, DEPTH = 0;
    QFX_GPS_ENDPOINTS(NELEM, NNODE, NELNOD, U, V, M, WIDTHU, WIDTHV, DEPTH, XELNOD, ELNOD,
                      XNODEL, NODEL, DEG, NEWNUM, NEWORD, LVLLST, LVLPTR);
    bool DIRFLAG = true;
    QFX_GPS_WIDTHS(NELEM, M, DEPTH, WIDTHU, WIDTHV, XELNOD, ELNOD, XNODEL, NODEL, LVLLST,
                   NEWNUM, NEWORD, LIST, CNTU, CNTV, WIDTH, LVLPTR, DIRFLAG);
    Int4 failed = 0, code = 0;
    QFX_GPS_NUMBER(NNODE, NELEM, M, U, V, DEPTH, DIRFLAG, failed, numbered, DEG, XELNOD, ELNOD,
                   XNODEL, NODEL, LIST, LVLLST, LVLPTR, NEWNUM, code);
    if (failed != 0) {
      // The numbering may have stopped with marks set, so all signs are restored. PERM is still as
      // given because it is composed only after the loop.
      for (Int4 e = 0; e < NELEM; ++e) XELNOD[e] = std::abs(XELNOD[e]);
      for (Int4 i = 0; i < NNODE; ++i) XNODEL[i] = std::abs(XNODEL[i]);
      IFLAG = kProfileInconsistent;
      return;
    }
  }
  // NEWORD must be built before NEWNUM is reused as the buffer that keeps PERM from being
  // overwritten while it is read. NEWNUM = (2,3,1) gives NEWORD = (3,1,2), and PERM = (10,20,30)
  // becomes (30,10,20).
  for (Int4 i = 1; i <= NNODE; ++i) ORD(NUM(i)) = i;
  for (Int4 k = 1; k <= NNODE; ++k) NUM(k) = P(ORD(k));
  for (Int4 k = 1; k <= NNODE; ++k) P(k) = NUM(k);
}

}  // namespace pelmox
