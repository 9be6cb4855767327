// Storage layout of a front (see the header).
#include "solver/factorisation/front_layout.hpp"

#include <algorithm>

namespace pelmox {

namespace {
constexpr Int kBlock = 64;
}

// Blocks lose 64 rows each, so the sum has a closed form: N = 200, NCOL = 130 gives r = 2, q = 2
// and 2\*200 + 64\*(2\*198 - 64) = 21648.
Int QFX_FACTOR_SIZE(Int N, Int NCOL) {
  if (NCOL <= 0) return 0;
  const Int r = NCOL % kBlock, q = NCOL / kBlock;
  // The q full blocks hold N - r, N - r - 64, ... rows.
  return r * N + kBlock * (q * (N - r) - kBlock * q * (q - 1) / 2);
}

// A negative NCOL counts as 0. With N = 200 and NCOL = 130, a = 70 splits into one full block and
// c = 6, giving 64\*70 + 6\*6 = 4516.
Int QFX_UPDATE_SIZE(Int N, Int NCOL) {
  if (NCOL >= N) return 0;
  const Int a = N - std::max<Int>(NCOL, 0), c = a % kBlock, q = a / kBlock;
  return kBlock * (q * a - kBlock * q * (q - 1) / 2) + c * c;
}

namespace {
// 1-based reads of an array of 4-byte numbers and 1-based reads and writes of pointers.
struct Numbers {
  const Int4* p;
  Int4 operator()(Int4 k) const { return p[k - 1]; }
};
struct Pointers {
  Int* p;
  Int operator()(Int k) const { return p[k - 1]; }
  void set(Int k, Int v) const { p[k - 1] = v; }
};
}  // namespace

Int QFX_STORAGE_POINTERS(Int NSUPER, const Int4* XSUPER, const Int4* XLINDX, Int* XLNZ,
                         Int* XUPD) {
  // The shared body reads entry s before writing s + 1, so the first pair must be set beforehand.
  XLNZ[0] = XUPD[0] = 1;
  return storagePointersFrom(1, NSUPER, Numbers{XSUPER}, Numbers{XLINDX}, Pointers{XLNZ}, Pointers{XUPD});
}

void QFX_BLOCK_OFFSETS(Int4 N, Int4 NCOL, Int* DPOS, Int& FACSIZE, Int4& NPB, Int4* BLK) {
  NPB = 0;
  const Int4 r = NCOL % Int4(kBlock);
  Int4 first = 1;
  if (r > 0) BLK[NPB++] = first, first += r;
  while (first <= NCOL) BLK[NPB++] = first, first += Int4(kBlock);
  // This end mark must precede the loop below, which takes each block's width from BLK[b + 1].
  BLK[NPB] = NCOL + 1;
  Int pos = 1;
  for (Int4 b = 0; b < NPB; ++b) {
    const Int ld = Int(N) - BLK[b] + 1;
    // One column right is ld entries and one row down is one more, hence the step ld + 1.
    for (Int4 j = BLK[b]; j < BLK[b + 1]; ++j) DPOS[j - 1] = pos + (j - BLK[b]) * (ld + 1);
    pos += ld * (BLK[b + 1] - BLK[b]);
  }
  FACSIZE = pos - 1;
  DPOS[std::max<Int4>(NCOL, 0)] = pos;
  if (NCOL < N) {
    Int4 k = NPB;
    for (Int4 s = NCOL + 1; s <= N; s += Int4(kBlock)) BLK[k++] = s;
    BLK[k] = N + 1;
  }
}

void QFX_COLUMN_OFFSETS(Int4 N, Int4 NB, const Int4* BLK, Int* XCOL) {
  Int pos = 1;
  for (Int4 b = 0; b < NB; ++b) {
    const Int ld = Int(N) - BLK[b] + 1;
    for (Int4 j = BLK[b]; j < BLK[b + 1]; ++j) XCOL[j] = pos += ld;
  }
}

void QFX_PARTITION_BLOCKS(Int LIMIT, Int4 NFORCE, Int4 NB, const Int4* BLK, const Int* XCOL,
                          Int4& NPFIRST, Int4& NPART, Int4* PART) {
  PART[0] = 1;
  Int4 P = 1;
  NPFIRST = 1;
  if (NB <= 0) {
    NPART = 1;
    PART[1] = 1;
    return;
  }
  Int4 e = 0;  // the current partition starts behind column e
  bool pending = NFORCE < NB;
  for (Int4 i = 1; i <= NB; ++i) {
    // BLK[i] - 1 is the last column of block i, so S counts the partition's entries with block i
    // included; XCOL[0] is read while e is 0.
    const Int S = XCOL[BLK[i] - 1] - XCOL[e];
    const bool empty = PART[P - 1] == i;  // nothing in the current partition yet
    // The forced cut comes before the size test and happens once. Four blocks of 100 entries with
    // LIMIT 250 and NFORCE 3 give PART = 1, 3, 4, 5 and NPFIRST = 2.
    if (i > NFORCE && pending) {
      if (!empty) PART[P++] = i;
      e = BLK[i - 1] - 1;
      pending = false;
    } else if (S > LIMIT && !empty) {
      PART[P++] = i;
      e = BLK[i - 1] - 1;
      if (pending) NPFIRST = P;
    }
  }
  if (NFORCE >= NB) NPFIRST = P;
  NPART = P;
  PART[P] = NB + 1;
}

void QFX_FRONT_LAYOUT(Int4 N, Int4 NCOL, Int* DPOS, Int& LENFAC, Int& LENUPD, Int4& NPB,
                      Int4& NB, Int4* BLK) {
  const Int r = NCOL % kBlock, q = NCOL / kBlock;
  Int4 k = 0;
  Int e = 1;
  if (r > 0) BLK[k++] = 1, e = 1 + r * N;
  for (Int i = 0; i < q; ++i) BLK[k++] = Int4(r + kBlock * i + 1), e += kBlock * (N - r - kBlock * i);
  NPB = k;
  LENFAC = e - 1;
  LENUPD = 0;
  if (NCOL < N) {
    const Int a = N - NCOL, c = a % kBlock, qq = a / kBlock;
    // Update blocks continue from the end of the factor part, so m - e is their size alone.
    Int m = e;
    for (Int i = 0; i < qq; ++i) BLK[k++] = Int4(NCOL + kBlock * i + 1), m += kBlock * (a - kBlock * i);
    if (c > 0) BLK[k++] = Int4(N - c + 1), m += c * c;
    LENUPD = m - e;
  }
  NB = k;
  BLK[NB] = N + 1;
  // Diagonal positions: every block a rectangle from its first column's row down.
  Int o = 1, h = Int(N) + 1;
  for (Int4 b = 0; b < NB; ++b) {
    for (Int4 j = BLK[b]; j < BLK[b + 1]; ++j) DPOS[j - 1] = o, o += h;
    const Int w = BLK[b + 1] - BLK[b];
    h -= w;
    // After w diagonal steps o is w rows too low; for N = 200 and w = 2, 403 - 2 = 401 is the next
    // block's first entry.
    o -= w;
  }
  DPOS[N] = NB > 0 ? o : 1;
}

void QFX_UPDATE_POSITIONS(Int4 M, Int* DPOS) {
  const Int c = M % kBlock, n = M - c;
  Int p = 1, h = Int(M) + 1;
  for (Int s = 1; s <= n; s += kBlock) {
    for (Int j = s; j < s + kBlock; ++j) DPOS[j - 1] = p, p += h;
    p -= kBlock;
    h -= kBlock;
  }
  for (Int j = n + 1; j <= M; ++j) DPOS[j - 1] = p, p += h;
  // The last diagonal entry ends the storage, whereas p has overshot by c after a narrow block. M
  // = 70 gives 4516 + 1. M = 0 would read before the array.
  DPOS[M] = DPOS[M - 1] + 1;
}

}  // namespace pelmox
