// Element force product of the solver's element-level recovery: R = K·U − F for a symmetric
// element matrix K in lower packed storage, NRHS displacement vectors U and load vectors F,
// R overwriting F, with a row selector that maps result rows onto rows of K.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// F(1..n, 1..NRHS) (leading dimension n) := K·U − F row by row, row i using row r = LIST(i) of
// K when LIST(i) >= 1, else row i. K holds m(m+1)/2 values (K(r,c), r >= c, at
// (c−1)m − c(c−1)/2 + r), U is m x NRHS. Nothing happens for n or NRHS below 1. IERR 0; -1 when
// a row r lies outside 1..m (F is left unchanged, nothing is read past K or U).
void QFXMLT(Int n, Int NRHS, Int m, const Int4* LIST, Real* F, const Real* K, const Real* U,
            Int& IERR);

}  // namespace pelmox
