// Multiplication with the stored matrix (see the header).
#include "solver/substitution/stored_matrix_product.hpp"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "deps/blas_lapack.hpp"
#include "platform/large_memory.hpp"
#include "solver/calls/partition_store.hpp"
#include "solver/calls/psl_trace_lines.hpp"
#include "solver/calls/time_tables.hpp"
#include "solver/factorisation/front_layout.hpp"
#include "solver/substitution/backward_block_routines.hpp"
#include "solver/symbolic/symbolic_layout.hpp"

namespace pelmox {

namespace {

struct MulTimer {
  std::array<Real4, 10> cpuStart{};
  std::array<Int, 10> clockStart{};
  Int4 level = 0;
  void op(Int4 op, Int4 slot) {
    QfxSolverState& s = qfxState;
    QFX_TIMER(op, slot, level, cpuStart[std::size_t(slot)], clockStart[std::size_t(slot)],
              s.multiplicationCpu.data(), s.multiplicationClock.data());
  }
};

void layoutLines(Int unit, Int lnlcol, Int len) {
  writeQfxLine(unit, "LNLCOL      = " + rightAligned(lnlcol, 12));
  writeQfxLine(unit, "Len_FAC_New = " + rightAligned(len, 12));
}

// The vectors as the sweep reads and adds them: the caller's blocks (element (e, i) at
// (e-1) + i·LD), or their row-interleaved copies (at (e-1)·NRHS + i), in which a row's NRHS
// values share a cache line. With ownRowsStored, the copy of Y is cleared only outside the
// swept supernodes' own columns, and each supernode stores its own rows' sums instead of
// adding them (see clearRowsNotOwned). A supernode's own columns are the equations OWN..,
// the first C of its row list.
struct VectorRows {
  const Real* x;
  Real* y;
  Int ld;
  bool interleaved;
  bool ownRowsStored = false;
};

// Row widths (vectors per call) whose interleaved rows are moved with the width fixed at
// compile time: a row is then a few register moves with no call or loop around it, which at
// a hundred-odd rows per supernode and a few columns costs less than finding runs of rows.
using FixedWidths = std::integer_sequence<int, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16>;

// Calls F(std::integral_constant<int, W>) when N is one of the widths W...; false otherwise.
template <int... W, class F>
bool withFixedWidth(Int N, std::integer_sequence<int, W...>, F&& f) {
  return ((N == W && (f(std::integral_constant<int, W>{}), true)) || ...);
}

// The interleaved gather of gatherRows for W vectors from row J0 on, and the same rows of the
// copy of Y asked into the cache for writing.
template <int W>
void gatherFixed(const Real* __restrict__ X, Real* Y, const Int4* rows, Int J0, Int R,
                 Real* __restrict__ G) {
  X -= W, Y -= W;
  for (Int j = J0; j < R; ++j) {
    std::memcpy(G + j * W, X + rows[j] * W, W * sizeof(Real));
    __builtin_prefetch(Y + rows[j] * W, 1);
    __builtin_prefetch(Y + rows[j] * W + (W - 1), 1);
  }
}

// The interleaved adding back of scatterAddRows for W vectors from row J0 on.
template <int W>
void scatterAddFixed(Real* __restrict__ Y, const Int4* rows, Int J0, Int R,
                     const Real* __restrict__ P) {
  Y -= W;
  for (Int j = J0; j < R; ++j) {
    Real* y = Y + rows[j] * W;
    const Real* p = P + j * W;
    for (int i = 0; i < W; ++i) y[i] += p[i];
  }
}

// Asks the N reals from Y on into the cache for writing.
void prefetchForWriting(const Real* Y, Int N) {
  const char* y = reinterpret_cast<const char*>(Y);
  const char* end = y + N * Int(sizeof(Real));
  for (; y < end; y += 64) __builtin_prefetch(y, 1);
  __builtin_prefetch(end - 1, 1);
}

// G(j, i) = X(rows(j), i), j < R, i < NRHS (G row-interleaved: (j, i) at j·NRHS + i). A run
// of consecutive row numbers is one piece of the interleaved copy, moved as a whole (with
// ownRowsStored, the first C rows are one such run); the same rows of the copy of Y are asked
// into the cache for writing, so that they are near when the product is added after the
// kernels have streamed the stored matrix through it.
void gatherRows(const VectorRows& V, const Int4* rows, Int R, Int own, Int C, Int NRHS,
                Real* __restrict__ G) {
  Int j0 = 0;
  if (V.interleaved && V.ownRowsStored) {
    std::memcpy(G, V.x + (own - 1) * NRHS, std::size_t(C * NRHS) * sizeof(Real));
    prefetchForWriting(V.y + (own - 1) * NRHS, C * NRHS);
    j0 = C;
  }
  if (V.interleaved && withFixedWidth(NRHS, FixedWidths{}, [&](auto w) {
        gatherFixed<decltype(w)::value>(V.x, V.y, rows, j0, R, G);
      }))
    return;
  if (V.interleaved) {
    const Real* X = V.x - NRHS;
    for (Int j = j0; j < R;) {
      Int n = 1;
      while (j + n < R && rows[j + n] == rows[j] + n) ++n;
      std::memcpy(G + j * NRHS, X + rows[j] * NRHS, std::size_t(n * NRHS) * sizeof(Real));
      prefetchForWriting(V.y + (rows[j] - 1) * NRHS, n * NRHS);
      j += n;
    }
    return;
  }
  for (Int j = 0; j < R; ++j) {
    const Real* x = V.x + (rows[j] - 1);
    Real* g = G + j * NRHS;
    for (Int i = 0; i < NRHS; ++i) g[i] = x[i * V.ld];
  }
}

// Y(k) += P(k), k < N: elementwise, two at a time where the compiler can.
inline void addInto(Real* __restrict__ y, const Real* __restrict__ p, Int N) {
  Int k = 0;
  for (; k + 4 <= N; k += 4) {
    y[k] += p[k], y[k + 1] += p[k + 1];
    y[k + 2] += p[k + 2], y[k + 3] += p[k + 3];
  }
  for (; k < N; ++k) y[k] += p[k];
}

// Y(rows(j), i) += P(j, i), j < R, i < NRHS (P row-interleaved like G), and P cleared for
// the next supernode; a run of consecutive row numbers is one piece of the interleaved copy.
// With ownRowsStored, the first C rows (the supernode's own columns, of which Y holds nothing
// yet) are stored: the same values as added to a cleared row, since P is never -0.
void scatterAddRows(const VectorRows& V, const Int4* rows, Int R, Int own, Int C, Int NRHS,
                    Real* P) {
  if (V.interleaved) {
    Real* Y = V.y - NRHS;
    Int j = 0;
    if (V.ownRowsStored) {
      std::memcpy(Y + own * NRHS, P, std::size_t(C * NRHS) * sizeof(Real));
      j = C;
    }
    const bool fixed = withFixedWidth(NRHS, FixedWidths{}, [&](auto w) {
      scatterAddFixed<decltype(w)::value>(V.y, rows, j, R, P);
    });
    for (j = fixed ? R : j; j < R;) {
      Int n = 1;
      while (j + n < R && rows[j + n] == rows[j] + n) ++n;
      addInto(Y + rows[j] * NRHS, P + j * NRHS, n * NRHS);
      j += n;
    }
    std::memset(P, 0, std::size_t(R * NRHS) * sizeof(Real));
    return;
  }
  for (Int j = 0; j < R; ++j) {
    Real* y = V.y + (rows[j] - 1);
    Real* p = P + j * NRHS;
    for (Int i = 0; i < NRHS; ++i) y[i * V.ld] += p[i], p[i] = 0.0;
  }
}

// Clears the rows of the copy YR (NEQ x NRHS, row-interleaved) that no swept supernode owns:
// those of supernodes that take no part and any outside every supernode. A swept supernode's
// own columns lead its row list, and the row lists of the supernodes swept before it (higher
// numbers, later columns) hold only their own and later equations, so its own rows receive
// their first sum from it. False when the supernodes' columns do not follow one another
// within the equations, or a row list is shorter than its columns (the caller then clears
// the whole copy).
bool clearRowsNotOwned(const QfxTreeView& t, Int NS, Int NEQ, Int NRHS, Real* YR) {
  Int next = 1;
  for (Int4 JS = 1; JS <= NS + 1; ++JS) {
    const Int4 a = JS <= NS ? t.XSUPER(JS) : Int4(NEQ + 1);
    const Int4 C = JS <= NS ? t.XSUPER(JS + 1) - a : 0;
    if (JS <= NS && (t.SUPSEP(JS) > 0 || C < 1)) continue;
    if (a < next || a + C - 1 > NEQ || (JS <= NS && t.XLINDX(JS + 1) - t.XLINDX(JS) < C))
      return false;
    std::memset(YR + (next - 1) * NRHS, 0, std::size_t((a - next) * NRHS) * sizeof(Real));
    next = a + C;
  }
  return true;
}

// QFXML1: the supernode sweep.
Int QFXML1(QfxInfo& INFO, const QfxTreeView& t, const QfxFactorView& f, const MmfKey& key,
           const VectorRows& V, Int4 NRHS, MulTimer& T, Int4& reached) {
  T.op(1, 4);
  const Int NS = INFO(11), MAXFRT = std::max<Int>(INFO(14), 1), unit = INFO(50),
            level = INFO(49);
  const Int I = INFO(57) > 0 ? INFO(57) : (INFO(10) > 0 ? INFO(10) : 2000000), J = I / 2;
  std::vector<Int4> BLK;
  std::vector<Int> DPOS;
  std::vector<Real> G, P;
  const Int K = std::max<Int4>(NRHS, 1);
  try {
    BLK.assign(std::size_t(MAXFRT / 64 + 5), 0);
    DPOS.assign(std::size_t(MAXFRT + 2), 0);
  } catch (const std::bad_alloc&) {
    return -3;
  }
  try {
    G.resize(std::size_t(MAXFRT * K));
    P.resize(G.size());
  } catch (const std::bad_alloc&) {
    return -4;
  }
  for (Int4 JS = Int4(NS); JS >= 1; --JS) {
    reached = JS;
    if (t.SUPSEP(JS) > 0) continue;
    const Int4 PSTRT = t.XLINDX(JS), R = t.XLINDX(JS + 1) - PSTRT,
               C = t.XSUPER(JS + 1) - t.XSUPER(JS);
    const Int LNLCOL = f.XLNZ(JS + 1) - f.XLNZ(JS);
    if (C < 1) continue;
    const bool inMemory = t.STKPLN(8 * (JS - 1) + 3) >= 0;
    Int len = 0;
    Int4 NB = 0;
    T.op(1, 2);
    QFX_BLOCK_OFFSETS(R, C, DPOS.data(), len, NB, BLK.data());
    T.op(2, 2);
    Int failFetch = -240, failKernel = -530;
    if (!inMemory) {
      if (len != LNLCOL) {
        layoutLines(unit, LNLCOL, len);
        return -535;
      }
      const Int F = Int(NRHS) * (R + C);
      const bool caseB = LNLCOL + F <= I && F <= J && LNLCOL < I - J;
      if (level >= 5) {
        writeQfxLine(unit, "For supernode JS = " + rightAligned(JS, 10));
        writeQfxLine(unit, caseB ? "Case B Out-of-Memory Operational Mode"
                                 : "Case C Out-of-Memory Operational Mode");
      }
      if (caseB) {
        failFetch = -1340, failKernel = -1360;
      } else {
        if (64 * Int(R) > J || 64 * Int(R) > I - J) return -1450;
        failFetch = -1490, failKernel = -1550;
      }
    }
    // Gather X at the row list, row-interleaved (a row's NRHS values together); the product
    // block is clear (the adding back of the previous supernode cleared it).
    T.op(1, 9);
    const Int4* rows = f.LINDX.p + (PSTRT - 1);
    gatherRows(V, rows, R, t.XSUPER(JS), C, NRHS, G.data());
    T.op(2, 9);
    // The stored partitions: one, or the chain from PSTRT, each of whole blocks.
    const Int slot = inMemory || failFetch == -1340 ? 6 : 7;
    Int4 col = 1, idx = PSTRT;
    while (col <= C) {
      MmfBlock b;
      Int4 nr = 0, nc = 0, st = 0, info = 0;
      T.op(1, Int4(slot));
      MMFGET(key, idx, nr, nc, b, st, &info);
      T.op(2, Int4(slot));
      if (st < 0 || !b.associated()) return failFetch;
      if (col == 1 && info >= C) info = C;
      Int4 first = 1;
      while (first <= NB && BLK[std::size_t(first - 1)] < col) ++first;
      Int4 last = first;
      while (last <= NB && BLK[std::size_t(last - 1)] < col + info) ++last;
      const bool fits = info >= 1 && first <= NB && BLK[std::size_t(first - 1)] == col &&
                        BLK[std::size_t(last - 1)] == col + info &&
                        Int(nr) == DPOS[std::size_t(col + info - 1)] - DPOS[std::size_t(col - 1)];
      if (level > 6 && inMemory)
        writeQfxLine(unit, "     QFXMUL IMAT" + rightAligned(key[0], 8) + rightAligned(key[1], 8) +
                               " JS" + rightAligned(JS, 8) + " ISTRT" +
                               rightAligned(t.XSUPER(JS), 8) + " PSTRT" + rightAligned(PSTRT, 8) +
                               " LNLCOL" + rightAligned(nr, 10) + " LERR" +
                               rightAligned(fits ? st : 101, 6));
      if (!fits) {
        MMFREL(key, idx, nr, nc, b, st);
        if (inMemory) {
          layoutLines(unit, nr, len);
          return -235;
        }
        return failFetch;
      }
      Int4 kst = 0;
      T.op(1, slot == 6 ? 5 : 7);
      QFX_MUL_KERNEL(JS, R, C, last - first, BLK.data() + (first - 1), DPOS.data(), b.data, NRHS,
                     G.data(), P.data(), Int4(K), kst);
      T.op(2, slot == 6 ? 5 : 7);
      T.op(1, Int4(slot));
      MMFREL(key, idx, nr, nc, b, st);
      T.op(2, Int4(slot));
      if (kst < 0) {
        if (failKernel == -1550) {
          writeQfxLine(unit, "*** Error from QFXML1");
          writeQfxLine(unit, "For supernode     JS = " + rightAligned(JS, 10));
        }
        return failKernel;
      }
      if (st < 0) return failFetch;
      col += info;
      idx += info;
    }
    T.op(1, 9);
    scatterAddRows(V, rows, R, t.XSUPER(JS), C, NRHS, P.data());
    T.op(2, 9);
  }
  T.op(2, 4);
  return 0;
}

}  // namespace

void QFX_MUL_KERNEL(Int4 JS, Int4 R, Int4 C, Int4 NB, const Int4* BLK, const Int* DPOS,
                    const Real* S, Int4 NRHS, const Real* G, Real* P, Int4 LDG, Int4& STATUS) {
  STATUS = 0;
  if (C <= 0 || NB < 1) return;
  if (R < C) {
    writeQfxLine(7, "For supernode     JS = " + rightAligned(JS, 10));
    writeQfxLine(7, "Problem in matrix multiplication.");
    STATUS = -1;
    return;
  }
  const Int h = DPOS[BLK[0] - 1] - 1;
  const double one = 1.0;
  for (Int4 b = NB; b >= 1; --b) {
    const Int4 v = BLK[b - 1], w = std::min(BLK[b], C + 1), m = w - v, d = R - v + 1,
               k = R - w + 1;
    const Real* A = S + (DPOS[v - 1] - 1 - h);
    const Real *gv = G + (v - 1) * LDG, *gw = G + (w - 1) * LDG;
    Real *pv = P + (v - 1) * LDG, *pw = P + (w - 1) * LDG;
    if (NRHS == 1) {
      // One vector (an eigenvalue iteration's product): the matrix-vector forms, each block read
      // once, where the matrix forms would pack it for a single row.
      dsymv_("L", &m, &one, A, &d, gv, &LDG, &one, pv, &LDG, 1);
      if (k > 0) {
        dgemv_("N", &k, &m, &one, A + m, &d, gv, &LDG, &one, pw, &LDG, 1);
        dgemv_("T", &k, &m, &one, A + m, &d, gw, &LDG, &one, pv, &LDG, 1);
      }
      continue;
    }
    dsymm_("R", "L", &NRHS, &m, &one, A, &d, gv, &LDG, &one, pv, &LDG, 1, 1);
    if (k > 0) {
      dgemm_("N", "T", &NRHS, &k, &m, &one, gv, &LDG, A + m, &d, &one, pw, &LDG, 1, 1);
      dgemm_("N", "N", &NRHS, &m, &k, &one, gw, &LDG, A + m, &d, &one, pv, &LDG, 1, 1);
    }
  }
}

void QFXMUL_BLAS(QfxDataContext&, QfxMatrixDescriptor& MATRIX, Int LMTREE, Int LMSIFA,
                 QfxInfo& INFO, Int4* MTREE, Int4* MSIFA, Int4 LD, Int4 NRHS, Real* X, Real* Y,
                 QfxTraceback& TRACE) {
  QfxSolverState& s = qfxState;
  MulTimer T;
  T.level = Int4(INFO(49));
  T.op(1, 1);
  for (int k : {1, 2}) s.multiplicationCpu[std::size_t(k)] = s.multiplicationClock[std::size_t(k)] = 0.0f;
  Int code = 0;
  const Int NS = INFO(11);
  if (INFO(1) < 0) {
    INFO(1) = -7, code = -10;
  } else if (INFO(1) != 6 && INFO(1) != 7 && INFO(1) != 9) {
    INFO(1) = -7, code = -20;
  } else if (LMTREE != INFO(19) + 2 * INFO(12) + 21 * NS + 6) {
    code = -30;
  } else if (LMSIFA != std::max(INFO(15) + 2 * NS + 3 + INFO(22), qfxMsifaWords(INFO(15), NS))) {
    code = -40;
  } else if (LD < INFO(8) || NRHS < 0) {
    code = -50;
  } else if (NRHS > 0 && X < Y + Int(LD) * NRHS && Y < X + Int(LD) * NRHS) {
    code = -60;
  }
  // Several vectors are swept row-interleaved: each gathered or updated row is one short run
  // of memory instead of NRHS lines LD apart. The sums are those of the direct sweep in the
  // same order; without room for the copies the sweep reads and adds in place. The copy of Y
  // is written back over Y's equation rows at the end, so that only its rows past NEQ are
  // cleared here.
  const Int NEQ = INFO(8);
  LargeReals XR, YR;
  if (code == 0 && NRHS > 1 && NEQ > 0) {
    XR.reset(allocateReals(std::size_t(NEQ * NRHS)));
    if (XR) YR.reset(allocateReals(std::size_t(NEQ * NRHS)));
    if (!YR) XR.reset();
  }
  bool ownRowsStored = false;
  if (YR) {
    ownRowsStored = clearRowsNotOwned(qfxTreeView(MTREE, INFO), NS, NEQ, NRHS, YR.get());
    if (!ownRowsStored) std::memset(YR.get(), 0, std::size_t(NEQ * NRHS) * sizeof(Real));
  }
  if (code == 0) {
    for (Int i = 0; i < NRHS; ++i) std::fill(Y + i * LD + (YR ? NEQ : 0), Y + (i + 1) * LD, 0.0);
    Int iw = 2 * INFO(14) + 2;
    QFX_RESERVE_IWORK(iw);
    if (iw < 0) {
      code = -70;
      if (YR)
        for (Int i = 0; i < NRHS; ++i) std::fill(Y + i * LD, Y + i * LD + NEQ, 0.0);
    }
  }
  if (code == 0) {
    Int4 a8 = 0;
    QFX_MATRIX_INFO(MATRIX, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &a8);
    const MmfKey key{Int4(std::abs(a8)), Int4(std::abs(a8) / 10)};
    const QfxTreeView tree = qfxTreeView(MTREE, INFO);
    const QfxFactorView factor = qfxFactorView(MSIFA, INFO(15), NS);
    VectorRows V{X, Y, LD, false};
    if (YR) {
      interleaveRows(X, LD, NEQ, NRHS, XR.get());
      V = VectorRows{XR.get(), YR.get(), LD, true, ownRowsStored};
    }
    T.op(1, 3);
    Int4 reached = Int4(NS);
    const Int sweep = QFXML1(INFO, tree, factor, key, V, NRHS, T, reached);
    T.op(2, 3);
    // A failed sweep leaves the own rows of the supernode it stopped at, and of those after
    // it, unwritten: they hold no contribution, as in a copy cleared at the start.
    if (sweep != 0 && ownRowsStored && reached >= 1)
      std::memset(YR.get(), 0, std::size_t((tree.XSUPER(reached + 1) - 1) * NRHS) * sizeof(Real));
    if (YR) deinterleaveRows(YR.get(), NEQ, NRHS, Y, LD);
    if (sweep != 0) QFX_TRACEBACK_PUSH(TRACE, Int4(sweep), "QFXML1");
    if (QFX_TRACEBACK_CODE(TRACE) != 0) code = -130;
  }
  T.op(2, 1);
  if (INFO(49) > 5 && INFO(50) > 0)
    QFX_TIME_TABLE("MUL", 1, Int4(INFO(49)), Int4(INFO(50)), s.multiplicationCpu.data(),
                   s.multiplicationClock.data());
  if (code != 0) QFX_TRACEBACK_PUSH(TRACE, Int4(code), "QFXMUL_BLAS");
}

void QFXMUL_BACK(Int4 ROWS, Int4 NRHS, Real* OUT, QfxTraceback& TRACE) {
  QfxSolverState& s = qfxState;
  if (s.keptProductRows < 1 || s.keptProductColumns < 1) {
    QFX_TRACEBACK_PUSH(TRACE, -102, "QFXMUL_BACK");
  } else if (ROWS != s.keptProductRows || NRHS != s.keptProductColumns) {
    QFX_TRACEBACK_PUSH(TRACE, -101, "QFXMUL_BACK");
  } else {
    std::copy(s.keptProduct.begin(), s.keptProduct.begin() + Int(ROWS) * NRHS, OUT);
  }
  s.keptProduct = std::vector<Real>();
  s.keptProductRows = s.keptProductColumns = 0;
}

void QFX_PRINT_MUL_TIMES(QfxDataContext&, QfxInfo& INFO) {
  if (INFO(49) < 2 || INFO(50) < 1) return;
  QFX_TIME_TABLE("MUL", 2, Int4(INFO(49)), Int4(INFO(50)), qfxState.multiplicationCpu.data(),
                 qfxState.multiplicationClock.data());
}

}  // namespace pelmox
