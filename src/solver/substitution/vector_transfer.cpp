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

Int4 transferPartPieces(const QfxDataContext& DATA, Int NDOF, Int P, const QfxInfo& INFO,
                        Int4* MTREE, Int4* MSIFA, QfxTransferPlan& PLAN,
                        std::string_view CALLER, std::string_view CALLEE,
                        const QfxPieceMove& MOVE) {
  const Int NEQ = INFO(8), NS = INFO(11), SWITCH = INFO(49), UNIT = INFO(50);
  Int4* MAP = qfxWork.IWORK.data.data();
  Int* runs = PLAN.runs.data();
  std::fill(MAP, MAP + std::max(NDOF, NEQ), 0);
  if (P == 1) {
    for (Int i = 1; i <= NDOF; ++i)
      if (DATA.meqn(i) < 0 && -DATA.meqn(i) <= PLAN.NCEQ) MAP[-DATA.meqn(i) - 1] = Int4(i);
    const Int n = buildRuns(1, PLAN.NCEQ, MAP, runs);
    return n < 0 ? Int4(-4) : MOVE(0, 0, 1, PLAN.NCEQ, MAP, runs, n);
  }
  const QfxTreeView t = qfxTreeView(MTREE, INFO);
  const QfxFactorView f = qfxFactorView(MSIFA, INFO(15), NS);
  auto taken = [&](Int4 js) { return P == 2 ? t.SUPSEP(js) == 0 : P == 3 && t.SUPSEP(js) > 0; };
  for (Int4 js = 1; js <= NS; ++js)
    if (taken(js))
      for (Int4 j = t.XLINDX(js); j < t.XLINDX(js + 1); ++j) MAP[f.LINDX(j) - 1] = f.LINDX(j);
  // Internal and retained rows alike go to their host equation (store 4 has one row per host
  // equation; a rank among the retained ones would overwrite internal rows).
  for (Int i = 1; i <= NDOF; ++i) {
    const Int e = DATA.meqn(i);
    if (e > 0 && e <= NEQ && MAP[e - 1] != 0) MAP[e - 1] = Int4(i);
  }
  for (Int4 js = 1; js <= NS; ++js) {
    if (!taken(js)) continue;
    const Int R = t.XSUPER(js + 1) - t.XSUPER(js), F = f.LINDX(t.XLINDX(js));
    if (R < 1) continue;
    const Int n = buildRuns(F, R, MAP, runs);
    if (n < 0) return -4;
    const Int4 flag = MOVE(t.XLINDX(js), t.XLINDX(js + 1), F, R, MAP, runs, n);
    if (flag != 0) {
      QFX_ERROR_RETURN(SWITCH, flag, CALLER, CALLEE, UNIT);
      return flag;
    }
  }
  return 0;
}

Int4 qfxTransferPlan(const QfxDataContext& DATA, Int NDOF, const QfxInfo& INFO,
                     QfxTransferPlan& PLAN) {
  const Int NEQ = INFO(8);
  PLAN.NCEQ = std::max<Int>(DATA.xceq.size - 1, 0);
  Int need = std::max({INFO(14) - NEQ + 2 * NDOF + 2, INFO(13) + INFO(14) + NDOF + 2,
                       NDOF + PLAN.NCEQ + 2, NEQ + INFO(13) + 2});
  QFX_RESERVE_IWORK(need);
  if (need < 0) return -10;
  // The run lists hold row numbers, kept in a small 8-byte list beside IWORK.
  try {
    PLAN.runs.assign(std::size_t(std::max<Int>({INFO(13), PLAN.NCEQ, 1}) + 2), 0);
  } catch (const std::bad_alloc&) {
    return -10;
  }
  PLAN.W = INFO(10) / 2 < 1 ? 1000000 : INFO(10) / 2;
  const Int M = INFO(53);
  PLAN.parts.clear();
  if (M == 1) PLAN.parts = {1};
  else if (M == 2) PLAN.parts = {2};
  else if (M >= 12) {
    if (NDOF > NEQ && PLAN.NCEQ >= 1) PLAN.parts.push_back(1);
    PLAN.parts.push_back(2);
    if (INFO(54) >= 1) PLAN.parts.push_back(3);
  }
  return 0;
}

Int4 QFXTS1(const QfxDataContext& DATA, Int NDOF, Int P, const QfxInfo& INFO, Int4* MTREE,
            Int4* MSIFA, QfxTransferPlan& PLAN, Int C) {
  const Int SWITCH = INFO(49), UNIT = INFO(50);
  return transferPartPieces(DATA, NDOF, P, INFO, MTREE, MSIFA, PLAN, "QFXTS1", "QFXTS2",
                    [&](Int, Int, Int F, Int R, const Int4* MAP, const Int* RUNS, Int NRUNS) {
                      Int4 flag = 0;
                      QFXTS2(F, R, P, PLAN.W, MAP, NRUNS, RUNS, C, SWITCH, UNIT, flag);
                      return flag;
                    });
}

void QFX_TRANSFER_DRIVER(const QfxDataContext& DATA, Int NDOF, Int4& NCOL, QfxInfo& INFO,
                         Int4* MTREE, Int4* MSIFA, Int4& IERR) {
  IERR = 0;
  QfxTransferPlan plan;
  IERR = qfxTransferPlan(DATA, NDOF, INFO, plan);
  if (IERR != 0) return;
  NCOL = Int4(std::abs(NCOL));
  for (const int P : plan.parts) {
    IERR = QFXTS1(DATA, NDOF, P, INFO, MTREE, MSIFA, plan, NCOL);
    if (IERR != 0) return;
  }
  INFO(1) = 9;
}

}  // namespace pelmox
