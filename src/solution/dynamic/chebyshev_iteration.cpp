// PCIS80: with d = (ALFA + BETA)/2, e = (ALFA - BETA)/4 the step lengths follow
// omega_1 = 1/d, omega_2 = 1/(d - 2e²/d), omega_k+1 = 1/(d - omega_k e²), and the correction
// v_k = c_k v_k-1 + omega_k G⁻¹u with c_k = omega_k d - 1 of the previous step's omega.
#include "solution/dynamic/chebyshev_iteration.hpp"

#include <cmath>
#include <vector>

#include "control/line_helpers.hpp"
#include "datahandling/safe_parameters.hpp"
#include "datahandling/work_arrays.hpp"
#include "matrix/block_substitution.hpp"
#include "matrix/column_vectors.hpp"
#include "matrix/supermatrix_control.hpp"
#include "matrix/supermatrix_products.hpp"

namespace pelmox {

void PCIS80(Int IPMDIN, Int IPMDIG, Int IPAX, Int IPRX, Int IPUX, Int IPVX, Real TOL, Int MAXIT,
            Real ALFA, Real BETA, Int& IPR, Real& RNORM, Int MDI, Int* ID1, Int* ID2, Int& IERR) {
  auto fail = [&](Int flag) {
    IERR = flag;
    writeMessage(" *** ERROR RETURN FROM PCIS80");
    writeMessage("     ERROR FLAG =" + intField(flag, 5));
    writeMessage("     IPMDIN, IPMDIG, IPAX, IPRX =" + intField(IPMDIN, 10) + intField(IPMDIG, 10) +
                 intField(IPAX, 10) + intField(IPRX, 10));
  };
  IERR = 0;
  IPR = -1;
  RNORM = 0.0;
  std::vector<Int> w;
  if (!readMdi(MDI, IPAX, w) || w.size() < 8) return fail(-1);
  const MdiCopy m{w.data()};
  const Int nrow = m.rowStart(m.NRP() + 1) - 1;
  Real* W = WORK();
  const Int NW = safe.NWORK();
  // The descriptors: array MDI, row 1, column 1; the matrix named per call.
  for (Int* id : {ID1, ID2}) {
    id[0] = MDI;
    id[2] = 1;
    id[3] = 1;
  }
  auto vectors = [&](Int x, Int y) {
    ID1[1] = x;
    ID2[1] = y;
  };
  const Real d = 0.5 * (ALFA + BETA), e = 0.25 * (ALFA - BETA);
  Real omega = 1.0 / d, c = 0.0;
  for (Int k = 1; k <= MAXIT; ++k) {
    Int f = 0;
    SUBS22(MDI, IPMDIG, MDI, IPUX, 0, f);
    if (f < 0) return fail(-2);
    if (k == 1) {  // the first correction: the work vector's content does not count
      vectors(IPUX, IPVX);
      COPYS(nrow, ID1, 1, ID2, 1, NW, W, f);
      if (f < 0) return fail(-2);
      vectors(IPVX, IPVX);
      SCALS(nrow, omega, ID1, 1, NW, W, f);
      if (f < 0) return fail(-2);
    } else {
      vectors(IPVX, IPVX);
      SCALS(nrow, c, ID1, 1, NW, W, f);
      if (f < 0) return fail(-2);
      vectors(IPUX, IPVX);
      AXPYS(nrow, omega, ID1, 1, ID2, 1, NW, W, f);
      if (f < 0) return fail(-2);
    }
    vectors(IPVX, IPAX);
    AXPYS(nrow, 1.0, ID1, 1, ID2, 1, NW, W, f);
    if (f < 0) return fail(-3);
    if (k == 1) omega *= 2.0;
    omega = 1.0 / (d - omega * e * e);
    c = omega * d - 1.0;
    vectors(IPRX, IPUX);
    COPYS(nrow, ID1, 1, ID2, 1, NW, W, f);
    if (f < 0) return fail(-2);
    MULT21(MDI, IPMDIN, MDI, IPAX, MDI, IPUX, -11, f);
    if (f < 0) return fail(-2);
    vectors(IPUX, IPUX);
    const Real uu = DOTS(nrow, ID1, 1, ID2, 1, NW, W, f);
    if (f < 0) return fail(-2);
    if (dhsFailed()) return fail(-1);
    RNORM = std::sqrt(uu / static_cast<Real>(nrow));
    if (RNORM < TOL) {
      IPR = k;
      return;
    }
  }
}

}  // namespace pelmox
