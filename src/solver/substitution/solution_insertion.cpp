// Insertion of an external solution (see the header). The row map and run lists are the
// transfer's (transferPartPieces); the partitions are the only memory, taken from the
// partition store piece by piece.
#include "solver/substitution/solution_insertion.hpp"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "matrix/dense_matrix_print.hpp"
#include "solver/calls/psl_trace_lines.hpp"
#include "solver/calls/qfx_host_table.hpp"
#include "solver/calls/qfx_traceback.hpp"
#include "solver/symbolic/symbolic_layout.hpp"

namespace pelmox {

namespace {

// Reads the runs of columns J..J+K-1 of host store PART into the partition rows of the piece
// (rows F..F+R-1, leading dimension R). Returns the first non-zero status of the host.
Int readRuns(Int F, Int R, Int PART, const Int4* MAP, Int NRUNS, const Int* RUNS, Int J, Int K,
             Int4 C, Real* PARTITION) {
  for (Int r = 0; r < NRUNS; ++r) {
    const Int s = RUNS[r];
    const Int block[5] = {MAP[s - 1], J, R, RUNS[r + 1] - s, K};
    Int st = 0;
    Int4 ncol = C;
    callQFXS28(0, PART, 0, block, PARTITION + (s - F), ncol, st);
    if (st != 0) return st;
  }
  return 0;
}

// Hands partition IDX back as filled.
void handBackFilled(const MmfKey& KEY, Int4 IDX, Int4 R, Int4 K, MmfBlock& B, Int4& ST) {
  if (insertionHandBack) insertionHandBack(KEY, IDX, R, K, B, ST);
  else MMFPUT(KEY, IDX, R, K, B, ST);
}

}  // namespace

void QFXIS2(Int4 I0, Int ROOM, Int F, Int R, Int PART, Int W, const Int4* MAP, Int NRUNS, const Int* RUNS,
            Int C, const MmfKey& KEY, bool CREATE, Int SWITCH, Int UNIT, Int4& IERR) {
  IERR = 0;
  if (R < 1 || C < 1) return;
  auto fail = [&](Int shown, Int4 code, std::string_view callee) {
    QFX_ERROR_RETURN(SWITCH, shown, "QFXIS2", callee, UNIT);
    IERR = code;
  };
  // Hands out partition IDX of R x K, fetched or new; false (partition not held) on failure.
  auto take = [&](Int4 idx, Int K, bool create, MmfBlock& b, Int4& st) {
    st = 0;
    Int4 nr = 0, nc = 0;
    if (!create) {
      MMFGET(KEY, idx, nr, nc, b, st);
      // The old set is deleted before an insertion: a partition not there is made.
      if (st == -800) create = true;
    }
    // The old set was deleted: a partition that exists already belongs to another piece.
    if (create) MMFNEW(KEY, idx, Int4(R), Int4(K), b, st);
    if (st == 0 && b.associated() && b.rows == R && b.cols == K) return true;
    if (b.associated()) {
      Int4 ignored = 0;
      MMFREL(KEY, idx, b.rows, b.cols, b, ignored);
    }
    if (st == 0) st = -1;
    return false;
  };
  if (R * C > W) {
    // Chunks of at least one column, however long the rows, and no more chunks than the
    // piece has partition numbers before the next piece's.
    const Int K = std::max<Int>({1, W / R, ROOM > 0 ? (C + ROOM - 1) / ROOM : 1});
    Int4 idx = I0;
    for (Int j = 1; j <= C; j += K, ++idx) {
      const Int k = std::min(K, C - j + 1);
      MmfBlock b;
      Int4 st = 0;
      if (!take(idx, k, CREATE, b, st)) return fail(st, -4, CREATE ? "MMFNEW" : "MMFGET");
      if (const Int rs = readRuns(F, R, PART, MAP, NRUNS, RUNS, j, k, Int4(C), b.data); rs != 0) {
        MMFREL(KEY, idx, Int4(R), Int4(k), b, st);
        return fail(rs, -5, "QFXS28");
      }
      st = 0;
      handBackFilled(KEY, idx, Int4(R), Int4(k), b, st);
      if (st != 0) return fail(st, -3, "MMFPUT");
    }
    return;
  }
  MmfBlock b;
  Int4 st = 0;
  if (!take(I0, C, true, b, st)) return fail(st, -6, "MMFNEW");
  if (const Int rs = readRuns(F, R, PART, MAP, NRUNS, RUNS, 1, C, Int4(C), b.data); rs != 0) {
    MMFREL(KEY, I0, Int4(R), Int4(C), b, st);
    return fail(rs, -2, "QFXS28");
  }
  writeQfxLine(7, "   External solution:");
  PRMA05(b.data, R, C, F);
  st = 0;
  handBackFilled(KEY, I0, Int4(R), Int4(C), b, st);
  if (st != 0) fail(st, -1, "MMFPUT");
}

Int4 QFXIS1(const QfxDataContext& DATA, Int NDOF, Int P, const QfxInfo& INFO, Int4* MTREE,
            Int4* MSIFA, QfxTransferPlan& PLAN, const MmfKey& KEY, Int C, bool CREATE) {
  const Int SWITCH = INFO(49), UNIT = INFO(50);
  // The specified part takes the partition after the last row-list position: index 1 is the
  // first supernode's.
  const Int4 specified = qfxTreeView(MTREE, INFO).XLINDX(Int4(INFO(11) + 1));
  return transferPartPieces(
      DATA, NDOF, P, INFO, MTREE, MSIFA, PLAN, "QFXIS1", "QFXIS2",
      [&](Int I0, Int I1, Int F, Int R, const Int4* MAP, const Int* RUNS, Int NRUNS) {
        Int4 flag = 0;
        QFXIS2(I0 > 0 ? Int4(I0) : specified, I1 - I0, F, R, P, PLAN.W, MAP, NRUNS, RUNS, C, KEY,
               CREATE, SWITCH, UNIT, flag);
        return flag;
      });
}

void QFX_INSERT_DRIVER(const QfxDataContext& DATA, QfxMatrixDescriptor& MATRIX, Int NDOF,
                       Int4& NCOL, QfxInfo& INFO, Int4* MTREE, Int4* MSIFA, Int4 FLAG,
                       Int4& IERR) {
  IERR = 0;
  Int4 a7 = 0;
  QFX_MATRIX_INFO(MATRIX, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &a7);
  const MmfKey key{Int4(std::abs(a7)), Int4(std::abs(a7) / 10)};
  MmfKey cleared = key;
  Int4 st = 0;
  MMFCLR(cleared, -1, st);
  if (st < 0) {
    QFX_ERROR_RETURN(INFO(49), st, "QFX_INSERT_DRIVER", "MMFCLR", INFO(50));
    IERR = -30;
    return;
  }
  QfxTransferPlan plan;
  IERR = qfxTransferPlan(DATA, NDOF, INFO, plan);
  if (IERR != 0) return;
  Int one = 1;
  QFX_RESERVE_DWORK(one);
  if (one < 0) {
    IERR = -20;
    return;
  }
  NCOL = Int4(std::abs(NCOL));
  bool create = false;
  if (INFO(1) == 6) {
    INFO(1) = 7;
    INFO(52) = NCOL;
    create = FLAG != 0;
  }
  for (const int P : plan.parts) {
    IERR = QFXIS1(DATA, NDOF, P, INFO, MTREE, MSIFA, plan, key, NCOL, create);
    if (IERR != 0) return;
  }
  INFO(1) = 9;
  INFO(52) = NCOL;
}

}  // namespace pelmox
