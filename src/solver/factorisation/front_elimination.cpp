// Elimination of a supernode's front (see the header). The diagonal squares, the triangular
// solves and the updates inside a panel follow the 64-column blocks one by one; a finished panel
// is copied as one column-major matrix (and, for LDLt, scaled by D beside it; a Cholesky panel
// of one block is read where it lies) and updates every later block with one dgemm of inner
// dimension up to kQfxPanelWidth (mostly 192) below the block's diagonal square, the square
// itself in strips from their own diagonal (lowerUpdate), so that little of its upper triangle,
// which nothing reads, is computed. On a front team a Cholesky front looks one panel
// ahead: while the team updates the blocks behind the next panel, one thread eliminates that
// panel, which the update of its own blocks has finished first, and shares the pieces of its
// solves and inner updates with the threads that have finished theirs. A wide front is moved
// into the grouped layout and back (on one thread within its own storage, on a team into a
// copy): there each panel lies in place and updates a group of blocks with one dgemm per block
// on the group's diagonal square and one of the group's width below it. On a team a wide front
// is one call, its copy in first: each group takes the updates
// from the panels in order as soon as a panel is eliminated, the next panel is eliminated as
// soon as its own group is updated (with the threads that wait meanwhile), and the copy back
// follows each panel.
#include "solver/factorisation/front_elimination.hpp"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>
#include <thread>

#include "deps/blas_lapack.hpp"
#include "solver/calls/out_of_core_columns.hpp"
#include "solver/calls/psl_trace_lines.hpp"
#include "solver/calls/time_tables.hpp"
#include "solver/factorisation/dense_kernels.hpp"

