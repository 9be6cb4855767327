// Reduced loads handed to the host (see the header).
#include "solver/substitution/reduced_loads.hpp"

#include <cstdlib>

#include "solver/calls/partition_store.hpp"
#include "solver/calls/qfx_host_table.hpp"
#include "solver/substitution/reduced_stiffness.hpp"
#include "solver/symbolic/symbolic_layout.hpp"

namespace pelmox {

// Numbers the retained rows, then walks the retained supernodes and passes their rows of the front
// matrix to the host. The numbering and the run list share IWORK, the runs starting NEQ words
// behind the numbers. Each partition is fetched, checked, sent run by run and released before the
// next one. The first failure ends the walk, with blocks already sent remaining with the host.
void QFXEXS(QfxDataContext& DATA, QfxMatrixDescriptor& MATRIX, Int NFREE, Int4 NRHS,
            QfxInfo& INFO, Int4* MTREE, Int4* MSIFA, Int4& STATUS) {
  STATUS = 0;
  const Int NEQ = INFO(8), NS = INFO(11);
  Int4 a7 = 0;
  QFX_MATRIX_INFO(MATRIX, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &a7);
  const MmfKey key{Int4(std::abs(a7)), Int4(std::abs(a7) / 10)};
  Int4* RETNUM = reserveRetainedNumbering(DATA, NFREE, INFO, MTREE, MSIFA);
  if (RETNUM == nullptr) {
    STATUS = -10;
    return;
  }
  Int4* RUN = RETNUM + NEQ;
  const QfxTreeView t = qfxTreeView(MTREE, INFO);
  const QfxFactorView f = qfxFactorView(MSIFA, INFO(15), NS);
  const bool wide = NRHS > 64;
  for (Int js = 1; js <= NS; ++js) {
    if (t.SUPSEP(Int4(js)) < 1) continue;
    const Int4 P = t.XLINDX(Int4(js)), NC = t.XSUPER(Int4(js + 1)) - t.XSUPER(Int4(js));
    const Int4* rows = f.LINDX.p + (P - 1);
    auto rn = [&](Int4 k) { return RETNUM[rows[k - 1] - 1]; };
    // Retained numbers 4 5 6 9 10 give RUN = 1, 4, 6 and M = 2; the closing entry NC + 1 lets
    // every run take its length from the next start.
    Int4 M = 0;
    RUN[M++] = 1;
    for (Int4 k = 2; k <= NC; ++k)
      if (rn(k) != rn(k - 1) + 1) RUN[M++] = k;
    RUN[M] = NC + 1;
    Int4 first = 1, q = P;
    // With NRHS 0 the body still runs once, and its partition must then have 0 columns.
    while (first <= NRHS || (first == 1 && NRHS == 0)) {
      MmfBlock b;
      Int4 nr = 0, h = 0, st = 0;
      MMFGET(key, q, nr, h, b, st);
      if (st < 0 || !b.associated()) {
        STATUS = wide ? -4 : -1;
        return;
      }
      // A wide partition may have any width of at least 1 that stays within NRHS; the lower bound
      // also keeps first moving forward.
      if ((!wide && h != NRHS) || (wide && (h < 1 || first + h - 1 > NRHS)) || nr != NC) {
        MMFREL(key, q, nr, h, b, st);
        STATUS = wide ? -4 : -7;
        return;
      }
      for (Int4 r = 0; r < M && STATUS == 0; ++r) {
        Int record[6] = {rn(RUN[r]), first, NC, RUN[r + 1] - RUN[r], h, 0};
        Int hs = 0;
        callQFXS68(0, 7, 1, record, b.data + (RUN[r] - 1), NRHS, hs);
        if (hs != 0) STATUS = wide ? -5 : -2;
      }
      // Released before STATUS is looked at, so a block the host refused still goes back to the
      // store.
      MMFREL(key, q, nr, h, b, st);
      if (STATUS != 0) return;
      if (st < 0) {
        STATUS = wide ? -6 : -3;
        return;
      }
      if (!wide) break;
      first += h;
      ++q;
    }
  }
}

}  // namespace pelmox
