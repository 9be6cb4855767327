// Plate-bending kernels of the flat quadrilateral (see the header): the nodal-value matrix of the
// 12-term polynomial and its inverse, the boundary-integrated curvatures of the nodal rotations,
// the curvature tables at one point and the stiffness that adds the two.
#include "elements/zorvu/quad_plate_bending.hpp"

#include <cmath>
#include <string>

#include "elements/matrix_trace_prints.hpp"
#include "elements/numeric_constants.hpp"
#include "elements/zorvu/element_trace.hpp"
#include "matrix/incore_lu.hpp"

namespace pelmox {

namespace {

using zorvu::traceInt;
using zorvu::traceLine;
using zorvu::traceReals;

void ruleLine(Int IWR) { traceLine(IWR, std::string(100, '-')); }

void pairLine(Int IWR, std::string_view label, Real a, Real b) {
  const Real v[2] = {a, b};
  traceReals(IWR, label, v);
}

// The coefficient lines shared by the point kernel and the stiffness.
void coefficientLines(Int IWR, Real A1, Real A2, Real B1, Real B2, Real C1, Real C2, Real SI,
                      Real P) {
  pairLine(IWR, "     A1,A2  = ", A1, A2);
  pairLine(IWR, "     B1,B2  = ", B1, B2);
  pairLine(IWR, "     C1,C2  = ", C1, C2);
  pairLine(IWR, "     SI,P   = ", SI, P);
}

void quph30Input(Int IWR, Int ISHEAR, Real AREA, const Real* AXY, Real TH, Real RNY) {
  traceLine(IWR, "     WITH INPUT PARAMETERS:");
  traceInt(IWR, "     ISHEAR = ", ISHEAR);
  traceReals(IWR, "     AREA   = ", {&AREA, 1});
  traceReals(IWR, "     AXY    = ", {AXY, 8});
  traceReals(IWR, "     TH     = ", {&TH, 1});
  traceReals(IWR, "     RNY    = ", {&RNY, 1});
}

void quph30Output(Int IWR, Real A1, Real A2, Real B1, Real B2, Real C1, Real C2, Real SI, Real P,
                  const Real* H, Int IERR) {
  traceLine(IWR, "     WITH OUTPUT PARAMETERS:");
  coefficientLines(IWR, A1, A2, B1, B2, C1, C2, SI, P);
  PRMT30(H, 12, 12, "H     ", IWR);
  traceInt(IWR, "     IERR   = ", IERR);
  ruleLine(IWR);
}

// One deflection term's value and scaled derivatives at a point: w, w,x, w,y and the x and y
// derivatives of its Laplacian.
struct TermDerivatives {
  // lx and ly vanish for terms 1..6, whose Laplacian is constant or zero; the cubic terms give
  // constants, and only terms 11 and 12 give values that change with the point. All entries are in
  // scaled coordinates, so the user still has to apply the powers of SI.
  Real w, wx, wy, lx, ly;
};

// Terms 11 and 12 follow from the product rule with grad L = (A1, B1) and grad M = (A2, B2). The
// Laplacian of L^3 M is 6 S1 L M + 6 S12 L^2, and its x derivative is the fourth entry of case 11;
// case 12 exchanges the roles of L and M. The numbering k must stay that of the columns of BC and
// BH in QUPB30 and of the terms in QSFS30.
TermDerivatives termAt(int k, Real x, Real y, Real A1, Real A2, Real B1, Real B2, Real C1,
                       Real C2) {
  const Real L = A1 * x + B1 * y + C1, M = A2 * x + B2 * y + C2;
  const Real S1 = A1 * A1 + B1 * B1, S2 = A2 * A2 + B2 * B2, S12 = A1 * A2 + B1 * B2;
  switch (k) {
    case 1: return {1.0, 0.0, 0.0, 0.0, 0.0};
    case 2: return {x, 1.0, 0.0, 0.0, 0.0};
    case 3: return {y, 0.0, 1.0, 0.0, 0.0};
    case 4: return {x * x, 2 * x, 0.0, 0.0, 0.0};
    case 5: return {x * y, y, x, 0.0, 0.0};
    case 6: return {y * y, 0.0, 2 * y, 0.0, 0.0};
    case 7: return {x * x * x, 3 * x * x, 0.0, 6.0, 0.0};
    case 8: return {x * x * y, 2 * x * y, x * x, 0.0, 2.0};
    case 9: return {x * y * y, y * y, 2 * x * y, 2.0, 0.0};
    case 10: return {y * y * y, 0.0, 3 * y * y, 0.0, 6.0};
    case 11:
      return {L * L * L * M, L * L * (A2 * L + 3 * A1 * M), L * L * (B2 * L + 3 * B1 * M),
              6 * S1 * (A1 * M + A2 * L) + 12 * S12 * A1 * L,
              6 * S1 * (B1 * M + B2 * L) + 12 * S12 * B1 * L};
    default:
      return {L * M * M * M, M * M * (A1 * M + 3 * A2 * L), M * M * (B1 * M + 3 * B2 * L),
              6 * S2 * (A1 * M + A2 * L) + 12 * S12 * A2 * M,
              6 * S2 * (B1 * M + B2 * L) + 12 * S12 * B2 * M};
  }
}

}  // namespace

// The weights belong to the natural corners (-1,-1), (1,-1), (1,1), (-1,1) in node order and sum
// to 1. At XSI = ETA = 0 each is 1/4, so the result is the mean of the nodes, the origin for a
// centred AXY.
void quadPoint(const Real* AXY, Real XSI, Real ETA, Real& X, Real& Y) {
  const Real N[4] = {(1 - XSI) * (1 - ETA) / 4, (1 + XSI) * (1 - ETA) / 4,
                     (1 + XSI) * (1 + ETA) / 4, (1 - XSI) * (1 + ETA) / 4};
  X = Y = 0.0;
  for (int i = 0; i < 4; ++i) {
    X += N[i] * AXY[2 * i];
    Y += N[i] * AXY[2 * i + 1];
  }
}

// Each tangent blends two opposite sides linearly. For nodes at (+-1, +-1) the first entry is (2
// (1 - ETA) + 2 (1 + ETA))/4 = 1, and D = (1, 0, 0, 1) at every point.
void quadTangents(const Real* AXY, Real XSI, Real ETA, Real* D) {
  for (int c = 0; c < 2; ++c) {
    auto v = [&](int i) { return AXY[2 * (i - 1) + c]; };
    D[c] = ((v(2) - v(1)) * (1 - ETA) + (v(3) - v(4)) * (1 + ETA)) / 4;
    D[2 + c] = ((v(4) - v(1)) * (1 - XSI) + (v(3) - v(2)) * (1 + XSI)) / 4;
  }
}

void QUPH30(Int ISHEAR, Real AREA, const Real* AXY, Real TH, Real RNY, Real& A1, Real& A2,
            Real& B1, Real& B2, Real& C1, Real& C2, Real& SI, Real& P, Real* H, Int IWR, Int IPSW,
            Int& IERR) {
  // C takes coefficients to nodal values: one column per term, three rows (w, rx, ry) per node. It
  // is static work space, filled anew before each inversion.
  static Real C[144];
  if (IPSW >= 6) {
    ruleLine(IWR);
    traceLine(IWR, " ENTERING SUBROUTINE QUPH30");
  }
  if (IPSW >= 7) quph30Input(IWR, ISHEAR, AREA, AXY, TH, RNY);
  IERR = 0;
  // TH = 2 and RNY = 0.2 give P = 0.2 * 4/0.8 = 1. P is formed for ISHEAR = 0 too, but s3 is then
  // zero and keeps it out of the matrix.
  P = 0.2 * TH * TH / (1.0 - RNY);
  SI = 2.0 / std::sqrt(AREA);
  const Real* x = AXY;
  auto X = [&](int i) { return x[2 * (i - 1)]; };
  auto Y = [&](int i) { return x[2 * (i - 1) + 1]; };
  // For nodes at (+-1, +-1) these six lines give A1 = B2 = 1 and zeros otherwise, so L = x and M =
  // y, exactly the natural coordinates.
  A1 = (-Y(1) - Y(2) + Y(3) + Y(4)) / 4;
  A2 = (Y(1) - Y(2) - Y(3) + Y(4)) / 4;
  B1 = (X(1) + X(2) - X(3) - X(4)) / 4;
  B2 = (-X(1) + X(2) + X(3) - X(4)) / 4;
  C1 = (X(4) * Y(1) + X(3) * Y(2) - X(1) * Y(4) - X(2) * Y(3)) / 4;
  C2 = (X(1) * Y(2) - X(2) * Y(1) + X(4) * Y(3) - X(3) * Y(4)) / 4;
  // A shear parameter from a Poisson ratio at or beyond 1 is infinite or negative.
  const bool badRatio = ISHEAR > 0 && !(std::fabs(RNY) < 1.0);
  Int flag = 0;
  if (!badRatio) {
    // Each derivative by a scaled coordinate brings one factor SI, so the third derivatives in the
    // gradient of lap(w) carry SI^3 where the plain slopes carry SI.
    const Real s3 = ISHEAR > 0 ? P * SI * SI * SI : 0.0;
    for (int k = 1; k <= 12; ++k)
      for (int i = 1; i <= 4; ++i) {
        const TermDerivatives t = termAt(k, X(i), Y(i), A1, A2, B1, B2, C1, C2);
        Real* col = C + 12 * (k - 1) + 3 * (i - 1);
        col[0] = t.w;
        col[1] = SI * t.wy + s3 * t.ly;
        // The signs come from ry = -dw/dx. QUEL30 builds its columns on the same convention, so
        // the two must change together.
        col[2] = -SI * t.wx - s3 * t.lx;
      }
    INVM12(C, H, 12, 1e-4, flag);
  }
  // A refused Poisson ratio skips the inversion, so H is not formed on that path. Inputs and
  // outputs are printed here at any IPSW.
  if (badRatio || flag < 0) {
    IERR = -1;
    traceLine(IWR, " *** ERROR RETURN FROM QUPH30");
    traceInt(IWR, "     ERROR FLAG = ", IERR);
    quph30Input(IWR, ISHEAR, AREA, AXY, TH, RNY);
    traceLine(IWR, " LEAVING SUBROUTINE QUPH30");
    quph30Output(IWR, A1, A2, B1, B2, C1, C2, SI, P, H, IERR);
    return;
  }
  if (IPSW >= 6) traceLine(IWR, " LEAVING SUBROUTINE QUPH30");
  if (IPSW >= 8) quph30Output(IWR, A1, A2, B1, B2, C1, C2, SI, P, H, IERR);
}

void QUEL30(const Real* AXY, Real SI, Real* DXY, Real* ELT, Int IWR, Int IPSW, Int& IERR) {
  if (IPSW >= 6) {
    ruleLine(IWR);
    traceLine(IWR, " ENTERING SUBROUTINE QUEL30");
  }
  if (IPSW >= 7) {
    traceLine(IWR, "     WITH INPUT PARAMETERS:");
    traceReals(IWR, "     SI     = ", {&SI, 1});
    PRMT30(AXY, 2, 4, "AXY   ", IWR);
  }
  IERR = 0;
  // Half the vector from the next node to the previous one, divided by SI to give true lengths. It
  // is the share of node i in the boundary integral over its two sides, since a rotation linear
  // along a side weighs half at each end. A 4 x 4 square (SI = 0.5) gives (-2, 2) at node 1.
  for (int i = 0; i < 4; ++i) {
    const int before = (i + 3) % 4, after = (i + 1) % 4;
    DXY[2 * i] = (AXY[2 * before] - AXY[2 * after]) / (2 * SI);
    DXY[2 * i + 1] = (AXY[2 * before + 1] - AXY[2 * after + 1]) / (2 * SI);
  }
  for (int i = 0; i < 36; ++i) ELT[i] = 0.0;
  for (int i = 0; i < 4; ++i) {
    // The divergence theorem turns the area integral of w,xx into the boundary integral of w,x
    // times the normal's x component, and likewise for the others. Only slopes enter, so the w
    // column of each node stays zero.
    Real* rx = ELT + 3 * (3 * i + 1);
    Real* ry = ELT + 3 * (3 * i + 2);
    rx[1] = DXY[2 * i];
    rx[2] = -DXY[2 * i + 1];
    ry[0] = DXY[2 * i + 1];
    ry[2] = -DXY[2 * i];
  }
  if (IPSW >= 6) traceLine(IWR, " LEAVING SUBROUTINE QUEL30");
  if (IPSW >= 8) {
    traceLine(IWR, "     WITH OUTPUT PARAMETERS:");
    PRMT30(ELT, 3, 12, "ELT   ", IWR);
  }
}

void QUPB30(Int ISHEAR, const Real* AXY, Real AREA, Real A1, Real A2, Real B1, Real B2, Real C1,
            Real C2, Real SI, Real P, Real XSI, Real ETA, Int IOP, Real* BC, Real* BH, Real& DETJ,
            Int IWR, Int IPSW, Int& IERR) {
  if (IPSW >= 6) {
    ruleLine(IWR);
    traceLine(IWR, " ENTERING SUBROUTINE QUPB30");
  }
  if (IPSW >= 7) {
    traceLine(IWR, "     WITH INPUT PARAMETERS:");
    traceInt(IWR, "     ISHEAR = ", ISHEAR);
    traceReals(IWR, "     AXY    = ", {AXY, 8});
    traceReals(IWR, "     AREA   = ", {&AREA, 1});
    coefficientLines(IWR, A1, A2, B1, B2, C1, C2, SI, P);
    traceReals(IWR, "     XSI    = ", {&XSI, 1});
    traceReals(IWR, "     ETA    = ", {&ETA, 1});
    traceInt(IWR, "     IOP    = ", IOP);
  }
  IERR = 0;
  for (int i = 0; i < 9; ++i) BC[i] = 0.0;
  for (int i = 0; i < 18; ++i) BH[i] = 0.0;
  Real x = 0.0, y = 0.0, d[4];
  quadPoint(AXY, XSI, ETA, x, y);
  quadTangents(AXY, XSI, ETA, d);
  // The tangents are in scaled coordinates, hence the division by SI^2. The 4 x 4 square has
  // determinant 1/0.25 = 4, and four Gauss weights of 1 then sum to its area 16.
  DETJ = (d[0] * d[3] - d[2] * d[1]) / (SI * SI);
  const Real L = A1 * x + B1 * y + C1, M = A2 * x + B2 * y + C2;
  const Real s2 = SI * SI;
  // In column-major order these are (1,1) for x^2, (3,2) for xy and (2,3) for y^2. The xy entry is
  // also 2 because the third curvature is 2 w,xy.
  BC[0] = BC[5] = BC[7] = 2 * s2;
  auto bh = [&](int row, int col) -> Real& { return BH[(row - 1) + 3 * (col - 1)]; };
  bh(1, 1) = 6 * x * s2;
  bh(1, 2) = 2 * y * s2;
  bh(3, 2) = 4 * x * s2;
  bh(2, 3) = 2 * x * s2;
  bh(3, 3) = 4 * y * s2;
  bh(2, 4) = 6 * y * s2;
  const Real AB = A1 * B2 + A2 * B1;
  bh(1, 5) = 6 * A1 * L * (A2 * L + A1 * M) * s2;
  bh(2, 5) = 6 * B1 * L * (B2 * L + B1 * M) * s2;
  bh(3, 5) = 6 * L * (AB * L + 2 * A1 * B1 * M) * s2;
  bh(1, 6) = 6 * A2 * M * (A2 * L + A1 * M) * s2;
  bh(2, 6) = 6 * B2 * M * (B2 * L + B1 * M) * s2;
  bh(3, 6) = 6 * M * (AB * M + 2 * A2 * B2 * L) * s2;
  if (ISHEAR > 0) {
    // The curvatures of P lap(w) need fourth derivatives, hence SI^4. Those of terms 1..10 are
    // zero, so only columns 5 and 6 change, and by amounts that do not depend on the point.
    const Real f = P * s2 * s2;
    const Real fxxxx = 24 * A1 * A1 * A1 * A2, fyyyy = 24 * B1 * B1 * B1 * B2;
    const Real fxxyy = 12 * A1 * B1 * AB, fxxxy = 6 * A1 * A1 * (A1 * B2 + 3 * A2 * B1);
    const Real fxyyy = 6 * B1 * B1 * (A2 * B1 + 3 * A1 * B2);
    bh(1, 5) += f * (fxxxx + fxxyy);
    bh(2, 5) += f * (fyyyy + fxxyy);
    bh(3, 5) += f * 2 * (fxxxy + fxyyy);
    const Real gxxxx = 24 * A1 * A2 * A2 * A2, gyyyy = 24 * B1 * B2 * B2 * B2;
    const Real gxxyy = 12 * A2 * B2 * AB, gxxxy = 6 * A2 * A2 * (A2 * B1 + 3 * A1 * B2);
    const Real gxyyy = 6 * B2 * B2 * (A1 * B2 + 3 * A2 * B1);
    bh(1, 6) += f * (gxxxx + gxxyy);
    bh(2, 6) += f * (gyyyy + gxxyy);
    bh(3, 6) += f * 2 * (gxxxy + gxyyy);
  }
  if (IPSW >= 7) traceLine(IWR, " LEAVING SUBROUTINE QUPB30");
  if (IPSW >= 8) {
    traceLine(IWR, "     WITH OUTPUT PARAMETERS:");
    traceReals(IWR, "     DETJ   = ", {&DETJ, 1});
    traceReals(IWR, "     BC     = ", {BC, 9});
    traceReals(IWR, "     BH     = ", {BH, 18});
    traceInt(IWR, "     IERR   = ", IERR);
    ruleLine(IWR);
  }
}

void QUPL31(Int ISHEAR, const Real* AXY, Real AREA, Real A1, Real A2, Real B1, Real B2, Real C1,
            Real C2, Real SI, Real P, const Real* DT, const Real* ELT, const Real* H, Real* EKB,
            Int IPSW, Int IWR, Int& IERR) {
  static Real KH[36], DTA[9], XG[2], WG[2], BC[9], BH[18], DB[18];
  if (IPSW >= 3) {
    ruleLine(IWR);
    traceLine(IWR, " ENTERING SUBROUTINE QUPL31");
  }
  if (IPSW >= 4) {
    traceLine(IWR, "     WITH INPUT PARAMETERS:");
    traceInt(IWR, "     ISHEAR = ", ISHEAR);
    traceReals(IWR, "     AREA   = ", {&AREA, 1});
    coefficientLines(IWR, A1, A2, B1, B2, C1, C2, SI, P);
    PRMT30(AXY, 2, 4, " AXY ", IWR);
    PRMT30(DT, 3, 3, "  DT ", IWR);
    PRMT30(ELT, 3, 12, " ELT ", IWR);
    PRMT30(H, 12, 12, "   H ", IWR);
  }
  IERR = 0;
  // ELT holds integrated curvatures, so ELT q/AREA is their mean; its energy over the element is
  // ELT' DT ELT/AREA, which leaves one division by the area.
  for (int i = 0; i < 9; ++i) DTA[i] = DT[i] / AREA;
  for (int i = 0; i < 36; ++i) KH[i] = 0.0;
  GAUS30(XG, WG, 2);
  auto fail = [&](Int flag) {
    IERR = flag;
    traceLine(IWR, " *** ERROR RETURN FROM QUPL31");
    traceInt(IWR, "     ERROR FLAG = ", IERR);
  };
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      Real detj = 0.0;
      Int flag = 0;
      QUPB30(ISHEAR, AXY, AREA, A1, A2, B1, B2, C1, C2, SI, P, XG[i], XG[j], 0, BC, BH, detj, IWR,
             IPSW, flag);
      if (flag < 0) return fail(-1);
      // Written as a negated comparison so that a NaN determinant is refused too. The return comes
      // before EKB is touched.
      if (!(detj > 0.0)) {
        traceLine(IWR, "     UNPERMISSABLE ELEMENT SHAPE");
        return fail(-2);
      }
      const Real f = detj * WG[i] * WG[j];
      for (int l = 0; l < 6; ++l)
        for (int r = 0; r < 3; ++r)
          DB[r + 3 * l] = DT[r] * BH[3 * l] + DT[r + 3] * BH[3 * l + 1] + DT[r + 6] * BH[3 * l + 2];
      for (int l = 0; l < 6; ++l)
        for (int k = 0; k < 6; ++k)
          KH[k + 6 * l] += f * (BH[3 * k] * DB[3 * l] + BH[3 * k + 1] * DB[3 * l + 1] +
                                BH[3 * k + 2] * DB[3 * l + 2]);
    }
  // The part exact for constant curvature, from the integrated curvatures.
  for (int l = 0; l < 12; ++l) {
    Real d[3];
    for (int r = 0; r < 3; ++r)
      d[r] = DTA[r] * ELT[3 * l] + DTA[r + 3] * ELT[3 * l + 1] + DTA[r + 6] * ELT[3 * l + 2];
    for (int k = 0; k <= l; ++k)
      EKB[k + 12 * l] = ELT[3 * k] * d[0] + ELT[3 * k + 1] * d[1] + ELT[3 * k + 2] * d[2];
  }
  if (IPSW >= 5) PRMT30(EKB, 12, 12, "EKRC  ", IWR);
  // The higher-order part in the coefficients of terms 7..12, a = H q.
  for (int l = 0; l < 12; ++l) {
    Real t[6];
    for (int r = 0; r < 6; ++r) {
      Real s = 0.0;
      // Rows 7..12 of H turn the freedoms into the coefficients of the higher terms, so this adds
      // H' KH H restricted to those rows, without cross terms to the constant part.
      for (int m = 0; m < 6; ++m) s += KH[r + 6 * m] * H[6 + m + 12 * l];
      t[r] = s;
    }
    for (int k = 0; k <= l; ++k) {
      Real s = 0.0;
      for (int m = 0; m < 6; ++m) s += H[6 + m + 12 * k] * t[m];
      EKB[k + 12 * l] += s;
    }
  }
  // Both sums filled only k <= l; the lower half is copied from them, which makes EKB exactly
  // symmetric.
  for (int l = 0; l < 12; ++l)
    for (int k = 0; k < l; ++k) EKB[l + 12 * k] = EKB[k + 12 * l];
  if (IPSW >= 3) traceLine(IWR, " LEAVING SUBROUTINE QUPL31");
  if (IPSW >= 5) {
    traceLine(IWR, "     WITH OUTPUT PARAMETERS:");
    PRMT30(EKB, 12, 12, "EKB ", IWR);
  }
}

}  // namespace pelmox
