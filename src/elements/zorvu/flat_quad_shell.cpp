// The flat quadrilateral shell (see the header): the stiffness from the plate kernels on the
// scaled coordinates, the chosen membrane, their merge and the artificial drilling block; the
// mass from the deflection terms integrated by 4 x 4 Gauss points and the membrane's own; the
// geometric stiffness of given membrane forces on the bilinear interpolation of the translations.
#include "elements/zorvu/flat_quad_shell.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "datahandling/timers_and_run_log.hpp"
#include "elements/matrix_trace_prints.hpp"
#include "elements/zorvu/element_trace.hpp"
#include "elements/zorvu/flat_triangle_shell.hpp"
#include "elements/zorvu/drilling_quad.hpp"
#include "elements/numeric_constants.hpp"
#include "elements/zorvu/membrane_quadrilateral.hpp"
#include "elements/zorvu/quad_plate_bending.hpp"
#include "elements/zorvu/quad_plate_stresses.hpp"
#include "matrix/incore_products.hpp"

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

bool tieDrillingToMembrane(Real* EK, const Real* X, const Real* Y, const Real* CT, Real TH) {
  // Bilinear functions at the centre: dN/dxi = xi_k/4, dN/deta = eta_k/4; J from the corners.
  static constexpr Real xi[4] = {-1, 1, 1, -1}, eta[4] = {-1, -1, 1, 1};
  Real j11 = 0, j12 = 0, j21 = 0, j22 = 0;
  for (int k = 0; k < 4; ++k) {
    j11 += xi[k] * X[k] / 4, j12 += xi[k] * Y[k] / 4;
    j21 += eta[k] * X[k] / 4, j22 += eta[k] * Y[k] / 4;
  }
  const Real det = j11 * j22 - j12 * j21;
  if (!(det > 0.0)) return false;
  Real g[24] = {};
  for (int k = 0; k < 4; ++k) {
    const Real a = xi[k] / 4, b = eta[k] / 4;
    const Real dx = (j22 * a - j12 * b) / det, dy = (j11 * b - j21 * a) / det;
    g[6 * k] = -dy / 2;     // u
    g[6 * k + 1] = dx / 2;  // v
    g[6 * k + 5] = -0.25;   // rz
  }
  // The element's area is 4 det J at the centre for a bilinear quadrilateral.
  const Real kd = CT[8] * TH * 4 * det;
  // g is zero but on u, v and rz: the update touches those 12 x 12 terms only.
  static constexpr int kTied[12] = {0, 1, 5, 6, 7, 11, 12, 13, 17, 18, 19, 23};
  for (int j : kTied)
    for (int i : kTied) EK[i + 24 * j] += kd * g[i] * g[j];
  return true;
}

// The weight of the relative drilling rotations against the tie's G t A, chosen by measure. The
// three eigenvalues they carry go from SINGK times the bending (4e-11 of the largest for t/L 1/6,
// 1e-13 for 1/150, 2e-15 for 1/1000) to 2.7e-7 .. 6e-7 of the largest for elements of unit area,
// rectangles to 10:1, skewed and tapered, thick and thin (the ratio is about beta G A / E: it
// follows the element's area in the model's units); 1e-7 gives 2.7e-8 .. 5e-8. The FQUS figures
// against beta 0: the Scordelis-Lo roof with 8 and 16 cells a side (0.309632, 0.304098) and the
// twisted beam (5.41977E-03, 1.73699E-03) keep six digits, the pinched hemisphere with 16 and 32
// (0.0950675, 0.0942159) moves by 8e-5 and 2e-5 towards its finer mesh (2.6e-4 with 1e-5). A thin
// plate folded by 20 degrees (t/L 1/125) goes 3.5 % stiffer on a coarse mesh, towards FQAS's
// and the finer meshes' answer: there the free differences had left the fold soft. Holding the
// differences against those of the bilinear membrane's corner rotations instead moved the
// figures alike (measured) and would couple the hold to u and v: the plain form is kept.
constexpr Real kRelativeDrilling = 1e-6;

bool holdRelativeDrilling(Real* EK, const Real* X, const Real* Y, const Real* CT, Real TH) {
  const Real area = ((X[2] - X[0]) * (Y[3] - Y[1]) - (X[3] - X[1]) * (Y[2] - Y[0])) / 2;
  if (!(area > 0.0)) return false;
  // beta G t A (I - 1 1'/4) on the four rz: energy beta G t A sum (rz_i - mean rz)^2.
  const Real k = kRelativeDrilling * CT[8] * TH * area;
  for (int a = 0; a < 4; ++a)
    for (int b = 0; b < 4; ++b) EK[(6 * a + 5) + 24 * (6 * b + 5)] += k * ((a == b ? 1.0 : 0.0) - 0.25);
  return true;
}

