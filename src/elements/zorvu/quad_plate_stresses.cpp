// Point and stress kernels of the flat quadrilateral's plate bending (see the header).
#include "elements/zorvu/quad_plate_stresses.hpp"

#include <cmath>
#include <string>

#include "elements/matrix_trace_prints.hpp"
#include "elements/zorvu/element_trace.hpp"
#include "elements/zorvu/quad_plate_bending.hpp"

namespace pelmox {

namespace {

using zorvu::traceInt;
using zorvu::traceLine;
using zorvu::traceReals;

void underscoreLine(Int IWR) { traceLine(IWR, std::string(100, '_')); }

void pairLine(Int IWR, std::string_view label, Real a, Real b) {
  const Real v[2] = {a, b};
  traceReals(IWR, label, v);
}

void quss30Failure(Int IWR, Int IERR, Int ID) {
  traceLine(IWR, " **** ERROR FROM SUB. QUSS30 ****");
  const std::string a("      ERROR FLAG = "), b("EL.ID = ");
  const FmtItem items[] = {FmtItem(a), FmtItem(IERR), FmtItem(b), FmtItem(ID)};
  traceLine(IWR, zorvu::formatLine("(A,I8,3X,A,I8)", items));
}

}  // namespace

void QSFS30(Real* ANP, Real A1, Real A2, Real B1, Real B2, Real C1, Real C2, const Real* AXY,
            Real XSI, Real ETA, Int ID, Int IWR, Int IPSW, Int& IERR) {
  if (IPSW >= 7) {
    underscoreLine(IWR);
    traceLine(IWR, "ENTERING SUBROUTINE QSFS30");
  }
  if (IPSW >= 8) {
    traceLine(IWR, "WITH INPUT PARAMETERS:");
    traceInt(IWR, "ID  = ", ID);
    traceReals(IWR, "XSI = ", {&XSI, 1});
    traceReals(IWR, "ETA = ", {&ETA, 1});
    pairLine(IWR, "A1,A2 = ", A1, A2);
    pairLine(IWR, "B1,B2 = ", B1, B2);
    pairLine(IWR, "C1,C2 = ", C1, C2);
  }
  IERR = 0;
  Real x = 0.0, y = 0.0;
  quadPoint(AXY, XSI, ETA, x, y);
  const Real L = A1 * x + B1 * y + C1, M = A2 * x + B2 * y + C2;
  // The order must be that of the rows of H from QUPH30: the deflection at the point is the
  // product of ANP with H q. A1..C2 must come from the same AXY.
  const Real terms[12] = {1.0,       x,         y,         x * x,         x * y,        y * y,
                          x * x * x, x * x * y, x * y * y, y * y * y, L * L * L * M, L * M * M * M};
  for (int k = 0; k < 12; ++k) ANP[k] = terms[k];
  if (IPSW >= 7) traceLine(IWR, "LEAVING SUBROUTINE QSFS30");
  if (IPSW >= 9) {
    traceLine(IWR, "WITH OUTPUT PARAMETERS:");
    PRMT30(ANP, 12, 1, "ANP", IWR);
  }
}

void QJAC30(Real& DETJ, Real& DDS, Real XSI, Real ETA, const Real* AXY, Int IWR, Int /*IPSW*/,
            Int& IERR) {
  Real d[4];
  quadTangents(AXY, XSI, ETA, d);
  const Real xx = d[0], yx = d[1], xe = d[2], ye = d[3];
  // DETJ is switch and result at once: its sign on entry picks the branch, so the caller has to
  // set it before each call. A refused determinant is left in DETJ. IERR is written only on
  // failure and needs a start value from the caller.
  if (DETJ >= 0.0) {
    DETJ = xx * ye - xe * yx;
    if (!(DETJ > 0.0)) {
      IERR = -1;
      traceLine(IWR, "ERROR FROM SUBROUTINE QJAC30, THE DETERMINANT IS:");
      PRMT30(&DETJ, 1, 1, "DETJ", IWR);
    }
    return;
  }
  const Real tol = 1e-6;
  bool computed = true;
  // On a side XSI = +-1 the length runs with eta, on ETA = +-1 with xi. At a corner both tests
  // hold and the XSI one wins, so the result belongs to the side along eta.
  if (std::fabs(std::fabs(XSI) - 1.0) <= tol)
    DDS = std::sqrt(xe * xe + ye * ye);
  else if (std::fabs(std::fabs(ETA) - 1.0) <= tol)
    DDS = std::sqrt(xx * xx + yx * yx);
  else
    computed = false;
  if (computed && !(DDS > 0.0)) {
    IERR = -2;
    traceLine(IWR, "ERROR FORM SUBROUTINE QJAQ30, THE PARTIAL DDS IS:");
    PRMT30(&DDS, 1, 1, "DDS", IWR);
  }
}

void QUSS30(Int ISHEAR, Real* SIGMA, const Real* DELTA, Int IPO, const Real* EPSOI,
            const Real* SIGOI, Real TH, const Real* E, const Real* X, const Real* Y, Int ID,
            Int IWR, Int IPSW, Int& IERR) {
  static Real AXY[8], H[144], BC[9], BH[18], B[36], S[36];
  static const Real points[5][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {0, 0}};
  if (IPSW >= 2) {
    underscoreLine(IWR);
    traceLine(IWR, "ENTERING SUBROUTINE QUSS30");
  }
  if (IPSW >= 3) {
    traceLine(IWR, "WITH INPUT PARAMETERS:");
    traceInt(IWR, "ID  = ", ID);
    traceReals(IWR, "TH  = ", {&TH, 1});
    const Real x234[3] = {X[1], X[2], X[3]}, y34[2] = {Y[2], Y[3]};
    traceReals(IWR, "X2,X3,X4 = ", x234);
    traceReals(IWR, "Y3,Y4 = ", y34);
    traceInt(IWR, "IPO = ", IPO);
    traceReals(IWR, "DELTA = ", {DELTA, 12});
    traceReals(IWR, "EPSOI = ", {EPSOI, 15});
    traceReals(IWR, "SIGOI = ", {SIGOI, 15});
    PRMT30(E, 3, 3, "E  = ", IWR);
  }
  auto exitPrints = [&]() {
    if (IPSW >= 2) traceLine(IWR, "LEAVING SUBROUTINE QUSS30");
    if (IPSW >= 4) {
      traceLine(IWR, "WITH OUTPUT PARAMETERS:");
      for (int p = 0; p < 5; ++p) traceReals(IWR, p == 0 ? "SIGMA = " : "        ", {SIGMA + 3 * p, 3});
      traceInt(IWR, "IERR  =", IERR);
      underscoreLine(IWR);
    }
  };
  // The shoelace formula with X1 = Y1 = Y2 = 0 left out. A 4 x 4 square gives ((4 - 0) * 4 + 4 *
  // 4)/2 = 16. Nodes numbered clockwise give a negative area and are refused with SIGMA untouched.
  const Real AREA = ((X[1] - X[3]) * Y[2] + X[2] * Y[3]) / 2;
  if (!(AREA > 0.0)) {
    IERR = -2;
    quss30Failure(IWR, IERR, ID);
    return exitPrints();
  }
  IERR = 0;
  Real SI = 2.0 / std::sqrt(AREA);
  // Node 1 is at the origin, so three terms divided by 4 are the mean of all four nodes.
  const Real xm = (X[1] + X[2] + X[3]) / 4, ym = (Y[2] + Y[3]) / 4;
  for (int i = 0; i < 4; ++i) {
    AXY[2 * i] = (X[i] - xm) * SI;
    AXY[2 * i + 1] = (Y[i] - ym) * SI;
  }
  // For an isotropic E, with E12 = RNY E11 and E22 = E11, this returns the Poisson ratio;
  // otherwise the two diagonal terms are averaged.
  const Real RNY = 2 * E[3] / (E[0] + E[4]);
  Real A1, A2, B1, B2, C1, C2, P;
  Int flag = 0;
  QUPH30(ISHEAR, AREA, AXY, TH, RNY, A1, A2, B1, B2, C1, C2, SI, P, H, IWR, IPSW, flag);
  if (flag < 0) {
    IERR = -1;
    quss30Failure(IWR, IERR, ID);
    return exitPrints();
  }
  // A moment m per unit width gives the surface stress 6 m/TH^2. Dividing the rigidity E by
  // TH^3/12 gives back the elasticity matrix used for the initial strains.
  const Real surface = 6.0 / (TH * TH), bending = TH * TH * TH / 12.0;
  for (int p = 0; p < 5; ++p) {
    Real detj = 0.0;
    flag = 0;
    QUPB30(ISHEAR, AXY, AREA, A1, A2, B1, B2, C1, C2, SI, P, points[p][0], points[p][1], 0, BC, BH,
           detj, IWR, IPSW, flag);
    // Only this point is given up: its SIGMA column stays as it came and the loop goes on. Later
    // good points do not reset IERR, so it holds the flag of the last failing one.
    if (flag < 0 || !(detj > 0.0)) {
      IERR = flag < 0 ? -1 : -2;
      quss30Failure(IWR, IERR, ID);
      continue;
    }
    // B = BC H(4:6,:) + BH H(7:12,:), then S = E B.
    for (int j = 0; j < 12; ++j)
      for (int r = 0; r < 3; ++r) {
        Real s = 0.0;
        // The three lowest terms have no curvature, so rows 1..3 of H are passed over; BC meets
        // rows 4..6 and BH rows 7..12.
        for (int m = 0; m < 3; ++m) s += BC[r + 3 * m] * H[3 + m + 12 * j];
        for (int m = 0; m < 6; ++m) s += BH[r + 3 * m] * H[6 + m + 12 * j];
        B[r + 3 * j] = s;
      }
    for (int j = 0; j < 12; ++j)
      for (int r = 0; r < 3; ++r)
        S[r + 3 * j] = E[r] * B[3 * j] + E[r + 3] * B[3 * j + 1] + E[r + 6] * B[3 * j + 2];
    Real* sig = SIGMA + 3 * p;
    for (int r = 0; r < 3; ++r) {
      Real s = 0.0;
      for (int j = 0; j < 12; ++j) s += S[r + 3 * j] * DELTA[j];
      sig[r] = surface * s;
    }
    if (IPO == 1 || IPO == 2) {
      const Real* e0 = EPSOI + 3 * p;
      // The elastic stress of the initial strain at this point, in the same units as the surface
      // stress, so no factor of the thickness remains.
      for (int r = 0; r < 3; ++r)
        sig[r] -= (E[r] * e0[0] + E[r + 3] * e0[1] + E[r + 6] * e0[2]) / bending;
    }
    if (IPO == 2 || IPO == 3)
      for (int r = 0; r < 3; ++r) sig[r] += SIGOI[3 * p + r];
  }
  exitPrints();
}

}  // namespace pelmox
