// The 2-node truss (see the header). Only the stiffness tests the length; the other routines
// give zeros (never NaN) for a bar the stiffness would reject.
#include "elements/zorvu/truss.hpp"

#include <cmath>

#include "elements/matrix_trace_prints.hpp"
#include "elements/zorvu/beam_axes.hpp"
#include "elements/zorvu/element_trace.hpp"

namespace pelmox {

void TESS31(Real* EK, const Real* X, const Real* Y, const Real* Z, Real E, Real A, Int IEL,
            Int IPRUNIT, Int IPRINT, Int& IERR) {
  IERR = 0;
  const Real d[3] = {X[1] - X[0], Y[1] - Y[0], Z[1] - Z[0]};
  const Real L = zorvu::lineLength(X, Y, Z);
  if (IPRINT >= 2) {
    zorvu::traceInt(IPRUNIT, "ENTERING TESS31 FOR ELEMENT", IEL);
    const Real v[] = {E, A, L};
    zorvu::traceReals(IPRUNIT, "     E, A, L:", v);
  }
  // The length is tested before the division by L^3, and EK keeps its old contents on a refusal.
  if (zorvu::lineTooShort(X, Y, Z)) {
    IERR = -1;
    zorvu::elementErrorReport(IPRUNIT, "TESS31", IERR, IEL);
  } else {
    // The components d are not normalised, so two of the three powers of L turn d d^T into n n^T.
    // For d = (3, 4, 0) and E A = 125, L is 5 and k is 1; EK[0] is 9, the same as (E A / L) n1^2 =
    // 25 x 0.36.
    const Real k = E * A / (L * L * L);
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        const Real v = k * d[i] * d[j];
        // The four assignments cover all 36 words over the loops, so EK need not be cleared
        // beforehand.
        EK[j * 6 + i] = v;
        EK[(j + 3) * 6 + i + 3] = v;
        EK[(j + 3) * 6 + i] = -v;
        EK[j * 6 + i + 3] = -v;
      }
    if (IPRINT >= 3) {
      zorvu::traceLine(IPRUNIT, "     ELEMENT STIFFNESS MATRIX :");
      PRM630(EK, 6, 6, IPRUNIT);
    }
  }
  if (IPRINT >= 2) zorvu::traceInt(IPRUNIT, "LEAVING TESS31 FOR ELEMENT", IEL);
}

void TESS35(Real* EM, const Real* X, const Real* Y, const Real* Z, Real RHO, Real A, Int LUMP,
            Int IEL, Int IPRUNIT, Int IPRINT, Int& IERR) {
  IERR = 0;
  const Real m = RHO * A * zorvu::lineLength(X, Y, Z);
  for (int k = 0; k < 36; ++k) EM[k] = 0.0;
  if (LUMP <= 0) {
    // With m = 6 the diagonal is 2 and the coupling 1. Each row sums to 3, the same m/2 per node
    // that the lumped form gives.
    for (int i = 0; i < 6; ++i) EM[i * 6 + i] = m / 3.0;
    for (int i = 0; i < 3; ++i) EM[(i + 3) * 6 + i] = EM[i * 6 + i + 3] = m / 6.0;
  } else {
    // The lumped masses are packed as a vector, not placed on the matrix diagonal, so a caller
    // must read EM according to LUMP.
    for (int i = 0; i < 6; ++i) EM[i] = m / 2.0;
  }
  if (IPRINT >= 3) {
    zorvu::traceInt(IPRUNIT, "ENTERING TESS35 FOR ELEMENT", IEL);
    zorvu::traceLine(IPRUNIT, " WITH INPUT PARAMETERS: ");
    zorvu::traceReals(IPRUNIT, "     X:", {X, 2});
    zorvu::traceReals(IPRUNIT, "     Y:", {Y, 2});
    zorvu::traceReals(IPRUNIT, "     Z:", {Z, 2});
    const Real v[] = {RHO, A, static_cast<Real>(LUMP)};
    zorvu::traceReals(IPRUNIT, "     RHO, A, LUMP:", v);
    zorvu::traceLine(IPRUNIT, "     ELEMENT MASS MATRIX :");
    PRM630(EM, 6, 6, IPRUNIT);
  }
  if (IPRINT >= 2) zorvu::traceInt(IPRUNIT, "LEAVING TESS35 FOR ELEMENT", IEL);
}

void TESS32(Real& SIGX, const Real* V, Real EPS0, Real SIG0, const Real* X, const Real* Y,
            const Real* Z, Real E) {
  // Set before the length test, so that a bar too short for a strain still returns its initial
  // part.
  SIGX = SIG0 - E * EPS0;
  if (zorvu::lineTooShort(X, Y, Z)) return;
  const Real L = zorvu::lineLength(X, Y, Z);
  const Real d[3] = {X[1] - X[0], Y[1] - Y[0], Z[1] - Z[0]};
  // One L makes d a unit vector, the other turns elongation into strain. For d = (3, 4, 0) and
  // only V[3] = 0.05, the strain is 3 x 0.05 / 25 = 0.006.
  SIGX += (E / (L * L)) * (d[0] * (V[3] - V[0]) + d[1] * (V[4] - V[1]) + d[2] * (V[5] - V[2]));
}

void TESS34(Real* FE, const Real* X, const Real* Y, const Real* Z, Real A, Real E, Real EPS0) {
  Real n[3];
  // n is set only when this returns true; the other branch must not use it and clears FE instead.
  if (trussDirection(X, Y, Z, n)) {
    trussStrainLoad(FE, n, A, E, EPS0);
  } else {
    for (int k = 0; k < 6; ++k) FE[k] = 0.0;
  }
}

}  // namespace pelmox