namespace pelmox {

namespace {

constexpr Int4 kBlock = 64;

// A front seen block by block: block b (1-based) starts at B[b] and holds the rows from its
// first column down, with leading dimension N - BLK(b) + 1 in the blocked layout, or LD[b] in
// the grouped layout of a wide front (whose groups end at blocks GROUPEND[b]).
struct BlockedFront {
  Int4 N;
  const Int4* BLK;
  Real* const* B;
  const int* LD = nullptr;
  const Int4* groupEnd = nullptr;
  // LDLt: the start of every block's L·D in the blocked layout where it is given, else null
  // (L·D is formed from L and its diagonal).
  const Real* const* WB = nullptr;
  Int4 first(Int4 b) const { return BLK[b - 1]; }
  Int4 width(Int4 b) const { return BLK[b] - BLK[b - 1]; }
  int rows(Int4 b) const { return int(N - BLK[b - 1] + 1); }
  int ld(Int4 b) const { return LD ? LD[b] : rows(b); }
  bool wide() const { return LD != nullptr; }
};

// Last block of the panel that starts at block A within A..LAST: kQfxPanelBlocks full blocks
// (behind a narrow first block), and when just two blocks would be left behind them, those
// too. The inner dimension of the updates is then 192 or 320 (plus the narrow block), never
// 128 or 256, on which OpenBLAS's dgemm runs some 10-15 % slower.
Int4 panelEnd(const BlockedFront& f, Int4 a, Int4 last) {
  Int4 b = a;
  while (b < last && f.BLK[b + 1] - f.BLK[a - 1] < (kQfxPanelBlocks + 1) * kBlock) ++b;
  if (b > a && last - b == 2) b = last;
  return b;
}

// Rows R..R+ROWS-1 of a target block of width V less A·Bᵀ (A and C from row R, B the target's
// rows): a call that starts at the block's diagonal (R = 0) works out only the lower part of
// its square (lowerUpdate; all of it with WHOLE).
void updateRows(Int r, Int rows, int v, int k, const Real* A, int lda, const Real* B, int ldb, Real* C,
                int ldc, bool whole) {
  const int m = int(rows);
  if (r == 0) return lowerUpdate(m, v, k, A, lda, B, ldb, C, ldc, whole);
  const double minusOne = -1.0, one = 1.0;
  dgemm_("N", "T", &m, &v, &k, &minusOne, A, &lda, B, &ldb, &one, C, &ldc, 1, 1);
}

// Most rows of a piece of a shared solve or update.
constexpr Int kPieceRows = 512;
// Fewest multiply-adds for which a call is shared on the team: below it waking the team costs
// about as much as the work.
constexpr double kTeamProducts = 1.0e6;

// TEAM when it has helpers and a call of PRODUCTS multiply-adds is worth sharing, else null.
QfxFrontTeam* teamFor(QfxFrontTeam* team, double products) {
  return team && team->size() > 1 && products >= kTeamProducts ? team : nullptr;
}

// Rows of the pieces into which TEAM cuts TOTAL rows: about four pieces a thread, so that the
// threads end together, at most kPieceRows, and a multiple of 64, so that the pieces of a call
// fall into BLAS's register tiles as the whole call's rows do.
Int pieceRowsFor(const QfxFrontTeam& team, Int total) {
  const Int pieces = 4 * team.size(), rows = (total + pieces - 1) / pieces;
  return std::clamp<Int>((rows + 63) / 64 * 64, 64, kPieceRows);
}

// Runs BODY(t, r, rows) on rows [r, r + rows) of targets t = T0..T1 of ROWS(t) rows each:
// whole and in order without TEAM, else cut into pieces (pieceRowsFor) that the team shares
// (WITHIN a task of a team call: with the threads that help meanwhile, QfxFrontTeam::share).
// With TEAM and T0 <= TL (not WITHIN), AHEAD() runs once every piece of targets T0..TL is
// done, on the thread that finishes the last of them, while the others go on with the pieces of
// the later targets. START holds at least T1 - T0 + 2 entries.
template <class Rows, class Body, class Ahead>
void sharedRows(QfxFrontTeam* team, std::vector<Int>& start, Int4 T0, Int4 T1, const Rows& rowsOf,
                const Body& body, Int4 TL, const Ahead& ahead, bool within = false) {
  if (!team) {
    for (Int4 t = T0; t <= T1; ++t) body(t, Int(0), rowsOf(t));
    return;
  }
  const std::size_t n = std::size_t(T1 - T0 + 1);
  Int total = 0;
  for (std::size_t i = 0; i < n; ++i) total += rowsOf(T0 + Int4(i));
  const Int size = pieceRowsFor(*team, total);
  start[0] = 0;
  for (std::size_t i = 0; i < n; ++i) start[i + 1] = start[i] + (rowsOf(T0 + Int4(i)) + size - 1) / size;
  auto piece = [&](Int k) {
    const std::size_t i = std::size_t(std::upper_bound(start.begin(), start.begin() + (n + 1), k) - start.begin()) - 1;
    const Int4 t = T0 + Int4(i);
    const Int r = (k - start[i]) * size;
    body(t, r, std::min(size, rowsOf(t) - r));
  };
  if (within) return team->share(start[n], piece);
  if (TL < T0) return team->run(start[n], piece);
  // The pieces of targets T0..TL are the first tasks handed out; AHEAD runs on the thread that
  // finishes the last of them, while the others go on with the later pieces.
  const Int first = start[std::size_t(std::min(TL, T1) - T0 + 1)];
  team->runThen(start[n], piece, first, ahead);
}

template <class Rows, class Body>
void sharedRows(QfxFrontTeam* team, std::vector<Int>& start, Int4 T0, Int4 T1, const Rows& rowsOf,
                const Body& body, bool within = false) {
  sharedRows(team, start, T0, T1, rowsOf, body, T0 - 1, [] {}, within);
}

// Copies columns C0..C1-1 of the panel of blocks from A on (rows R0..N) side by side into L
// (leading dimension LDP) and, for LDLt, scaled by D into LD (or the front's L·D, f.WB).
void copyPanel(bool ldlt, const BlockedFront& f, Int4 a, Int4 r0, int ldp, Int c0, Int c1, Real* L,
               Real* LD) {
  const int inc = 1;
  Int4 i = a;
  Int base = 0;  // panel column of block i's first column
  for (Int col = c0; col < c1; ++col) {
    while (col - base >= f.width(i)) base += f.width(i), ++i;
    const Int4 s = f.first(i), j = Int4(col - base);
    const int ldi = f.ld(i);
    const Real* src = f.B[i] + Int(j) * ldi + (r0 - s);
    Real* dst = L + col * ldp;
    dcopy_(&ldp, src, &inc, dst, &inc);
    if (ldlt && f.WB) {
      dcopy_(&ldp, f.WB[i] + Int(j) * ldi + (r0 - s), &inc, LD + col * ldp, &inc);
    } else if (ldlt) {
      Real* sc = LD + col * ldp;
      const Real d = f.B[i][Int(j) * ldi + j];
      for (int r = 0; r < ldp; ++r) sc[r] = dst[r] * d;
    }
  }
}

// Columns of the panel of blocks A..B.
Int panelColumns(const BlockedFront& f, Int4 a, Int4 b) { return f.BLK[b] - f.BLK[a - 1]; }

// copyPanel of the whole panel A..B, 16 columns to a task on TEAM when there is one.
void copyPanelShared(QfxFrontTeam* team, bool ldlt, const BlockedFront& f, Int4 a, Int4 b, Int4 r0,
                     int ldp, Real* L, Real* LD) {
  const Int kw = panelColumns(f, a, b);
  if (!team) return copyPanel(ldlt, f, a, r0, ldp, 0, kw, L, LD);
  auto columns = [&](Int k) { copyPanel(ldlt, f, a, r0, ldp, 16 * k, std::min<Int>(kw, 16 * k + 16), L, LD); };
  team->run((kw + 15) / 16, columns);
}

// Eliminates pivot blocks A..B of one panel: each diagonal square, the rows below it by dtrsm,
// and the later blocks of the panel by it; the solves and updates shared on TEAM where they
// are large enough (WITHIN a task of a call of TEAM: with its threads that help meanwhile).
// DIAG is indexed by front column. False on failure (KINFO < 0).
bool factorPanel(bool ldlt, const BlockedFront& f, Int4 a, Int4 b, const Real* DIAG, Real* PIVCHK,
                 QfxEliminationWork& W, QfxFrontTeam* team, Int4& KINFO, bool within = false) {
  std::vector<Int>& start = within ? W.shareStart : W.pieceStart;
  const double one = 1.0;
  for (Int4 k = a; k <= b; ++k) {
    const Int4 s = f.first(k), w = f.width(k);
    const int R = f.rows(k), E = f.ld(k);
    if (w < 0 || R < std::max<Int4>(1, w)) {
      KINFO = -1;
      return false;
    }
    if (w == 0) continue;
    Real* P = f.B[k];
    Int4 info = 0;
    if (ldlt)
      ldltSquare(w, P, E, W.square.data(), w, DIAG + (s - 1), PIVCHK, W.saved.data(), info);
    else
      choleskySquare(w, P, E, DIAG + (s - 1), PIVCHK, W.saved.data(), info);
    if (info < 0) {
      if (info == -10 || info == -11) {
        PIVCHK[2] += Real(s - 1);
        KINFO = -2;
      } else {
        KINFO = -1;
      }
      return false;
    }
    if (info > 0) KINFO = s + info - 1;
    const int wi = int(w);
    if (R > w) {
      const Int m = R - w;
      sharedRows(teamFor(team, double(m) * wi * wi / 2), start, k, k, [&](Int4) { return m; },
                 [&](Int4, Int r, Int rows) {
                   const int mr = int(rows);
                   dtrsm_("R", "L", "T", ldlt ? "U" : "N", &mr, &wi, &one, P, &E, P + w + r, &E, 1, 1, 1, 1);
                   if (ldlt) QFX_SCALE_COPY(mr, w, P, E, P + w + r, E, W.block.get() + w + r, E);
                 }, within);
    }
    const Real* second = ldlt ? W.block.get() : P;
    auto rowsOf = [&](Int4 t) { return Int(f.N - f.first(t) + 1); };
    double products = 0.0;
    for (Int4 t = k + 1; t <= b; ++t) products += double(rowsOf(t)) * f.width(t) * wi;
    sharedRows(teamFor(team, products), start, k + 1, b, rowsOf, [&](Int4 t, Int r, Int rows) {
      const Int4 st = f.first(t);
      updateRows(r, rows, int(f.width(t)), wi, P + (st - s) + r, E, second + (st - s), E, f.B[t] + r, f.ld(t),
                 W.wholeSquares);
    }, within);
  }
  return true;
}

// The next panel of an elimination, eliminated ahead on one of the team's threads while the
// others update the blocks behind it from the current panel (its own blocks are updated first).
// Its columns are then copied side by side into COPY, from the rows of block B+1 on (when
// B < KT), for its own update of the later blocks.
struct PanelAhead {
  Int4 a = 0, b = 0, KT = 0;
  const Real* DIAG = nullptr;
  Real* PIVCHK = nullptr;
  Real* copy = nullptr;
  Int4 KINFO = 0;
  bool ok = false;
};

// Multiply-adds of eliminating panel A..B (its squares, solves and inner updates).
double panelProducts(const BlockedFront& f, Int4 a, Int4 b) {
  double p = 0.0;
  for (Int4 k = a; k <= b; ++k) {
    const double rows = f.N - f.first(k) + 1, w = f.width(k);
    p += rows * w * (w / 2 + double(f.BLK[b] - f.BLK[k]));
  }
  return p;
}
// Multiply-adds of updating blocks T0..T1 by a panel of KW columns.
double updateProducts(const BlockedFront& f, Int kw, Int4 T0, Int4 T1) {
  double p = 0.0;
  for (Int4 t = T0; t <= T1; ++t) p += double(f.N - f.first(t) + 1) * f.width(t) * double(kw);
  return p;
}

// The next panel of a wide front, eliminated ahead: its L lies in place, nothing is copied.
void eliminateAhead(bool ldlt, const BlockedFront& f, QfxEliminationWork& W, PanelAhead& n);

// A panel of a wide Cholesky front as an update source: KW columns whose L lies in place from
// the rows of block R0's first column on (leading dimension LDL).
struct WidePanel {
  const Real* L;
  int ldl, kw;
  Int4 r0;
  const Real* row(Int4 i) const { return L + (i - r0); }
};
// Last front column of group G's diagonal square plus one, and the rows below the square.
Int4 squareEnd(const BlockedFront& f, Int4 g) { return f.BLK[f.groupEnd[g]]; }
Int belowSquare(const BlockedFront& f, Int4 g) { return Int(f.N + 1 - squareEnd(f, g)); }

// Group G of a wide front less L·Lᵀ of panel P on the rows of the group's diagonal square: for
// each block, from the block's first column down to the square's end (lowerUpdate).
void updateWideSquare(const BlockedFront& f, const WidePanel& P, Int4 g, bool whole) {
  const Int4 e = squareEnd(f, g);
  for (Int4 c = g; c <= f.groupEnd[g]; ++c) {
    const int m = int(e - f.first(c)), v = int(f.width(c));
    if (m <= 0 || v <= 0) continue;
    const Real* A = P.row(f.first(c));
    lowerUpdate(m, v, P.kw, A, P.ldl, A, P.ldl, f.B[c], f.ld(c), whole);
  }
}

// Rows R..R+ROWS-1 below group G's square less the product of panel P: one dgemm of the
// group's width.
void updateWideRows(const BlockedFront& f, const WidePanel& P, Int4 g, Int r, Int rows) {
  if (rows <= 0) return;
  const double minusOne = -1.0, one = 1.0;
  const Int4 e = squareEnd(f, g), s = f.first(g);
  const int m = int(rows), v = int(e - s), ldc = f.ld(g);
  dgemm_("N", "T", &m, &v, &P.kw, &minusOne, P.row(e) + r, &P.ldl, P.row(s), &P.ldl, &one,
         f.B[g] + (e - s) + r, &ldc, 1, 1);
}

// Groups T0..T1 of a wide Cholesky front (whole groups) less L·Lᵀ of the panel of KW columns
// whose L lies in place from the rows of block T0 on (leading dimension LDL). A group gets one
// dgemm per block on the rows of the group's diagonal square (the task of the group's square),
// and one dgemm of the group's width on the rows below it, cut into row pieces on a team.
// Every word gets the products of the blocked update in the same order (the inner dimension is
// the panel's), so the factor is that of the blocked layout to the bit. With AHEAD, the next
// panel (group T0) is eliminated as soon as its group is updated.
void updateWide(const BlockedFront& f, Int kw, Int4 T0, Int4 T1, const Real* L, int ldl, QfxEliminationWork& W,
                PanelAhead* ahead) {
  const WidePanel P{L, ldl, int(kw), f.first(T0)};
  auto below = [&](Int4 g) { return belowSquare(f, g); };
  auto square = [&](Int4 g) { updateWideSquare(f, P, g, W.wholeSquares); };
  auto rectangle = [&](Int4 g, Int r, Int rows) { updateWideRows(f, P, g, r, rows); };
  QfxFrontTeam* team = ahead ? W.team : teamFor(W.team, updateProducts(f, kw, T0, T1));
  if (!team) {
    for (Int4 g = T0; g <= T1; g = f.groupEnd[g] + 1) {
      square(g);
      rectangle(g, 0, below(g));
    }
    return;
  }
  // Task 0 of a group is its square, the others the pieces of the rows below it.
  Int total = 0;
  for (Int4 g = T0; g <= T1; g = f.groupEnd[g] + 1) total += below(g);
  const Int size = pieceRowsFor(*team, total);
  std::vector<Int>& start = W.pieceStart;
  std::size_t n = 0;
  start[0] = 0;
  for (Int4 g = T0; g <= T1; g = f.groupEnd[g] + 1, ++n) {
    start[n + 1] = start[n] + 1 + (below(g) + size - 1) / size;
    W.groupFirst[n] = g;
  }
  auto task = [&](Int t) {
    const std::size_t i = std::size_t(std::upper_bound(start.begin(), start.begin() + (n + 1), t) - start.begin()) - 1;
    const Int4 g = W.groupFirst[i];
    const Int j = t - start[i];
    if (j == 0) return square(g);
    const Int r = (j - 1) * size;
    rectangle(g, r, std::min(size, below(g) - r));
  };
  if (!ahead) return team->run(start[n], task);
  auto next = [&] { eliminateAhead(false, f, W, *ahead); };
  team->runThen(start[n], task, start[1], next);
}

// Blocks T0..T1 less the product of the factorised panel A..B (L·Lᵀ, or L·D·Lᵀ) whose columns
// lie side by side in L (and LD) from the rows of block T0 on, with leading dimension LDP; with
// AHEAD, the next panel is eliminated meanwhile (blocks AHEAD->a..b are T0..).
void updateFromPanel(bool ldlt, const BlockedFront& f, Int4 a, Int4 b, Int4 T0, Int4 T1, const Real* L,
                     const Real* LD, int ldp, QfxEliminationWork& W, PanelAhead* ahead) {
  const Int4 r0 = f.first(T0);
  const int kw = int(panelColumns(f, a, b));
  auto rowsOf = [&](Int4 t) { return f.width(t) > 0 ? Int(f.N - f.first(t) + 1) : Int(0); };
  if (f.wide()) return updateWide(f, kw, T0, T1, L, ldp, W, ahead);
  const Real* second = ldlt ? LD : L;
  auto update = [&](Int4 t, Int r, Int rows) {
    if (rows <= 0) return;
    const Int4 st = f.first(t);
    updateRows(r, rows, int(f.width(t)), kw, L + (st - r0) + r, ldp, second + (st - r0), ldp, f.B[t] + r, f.ld(t),
               W.wholeSquares);
  };
  if (!ahead) return sharedRows(teamFor(W.team, updateProducts(f, kw, T0, T1)), W.pieceStart, T0, T1, rowsOf, update);
  auto next = [&] { eliminateAhead(ldlt, f, W, *ahead); };
  sharedRows(W.team, W.pieceStart, T0, T1, rowsOf, update, ahead->b, next);
}

void eliminateAhead(bool ldlt, const BlockedFront& f, QfxEliminationWork& W, PanelAhead& n) {
  n.ok = factorPanel(ldlt, f, n.a, n.b, n.DIAG, n.PIVCHK, W, W.team, n.KINFO, true);
  // (A Cholesky panel of one block, and every panel of a wide front, is read where it lies.)
  if (n.ok && n.b < n.KT && !f.wide() && (ldlt || n.a < n.b)) {
    const Int4 nr0 = f.first(n.b + 1);
    copyPanelShared(nullptr, ldlt, f, n.a, n.b, nr0, int(f.N - nr0 + 1), n.copy, W.scaled);
  }
}

// Blocks T0..T1 less the product of the factorised blocks I0..I1 (L·Lᵀ, or L·D·Lᵀ), panel by
// panel, each panel copied side by side first (a Cholesky panel of one block is read where it
// lies).
void updateBlocks(bool ldlt, const BlockedFront& f, Int4 I0, Int4 I1, Int4 T0, Int4 T1,
                  QfxEliminationWork& W) {
  if (I0 > I1 || T0 > T1) return;
  const OneBlasThread blas(W.team != nullptr);
  const Int4 r0 = f.first(T0);
  const int ldp = int(f.N - r0 + 1);
  for (Int4 a = I0; a <= I1;) {
    const Int4 b = panelEnd(f, a, I1);
    const Int kw = panelColumns(f, a, b);
    const bool inPlace = !ldlt && a == b;
    if (inPlace) {
      updateFromPanel(ldlt, f, a, b, T0, T1, f.B[a] + (r0 - f.first(a)), nullptr, f.ld(a), W, nullptr);
      a = b + 1;
      continue;
    }
    copyPanelShared(teamFor(W.team, updateProducts(f, kw, T0, T1)), ldlt, f, a, b, r0, ldp, W.panel,
                    W.scaled);
    updateFromPanel(ldlt, f, a, b, T0, T1, W.panel, W.scaled, ldp, W, nullptr);
    a = b + 1;
  }
}

// Eliminates pivot blocks K0..K1 and updates blocks K1+1..KT by them, panel by panel. With a
// team, a Cholesky elimination eliminates the next panel ahead while the current one updates
// the blocks behind it, whenever that update gives the other threads enough to do meanwhile:
// every block still gets its updates in the same order, so the factor is the same to the bit.
// The two panels' copies then alternate between W.panel and W.scaled (which a Cholesky
// elimination does not use otherwise). KINFO as the front factorisations give it.
void eliminateBlocks(bool ldlt, const BlockedFront& f, Int4 K0, Int4 K1, Int4 KT,
                     const Real* DIAG, Real* PIVCHK, QfxEliminationWork& W, Int4& KINFO) {
  const OneBlasThread blas(W.team != nullptr);
  Real* const buffers[2] = {W.panel, W.scaled};
  int current = 0;        // the buffer that holds (or is to hold) the current panel's copy
  bool eliminated = false;  // the current panel was eliminated and copied ahead
  for (Int4 a = K0; a <= K1;) {
    const Int4 b = panelEnd(f, a, K1);
    if (!eliminated && !factorPanel(ldlt, f, a, b, DIAG, PIVCHK, W, W.team, KINFO)) return;
    if (b >= KT) break;
    const Int4 r0 = f.first(b + 1);
    const int ldp = int(f.N - r0 + 1);
    const bool inPlace = !ldlt && (a == b || f.wide());
    const Int kw = panelColumns(f, a, b);
    const double later = updateProducts(f, kw, b + 1, KT);
    if (!eliminated && !inPlace)
      copyPanelShared(teamFor(W.team, later), ldlt, f, a, b, r0, ldp, buffers[current], W.scaled);
    const Real* L = inPlace ? f.B[a] + (r0 - f.first(a)) : buffers[current];
    const int ldl = inPlace ? f.ld(a) : ldp;
    PanelAhead ahead;
    bool withAhead = false;
    if (!ldlt && b < K1 && teamFor(W.team, later)) {
      ahead.a = b + 1, ahead.b = panelEnd(f, b + 1, K1), ahead.KT = KT;
      // Worth it when the update of the blocks behind the next panel keeps the other threads
      // busy for as long as the next panel takes on one.
      withAhead = updateProducts(f, kw, ahead.b + 1, KT) >=
                  double(W.team->size() - 1) * panelProducts(f, ahead.a, ahead.b);
      ahead.DIAG = DIAG, ahead.PIVCHK = PIVCHK, ahead.copy = buffers[1 - current];
    }
    updateFromPanel(ldlt, f, a, b, b + 1, KT, L, W.scaled, ldl, W, withAhead ? &ahead : nullptr);
    eliminated = withAhead;
    if (withAhead) {
      if (ahead.KINFO != 0) KINFO = ahead.KINFO;
      if (!ahead.ok) return;
      current = 1 - current;
    }
    a = b + 1;
  }
}

// Words of the two panels (L and L·D, or the current and the next panel's L) of the work area
// for fronts up to order MAXFRT: the room a front regrouped in place has beside it.
Int panelAreaWords(Int MAXFRT) { return 2 * std::max<Int>(MAXFRT, 1) * kQfxPanelWidth; }

// Last block of the group of a wide front that starts at block A: the panel of pivot blocks
// A.. as the elimination cuts them (A <= NPB), else the update blocks A.. up to kQfxWideGroup
// columns (of blocks up to KT).
Int4 wideGroupEnd(const BlockedFront& f, Int4 a, Int4 NPB, Int4 KT) {
  if (a <= NPB) return panelEnd(f, a, NPB);
  Int4 b = a;
  while (b < KT && f.BLK[b + 1] - f.BLK[a - 1] <= kQfxWideGroup) ++b;
  return b;
}

// Points blocks A..B (one group) of the grouped layout at the column-major rectangle R of the
// rows from block A's first column down.
void placeGroup(const BlockedFront& f, Int4 a, Int4 b, Real* R, QfxEliminationWork& W) {
  const Int ld = f.rows(a), s = f.first(a);
  for (Int4 c = a; c <= b; ++c) {
    const Int o = f.first(c) - s;
    W.grouped[std::size_t(c)] = R + o * ld + o;
    W.leading[std::size_t(c)] = int(ld);
    W.groupEnd[std::size_t(c)] = b;
  }
}

// Lays out the grouped copy of blocks 1..KT of front F in WORK.wide: the panels of pivot
// blocks 1..NPB as the elimination cuts them, then groups of update blocks up to kQfxWideGroup
// columns, each group a column-major rectangle of the rows from its first column down. False
// when the copy does not fit in WORK.wide.
bool groupFront(const BlockedFront& f, Int4 NPB, Int4 KT, QfxEliminationWork& W) {
  if (!W.wide) return false;
  Int used = 0;
  for (Int4 a = 1; a <= KT;) {
    const Int4 b = wideGroupEnd(f, a, NPB, KT);
    const Int words = f.rows(a) * (f.BLK[b] - f.first(a));
    if (used + words > W.wideWords) return false;
    placeGroup(f, a, b, W.wide + used, W);
    used += words;
    a = b + 1;
  }
  return true;
}

// Lays out the groups of front F (as groupFront) in the front's own storage. A group's
// rectangle holds its blocked words and the triangles above its later blocks' first columns,
// so each part (the pivot blocks, the update blocks) needs that much room more: the last
// groups of a part, the fewest that leave it, go to the panels' work area, and the part's
// other groups take the rectangles that end where its blocked words end, one behind the
// other. Each word then lies at or above its blocked place, so the front moves into the layout
// last word first and back first word first (moveBlocks), with no memory beside it but the
// few rows of those last groups. False when they do not fit in the work area.
bool groupInPlace(const BlockedFront& f, Int4 NPB, Int4 KT, QfxEliminationWork& W) {
  const Int room = panelAreaWords(W.maxfrt);
  std::vector<Int4>& first = W.groupFirst;  // first blocks of the groups of a part
  auto rectangle = [&](std::size_t i) { return f.rows(first[i]) * (f.BLK[first[i + 1] - 1] - f.first(first[i])); };
  auto blocked = [&](std::size_t i) {
    const Int4 b = first[i + 1] - 1;
    return Int(f.B[b] - f.B[first[i]]) + f.rows(b) * f.width(b);
  };
  Int used = 0;  // words of the work area taken
  for (Int4 p0 = 1; p0 <= KT; p0 = NPB + 1) {
    const Int4 p1 = p0 <= NPB ? NPB : KT;
    std::size_t m = 0;
    for (Int4 a = p0; a <= p1; a = wideGroupEnd(f, a, NPB, KT) + 1) first[m++] = a;
    first[m] = p1 + 1;
    Int extra = 0, end = 0;
    for (std::size_t i = 0; i < m; ++i) extra += rectangle(i) - blocked(i), end += blocked(i);
    // The last groups, as many as the others' extra room needs.
    std::size_t t = m;
    for (Int freed = 0; extra > freed;) --t, freed += blocked(t), extra -= rectangle(t) - blocked(t);
    for (std::size_t i = t; i < m; ++i) {
      if (used + rectangle(i) > room) return false;
      placeGroup(f, first[i], first[i + 1] - 1, W.area.get() + used, W);
      used += rectangle(i);
    }
    for (std::size_t i = t; i-- > 0;) {
      end -= rectangle(i);
      placeGroup(f, first[i], first[i + 1] - 1, f.B[p0] + end, W);
    }
    if (p1 == KT) break;
  }
  return true;
}

// Copies block B of a front from one layout to another (its rows from its first column down).
void copyBlock(const BlockedFront& from, const BlockedFront& to, Int4 b) {
  const Int rows = from.rows(b), lf = from.ld(b), lt = to.ld(b);
  for (Int j = 0; j < from.width(b); ++j) std::copy_n(from.B[b] + j * lf, rows, to.B[b] + j * lt);
}

// Copies blocks 1..KT of a front from one layout to another, a block to a task on TEAM when
// there is one.
void copyBlocks(const BlockedFront& from, const BlockedFront& to, Int4 KT, QfxFrontTeam* team) {
  auto block = [&](Int k) { copyBlock(from, to, Int4(k + 1)); };
  if (team && team->size() > 1) return team->run(KT, block);
  for (Int k = 0; k < KT; ++k) block(k);
}

// Moves blocks 1..KT of a front between its blocked layout and the grouped layout of
// groupInPlace, which overlap: into it (BACK false) column by column from the last word on,
// since every word goes to its place or above (a part's last groups, which go to the work
// area, first); back (BACK true) from the first word on.
void moveBlocks(const BlockedFront& from, const BlockedFront& to, Int4 KT, bool back) {
  auto column = [&](Int4 b, Int j) {
    std::memmove(to.B[b] + j * to.ld(b), from.B[b] + j * from.ld(b), std::size_t(from.rows(b)) * sizeof(Real));
  };
  if (back) {
    for (Int4 b = 1; b <= KT; ++b)
      for (Int j = 0; j < from.width(b); ++j) column(b, j);
    return;
  }
  for (Int4 b = KT; b >= 1; --b)
    for (Int j = from.width(b) - 1; j >= 0; --j) column(b, j);
}

// Rows of a piece of a shared update of a wide front (a multiple of 64). Every piece's dgemm
// packs the group's own rows (its width by the panel's) afresh, so that on pieces of 128 rows
// the team spends a few per cent of its time more than on pieces of 256; the pieces left
// (a dozen per group of a front of order 2-3 thousand) still keep four threads ending together.
constexpr Int kWidePieceRows = 256;

// Copies a wide Cholesky front from its blocked layout F into its grouped copy G, eliminates it
// there on TEAM (a team with helpers) and copies it back, all in one team call whose tasks are
// handed out in this order: the copy of each block into G; for each panel p, the updates of the
// groups after it (a task for a group's square, and pieces of kWidePieceRows rows below it),
// then the copy back of p's blocks; last the copy back of the update groups. A task waits until
// what it reads is final: its group copied, panel p eliminated, its group's updates from the
// panels before p done (so every word gets its products in the blocked order, by the same
// calls). The thread that copies the last block of the first panel eliminates it, while the
// others go on copying; the thread that finishes the last update of group p+1 from panel p
// eliminates panel p+1 at once, while the others go on with the updates from panel p and then
// from p+1 as its groups are ready. A panel's solves and inner updates are shared with the
// threads that wait meanwhile: no thread waits for a whole panel's update to end, and the copy
// back fills the gaps.
void eliminateWideOnTeam(const BlockedFront& f, const BlockedFront& g, Int4 NPB, Int4 KT, const Real* DIAG,
                         Real* PIVCHK, QfxEliminationWork& W, Int4& KINFO) {
  QfxFrontTeam& team = *W.team;
  // Groups in order (first blocks), the pivot groups (panels) first; each group's update tasks
  // per panel: its square and the pieces below it.
  std::vector<Int4>& first = W.groupFirst;
  Int4 groups = 0, panels = 0;
  for (Int4 c = 1; c <= KT; c = g.groupEnd[c] + 1) {
    first[std::size_t(groups++)] = c;
    if (c <= NPB) ++panels;
  }
  auto tasksOf = [&](Int4 i) { return 1 + (belowSquare(g, first[std::size_t(i)]) + kWidePieceRows - 1) / kWidePieceRows; };
  auto blocksOf = [&](Int4 i) { return g.groupEnd[first[std::size_t(i)]] - first[std::size_t(i)] + 1; };
  auto panelOf = [&](Int4 p) {
    const Int4 a = first[std::size_t(p)], b = g.groupEnd[a];
    return WidePanel{g.B[a], g.ld(a), int(panelColumns(g, a, b)), g.first(a)};
  };
  auto factor = [&](Int4 p) {
    const Int4 a = first[std::size_t(p)];
    return factorPanel(false, g, a, g.groupEnd[a], DIAG, PIVCHK, W, &team, KINFO, true);
  };
  auto groupOf = [&](Int4 b) { return Int4(std::upper_bound(first.begin(), first.begin() + groups, b) - first.begin()) - 1; };

  // taskStart(i): the update tasks of the groups before group i; stepStart(p): the tasks of the
  // panels before panel p (entry panels: the copy back of the update groups after them).
  std::vector<Int>& taskStart = W.pieceStart;
  std::vector<Int>& stepStart = W.stepStart;
  taskStart[0] = 0;
  for (Int4 i = 0; i < groups; ++i) taskStart[std::size_t(i + 1)] = taskStart[std::size_t(i)] + tasksOf(i);
  stepStart[0] = 0;
  for (Int4 p = 0; p < panels; ++p)
    stepStart[std::size_t(p + 1)] = stepStart[std::size_t(p)] + (taskStart[std::size_t(groups)] - taskStart[std::size_t(p + 1)]) + blocksOf(p);
  const Int count = KT + stepStart[std::size_t(panels)] + (panels < groups ? KT - first[std::size_t(panels)] + 1 : 0);
  // A group's count of updates done starts below 0 by its blocks, each copy into G adding one.
  for (Int4 i = 0; i < groups; ++i) W.groupDone[std::size_t(i)].store(-blocksOf(i), std::memory_order_relaxed);

  std::atomic<Int4> eliminated{0};  // panels eliminated
  std::atomic<bool> failed{false};
  // A task that waits helps meanwhile with the panel being eliminated, if any.
  auto await = [&](auto ready) {
    while (!ready()) {
      if (failed.load(std::memory_order_acquire)) return false;
      if (!team.help()) std::this_thread::yield();
    }
    return !failed.load(std::memory_order_acquire);
  };
  auto panelReady = [&](Int4 p) { return [&, p] { return eliminated.load(std::memory_order_acquire) > p; }; };
  auto groupReady = [&](Int4 i, Int updates) {
    return [&, i, updates] { return W.groupDone[std::size_t(i)].load(std::memory_order_acquire) >= updates; };
  };
  auto task = [&](Int n) {
    if (n < KT) {
      // Copy of block n+1 into G; the last block of the first panel copied, it is eliminated.
      copyBlock(f, g, Int4(n + 1));
      const Int4 i = groupOf(Int4(n + 1));
      const Int copied = W.groupDone[std::size_t(i)].fetch_add(1, std::memory_order_acq_rel) + 1;
      if (i == 0 && copied == 0) {
        if (!factor(0)) failed.store(true, std::memory_order_release);
        eliminated.store(1, std::memory_order_release);
      }
      return;
    }
    const Int k = n - KT;
    const Int4 p = Int4(std::upper_bound(stepStart.begin(), stepStart.begin() + (panels + 1), k) - stepStart.begin()) - 1;
    const Int o = k - stepStart[std::size_t(p)];
    if (p == panels) {
      // Copy back of an update block, after its group's last update.
      const Int4 b = first[std::size_t(panels)] + Int4(o);
      const Int4 i = groupOf(b);
      if (await(groupReady(i, panels * tasksOf(i)))) copyBlock(g, f, b);
      return;
    }
    const Int updates = taskStart[std::size_t(groups)] - taskStart[std::size_t(p + 1)];
    if (o >= updates) {
      if (await(panelReady(p))) copyBlock(g, f, first[std::size_t(p)] + Int4(o - updates));
      return;
    }
    const Int t = taskStart[std::size_t(p + 1)] + o;
    const Int4 i = Int4(std::upper_bound(taskStart.begin(), taskStart.begin() + (groups + 1), t) - taskStart.begin()) - 1;
    const Int j = t - taskStart[std::size_t(i)], per = tasksOf(i);
    if (!await(panelReady(p)) || !await(groupReady(i, p * per))) return;
    const WidePanel P = panelOf(p);
    const Int4 c = first[std::size_t(i)];
    if (j == 0) {
      updateWideSquare(g, P, c, W.wholeSquares);
    } else {
      const Int r = (j - 1) * kWidePieceRows;
      updateWideRows(g, P, c, r, std::min(kWidePieceRows, belowSquare(g, c) - r));
    }
    const Int done = W.groupDone[std::size_t(i)].fetch_add(1, std::memory_order_acq_rel) + 1;
    if (done == (p + 1) * per && i == p + 1 && i < panels) {
      // Group p+1 has all its updates up to panel p: eliminate it now, on this thread.
      if (!factor(i)) failed.store(true, std::memory_order_release);
      eliminated.store(i + 1, std::memory_order_release);
    }
  };
  team.run(count, task);
  if (failed.load()) copyBlocks(g, f, KT, &team);
}

void frontFactor(bool ldlt, Int4 N, Int4 NCOL, Int4 NPB, Int4 NB, const Int4* BLK,
                 const Int* DPOS, Real* FACTOR, Real* UPDATE, const Real* DIAG, Real* PIVCHK,
                 QfxEliminationWork& WORK, Int4& KINFO) {
  KINFO = 0;
  if (NCOL < 1) return;
  if (N < NCOL || WORK.maxfrt < N || NB + 1 > Int4(WORK.blocks.size())) {
    KINFO = -1;
    return;
  }
  const Int FACSIZE = DPOS[NCOL] - 1;
  for (Int4 b = 1; b <= NB; ++b) {
    const Int p = DPOS[BLK[b - 1] - 1];
    WORK.blocks[std::size_t(b)] =
        b <= NPB ? FACTOR + (p - 1) : (UPDATE ? UPDATE + (p - 1 - FACSIZE) : nullptr);
  }
  const BlockedFront f{N, BLK, WORK.blocks.data()};
  const Int4 KT = UPDATE ? NB : NPB;
  const bool wide = !ldlt && !WORK.blockedLayout && N >= kQfxWideOrder && (2 * NCOL >= N || NCOL >= kQfxWideOrder);
  const bool team = WORK.team && WORK.team->size() > 1;
  // One thread groups the front in its own storage; a team, whose tasks copy blocks while
  // others eliminate, in the copy beside it where the limit leaves room for one.
  const bool inPlace = wide && !team && groupInPlace(f, NPB, KT, WORK);
  if (!inPlace && !(wide && groupFront(f, NPB, KT, WORK)))
    return eliminateBlocks(ldlt, f, 1, NPB, KT, DIAG, PIVCHK, WORK, KINFO);
  const BlockedFront g{N, BLK, WORK.grouped.data(), WORK.leading.data(), WORK.groupEnd.data()};
  if (team) {
    const OneBlasThread blas(true);
    return eliminateWideOnTeam(f, g, NPB, KT, DIAG, PIVCHK, WORK, KINFO);
  }
  if (inPlace) moveBlocks(f, g, KT, false);
  else copyBlocks(f, g, KT, WORK.team);
  eliminateBlocks(false, g, 1, NPB, KT, DIAG, PIVCHK, WORK, KINFO);
  if (inPlace) moveBlocks(g, f, KT, true);
  else copyBlocks(g, f, KT, WORK.team);
}

void line(Int unit, const std::string& text) {
  if (unit > 0) writeQfxLine(unit, text);
}

// The three lines that open a failure report.
void failureHead(Int unit, const char* routine, Int IBL, Int JS) {
  line(unit, std::string(" *** Error from ") + routine);
  line(unit, "In assembly step IBL = " + rightAligned(IBL, 10));
  line(unit, "For supernode     JS = " + rightAligned(JS, 10));
}

std::string leadingMinorLine(Real column) {
  return "The leading minor at " + rightAligned(Int(column), 10) +
         "   is not positive definite, and the factorization could not be completed";
}

}  // namespace

bool QFX_RESERVE_ELIMINATION_WORK(QfxEliminationWork& WORK, Int MAXFRT, Int SPARE) {
  // A grouped copy holds every column j of a front of order n in a group of at most
  // kQfxPanelWidth columns, from at most kQfxPanelWidth - 1 rows above j down to n.
  auto groupedWords = [](Int n) { return n >= kQfxWideOrder ? n * (n + 1) / 2 + n * kQfxPanelWidth : Int(0); };
  const Int wanted = SPARE >= groupedWords(MAXFRT) ? groupedWords(MAXFRT) : 0;
  if (MAXFRT <= WORK.maxfrt && WORK.wideWords >= wanted) {
    // Sized already; the grouped copy (on a team) is used only where the limit leaves room for it.
    WORK.wide = wanted > 0 ? WORK.area.get() : nullptr;
    return true;
  }
  try {
    const std::size_t n = std::size_t(std::max<Int>(MAXFRT, 1));
    const std::size_t panels = std::size_t(panelAreaWords(MAXFRT));
    std::size_t wide = std::size_t(wanted);
    WORK.area.reset(allocateReals(std::max(panels, wide)));
    // Without memory for the grouped copy, a team eliminates fronts in their blocked layout.
    if (!WORK.area && wide > panels) WORK.area.reset(allocateReals(panels)), wide = 0;
    WORK.block.reset(allocateReals(n * kBlock));
    if (!WORK.area || !WORK.block) throw std::bad_alloc();
    WORK.panel = WORK.area.get();
    WORK.scaled = WORK.panel + n * kQfxPanelWidth;
    WORK.wide = wide > 0 ? WORK.area.get() : nullptr;
    WORK.wideWords = Int(wide);
    WORK.square.assign(std::size_t(kBlock) * kBlock, 0.0);
    WORK.saved.assign(std::size_t(kBlock) * kBlock, 0.0);
    WORK.blocks.assign(n / kBlock + 4, nullptr);
    WORK.grouped.assign(n / kBlock + 4, nullptr);
    WORK.leading.assign(n / kBlock + 4, 0);
    WORK.groupEnd.assign(n / kBlock + 4, 0);
    WORK.groupFirst.assign(n / kBlock + 4, 0);
    WORK.stepStart.assign(n / kBlock + 5, 0);
    WORK.groupDone.reset(new std::atomic<Int>[n / kBlock + 4]);
    WORK.pieceStart.assign(n / kBlock + 5, 0);
    WORK.shareStart.assign(n / kBlock + 5, 0);
  } catch (const std::bad_alloc&) {
    QfxFrontTeam* const team = WORK.team;
    WORK = QfxEliminationWork{};
    WORK.team = team;
    return false;
  }
  WORK.maxfrt = MAXFRT;
  return true;
}

void QFX_FRONT_FACTOR_CHOL(Int4 N, Int4 NCOL, Int4 NPB, Int4 NB, const Int4* BLK, const Int* DPOS,
                           Real* FACTOR, Real* UPDATE, const Real* DIAG, Real* PIVCHK,
                           QfxEliminationWork& WORK, Int4& KINFO) {
  frontFactor(false, N, NCOL, NPB, NB, BLK, DPOS, FACTOR, UPDATE, DIAG, PIVCHK, WORK, KINFO);
}

void QFX_FRONT_FACTOR_LDLT(Int4 N, Int4 NCOL, Int4 NPB, Int4 NB, const Int4* BLK, const Int* DPOS,
                           Real* FACTOR, Real* UPDATE, const Real* DIAG, Real* PIVCHK,
                           QfxEliminationWork& WORK, Int4& KINFO) {
  frontFactor(true, N, NCOL, NPB, NB, BLK, DPOS, FACTOR, UPDATE, DIAG, PIVCHK, WORK, KINFO);
}

void In_Memory_FACT(Int IBL, Int JS, Int4 N, Int4 NCOL, Int4 NPB, Int4 NB, QfxInfo& INFO,
                    const Int4* BLK, const Int* DPOS, Real* FACTOR, Real* UPDATE,
                    const Real* DIAG, std::array<Real, 4>& PIVCHK, Int& NNEG, Int& IERR,
                    QfxEliminationWork& WORK) {
  constexpr Int unit = 7;
  NNEG = 0;
  Int4 KINFO = 0;
  if (NCOL >= 1 && WORK.maxfrt < N) {
    line(unit, "Memory error in factorization");
    IERR = -3;
    return;
  }
  const bool ldlt = qfxState.ldltFactorisation;
  frontFactor(ldlt, N, NCOL, NPB, NB, BLK, DPOS, FACTOR, UPDATE, DIAG, PIVCHK.data(), WORK, KINFO);
  if (KINFO == 0) return;
  if (KINFO > 0) {
    for (Int4 i = 1; i <= NCOL; ++i) NNEG += FACTOR[DPOS[i - 1] - 1] < 0.0;
    INFO(33) = KINFO;
    INFO(34) = JS;
    return;
  }
  failureHead(unit, "In_Memory_FACT", IBL, JS);
  INFO(34) = JS;
  if (KINFO == -1) {
    line(unit, "Internal error in factorization");
    IERR = -1;
    return;
  }
  line(unit, leadingMinorLine(PIVCHK[2]));
  IERR = -2;
  INFO(33) = Int(PIVCHK[2]);
}

void QFX_PANEL_FACTOR_CHOL(Int4 N, Int4 FIRST, Int4 LAST, const Int4* BLK, const Int* DPOS,
                           Real* PANEL, const Real* DIAG, Real* PIVCHK, QfxEliminationWork& WORK,
                           Int4& KINFO) {
  KINFO = 0;
  if (FIRST > LAST) return;
  if (WORK.maxfrt < N || LAST + 1 > Int4(WORK.blocks.size())) {
    KINFO = -1;
    return;
  }
  const Int base = DPOS[BLK[FIRST - 1] - 1];
  for (Int4 b = FIRST; b <= LAST; ++b) WORK.blocks[std::size_t(b)] = PANEL + (DPOS[BLK[b - 1] - 1] - base);
  const BlockedFront f{N, BLK, WORK.blocks.data()};
  eliminateBlocks(false, f, FIRST, LAST, LAST, DIAG, PIVCHK, WORK, KINFO);
}

namespace {

// QFX_UPDATE_CHOL (W null, not LDLT) and QFX_UPDATE_LDLT: the blocks placed from L, T (and W)
// by their positions, then updateBlocks.
void updateBlocksAt(bool ldlt, Int4 N, Int4 I0, Int4 I1, Int4 T0, Int4 T1, const Int4* BLK,
                    const Int* POS, const Real* L, Real* T, const Real* W, QfxEliminationWork* WORK) {
  if (I0 > I1 || T0 > T1) return;
  QfxEliminationWork own;
  QfxEliminationWork& work = WORK ? *WORK : own;
  if (!WORK && !QFX_RESERVE_ELIMINATION_WORK(own, N)) return;
  const std::size_t last = std::size_t(std::max(I1, T1));
  if (work.maxfrt < N || last + 1 > work.blocks.size()) return;
  std::vector<const Real*> scaled(W ? last + 1 : 0);
  const Int sourceBase = POS[BLK[I0 - 1] - 1], targetBase = POS[BLK[T0 - 1] - 1];
  // The sources are only read.
  for (Int4 i = I0; i <= I1; ++i) {
    const Int o = POS[BLK[i - 1] - 1] - sourceBase;
    work.blocks[std::size_t(i)] = const_cast<Real*>(L) + o;
    if (W) scaled[std::size_t(i)] = W + o;
  }
  for (Int4 t = T0; t <= T1; ++t) work.blocks[std::size_t(t)] = T + (POS[BLK[t - 1] - 1] - targetBase);
  BlockedFront f{N, BLK, work.blocks.data()};
  if (W) f.WB = scaled.data();
  updateBlocks(ldlt, f, I0, I1, T0, T1, work);
}

}  // namespace

void QFX_UPDATE_CHOL(Int4 N, Int4 I0, Int4 I1, Int4 T0, Int4 T1, const Int4* BLK, const Int* POS,
                     const Real* L, Real* T, QfxEliminationWork* WORK) {
  updateBlocksAt(false, N, I0, I1, T0, T1, BLK, POS, L, T, nullptr, WORK);
}

void QFX_UPDATE_LDLT(Int4 N, Int4 I0, Int4 I1, Int4 T0, Int4 T1, const Int4* BLK, const Int* POS,
                     const Real* L, Real* T, const Real* W, QfxEliminationWork* WORK) {
  updateBlocksAt(true, N, I0, I1, T0, T1, BLK, POS, L, T, W, WORK);
}

void OOC_Elimination(Int IBL, Int JS, QfxInfo& INFO, Int4 N, Int4 NCOL, Int4 NPART, Int4 NPFIRST,
                     Int4 FBASE, const std::array<Int4, 2>& KEYF, Int4 SBASE,
                     const std::array<Int4, 2>& KEYS, const Int4* BLK, const Int4* PART,
                     const Int* DPOS, const Real* DIAG, std::array<Real, 4>& PIVCHK, Int& NNEG,
                     Int& IERR, Int TRCLEV, Real4* CPU, Real4* CLOCK, QfxEliminationWork& WORK,
                     const QfxPartitionSource* SOURCE) {
  const Int unit = INFO(50);
  const bool ldlt = qfxState.ldltFactorisation;
  NNEG = 0;
  Int code = 0;
  QFX_OOC_SET_MATRICES(FBASE, KEYF, SBASE, KEYS);
  Real4 cpu0 = 0.0f;
  Int clock0 = 0;
  const Int4 level = Int4(TRCLEV);
  QFX_TIMER(1, 6, level, cpu0, clock0, CPU, CLOCK);
  const Int4 nblocks = NPART >= 1 ? PART[NPART] - 1 : 0;
  if (WORK.maxfrt < N || nblocks + 1 > Int4(WORK.blocks.size())) code = -3;
  // Points the blocks of partition Q at its data; false when its length is not theirs.
  auto place = [&](Int4 q, const MmfBlock& m, Int4 rows) {
    const Int base = DPOS[BLK[PART[q - 1] - 1] - 1];
    const Int end = PART[q] <= nblocks ? DPOS[BLK[PART[q] - 1] - 1] : DPOS[N];
    for (Int4 b = PART[q - 1]; b < PART[q]; ++b)
      WORK.blocks[std::size_t(b)] = m.data + (DPOS[BLK[b - 1] - 1] - base);
    return Int(rows) == end - base;
  };
  const BlockedFront f{N, BLK, WORK.blocks.data()};
  // Left-looking over the partitions: partition Q is borrowed once, takes the updates of the
  // pivot partitions before it in their order (each borrowed and handed back unchanged, so a
  // copy on file is never written again), is eliminated when it holds pivots, and is handed
  // back once. Every block receives the same products in the same order as when each pivot
  // partition updates all later ones in turn, so the factor is the same to the bit; the store
  // writes each partition once instead of once per pivot partition before it.
  for (Int4 q = 1; q <= NPART && code == 0; ++q) {
    const Int4 tq = PART[q - 1], lq = PART[q] - 1, c = BLK[tq - 1];
    const bool stack = q > NPFIRST;
    MmfBlock target;
    Int4 tnext = 0, trows = 0, ts = 0;
    if (SOURCE) {
      QFX_TIMER(2, 6, level, cpu0, clock0, CPU, CLOCK);
      const bool made = (*SOURCE)(q, target, trows);
      QFX_TIMER(1, 6, level, cpu0, clock0, CPU, CLOCK);
      if (!made) {
        code = -8;
        break;
      }
    } else if (stack) {
      QFX_OOC_GET_B(c - NCOL, tnext, trows, target, ts);
    } else {
      QFX_OOC_GET_A(c, tnext, trows, target, ts);
    }
    if (ts < 0 || !target.associated()) {
      code = stack ? -5 : -4;
      break;
    }
    if (!place(q, target, trows)) code = -1;
    for (Int4 p = 1; p < q && p <= NPFIRST && code == 0; ++p) {
      const Int4 t = PART[p - 1], l = PART[p] - 1, K = BLK[t - 1];
      MmfBlock pivot;
      Int4 next = 0, rows = 0, st = 0;
      QFX_OOC_GET_A(K, next, rows, pivot, st);
      if (st < 0 || !pivot.associated()) {
        code = -4;
        break;
      }
      QFX_TIMER(2, 6, level, cpu0, clock0, CPU, CLOCK);
      QFX_TIMER(1, 10, level, cpu0, clock0, CPU, CLOCK);
      if (!place(p, pivot, rows)) code = -1;
      else if (ldlt) QFX_UPDATE_LDLT(N, t, l, tq, lq, BLK, DPOS, pivot.data, target.data, nullptr, &WORK);
      else QFX_UPDATE_CHOL(N, t, l, tq, lq, BLK, DPOS, pivot.data, target.data, &WORK);
      QFX_TIMER(2, 10, level, cpu0, clock0, CPU, CLOCK);
      QFX_TIMER(1, 6, level, cpu0, clock0, CPU, CLOCK);
      MMFREL(KEYF, FBASE + K - 1, rows, 1, pivot, st);
      if (st < 0 && code == 0) code = -7;
    }
    if (code == 0 && !stack) {
      QFX_TIMER(2, 6, level, cpu0, clock0, CPU, CLOCK);
      QFX_TIMER(1, 10, level, cpu0, clock0, CPU, CLOCK);
      Int4 kinfo = 0;
      if (ldlt) eliminateBlocks(true, f, tq, lq, lq, DIAG, PIVCHK.data(), WORK, kinfo);
      else QFX_PANEL_FACTOR_CHOL(N, tq, lq, BLK, DPOS, target.data, DIAG, PIVCHK.data(), WORK, kinfo);
      if (kinfo < 0) code = kinfo == -1 ? -1 : -2;
      if (kinfo > 0) {
        for (Int4 b = tq; b <= lq; ++b)
          for (Int4 j = BLK[b - 1]; j < BLK[b]; ++j) {
            const Real d = WORK.blocks[std::size_t(b)][Int(j - BLK[b - 1]) * (N - BLK[b - 1] + 1) + (j - BLK[b - 1])];
            if (d < 0.0) {
              ++NNEG;
              if (TRCLEV >= 3 && unit > 0) {
                char text[40];
                std::snprintf(text, sizeof text, ":%16.7E", d);
                line(unit, "Negative diagonal entry in row      " + rightAligned(j, 10) + text);
              }
            }
          }
        INFO(33) = kinfo;
        INFO(34) = JS;
      }
      QFX_TIMER(2, 10, level, cpu0, clock0, CPU, CLOCK);
      QFX_TIMER(1, 6, level, cpu0, clock0, CPU, CLOCK);
    }
    if (code != 0) {
      Int4 st = 0;
      if (stack) MMFREL(KEYS, SBASE + (c - NCOL) - 1, trows, 1, target, st);
      else MMFREL(KEYF, FBASE + c - 1, trows, 1, target, st);
      break;
    }
    if (stack) QFX_OOC_PUT_B(c - NCOL, trows, target, ts);
    else QFX_OOC_PUT_A(c, trows, target, ts);
    if (ts < 0) code = stack ? -6 : -7;
  }
  QFX_TIMER(2, 6, level, cpu0, clock0, CPU, CLOCK);
  if (code == 0) return;
  IERR = code;
  if (code == -8) return;
  INFO(34) = JS;
  if (code == -2) INFO(33) = Int(PIVCHK[2]);
  if (TRCLEV < 0) return;
  failureHead(unit, "OOC_Elimination", IBL, JS);
  if (code == -1) line(unit, "Internal error in factorization");
  else if (code == -2) line(unit, leadingMinorLine(PIVCHK[2]));
  else if (code == -3) line(unit, "Memory error in factorization" + rightAligned(code, 10));
  else line(unit, "I/O error in factorization" + rightAligned(code, 10));
}

}  // namespace pelmox
