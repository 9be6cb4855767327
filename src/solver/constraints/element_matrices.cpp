// Element matrices for the factorisation (see the header). Unconstrained elements, the common
// case, cost one status sort and one pass over the lower triangle of the active block; the
// constrained path touches each host entry once per pair of targets.
#include "solver/constraints/element_matrices.hpp"

#include <algorithm>
#include <vector>

#include "solver/constraints/element_equations.hpp"
#include "solver/ordering/graph_and_sort_utilities.hpp"

namespace pelmox {

void QFXFEA(const QfxDataContext& DATA, Int M, Int& ESIZE, Int* SEP, Int* HEP,
            const Int4* LIST) {
  ESIZE = 0;
  SEP[0] = HEP[0] = 1;
  for (Int i = 1; i <= M; ++i) {
    const Int e = LIST[i - 1];
    const Int nheq = elementHostEquationCount(DATA, e);
    HEP[i] = HEP[i - 1] + nheq;
    SEP[i] = SEP[i - 1] + QFX_ELEMENT_EQUATION_COUNT(DATA, e);
    ESIZE += (nheq + nheq * nheq) / 2;
  }
}

void QFXFEB(const QfxDataContext& DATA, Int E, Int NSEQ, Int NHEQ, Int4* EQUATIONS,
            Int4* HSTATUS, const Real* K, Real* ELMAT, Int IWSIZE, Int UNIT, Int4& IERR,
            QfxElementWork* WORK) {
  (void)UNIT;
  IERR = 0;
  QfxElementWork local;
  QfxElementWork& w = WORK != nullptr ? *WORK : local;
  // 1-2. The equation list and the classes of the host equations.
  HostEquationClasses C;
  if ((IERR = elementEquationsAndClasses(DATA, E, NSEQ, NHEQ, EQUATIONS, HSTATUS, C, w)) != 0) return;
  std::vector<Int4>& IW = w.IW;
  const bool plain = C.constrained == 0 && !C.repeated;
  if (IWSIZE < NHEQ) {
    IERR = plain ? -6 : -9;
    return;
  }
  auto Kh = [&](Int r, Int c) { return K[packedIndex(NHEQ, r, c) - 1]; };
  if (plain) {
    // 3. Restriction to the active equations, ordered by equation number.
    if (NSEQ != NHEQ - C.removed - C.prescribed) {
      IERR = -7;
      return;
    }
    IW.resize(std::size_t(NHEQ));
    for (Int k = 1; k <= NHEQ; ++k) IW[std::size_t(k - 1)] = Int4(k);
    if (NHEQ >= 2) QFX_SORT_BY_KEY(Int4(NHEQ), IW.data(), HSTATUS);
    const Int z = C.removed + C.prescribed;
    Int out = 0;
    for (Int b = 1; b <= NSEQ; ++b)
      for (Int a = b; a <= NSEQ; ++a) ELMAT[out++] = Kh(IW[std::size_t(z + a - 1)], IW[std::size_t(z + b - 1)]);
    return;
  }
  // 4. M = Tᵀ·K·T over every ordered pair of host equations, lower triangle only.
  hostEquationTargets(DATA, NHEQ, HSTATUS, EQUATIONS, NSEQ, w);
  const Int* ts = w.targetStart.data();
  const EquationTarget* tl = w.targets.data();
  std::fill(ELMAT, ELMAT + NSEQ * (NSEQ + 1) / 2, 0.0);
  for (Int c = 1; c <= NHEQ; ++c)
    for (Int ic = ts[c - 1]; ic < ts[c]; ++ic)
      for (Int r = 1; r <= NHEQ; ++r)
        for (Int ir = ts[r - 1]; ir < ts[r]; ++ir)
          if (tl[ir].position >= tl[ic].position)
            ELMAT[packedIndex(NSEQ, tl[ir].position, tl[ic].position) - 1] +=
                tl[ir].weight * tl[ic].weight * Kh(r, c);
}

}  // namespace pelmox
