// Stresses and load vectors of the membrane triangle with drilling freedoms (declared in
// drilling_triangle.hpp): DFTA32, DFTA33, DFTA34 on the interpolation and strains of DFTN30 and
// DFTB30. Corner values of initial states are interpolated linearly with the area coordinates.
#include <cmath>
#include <string>

#include "elements/matrix_trace_prints.hpp"
#include "elements/numeric_constants.hpp"
#include "elements/zorvu/drilling_triangle.hpp"
#include "elements/zorvu/element_trace.hpp"

namespace pelmox {

namespace {

using zorvu::traceInt;
using zorvu::kHyphens;
using zorvu::kUnderscores;
using zorvu::traceLine;
using zorvu::traceReals;


// Positive for anticlockwise corners, negative for clockwise ones: (0,0), (4,0), (0,3) give 6, and
// swapping the last two gives -6.
Real signedArea(const Real* X, const Real* Y) {
  return numcon.half() * ((Y[2] - Y[0]) * X[1] + (Y[0] - Y[1]) * X[2] + (Y[1] - Y[2]) * X[0]);
}

// S (3) := E (B V - eps0) + sig0 at (L1, L2, L3); eps0 and sig0 the interpolated corner states
// as IPO asks for them.
void pointStress(Real* S, const Real* V, Int IPO, const Real* EPSOI, const Real* SIGOI,
                 const Real* E, const Real* X, const Real* Y, const Real* L, Int IVAR) {
  // R is here because DFTB30 writes nine values to it; the stresses do not use it.
  Real B[27], R[9], eps[3] = {0, 0, 0};
  DFTB30(B, R, X, Y, L[0], L[1], L[2], IVAR);
  for (int k = 0; k < 9; ++k)
    for (int r = 0; r < 3; ++r) eps[r] += B[r + 3 * k] * V[k];
  // The two tests on IPO overlap at 2: a value of 1 takes the initial strains alone, 2 both states
  // and 3 the initial stresses alone. The strains must come off before E is applied, the stresses
  // go on after it.
  if (IPO <= 2)
    for (int r = 0; r < 3; ++r)
      for (int n = 0; n < 3; ++n) eps[r] -= L[n] * EPSOI[r + 3 * n];
  for (int r = 0; r < 3; ++r) {
    S[r] = E[r] * eps[0] + E[r + 3] * eps[1] + E[r + 6] * eps[2];
    if (IPO >= 2)
      for (int n = 0; n < 3; ++n) S[r] += L[n] * SIGOI[r + 3 * n];
  }
}

}  // namespace

// Either evaluates pointStress once at the centroid and copies the result, or evaluates it at the
// three mid-sides and extrapolates. The field variant is the hundreds digit, as in DFTA31, so the
// stresses come from the same strain field as the stiffness.
void DFTA32(Real* SIGMA, const Real* V, Int IPO, const Real* EPSOI, const Real* SIGOI, const Real* E,
            const Real* X, const Real* Y, Int IELVRS, Int ID, Int IWR, Int IPSW, Int& IERR) {
  auto inputBlock = [&] {
    traceLine(IWR, "     WITH INPUT PARAMETERS :");
    traceLine(IWR, "     ELASTICITY MATRIX : ");
    PRM630(E, 3, 3, IWR);
    traceReals(IWR, "     X-COORD            : ", {X, 3});
    traceReals(IWR, "     Y-COORD            : ", {Y, 3});
    traceReals(IWR, "     V( 1)-V( 6)        : ", {V, 6});
    traceReals(IWR, "     EPSOI( 1)-EPSOI( 6): ", {EPSOI, 6});
    traceReals(IWR, "     EPSOI( 7)-EPSOI( 9): ", {EPSOI + 6, 3});
    traceReals(IWR, "     SIGOI( 1)-SIGOI( 6): ", {SIGOI, 6});
    traceReals(IWR, "     SIGOI( 7)-SIGOI( 9): ", {SIGOI + 6, 3});
    traceInt(IWR, "     IPO     : ", IPO);
    traceInt(IWR, "     ID      : ", ID);
    traceInt(IWR, "     IWR     : ", IWR);
    traceInt(IWR, "     IPSW    : ", IPSW);
  };
  if (IPSW >= 2) {
    traceLine(IWR, kHyphens);
    traceLine(IWR, " ENTERING SUBROUTINE DFTA32");
    inputBlock();
  }
  for (int k = 0; k < 12; ++k) SIGMA[k] = 0.0;
  const Int IVAR = optionDigit(IELVRS, 2);
  Int rule = IVAR;
  // Only the size of twice the area is tested, so clockwise corners pass here although DFTA31
  // refuses them. The negated comparison also catches a NaN area. SIGMA is already zero at this
  // point.
  if (!(std::fabs(2.0 * signedArea(X, Y)) >= numcon.word(40))) {
    IERR = -1;
    traceLine(IWR, "");
    traceLine(IWR, " *** ERROR RETURN FROM DFTA32");
    traceInt(IWR, "     ERROR FLAG = ", IERR);
    inputBlock();
    traceLine(IWR, " LEAVING SUBROUTINE DFTA32");
    return;
  }
  IERR = 0;
  Real PTS[14], W[7];
  Int NPTS = 0;
  // This call serves to clamp the digit: 0 becomes 1, so the centroid branch covers IVAR 0 and 1.
  // Its points are not used.
  DFTI30(PTS, W, NPTS, rule);
  if (rule == 1) {
    // The centroid stress everywhere, with the initial states at the centroid.
    const Real L[3] = {numcon.third(), numcon.third(), numcon.third()};
    Real S[3];
    pointStress(S, V, IPO, EPSOI, SIGOI, E, X, Y, L, IVAR);
    for (int p = 0; p < 4; ++p)
      for (int r = 0; r < 3; ++r) SIGMA[r + 3 * p] = S[r];
  } else {
    // Variants 2 and above share the mid-side rule, whatever the digit; the extrapolation below
    // fits just these three points.
    rule = 2;
    DFTI30(PTS, W, NPTS, rule);
    Real S[3][3];  // mid-points of edges 1-2, 2-3, 3-1
    for (int m = 0; m < 3; ++m) {
      const Real L[3] = {PTS[m], PTS[m + 7], numcon.one() - PTS[m] - PTS[m + 7]};
      pointStress(S[m], V, IPO, EPSOI, SIGOI, E, X, Y, L, IVAR);
    }
    for (int r = 0; r < 3; ++r) {
      // For a linear stress, a corner is the sum of the two adjacent mid-sides less the opposite
      // one. Corner values 10, 20, 60 have mid-sides 15, 40, 35, and 15 + 35 - 40 returns 10, 15 +
      // 40 - 35 returns 20 and 40 + 35 - 15 returns 60. The centroid is their mean, 30.
      SIGMA[r] = S[0][r] + S[2][r] - S[1][r];
      SIGMA[r + 3] = S[0][r] + S[1][r] - S[2][r];
      SIGMA[r + 6] = S[1][r] + S[2][r] - S[0][r];
      SIGMA[r + 9] = (S[0][r] + S[1][r] + S[2][r]) * numcon.third();
    }
  }
  if (IPSW >= 2) traceLine(IWR, " LEAVING SUBROUTINE DFTA32");
  if (IPSW >= 3) {
    traceReals(IWR, "     STRESS VECTOR      : ", {SIGMA, 12});
    traceInt(IWR, "     IERR               : ", IERR);
  }
}

// Edge and area loads both end in add, which turns a force at a point into corner loads through N;
// the branches differ in their points and weights. F is cleared first, so a refused pair or an
// unknown IOP leaves it zero.
void DFTA33(Real* F, const Real* X, const Real* Y, const Real* PX, const Real* PY, Real TH, Int INOD,
            Int JNOD, Int IOP, Int IELVRS, Int ID, Int IWR, Int IPSW, Int& IERR) {
  for (int k = 0; k < 9; ++k) F[k] = 0.0;
  auto inputBlock = [&] {
    traceLine(IWR, "WITH INPUT PARAMETERS:");
    traceReals(IWR, "X(1)...X(3)= ", {X, 3});
    traceReals(IWR, "Y(1)...Y(3)= ", {Y, 3});
    traceReals(IWR, "PX(1).PX(3)= ", {PX, 3});
    traceReals(IWR, "PY(1).PY(3)= ", {PY, 3});
    traceInt(IWR, "      INOD = ", INOD);
    traceInt(IWR, "      JNOD = ", JNOD);
    traceInt(IWR, "       IOP = ", IOP);
    traceInt(IWR, "        ID = ", ID);
    traceInt(IWR, "       IWR = ", IWR);
    traceInt(IWR, "      IPSW = ", IPSW);
  };
  if (IPSW >= 7) {
    traceLine(IWR, kUnderscores);
    traceLine(IWR, "ENTERING SUBROUTINE DFTA33");
  }
  if (IPSW >= 8) inputBlock();
  IERR = 0;
  // The tens digit chooses the field for loads. The thousands digit serves twice: it picks the
  // number of points on an edge and the rule over the area.
  const Int IVAR = optionDigit(IELVRS, 1), m = optionDigit(IELVRS, 3);
  Real N[18];
  // px and py must already contain the weight and the length or area. With IVAR 2 or below the
  // rotation columns of N are filled too, so the load also gives corner moments.
  auto add = [&](const Real* L, Real px, Real py) {
    DFTN30(N, X, Y, L[0], L[1], L[2], IVAR);
    for (int k = 0; k < 9; ++k) F[k] += N[2 * k] * px + N[2 * k + 1] * py;
  };
  if (IOP == 1) {
    // The order matters: (2,1), (3,1) and (3,2) are refused, as is a corner paired with itself.
    const bool accepted = (INOD == 1 && (JNOD == 2 || JNOD == 3)) || (INOD == 2 && JNOD == 3);
    if (!accepted) {
      // No edge joins these corners: no area coordinates to integrate with.
      IERR = -1;
      traceLine(IWR, "");
      traceLine(IWR, " *** ERROR RETURN FROM DFTA33 ***");
      traceInt(IWR, "     ERROR FLAG =", IERR);
      inputBlock();
    } else {
      const Real dx = X[JNOD - 1] - X[INOD - 1], dy = Y[JNOD - 1] - Y[INOD - 1];
      const Real Le = std::sqrt(dx * dx + dy * dy);
      const Real g2 = numcon.word(47), g3 = numcon.word(49);
      const Real twoPoints[2][2] = {{-g2, 1.0}, {g2, 1.0}};
      const Real threePoints[3][2] = {{-g3, numcon.word(51)}, {0.0, numcon.word(52)}, {g3, numcon.word(51)}};
      // Digits 0 to 2 give two points on the edge, higher ones three.
      const int npts = m <= 2 ? 2 : 3;
      for (int g = 0; g < npts; ++g) {
        const Real xi = npts == 2 ? twoPoints[g][0] : threePoints[g][0];
        const Real wg = npts == 2 ? twoPoints[g][1] : threePoints[g][1];
        // s runs from 1 at the end that PX(1) and PY(1) belong to down to 0 at the other end, as
        // xi goes from -1 to 1.
        const Real s = (1.0 - xi) * numcon.half();
        Real L[3] = {0, 0, 0};
        if (INOD == 1 && JNOD == 2) L[0] = s, L[1] = 1.0 - s;
        // Here s belongs to corner 3, not to INOD: the edge is run as 3-1, so PX(1) and PY(1) act
        // at corner 3 and PX(2) and PY(2) at corner 1. For the other two pairs the first value
        // acts at INOD.
        if (INOD == 1 && JNOD == 3) L[2] = s, L[0] = 1.0 - s;
        if (INOD == 2 && JNOD == 3) L[1] = s, L[2] = 1.0 - s;
        // Le / 2 maps the interval from -1 to 1 onto the edge. With two points, Le = 2 and a
        // uniform px of 3, f is 1 at each, the total is 6 and the linear field puts 3 on each end.
        const Real f = wg * Le * numcon.half();
        add(L, (PX[0] * s + PX[1] * (1.0 - s)) * f, (PY[0] * s + PY[1] * (1.0 - s)) * f);
      }
    }
  } else if (IOP == 0 || IOP == -2) {
    // The area keeps its sign and passes it on to F, so the corners must run anticlockwise; no
    // shape test is made here.
    const Real t = IOP == 0 ? TH : 1.0, A = signedArea(X, Y);
    Int rule = m, NPTS = 0;
    Real PTS[14], W[7];
    DFTI30(PTS, W, NPTS, rule);
    for (int p = 0; p < NPTS; ++p) {
      const Real L[3] = {PTS[p], PTS[p + 7], numcon.one() - PTS[p] - PTS[p + 7]};
      const Real f = W[p] * A * t;
      add(L, (PX[0] * L[0] + PX[1] * L[1] + PX[2] * L[2]) * f, (PY[0] * L[0] + PY[1] * L[1] + PY[2] * L[2]) * f);
    }
  }
  if (IPSW >= 7) {
    traceLine(IWR, kUnderscores);
    traceLine(IWR, "LEAVING SUBROUTINE DFTA33");
  }
  if (IPSW >= 9) {
    traceLine(IWR, "WITH OUTPUT PARAMETERS:");
    traceReals(IWR, "F(1)...F(5)= ", {F, 5});
    traceReals(IWR, "       F(6)= ", {F + 5, 1});
    traceLine(IWR, kUnderscores);
  }
}

// Integrates B^T E eps0 with the rule of the thousands digit. It has no error flag and DFTB30
// divides by the area, so the caller must pass a triangle with anticlockwise corners and an area
// above zero.
void DFTA34(Real* F, const Real* E, const Real* X, const Real* Y, const Real* EPS0, Real TH,
            Int IELVRS, Int ID, Int IWR, Int IPSW) {
  if (IPSW >= 7) {
    traceLine(IWR, kUnderscores);
    traceLine(IWR, "ENTERING SUBROUTINE DFTA34");
  }
  if (IPSW >= 8) {
    traceLine(IWR, "WITH INPUT PARAMETERS:");
    traceReals(IWR, "X(1)...X(3)= ", {X, 3});
    traceReals(IWR, "Y(1)...Y(3)= ", {Y, 3});
    traceInt(IWR, "    IELVRS = ", IELVRS);
    traceInt(IWR, "        ID = ", ID);
    traceInt(IWR, "       IWR = ", IWR);
    traceInt(IWR, "      IPSW = ", IPSW);
  }
  for (int k = 0; k < 9; ++k) F[k] = 0.0;
  // This is the tens digit, whereas DFTA31 and DFTA32 read the hundreds digit. If the two differ,
  // F and the stiffness are built on different strain fields.
  const Int IVAR = optionDigit(IELVRS, 1);
  Int rule = optionDigit(IELVRS, 3), NPTS = 0;
  const Real A = signedArea(X, Y);
  Real PTS[14], W[7], B[27], R[9];
  DFTI30(PTS, W, NPTS, rule);
  for (int p = 0; p < NPTS; ++p) {
    const Real L[3] = {PTS[p], PTS[p + 7], numcon.one() - PTS[p] - PTS[p + 7]};
    DFTB30(B, R, X, Y, L[0], L[1], L[2], IVAR);
    Real eps[3] = {0, 0, 0}, sig[3];
    for (int r = 0; r < 3; ++r)
      for (int n = 0; n < 3; ++n) eps[r] += L[n] * EPS0[r + 3 * n];
    for (int r = 0; r < 3; ++r) sig[r] = E[r] * eps[0] + E[r + 3] * eps[1] + E[r + 6] * eps[2];
    const Real w = W[p] * A * TH;
    // With the linear field, corners (0,0), (1,0), (0,1), TH = 2 and a uniform sig of (10, 0, 0),
    // the weights w add up to 1. The ux entries become -10, 10 and 0: they balance, as the loads
    // of an initial strain must.
    for (int i = 0; i < 9; ++i) F[i] += w * (B[3 * i] * sig[0] + B[3 * i + 1] * sig[1] + B[3 * i + 2] * sig[2]);
  }
  if (IPSW >= 7) {
    traceLine(IWR, kUnderscores);
    traceLine(IWR, "LEAVING SUBROUTINE DFTA34");
  }
  if (IPSW >= 9) {
    traceLine(IWR, "WITH OUTPUT PARAMETERS:");
    traceReals(IWR, "", {F, 9});
  }
}

}  // namespace pelmox
