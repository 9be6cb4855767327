// Rooted level structures and end nodes of the profile ordering. An element is visited while
// its XELNOD entry is negative, so element node ranges are always read through absolute
// values; every build restores the masks and marks it set.
#include "solver/ordering/profile_level_structures.hpp"

#include <cstdlib>

namespace pelmox {

// Searches breadth-first through shared elements and uses that search to pick two end nodes whose
// level structures are equally deep. The end-node search passes NEWNUM as the mask, so numbered
// nodes bound the connected part, and NEWNUM must stay 0 on that part until the last build is
// done. Every build overwrites LVLLST and LVLPTR, so candidates are copied out before the next
// build.
void QFX_ROOTED_LEVELS(Int4 ROOT, Int4 LIMIT, Int4& NLVL, Int4& MAXW, Int4 NELEM, Int4* XELNOD,
                       const Int4* ELNOD, const Int4* XNODEL, const Int4* NODEL, Int4* LVLMASK,
                       Int4* LVLPTR, Int4* LVLLST) {
  const I4View XE{XELNOD}, MASK{LVLMASK}, PTR{LVLPTR}, LST{LVLLST};
  const CI4View EN{ELNOD}, XN{XNODEL}, NE{NODEL};
  LST(1) = ROOT;
  MASK(ROOT) = 1;
  Int4 p = 1;
  MAXW = 1;
  NLVL = 0;
  Int4 first = 1, last = 1;
  for (;;) {
    ++NLVL;
    PTR(NLVL) = first;
    for (Int4 pos = first; pos <= last; ++pos) {
      const Int4 x = LST(pos);
      for (Int4 t = std::abs(XN(x)); t < std::abs(XN(x + 1)); ++t) {
        const Int4 e = NE(t);
        if (XE(e) <= 0) continue;
        XE(e) = -XE(e);
        for (Int4 k = std::abs(XE(e)); k < std::abs(XE(e + 1)); ++k) {
          const Int4 y = EN(k);
          if (MASK(y) == 0) {
            MASK(y) = 1;
            LST(++p) = y;
          }
        }
      }
    }
    const Int4 s = p - last;
    if (s > MAXW) MAXW = s;
    // Leaves before the closing pointer is written, so an abandoned structure has no usable end
    // for its last level.
    if (MAXW >= LIMIT) break;  // abandoned
    if (s == 0) {
      PTR(NLVL + 1) = last + 1;
      break;
    }
    first = last + 1;
    last = p;
  }
  // Clears just the nodes listed here; nodes the caller had masked keep their values.
  for (Int4 k = 1; k <= p; ++k) MASK(LST(k)) = 0;
  for (Int4 e = 1; e <= NELEM; ++e) XE(e) = std::abs(XE(e));
}

void QFX_ISORT_KEY(Int4 N, Int4* LIST, const Int4* KEY) {
  if (N < 2) return;
  const I4View L{LIST};
  const CI4View K{KEY};
  for (Int4 i = 2; i <= N; ++i) {
    const Int4 v = L(i);
    Int4 j = i - 1;
    // The strict comparison keeps equal keys in their list order.
    while (j >= 1 && K(L(j)) > K(v)) {
      L(j + 1) = L(j);
      --j;
    }
    L(j + 1) = v;
  }
}

void QFX_GPS_ENDPOINTS(Int4 NELEM, Int4 NNODE, Int4 NELNOD, Int4& U, Int4& V, Int4& M,
                       Int4& WIDTHU, Int4& WIDTHV, Int4& DEPTH, Int4* XELNOD, const Int4* ELNOD,
                       Int4* XNODEL, const Int4* NODEL, const Int4* DEG, Int4* NEWNUM,
                       Int4* NEWORD, Int4* LVLLST, Int4* LVLPTR) {
  const CI4View D{DEG};
  const I4View NUM{NEWNUM}, ORD{NEWORD}, LST{LVLLST}, PTR{LVLPTR};
  auto build = [&](Int4 root, Int4 limit, Int4& nlvl, Int4& maxw) {
    QFX_ROOTED_LEVELS(root, limit, nlvl, maxw, NELEM, XELNOD, ELNOD, XNODEL, NODEL, NEWNUM,
                      LVLPTR, LVLLST);
  };
  // Start node: the unnumbered node of least degree, the lowest on ties.
  U = 0;
  V = 0;
  Int4 bound = NNODE + 1;
  for (Int4 x = 1; x <= NNODE; ++x)
    if (NUM(x) == 0 && D(x) < bound) {
      bound = D(x);
      U = x;
    }
  Int4 depth = 0, maxw = 0;
  build(U, NNODE + 1, depth, maxw);
  M = PTR(depth + 1) - 1;
  Int4 lastTried = 0;
  Int4 lastLevels = 0;
  bool restart = true;
  while (restart) {
    restart = false;
    // Candidates: the last level, sorted by degree, one per degree value.
    Int4 c = 0;
    for (Int4 k = PTR(depth); k <= M; ++k) ORD(++c) = LST(k);
    QFX_ISORT_KEY(c, NEWORD, DEG);
    // Keeps the first node of each run: sorted degrees 2, 2, 3, 5, 5 leave three candidates.
    Int4 kept = c > 0 ? 1 : 0;
    for (Int4 j = 2; j <= c; ++j)
      if (D(ORD(j)) != D(ORD(kept))) ORD(++kept) = ORD(j);
    // No level can hold M + 1 nodes, so the first candidate always completes and either restarts
    // the search or sets V.
    WIDTHV = M + 1;
    for (Int4 j = 1; j <= kept; ++j) {
      const Int4 x = ORD(j);
      Int4 nlvl = 0, w = 0;
      build(x, WIDTHV, nlvl, w);
      lastTried = x;
      lastLevels = nlvl;
      // Must come before the depth test, since an abandoned build's level count is partial.
      if (w >= WIDTHV) continue;
      if (nlvl > depth) {
        U = x;
        depth = nlvl;
        // The arrays already hold the structure of the new U, whose last level gives the next
        // candidates.
        restart = true;
        break;
      }
      V = x;
      WIDTHV = w;
    }
  }
  // A later, rejected candidate has overwritten V's levels.
  if (V != lastTried) {
    build(V, M + 1, lastLevels, WIDTHV);
  }
  // V lies in U's last level, so it has at least as many levels; more would have restarted the
  // search.
  DEPTH = lastLevels;
  // With DEPTH 4, V gets 4 and its farthest nodes 1, matching the direction of the levels from U.
  for (Int4 k = 1; k <= DEPTH; ++k)
    for (Int4 i = PTR(k); i < PTR(k + 1); ++i) ORD(LST(i)) = DEPTH + 1 - k;
  Int4 nlvl = 0;
  build(U, M + 1, nlvl, WIDTHU);
  for (Int4 k = 1; k <= DEPTH; ++k)
    for (Int4 i = PTR(k); i < PTR(k + 1); ++i) NUM(LST(i)) = k;
}

}  // namespace pelmox
