// Vector sets to the host's stores (see the header). The row marks live in IWORK; the runs of
// one supernode in two lists sized once per call.
#include "solver/substitution/vector_sets.hpp"

#include <algorithm>
#include <new>
#include <vector>

#include "solver/calls/qfx_host_table.hpp"
#include "solver/symbolic/symbolic_layout.hpp"

namespace pelmox {

// Sends vectors to the host callback in runs of rows whose targets are consecutive. QFXEXV marks
// the rows, cuts each supernode's pivot rows into runs, then sends them straight from ARRAY or has
// QFX_EXTRACT_PARTITION read them from the stored front. The first failure ends the call, with
// earlier supernodes already handed over.
void QFX_EXTRACT_PARTITION(Int4 I0, Int R, const MmfKey& KEY, Int NRUNS, const Int* RUNS,
                           const Int* TARGET, Int NRHS, Int4& IERR) {
  IERR = 0;
  const bool one = NRHS <= 64;
  Int4 idx = I0;
  // Vectors stored as partitions of 64, 64 and 22 columns go out with first = 1, 65 and 129.
  for (Int first = 1; first <= NRHS; ++idx) {
    MmfBlock b;
    Int4 nr = 0, nc = 0, st = 0;
    MMFGET(KEY, idx, nr, nc, b, st);
    if (st < 0 || !b.associated() || nr != R) {
      if (b.associated()) MMFREL(KEY, idx, nr, nc, b, st);
      IERR = one ? -1 : -4;
      return;
    }
    if (one ? nc != NRHS : nc < 1) {
      MMFREL(KEY, idx, nr, nc, b, st);
      IERR = one ? -7 : -8;
      return;
    }
    for (Int r = 0; r < NRUNS; ++r) {
      Int block[6] = {TARGET[r], first, R, RUNS[r + 1] - RUNS[r], nc, 0};
      Int hs = 0;
      callQFXS68(0, 9, 1, block, b.data + (RUNS[r] - 1), NRHS, hs);
      if (hs != 0) {
        IERR = one ? -2 : -5;
        return;
      }
    }
    MMFREL(KEY, idx, nr, nc, b, st);
    if (st < 0) {
      IERR = one ? -3 : -6;
      return;
    }
    first += nc;
  }
}

void QFXEXV(QfxDataContext&, QfxMatrixDescriptor& MATRIX, Int NDOF, Real* ARRAY, Int4 FLAG,
            Int4 NRHS, QfxInfo& INFO, Int4* MTREE, Int4* MSIFA, Int4& IERR) {
  IERR = 0;
  Int4 a7 = 0;
  QFX_MATRIX_INFO(MATRIX, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &a7);
  const MmfKey key{Int4(std::abs(a7)), Int4(std::abs(a7) / 10)};
  const Int NEQ = INFO(8), NS = INFO(11), MAXSUP = INFO(13);
  const Int w86 = INFO(86), w94 = INFO(94);
  Int need = std::max(MAXSUP + NDOF + INFO(14) + 2, NEQ + 1);
  QFX_RESERVE_IWORK(need);
  std::vector<Int> runs, target;
  try {
    runs.assign(std::size_t(MAXSUP + 2), 0);
    target.assign(std::size_t(MAXSUP + 1), 0);
  } catch (const std::bad_alloc&) {
    // Gives a failed list allocation the same exit as a failed IWORK reservation.
    need = -2;
  }
  if (need < 0) {
    IERR = -10;
    return;
  }
  Int4* mark = qfxWork.IWORK.data.data();
  std::fill(mark, mark + NEQ, 0);
  const QfxTreeView t = qfxTreeView(MTREE, INFO);
  const QfxFactorView f = qfxFactorView(MSIFA, INFO(15), NS);
  // This pass must finish before runs are cut, as a row list may also name other supernodes'
  // equations.
  for (Int4 js = 1; js <= NS; ++js)
    if (t.SUPSEP(js) == 0)
      for (Int4 j = t.XLINDX(js); j < t.XLINDX(js + 1); ++j) mark[f.LINDX(j) - 1] = f.LINDX(j);
  for (Int4 js = 1; js <= NS; ++js) {
    const Int R = t.XSUPER(js + 1) - t.XSUPER(js), P = t.XLINDX(js);
    // The lists are sized for at most MAXSUP runs plus the closing start.
    if (R < 1 || R > MAXSUP) continue;
    Int n = 0;
    for (Int q = 1; q <= R; ++q) {
      const Int m = mark[f.LINDX(Int4(P + q - 1)) - 1];
      // Marks 5, 6, 0, 0, 9 give starts 1, 3, 4, 5 with targets 5, 0, 0, 9; the closing start is
      // 6. Neighbouring zeros never join, since 0 is not 0 + 1.
      if (q == 1 || m != mark[f.LINDX(Int4(P + q - 2)) - 1] + 1) target[std::size_t(n)] = m, runs[std::size_t(n++)] = q;
    }
    runs[std::size_t(n)] = R + 1;
    if (FLAG == 0) {
      QFX_EXTRACT_PARTITION(Int4(P), R, key, n, runs.data(), target.data(), NRHS, IERR);
      if (IERR != 0) return;
      continue;
    }
    for (Int r = 0; r < n; ++r) {
      const Int q = runs[std::size_t(r)];
      Int block[6] = {target[std::size_t(r)], std::max<Int>(1, w94), FLAG,
                      runs[std::size_t(r + 1)] - q, NRHS, w86 + w94};
      Int hs = 0;
      // Only the run's first equation is looked up; the callback gets the address of that row in
      // ARRAY, and consecutive nonzero marks mean consecutive equations.
      callQFXS68(0, 136, 1, block, ARRAY + (f.LINDX(Int4(P + q - 1)) - 1), NRHS, hs);
      if (hs != 0) {
        IERR = -2;
        return;
      }
    }
  }
}

}  // namespace pelmox
