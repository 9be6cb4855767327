// Interval search INTERT: first the start interval and its upper neighbour, then steps of 1,
// 2, 4, ... up or down until X is bracketed, then bisection. Every index it reads lies in
// 1..LXT whatever the start index, so a stale or foreign start index only costs steps.
#include "solution/dynamic/interval_search.hpp"

namespace pelmox {

void INTERT(const Real* XT, Int LXT, Real X, Int& LEFT, Int& MFLAG) {
  auto xt = [XT](Int i) { return XT[i - 1]; };
  auto below = [&] {
    LEFT = 1;
    MFLAG = -1;
  };
  auto above = [&] {
    LEFT = LXT;
    MFLAG = X == xt(LXT) ? 0 : 1;
  };
  if (LXT < 1) return below();
  Int ilo = LEFT < 1 ? 1 : LEFT;
  Int ihi = ilo + 1;
  if (ihi >= LXT) {
    if (X >= xt(LXT)) return above();
    if (LXT <= 1) return below();
    ilo = LXT - 1;
    ihi = LXT;
  }
  if (X >= xt(ihi)) {
    // Gallop upward. The last point itself is inside: it ends in the bisection below.
    for (Int step = 1;; step *= 2) {
      ilo = ihi;
      ihi = ilo + step;
      if (ihi >= LXT) {
        if (X > xt(LXT)) return above();
        ihi = LXT;
        break;
      }
      if (X < xt(ihi)) break;
    }
  } else if (X < xt(ilo)) {
    // Gallop downward.
    for (Int step = 1;; step *= 2) {
      ihi = ilo;
      ilo = ihi - step;
      if (ilo <= 1) {
        ilo = 1;
        if (X < xt(1)) return below();
        break;
      }
      if (X >= xt(ilo)) break;
    }
  } else {
    LEFT = ilo;
    MFLAG = 0;
    return;
  }
  // Bisection: XT(ilo) <= X < XT(ihi), or X = XT(LXT) with ihi = LXT.
  for (;;) {
    const Int middle = (ilo + ihi) / 2;
    if (middle == ilo) break;
    if (X >= xt(middle))
      ilo = middle;
    else
      ihi = middle;
  }
  LEFT = ilo;
  MFLAG = 0;
}

}  // namespace pelmox
