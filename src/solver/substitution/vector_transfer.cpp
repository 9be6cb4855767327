// Transfer into host equation order (see the header). The row map and the run lists live in
// IWORK; the transfer buffer is the one allocation, made per piece.
#include "solver/substitution/vector_transfer.hpp"

#include <algorithm>
#include <new>
#include <vector>

#include "solver/calls/qfx_host_table.hpp"
#include "solver/calls/qfx_traceback.hpp"
#include "solver/symbolic/symbolic_layout.hpp"

namespace pelmox {

void QFXTS2(Int F, Int R, Int PART, Int W, const Int4* MAP, Int NRUNS, const Int* RUNS, Int C,
            Int SWITCH, Int UNIT, Int4& IERR) {
  IERR = 0;
  if (R < 1 || C < 1) return;
  const Int K = R * C > W ? std::max<Int>(1, W / R) : C;
  std::vector<Real> buffer;
  try {
    buffer.assign(std::size_t(R * K), 0.0);
  } catch (const std::bad_alloc&) {
    QFX_ERROR_RETURN(SWITCH, -3, "QFXTS2", "ALLOCATE", UNIT);
    IERR = -3;
    return;
  }
  Int4 ncol = Int4(C);
  for (Int j = 1; j <= C; j += K) {
    const Int k = std::min(K, C - j + 1);
    const Int read[5] = {F, j, R, R, k};
    Int st = 0;
    callQFXS28(0, PART, 0, read, buffer.data(), ncol, st);
    if (st == 1) return;
    for (Int r = 0; st == 0 && r < NRUNS; ++r) {
      const Int s = RUNS[r], n = RUNS[r + 1] - s;
      const Int write[5] = {MAP[s - 1], j, R, n, k};
      callQFXS28(0, 4, 0, write, buffer.data() + (s - F), ncol, st);
    }
    if (st != 0) {
      QFX_ERROR_RETURN(SWITCH, st, "QFXTS2", "QFXS28", UNIT);
      IERR = -2;
      return;
    }
  }
}

namespace {

// Runs over rows F..F+R-1: a new run wherever the target is not one past the previous one.
// RUNS receives the starts and F+R; returns the run count, or -1 for a row without target.
Int buildRuns(Int F, Int R, const Int4* MAP, Int* RUNS) {
  Int n = 0;
  for (Int e = F; e < F + R; ++e) {
    if (MAP[e - 1] < 1) return -1;
    if (e == F || MAP[e - 1] != MAP[e - 2] + 1) RUNS[n++] = e;
  }
  RUNS[n] = F + R;
  return n;
}

}  // namespace

void QFX_TRANSFER_DRIVER(const QfxDataContext& DATA, Int NDOF, Int4& NCOL, QfxInfo& INFO,
                         Int4* MTREE, Int4* MSIFA, Int4& IERR) {
  IERR = 0;
  const Int NEQ = INFO(8), NS = INFO(11), SWITCH = INFO(49), UNIT = INFO(50);
  const Int NCEQ = std::max<Int>(DATA.xceq.size - 1, 0);
  Int need = std::max({INFO(14) - NEQ + 2 * NDOF + 2, INFO(13) + INFO(14) + NDOF + 2,
                       NDOF + NCEQ + 2, NEQ + INFO(13) + 2});
  QFX_RESERVE_IWORK(need);
  if (need < 0) {
    IERR = -10;
    return;
  }
  const Int W = INFO(10) / 2 < 1 ? 1000000 : INFO(10) / 2;
  NCOL = Int4(std::abs(NCOL));
  const Int M = INFO(53);
  std::vector<int> parts;
  if (M == 1) parts = {1};
  else if (M == 2) parts = {2};
  else if (M >= 12) {
    if (NDOF > NEQ && NCEQ >= 1) parts.push_back(1);
    parts.push_back(2);
    if (INFO(54) >= 1) parts.push_back(3);
  }
  const QfxTreeView t = qfxTreeView(MTREE, INFO);
  const QfxFactorView f = qfxFactorView(MSIFA, INFO(15), NS);
  Int4* MAP = qfxWork.IWORK.data.data();
  // The run lists hold positions and run starts past 2^31 never: kept in a small 8-byte list.
  std::vector<Int> runs;
  try {
    runs.assign(std::size_t(std::max<Int>({INFO(13), NCEQ, 1}) + 2), 0);
  } catch (const std::bad_alloc&) {
    IERR = -10;
    return;
  }
  for (const int P : parts) {
    std::fill(MAP, MAP + std::max(NDOF, NEQ), 0);
    auto taken = [&](Int4 js) { return P == 2 ? t.SUPSEP(js) == 0 : P == 3 && t.SUPSEP(js) > 0; };
    Int4 flag = 0;
    if (P == 1) {
      for (Int i = 1; i <= NDOF; ++i)
        if (DATA.meqn(i) < 0 && -DATA.meqn(i) <= NCEQ) MAP[-DATA.meqn(i) - 1] = Int4(i);
      const Int n = buildRuns(1, NCEQ, MAP, runs.data());
      if (n < 0) {
        IERR = -4;
        return;
      }
      QFXTS2(1, NCEQ, 1, W, MAP, n, runs.data(), NCOL, SWITCH, UNIT, flag);
      if (flag != 0) {
        IERR = flag;
        return;
      }
      continue;
    }
    for (Int4 js = 1; js <= NS; ++js)
      if (taken(js))
        for (Int4 j = t.XLINDX(js); j < t.XLINDX(js + 1); ++j) MAP[f.LINDX(j) - 1] = f.LINDX(j);
    for (Int i = 1; i <= NDOF; ++i) {
      const Int e = DATA.meqn(i);
      if (e > 0 && e <= NEQ && MAP[e - 1] != 0) MAP[e - 1] = Int4(i);
    }
    for (Int4 js = 1; js <= NS; ++js) {
      if (!taken(js)) continue;
      const Int R = t.XSUPER(js + 1) - t.XSUPER(js), F = f.LINDX(t.XLINDX(js));
      if (R < 1) continue;
      const Int n = buildRuns(F, R, MAP, runs.data());
      if (n < 0) {
        IERR = -4;
        return;
      }
      QFXTS2(F, R, P, W, MAP, n, runs.data(), NCOL, SWITCH, UNIT, flag);
      if (flag != 0) {
        QFX_ERROR_RETURN(SWITCH, flag, "QFXTS1", "QFXTS2", UNIT);
        IERR = flag;
        return;
      }
    }
  }
  INFO(1) = 9;
}

}  // namespace pelmox
