// Operation counts of a node order for the ordering-quality report and the automatic choice.
#include "solver/ordering/ordering_quality.hpp"

namespace pelmox {

void QFX_QUALITY_COUNTS(Int4 NNODE, const Int4* XNODES, const Int4* PERM, const Int4* COLCNT,
                        double& FACTOR, double& SUBST) {
  FACTOR = 0.0;
  double s = 0.0;
  const CI4View X{XNODES}, P{PERM}, C{COLCNT};
  for (Int4 k = 1; k <= NNODE; ++k) {
    const Int4 node = P(k);
    const Int4 w = X(node + 1) - X(node);
    const double c = C(k);
    for (Int4 j = 0; j < w; ++j) {
      const double cj = c - j;
      FACTOR += cj * cj - 1.0;
      s += 2.0 * cj - 1.0;
    }
  }
  SUBST = 2.0 * s;
}

}  // namespace pelmox
