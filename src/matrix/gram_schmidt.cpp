// Modified Gram-Schmidt orthonormalisation MODG11 with the level-1 BLAS: a column is normalised
// (dnrm2, dscal) and at once removed from every later column (ddot, daxpy). There is no relative
// tolerance: a nearly dependent column is normalised from its small remainder.
#include "matrix/gram_schmidt.hpp"

#include <cstdint>

#include "datahandling/timers_and_run_log.hpp"
#include "deps/blas_lapack.hpp"
#include "matrix/matrix_messages.hpp"
#include "platform/units.hpp"

namespace pelmox {

void MODG11(Int N, Int NV, Real* A, Int IUNIT, Int& IERR) {
  IERR = 0;
  if (NV < 1 || N < 1) return;
  const int n = static_cast<int>(N), one = 1;
  const Real tolerance = DMCH00(1);
  for (Int i = 1; i <= NV; ++i) {
    Real* ci = A + (i - 1) * N;
    const Real r = dnrm2_(&n, ci, &one);
    // A NaN norm is no usable column either.
    if (!(r > tolerance)) {
      IERR = -1;
      const auto unit = static_cast<Int4>(static_cast<std::uint64_t>(IUNIT) & 0xffffffffU);
      if (unit >= 1 && unit <= kMaxUnit) {
        const FmtItem items[] = {IERR};
        writeUnit(unit, "(/' *** ERROR RETURN FROM MODG11'/'     ERROR FLAG =',I4)", items);
      }
      return;
    }
    const Real scale = 1.0 / dnrm2_(&n, ci, &one);
    dscal_(&n, &scale, ci, &one);
    for (Int j = i + 1; j <= NV; ++j) {
      Real* cj = A + (j - 1) * N;
      const Real g = -ddot_(&n, ci, &one, cj, &one);
      daxpy_(&n, &g, ci, &one, cj, &one);
    }
  }
}

}  // namespace pelmox
