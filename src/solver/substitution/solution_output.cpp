// Solution output (see the header). Values are read from the front matrix partition by
// partition; POSMAP (solver equation -> row of X) lives in IWORK.
#include "solver/substitution/solution_output.hpp"

#include <algorithm>

#include "solver/calls/partition_store.hpp"
#include "solver/calls/psl_trace_lines.hpp"

namespace pelmox {

// The numbering is inverted once into POSMAP, so one pass over the supernodes in stored order can
// drop each value straight into its row of X, whatever order the caller uses. A negative MODE
// returns before any partition is fetched and leaves X alone.
void QFXOUT(const QfxDataContext& DATA, Int4 MODE, Int4& N, Int4 NEQ, Int4 NSUPER, Int4 NRHS,
            const Int4* XSUPER, const Int4* XLINDX, const Int4* LINDX, const QfxInfo& INFO,
            Int4* LIST, Real* X, Int4 FRONTKEY, Int UNIT, Int4& IERR) {
  IERR = 0;
  Int need = std::max<Int>({Int(N), Int(NEQ), 1});
  QFX_RESERVE_IWORK(need);
  if (need < 0) {
    IERR = -10;
    return;
  }
  const Int limit = INFO(10) < 1 ? 2000000 : INFO(10);
  Int4* POSMAP = qfxWork.IWORK.data.data();
  std::fill(POSMAP, POSMAP + NEQ, 0);
  if (MODE <= 0) {
    for (Int i = 1; i <= std::min<Int>(N, DATA.meqn.size); ++i) {
      const Int e = DATA.meqn(i);
      if (e > NEQ) {
        IERR = -22;
        return;
      }
      if (e > 0) POSMAP[e - 1] = Int4(i);
    }
  } else {
    for (Int i = 1; i <= N; ++i) {
      const Int e = LIST[i - 1];
      if (e > NEQ) {
        IERR = -22;
        return;
      }
      // An equation listed twice keeps only its last position: with LIST = 8, 8 row 2 receives the
      // value and row 1 stays as the caller left it.
      if (e > 0) POSMAP[e - 1] = Int4(i);
    }
  }
  auto columns = [&](Int js) { return XSUPER[js] - XSUPER[js - 1]; };
  if (MODE < 0) {
    const Int JS = -Int(MODE);
    if (JS > NSUPER) {
      IERR = -23;
      return;
    }
    const Int NC = columns(JS);
    if (NC > N) {
      writeQfxLine(UNIT, "*** Error from QFXOUT");
      writeQfxLine(UNIT, "X array too short");
      IERR = -1;
      return;
    }
    if (NC * NRHS > limit) {
      IERR = -21;
      return;
    }
    const Int4* c = LINDX + (XLINDX[JS - 1] - 1);
    // A supernode's own columns lead its row list, so the first NC entries are its pivot
    // equations. N is the room on entry and the count on return.
    for (Int k = 0; k < NC; ++k) LIST[k] = POSMAP[c[k] - 1];
    N = Int4(NC);
    return;
  }
  if (MODE == 0)
    std::fill(X, X + Int(N) * std::max<Int4>(NRHS, 0), 0.0);
  const MmfKey key{Int4(std::abs(FRONTKEY)), Int4(std::abs(FRONTKEY) / 10)};
  for (Int JS = 1; JS <= NSUPER; ++JS) {
    const Int NC = columns(JS);
    const Int4* c = LINDX + (XLINDX[JS - 1] - 1);
    bool wanted = MODE == 0;
    // A supernode without a requested equation is skipped before its partitions are fetched.
    for (Int k = 0; k < NC && !wanted; ++k) wanted = POSMAP[c[k] - 1] > 0;
    if (!wanted || NC < 1) continue;
    Int4 idx = XLINDX[JS - 1];
    // The index moves by one per partition, done by its columns: five right-hand sides held as 2,
    // 2 and 1 columns take idx, idx+1, idx+2.
    for (Int done = 0; done < NRHS; ++idx) {
      MmfBlock b;
      Int4 nr = 0, nc = 0, st = 0;
      MMFGET(key, idx, nr, nc, b, st);
      // Refusing nc < 1 guarantees progress, and the bound on done + nc keeps writes inside X's
      // NRHS columns.
      if (st < 0 || !b.associated() || nr != NC || nc < 1 || done + nc > NRHS) {
        if (b.associated()) MMFREL(key, idx, nr, nc, b, st);
        IERR = -30;
        return;
      }
      for (Int j = 0; j < nc; ++j)
        for (Int k = 0; k < NC; ++k) {
          const Int p = POSMAP[c[k] - 1];
          // With N = 10, done = 2, j = 1 and p = 3 the target is X[32], row 3 of column 4.
          if (p > 0) X[(done + j) * Int(N) + (p - 1)] = b.data[j * NC + k];
        }
      MMFREL(key, idx, nr, nc, b, st);
      done += nc;
    }
  }
}

void QFX_ELEMENT_EQUATIONS(const QfxDataContext& DATA, Int E, Int4& COUNT, Int4* LIST, Int ROOM,
                           Int4& IERR) {
  IERR = 0;
  COUNT = 0;
  if (E < 1 || E + 1 > DATA.xnpc.size) {
    IERR = -1;
    return;
  }
  Int n = 0;
  for (Int p = DATA.xnpc(E); p < DATA.xnpc(E + 1); ++p)
    n += std::max<Int>(DATA.xnod(DATA.npc(p) + 1) - DATA.xnod(DATA.npc(p)), 0);
  // COUNT is set before the room test, so a caller with too short a LIST learns the length needed;
  // for an invalid E it stays 0.
  COUNT = Int4(n);
  if (n > ROOM) {
    IERR = -1;
    return;
  }
  Int k = 0;
  for (Int p = DATA.xnpc(E); p < DATA.xnpc(E + 1); ++p)
    for (Int e = DATA.xnod(DATA.npc(p)); e < DATA.xnod(DATA.npc(p) + 1); ++e)
      LIST[k++] = DATA.meqn(e);
}

}  // namespace pelmox
