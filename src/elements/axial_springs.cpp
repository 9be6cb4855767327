// Axial spring and damper matrices (see the header): one kernel serves the four routines.
#include "elements/axial_springs.hpp"

#include <cmath>
#include <string>

#include "elements/matrix_trace_prints.hpp"
#include "elements/zorvu/element_trace.hpp"

namespace pelmox {

namespace {

// Builds the matrix of a two-node axial element from the vector d between its nodes, for springs
// and dampers alike. The four public routines only choose the name, the trace wording and nf, the
// freedoms per node, which sets the order 2·nf of K. The length is tested before K is touched, so
// a caller must look at IERR before using K. Z is read even for nf = 2, where it counts in the
// length but gets no rows.
void axialMatrix(std::string_view name, bool damper, int nf, Real* K, const Real* X, const Real* Y,
                 const Real* Z, Real coef, Int ISE, Int IW, Int IPSW, Int& IERR) {
  IERR = 0;
  const Real d[3] = {X[1] - X[0], Y[1] - Y[0], Z[1] - Z[0]};
  const Real L = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  const std::string routine(name);
  if (IPSW > 2) {
    zorvu::traceInt(IW, "ENTERING " + routine + " FOR ELEMENT", ISE);
    const Real c[1] = {coef};
    zorvu::traceReals(IW, damper ? "DAMP =" : "CONAX =", c);
    if (damper || nf == 2) {
      zorvu::traceLine(IW, "COORDINATES OF NODAL POINT");
      zorvu::traceReals(IW, "X =", {X, 2});
      zorvu::traceReals(IW, "Y =", {Y, 2});
      zorvu::traceReals(IW, "Z =", {Z, 2});
    }
    const Real l[1] = {L};
    zorvu::traceReals(IW, "L    =", l);
  }
  const Real sum = std::fabs(X[0]) + std::fabs(X[1]) + std::fabs(Y[0]) + std::fabs(Y[1]) +
                   std::fabs(Z[0]) + std::fabs(Z[1]);
  // Written as a negated comparison so that a NaN length is refused too, as are two nodes at the
  // origin (0 > 0 fails). With x = 1000 and 1000.001 the limit is about 0.002, so L = 0.001 is
  // refused.
  if (!(L - 1.0e-6 * sum > 0.0)) {
    IERR = -1;
    zorvu::traceLine(IW, "*** ERROR RETURN FROM " + routine + " ***");
    zorvu::traceInt(IW, "ERROR FLAG =", IERR);
    zorvu::traceInt(IW, "ELEMENT", ISE);
    zorvu::traceLine(IW, "IN ERROR");
    return;
  }
  // d is not normalised, so dividing by L² turns its products into those of direction cosines:
  // coef 100 and d = (3, 4, 0) give c = 4 and terms 36, 48 and 64.
  const Real c = coef / (L * L);
  const int n = 2 * nf;
  for (int i = 0; i < nf; ++i)
    for (int j = 0; j < nf; ++j) {
      const Real v = c * d[i] * d[j];
      // The four assignments fill every word of K, so it needs no clearing beforehand.
      K[j * n + i] = v;
      K[(j + nf) * n + i + nf] = v;
      K[(j + nf) * n + i] = -v;
      K[j * n + i + nf] = -v;
    }
  if (IPSW > 3) {
    zorvu::traceLine(IW, damper ? "ELEMENT DAMPING MATRIX :" : "ELEMENT STIFFNESS MATRIX :");
    PRM630(K, n, n, IW);
  }
  if (IPSW > 2) zorvu::traceInt(IW, "LEAVING " + routine + " FOR ELEMENT", ISE);
}

}  // namespace

void AXIS88(Real* K, const Real* X, const Real* Y, const Real* Z, Real CONAX, Int ISE, Int IW,
            Int IPSW, Int& IERR) {
  axialMatrix("AXIS88", false, 3, K, X, Y, Z, CONAX, ISE, IW, IPSW, IERR);
}
void AXIS89(Real* K, const Real* X, const Real* Y, const Real* Z, Real CONAX, Int ISE, Int IW,
            Int IPSW, Int& IERR) {
  axialMatrix("AXIS89", false, 2, K, X, Y, Z, CONAX, ISE, IW, IPSW, IERR);
}
void AXDA88(Real* K, const Real* X, const Real* Y, const Real* Z, Real DAMP, Int ISE, Int IW,
            Int IPSW, Int& IERR) {
  axialMatrix("AXDA88", true, 3, K, X, Y, Z, DAMP, ISE, IW, IPSW, IERR);
}
void AXDA89(Real* K, const Real* X, const Real* Y, const Real* Z, Real DAMP, Int ISE, Int IW,
            Int IPSW, Int& IERR) {
  axialMatrix("AXDA89", true, 2, K, X, Y, Z, DAMP, ISE, IW, IPSW, IERR);
}

}  // namespace pelmox