void FQUS35(Real* EM, const Real* A1, const Real* ADQ, const Real* X, const Real* Y, Int ISHEAR,
            Real RNY, Real TH, Int IELVRS, Int ID, Real RHO, Int LUMP, Int IWR, Int IPSW, Int& IERR) {
  static Real EMM[144], OOPM[16], MG[144], MB[144], H[144], AXY[8];
  IERR = 0;
  std::fill(EM, EM + 576, 0.0);
  std::fill(EMM, EMM + 144, 0.0);
  std::fill(MG, MG + 144, 0.0);
  std::fill(MB, MB + 144, 0.0);
  if (IPSW >= 1) {
    traceLine(IWR, std::string(100, '-'));
    traceLine(IWR, " ENTERING SUBROUTINE FQUS35");
  }
  if (IPSW >= 2) {
    traceLine(IWR, "     WITH INPUT PARAMETERS:");
    const Real x234[3] = {X[1], X[2], X[3]}, y34[2] = {Y[2], Y[3]};
    traceReals(IWR, "X(2),X(3),X(4) = ", x234);
    traceReals(IWR, "     Y(3),Y(4) = ", y34);
    traceReals(IWR, "            TH = ", {&TH, 1});
    traceReals(IWR, "           RHO = ", {&RHO, 1});
    traceInt(IWR, "          LUMP = ", LUMP);
    traceInt(IWR, "           IWR = ", IWR);
    traceInt(IWR, "          IPSW = ", IPSW);
    traceInt(IWR, "          IERR = ", IERR);
  }
  auto leave = [&] {
    if (IPSW >= 1) traceLine(IWR, " LEAVING SUBROUTINE FQUS35");
    if (IPSW >= 3) {
      traceLine(IWR, "     WITH OUTPUT PARAMETERS:");
      traceLine(IWR, "     MASS MATRIX : ");
      PRMT30(EM, 24, 24, "EM", IWR);
    }
  };
  auto fail = [&](Int flag) {
    IERR = flag;
    traceLine(IWR, " *** ERROR RETURN FROM FQUS35 ***");
    traceInt(IWR, "     ELEMENT ID = ", ID);
    traceInt(IWR, "     ERROR FLAG = ", IERR);
    leave();
  };
  const Real THN[4] = {TH, TH, TH, TH};
  const bool drilling = IELVRS != 0;
  Int flag = 0;
  if (drilling)
    DFQA35(EMM, ADQ, X, Y, THN, RHO, LUMP, IELVRS, ID, IWR, IPSW, flag);
  else
    LQUA35(EMM, OOPM, A1, X, Y, THN, RHO, 2, LUMP, IWR, IPSW, flag);
  if (flag < 0) {
    std::fill(EM, EM + 576, 0.0);
    return fail(-1);
  }
  Real XG[4], WG[4];
  GAUS30(XG, WG, 4);
  const Real AREA = ((X[1] - X[3]) * Y[2] + X[2] * Y[3]) / 2;
  if (!(AREA > 0.0)) return fail(-2);
  const Real SI = 2.0 / std::sqrt(AREA);
  const Real xc = (X[1] + X[2] + X[3]) / 4, yc = (Y[2] + Y[3]) / 4;
  for (int k = 0; k < 4; ++k) {
    AXY[2 * k] = (X[k] - xc) * SI;
    AXY[2 * k + 1] = (Y[k] - yc) * SI;
  }
  Real a1, a2, b1, b2, c1, c2, si, P;
  QUPH30(ISHEAR, AREA, AXY, TH, RNY, a1, a2, b1, b2, c1, c2, si, P, H, IWR, IPSW, flag);
  if (flag < 0) return fail(-1);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      Real ANP[12], DETJ = 1.0, DDS = 0.0;
      QSFS30(ANP, a1, a2, b1, b2, c1, c2, AXY, XG[i], XG[j], ID, IWR, IPSW, flag);
      if (flag >= 0) QJAC30(DETJ, DDS, XG[i], XG[j], AXY, IWR, IPSW, flag);
      if (flag < 0) return fail(-1);
      const Real w = WG[i] * WG[j] * TH * RHO * DETJ / (si * si);
      for (int b = 0; b < 12; ++b)
        for (int a = 0; a < 12; ++a) MG[a + 12 * b] += w * ANP[a] * ANP[b];
    }
  MCON11(H, MG, MB, 12, 12, flag);
  if (flag < 0) return fail(-1);
  if (LUMP <= 0) {
    SMER30(4, 12, MB, drilling ? 12 : 8, EMM, 24, EM, IWR, IPSW, flag);
    if (flag < 0) return fail(-1);
  } else {
    const int membrane[12] = {1, 2, 6, 7, 8, 12, 13, 14, 18, 19, 20, 24};
    const int plain[8] = {1, 2, 7, 8, 13, 14, 19, 20};
    const int nm = drilling ? 12 : 8;
    for (int k = 0; k < nm; ++k) {
      const int p = (drilling ? membrane[k] : plain[k]) - 1;
      EM[p * 25] = EMM[k * (nm + 1)];
    }
    const Real f = TH * RHO * AREA / (MB[0] + MB[3 * 13] + MB[6 * 13] + MB[9 * 13]);
    for (int n = 0; n < 4; ++n)
      for (int r = 0; r < 3; ++r) EM[(6 * n + 2 + r) * 25] = f * MB[(3 * n + r) * 13];
  }
  leave();
}

