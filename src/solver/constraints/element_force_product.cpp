// QFXMLT. Every selected row is checked against the order of K before any result is written,
// so that a bad selector leaves the loads as they were.
#include "solver/constraints/element_force_product.hpp"

namespace pelmox {

void QFXMLT(Int n, Int NRHS, Int m, const Int4* LIST, Real* F, const Real* K, const Real* U,
            Int& IERR) {
  IERR = 0;
  if (n < 1 || NRHS < 1) return;
  auto rowOf = [&](Int i) {
    const Int l = LIST != nullptr ? static_cast<Int>(LIST[i - 1]) : 0;
    return l >= 1 ? l : i;
  };
  for (Int i = 1; i <= n; ++i)
    if (rowOf(i) > m) {
      IERR = -1;
      return;
    }
  // Position of K(r, c), r >= c, in the packed columns (0-based).
  auto at = [m](Int r, Int c) { return (c - 1) * m - c * (c - 1) / 2 + r - 1; };
  for (Int i = 1; i <= n; ++i) {
    const Int r = rowOf(i);
    for (Int j = 0; j < NRHS; ++j) {
      const Real* u = U + j * m;
      Real s = -F[(i - 1) + j * n];
      for (Int k = 1; k <= r; ++k) s += K[at(r, k)] * u[k - 1];
      const Real* col = K + at(r, r);
      Real t = 0;
      for (Int k = r + 1; k <= m; ++k) t += col[k - r] * u[k - 1];
      F[(i - 1) + j * n] = s + t;
    }
  }
}

}  // namespace pelmox
