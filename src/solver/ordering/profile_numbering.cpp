// Level-by-level numbering of one connected part of the profile ordering. Positions are filled
// in one direction (c = +1 from position 1, c = -1 from position M); each level takes a block
// of as many positions as it has nodes, and every batch of nodes reached from one node is put
// in order of increasing degree in fill order. Five consistency checks guard the level
// structure handed over.
#include "solver/ordering/profile_numbering.hpp"

#include <cstdlib>

namespace pelmox {

namespace {

// Sorts the batch placed from FROM to the position before TO in fill direction C.
void sortBatch(Int4 from, Int4 to, Int4 c, Int4* LIST, const Int4* DEG) {
  const Int4 count = (to - from) * c;
  if (count < 2) return;
  Int4 flag = 0;
  if (c > 0) {
    QFX_ISORT_UP(count, LIST + (from - 1), DEG, flag);
  } else {
    QFX_ISORT_DOWN(count, LIST + (to + 1 - 1), DEG, flag);
  }
}

}  // namespace

namespace {

// Stable insertion sort from position N-1 down: an entry moves past the following ones while
// BEFORE(their key, its key) holds.
template <class Before>
void insertionSort(Int4 N, Int4* LIST, const Int4* KEY, Int4& FLAG, Before before) {
  if (N <= 0) {
    FLAG = 1;
    return;
  }
  if (N == 1) return;
  const I4View L{LIST};
  const CI4View K{KEY};
  for (Int4 i = N - 1; i >= 1; --i) {
    const Int4 v = L(i);
    Int4 j = i;
    while (j < N && before(K(L(j + 1)), K(v))) {
      L(j) = L(j + 1);
      ++j;
    }
    L(j) = v;
  }
  FLAG = 0;
}

}  // namespace

void QFX_ISORT_UP(Int4 N, Int4* LIST, const Int4* KEY, Int4& FLAG) {
  insertionSort(N, LIST, KEY, FLAG, [](Int4 a, Int4 b) { return a < b; });
}

void QFX_ISORT_DOWN(Int4 N, Int4* LIST, const Int4* KEY, Int4& FLAG) {
  insertionSort(N, LIST, KEY, FLAG, [](Int4 a, Int4 b) { return a > b; });
}

void QFX_GPS_NUMBER(Int4 NNODE, Int4 NELEM, Int4 M, Int4 U, Int4 V, Int4 DEPTH, bool DIRFLAG,
                    Int4& FAILED, Int4& NUMBERED, const Int4* DEG, Int4* XELNOD,
                    const Int4* ELNOD, const Int4* XNODEL, const Int4* NODEL, Int4* LIST,
                    const Int4* LVLLST, const Int4* LVLPTR, Int4* NEWNUM, Int4& ERRCODE) {
  const I4View XE{XELNOD}, L{LIST}, NUM{NEWNUM};
  const CI4View D{DEG}, EN{ELNOD}, XN{XNODEL}, NE{NODEL}, LST{LVLLST}, PTR{LVLPTR};
  auto fail = [&](Int4 code) {
    FAILED = -1;
    ERRCODE = code;
  };
  Int4 s = U;
  bool d = DIRFLAG;
  if (D(V) < D(U)) {
    s = V;
    d = !DIRFLAG;
  }
  const Int4 c = d ? 1 : -1;
  Int4 H = d ? 1 : M;
  const bool descending = NUM(s) == DEPTH;
  L(H) = s;
  NUM(s) = 0;
  Int4 curFree = H + c;  // free position of the current block
  for (Int4 t = 1; t <= DEPTH; ++t) {
    const Int4 G = descending ? DEPTH + 1 - t : t;
    const Int4 z = PTR(G + 1) - PTR(G);
    const Int4 E0 = H + c * z;
    Int4 nextFree = E0;
    Int4 queue = H;
    Int4 r = z;
    for (;;) {
      while (queue != curFree) {
        const Int4 x = L(queue);
        queue += c;
        --r;
        const Int4 curBatch = curFree, nextBatch = nextFree;
        for (Int4 k = XN(x); k < XN(x + 1); ++k) {
          const Int4 e = NE(k);
          if (XE(e) <= 0) continue;
          XE(e) = -XE(e);
          for (Int4 i = std::abs(XE(e)); i < std::abs(XE(e + 1)); ++i) {
            const Int4 y = EN(i);
            const Int4 level = NUM(y);
            if (level == 0) continue;
            NUM(y) = 0;
            const Int4 target = level == G ? curFree : nextFree;
            if (target < 1 || target > M) return fail(52);  // more nodes than the part holds
            if (level == G) {
              L(curFree) = y;
              curFree += c;
            } else if (std::abs(G - level) == 1) {
              L(nextFree) = y;
              nextFree += c;
            } else {
              return fail(54);
            }
          }
        }
        sortBatch(curBatch, curFree, c, LIST, DEG);
        sortBatch(nextBatch, nextFree, c, LIST, DEG);
      }
      // The queue is dry.
      const Int4 freeLeft = (E0 - curFree) * c;
      if (freeLeft == 0 && r == 0) break;  // the level is done
      if (r <= 0 || r != freeLeft) return fail(52);
      // Restart from the unplaced node of least degree of this level.
      Int4 chosen = 0;
      Int4 bound = NNODE + 1;
      Int4 seen = 0;
      for (Int4 k = PTR(G); k <= M && seen < r; ++k) {
        const Int4 y = LST(k);
        if (NUM(y) == 0) continue;
        if (NUM(y) != G) return fail(53);
        ++seen;
        if (D(y) < bound) {
          bound = D(y);
          chosen = y;
        }
      }
      if (chosen == 0) return fail(55);
      L(curFree) = chosen;
      curFree += c;
      NUM(chosen) = 0;
    }
    if (t < DEPTH) {
      if (nextFree == E0) return fail(51);
      H = E0;
      curFree = nextFree;
    }
  }
  for (Int4 k = 1; k <= M; ++k) NUM(L(k)) = NUMBERED + k;
  NUMBERED += M;
  for (Int4 e = 1; e <= NELEM; ++e) XE(e) = std::abs(XE(e));
}

}  // namespace pelmox