void FQUS36(const Real* X, const Real* Y, const Real* SM, Real* EKT, Int IPSW, Int IWR, Int& IERR) {
  IERR = 0;
  auto inputBlock = [&] {
    traceLine(IWR, "     WITH INPUT PARAMETERS:");
    traceReals(IWR, "     X      = ", {X, 4});
    traceReals(IWR, "     Y      = ", {Y, 4});
    traceReals(IWR, "     SM      = ", {SM, 3});
    PRMT30(EKT, 24, 24, "EKT   ", IWR);
  };
  if (IPSW >= 2) {
    traceLine(IWR, std::string(100, '-'));
    traceLine(IWR, " ENTERING SUBROUTINE FQUS36");
  }
  if (IPSW >= 3) inputBlock();
  const Real g = numcon.word(47);
  const Real pts[2] = {-g, g};
  Real G[16] = {};
  for (Real xi : pts)
    for (Real eta : pts) {
      const Real dxi[4] = {-(1 - eta) / 4, (1 - eta) / 4, (1 + eta) / 4, -(1 + eta) / 4};
      const Real deta[4] = {-(1 - xi) / 4, -(1 + xi) / 4, (1 + xi) / 4, (1 - xi) / 4};
      Real xx = 0, yx = 0, xe = 0, ye = 0;
      for (int k = 0; k < 4; ++k) {
        xx += dxi[k] * X[k];
        yx += dxi[k] * Y[k];
        xe += deta[k] * X[k];
        ye += deta[k] * Y[k];
      }
      const Real J = xx * ye - xe * yx;
      // A folded, clockwise or flat element has no derivatives to give: refused, EKT untouched.
      if (!(J > 0.0)) {
        IERR = -1;
        traceLine(IWR, " *** ERROR RETURN FROM FQUS36 ***");
        traceInt(IWR, "     ERROR FLAG = ", IERR);
        traceLine(IWR, "     THE JACOBIAN DETERMINANT IS NOT POSITIVE");
        inputBlock();
        traceLine(IWR, " LEAVING SUBROUTINE FQUS36");
        return;
      }
      Real nx[4], ny[4];
      for (int k = 0; k < 4; ++k) {
        nx[k] = (ye * dxi[k] - yx * deta[k]) / J;
        ny[k] = (-xe * dxi[k] + xx * deta[k]) / J;
      }
      for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
          G[i + 4 * j] += J * (SM[0] * nx[i] * nx[j] + SM[1] * ny[i] * ny[j] +
                               SM[2] * (nx[i] * ny[j] + ny[i] * nx[j]));
    }
  for (int d = 0; d < 3; ++d)
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i <= j; ++i) {
        const int r = 6 * i + d, c = 6 * j + d;
        EKT[r + 24 * c] += G[i + 4 * j];
        EKT[c + 24 * r] = EKT[r + 24 * c];
      }
  if (IPSW >= 3) traceLine(IWR, " LEAVING SUBROUTINE FQUS36");
  if (IPSW >= 5) {
    traceLine(IWR, "     WITH OUTPUT PARAMETERS:");
    PRMT30(EKT, 24, 24, "EKT    ", IWR);
    traceInt(IWR, "     IERR   = ", IERR);
    traceLine(IWR, std::string(100, '-'));
  }
}

}  // namespace pelmox
