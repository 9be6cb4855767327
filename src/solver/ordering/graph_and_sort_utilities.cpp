// Graph, sort and permutation utilities of the solver (see the header). Everything works in
// place on the caller's arrays and allocates nothing.
#include "solver/ordering/graph_and_sort_utilities.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/format_engine.hpp"
#include "platform/units.hpp"

namespace pelmox {

void QFX_COUNT_NEIGHBOURS(Int4 NNODE, Int4 NELEM, Int4 NELNOD, const Int4* XELNOD,
                          const Int4* ELNOD, const Int4* XNODEL, const Int4* NODEL, Int4& NADJ,
                          Int4* MARK) {
  NADJ = 0;
  if (NNODE < 1) return;
  std::fill(MARK, MARK + NNODE, 0);
  for (Int4 i = 1; i <= NNODE; ++i) {
    MARK[i - 1] = i;
    for (Int4 p = XNODEL[i - 1]; p < XNODEL[i]; ++p) {
      const Int4 e = NODEL[p - 1];
      if (e < 1 || e > NELEM) continue;
      const Int4 first = std::max<Int4>(XELNOD[e - 1], 1);
      const Int4 last = std::min<Int4>(XELNOD[e] - 1, NELNOD);
      for (Int4 q = first; q <= last; ++q) {
        const Int4 j = ELNOD[q - 1];
        if (j < 1 || j > NNODE || MARK[j - 1] == i) continue;
        MARK[j - 1] = i;
        ++NADJ;
      }
    }
  }
}

void QFX_TRANSPOSE_LISTS(const Int4* XA, const Int4* LA, Int4* XB, Int4* LB, Int4 NA, Int4 NB,
                         Int4 LEN, Int4* WORK) {
  if (NB < 1) {
    XB[0] = 0;
    return;
  }
  std::fill(XB, XB + NB + 1, 0);
  std::fill(WORK, WORK + NB, 0);
  for (Int4 k = 1; k <= LEN; ++k) {
    const Int4 b = LA[k - 1];
    if (b >= 1 && b <= NB) ++XB[b];
  }
  XB[0] = 1;
  for (Int4 b = 1; b <= NB; ++b) XB[b] += XB[b - 1];
  for (Int4 a = 1; a <= NA; ++a) {
    const Int4 last = std::min<Int4>(XA[a] - 1, LEN);
    for (Int4 k = std::max<Int4>(XA[a - 1], 1); k <= last; ++k) {
      const Int4 b = LA[k - 1];
      if (b < 1 || b > NB) continue;
      LB[XB[b - 1] + WORK[b - 1] - 1] = a;
      ++WORK[b - 1];
    }
  }
}

void QFXT48(Int4 N, Int4* A, Int4& IERR) {
  IERR = 0;
  if (N == 1) return;
  if (N < 1) {
    IERR = -1;
    return;
  }
  constexpr Int4 kSmall = 10, kStackWords = 50;
  Int4 stack[kStackWords];
  Int4 top = 0;
  // 1-based view: a[i] is A(i).
  Int4* a = A - 1;
  Int4 l = 1, r = N;
  for (;;) {
    if (r - l + 1 < kSmall) {
      if (top == 0) break;
      r = stack[--top];
      l = stack[--top];
      continue;
    }
    // Median of first, middle and last: the middle moves next to the first, then the three
    // are put in order so that a[l] <= a[l+1] <= a[r] and a[l+1] is the pivot.
    const Int4 mid = l + (r - l) / 2;
    std::swap(a[mid], a[l + 1]);
    if (a[l] > a[r]) std::swap(a[l], a[r]);
    if (a[l + 1] > a[r]) std::swap(a[l + 1], a[r]);
    if (a[l] > a[l + 1]) std::swap(a[l], a[l + 1]);
    Int4 i = l + 1, j = r;
    const Int4 pivot = a[l + 1];
    for (;;) {
      do ++i; while (a[i] < pivot);
      do --j; while (a[j] > pivot);
      if (j < i) break;
      std::swap(a[i], a[j]);
    }
    a[l + 1] = a[j];
    a[j] = pivot;
    // The larger range waits on the stack, the smaller one is processed next.
    if (top + 2 > kStackWords) {
      IERR = -1;
      return;
    }
    if (r - i + 1 >= j - l) {
      stack[top++] = i;
      stack[top++] = r;
      r = j - 1;
    } else {
      stack[top++] = l;
      stack[top++] = j - 1;
      l = i;
    }
  }
  // One straight insertion pass from the end towards the start finishes the short ranges.
  for (Int4 k = N - 1; k >= 1; --k) {
    const Int4 v = a[k];
    Int4 m = k + 1;
    while (m <= N && a[m] < v) {
      a[m - 1] = a[m];
      ++m;
    }
    a[m - 1] = v;
  }
}

void QFX_INVERSE_PERM(Int4 N, const Int4* PERM, Int4* INVP) {
  for (Int4 i = 1; i <= N; ++i) {
    const Int4 p = PERM[i - 1];
    if (p >= 1 && p <= N) INVP[p - 1] = i;
  }
}

void QFX_SORT_BY_KEY(Int4 N, Int4* IDX, const Int4* KEY) {
  if (N < 2) return;
  Int4* x = IDX - 1;  // x[i] is IDX(i)
  auto key = [&](Int4 i) { return KEY[x[i] - 1]; };
  constexpr Int4 kSmall = 12, kRanges = 32;
  Int4 stackL[kRanges], stackR[kRanges];
  Int4 top = 0;
  Int4 l = 1, r = N;
  for (;;) {
    if (r - l + 1 <= kSmall) {
      if (top == 0) break;
      --top;
      l = stackL[top];
      r = stackR[top];
      continue;
    }
    const Int4 pivot = key(l + (r - l) / 2);
    Int4 i = l, j = r;
    while (i <= j) {
      while (key(i) < pivot) ++i;
      while (key(j) > pivot) --j;
      if (i <= j) {
        std::swap(x[i], x[j]);
        ++i;
        --j;
      }
    }
    // Go on with the smaller part; the larger waits, so at most log2(N) ranges wait.
    if (j - l < r - i) {
      if (i < r) stackL[top] = i, stackR[top] = r, ++top;
      r = j;
    } else {
      if (l < j) stackL[top] = l, stackR[top] = j, ++top;
      l = i;
    }
  }
  // The smallest key of the first min(N, 12) entries is the sentinel of the insertion pass.
  Int4 smallest = 1;
  for (Int4 k = 2; k <= std::min<Int4>(N, kSmall); ++k)
    if (key(k) < key(smallest)) smallest = k;
  std::swap(x[1], x[smallest]);
  for (Int4 k = 3; k <= N; ++k) {
    const Int4 v = x[k];
    const Int4 kv = KEY[v - 1];
    Int4 m = k - 1;
    while (KEY[x[m] - 1] > kv) {
      x[m + 1] = x[m];
      --m;
    }
    x[m + 1] = v;
  }
}

void OUTELN(Int4 NNODE, Int4 NELEM, Int4 NELNOD, const Int4* XELNOD, const Int4* ELNOD,
            Int4 UNIT) {
  const FmtItem head[] = {NNODE, NELEM, NELNOD};
  writeUnit(UNIT, "(3I10)", head);
  std::vector<FmtItem> items;
  if (NELEM >= 0) appendItems(items, XELNOD, std::size_t(NELEM) + 1);
  if (!items.empty()) writeUnit(UNIT, "(10I10)", items);
  items.clear();
  if (NELNOD > 0) appendItems(items, ELNOD, std::size_t(NELNOD));
  if (!items.empty()) writeUnit(UNIT, "(10I10)", items);
}

}  // namespace pelmox
