// The flat quadrilateral shell's stiffness (see the header): plate kernels on the scaled
// coordinates, the chosen membrane, their merge and the artificial drilling block.
#include "elements/zorvu/flat_quad_shell.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "datahandling/timers_and_run_log.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/zorvu/element_trace.hpp"
#include "elements/zorvu/flat_triangle_shell.hpp"
#include "elements/zorvu/interim_dfqa31.hpp"
#include "elements/zorvu/membrane_quadrilateral.hpp"
#include "elements/zorvu/quad_plate_bending.hpp"

namespace pelmox {

namespace {

using zorvu::traceInt;
using zorvu::traceLine;
using zorvu::traceReals;

void fqus31Input(Int IWR, Int ISHEAR, const Real* X, const Real* Y, Real TH, const Real* CT,
                 Real SINGK, Int IELVRS) {
  traceLine(IWR, "     WITH INPUT PARAMETERS:");
  traceInt(IWR, "     ISHEAR = ", ISHEAR);
  const Real x234[3] = {X[1], X[2], X[3]}, y34[2] = {Y[2], Y[3]};
  traceReals(IWR, "     X2,X3,X4 = ", x234);
  traceReals(IWR, "     Y3,Y4  = ", y34);
  traceReals(IWR, "     TH     = ", {&TH, 1});
  PRMT30(CT, 3, 3, "CT    ", IWR);
  traceReals(IWR, "     SINGK  = ", {&SINGK, 1});
  traceInt(IWR, "     IELVRS = ", IELVRS);
}

}  // namespace

void FQUS31(Int ISHEAR, const Real* X, const Real* Y, Real TH, const Real* CT, Real SINGK, Real* EK,
            Int IELVRS, Int ID, Int IPSW, Int IWR, Int& IERR, Real* A1, Real* ADQ) {
  static Real AXY[8], H[144], ELT[36], DXY[8], DT[9], EKB[144], EKM[144];
  IERR = 0;
  Real RNY = 0.0;
  std::fill(EK, EK + 576, 0.0);
  if (IPSW >= 3) {
    traceLine(IWR, std::string(100, '-'));
    traceLine(IWR, " ENTERING SUBROUTINE FQUS31");
  }
  if (IPSW >= 4) fqus31Input(IWR, ISHEAR, X, Y, TH, CT, SINGK, IELVRS);
  auto errorExit = [&]() {
    traceLine(IWR, " *** ERROR RETURN FROM FQUS31 ***");
    traceInt(IWR, "     ELEMENT ID = ", ID);
    traceInt(IWR, "     ERROR FLAG = ", IERR);
    fqus31Input(IWR, ISHEAR, X, Y, TH, CT, SINGK, IELVRS);
    traceLine(IWR, " LEAVING SUBROUTINE FQUS31");
    traceLine(IWR, "     WITH OUTPUT PARAMETERS:");
    PRMT30(EK, 24, 24, "EK    ", IWR);
    traceInt(IWR, "     IERR   = ", IERR);
    traceLine(IWR, std::string(100, '-'));
  };
  const Real AREA = ((X[1] - X[3]) * Y[2] + X[2] * Y[3]) / 2;
  // Only an area below the smallest normalised number is refused here; a re-entrant corner is
  // found by the plate kernels' Jacobian test.
  if (AREA < DMCH00(1)) {
    IERR = -2;
    return errorExit();
  }
  Real SI = 2.0 / std::sqrt(AREA);
  const Real xc = (X[0] + X[1] + X[2] + X[3]) / 4, yc = (Y[0] + Y[1] + Y[2] + Y[3]) / 4;
  for (int k = 0; k < 4; ++k) {
    AXY[2 * k] = (X[k] - xc) * SI;
    AXY[2 * k + 1] = (Y[k] - yc) * SI;
  }
  for (int i = 0; i < 9; ++i) DT[i] = CT[i] * TH * TH * TH / 12;
  if (ISHEAR > 0) RNY = 2 * CT[3] / (CT[0] + CT[4]);
  Real a1, a2, b1, b2, c1, c2, P;
  Int flag = 0;
  QUPH30(ISHEAR, AREA, AXY, TH, RNY, a1, a2, b1, b2, c1, c2, SI, P, H, IWR, IPSW, flag);
  if (flag >= 0) QUEL30(AXY, SI, DXY, ELT, IWR, IPSW, flag);
  if (flag >= 0)
    QUPL31(ISHEAR, AXY, AREA, a1, a2, b1, b2, c1, c2, SI, P, DT, ELT, H, EKB, IPSW, IWR, flag);
  if (flag < 0) {
    IERR = -1;
    return errorExit();
  }
  const Real THN[4] = {TH, TH, TH, TH};
  const Int NM = IELVRS != 0 ? 12 : 8;
  if (IELVRS != 0)
    DFQA31(EKM, ADQ, CT, X, Y, THN, IELVRS, ID, IWR, IPSW, flag);
  else
    LQUA31(EKM, A1, CT, X, Y, THN, ID, 2, 2, IWR, IPSW, flag);
  if (flag >= 0) SMER30(4, 12, EKB, NM, EKM, 24, EK, IWR, IPSW, flag);
  if (flag < 0) {
    IERR = -1;
    return errorExit();
  }
  if (IELVRS == 0 || (IELVRS % 1000) / 100 >= 3) {
    Real k = EKB[1 + 12 * 1];
    for (int r : {2, 4, 5, 7, 8, 10, 11}) k = std::min(k, EKB[r + 12 * r]);
    k *= SINGK;
    for (int i = 5; i < 24; i += 6)
      for (int j = 5; j < 24; j += 6) EK[i + 24 * j] = i == j ? k : -k / 3;
  }
  if (IPSW >= 3) traceLine(IWR, " LEAVING SUBROUTINE FQUS31");
  if (IPSW >= 5) {
    traceLine(IWR, "     WITH OUTPUT PARAMETERS:");
    PRMT30(EK, 24, 24, "EK    ", IWR);
    traceInt(IWR, "     IERR   = ", IERR);
  }
}

}  // namespace pelmox
