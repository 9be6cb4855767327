// Plate-bending kernels of the flat quadrilateral in its local plane. AXY (2 x 4) holds the
// nodes scaled by SI = 2/sqrt(AREA) about their mean (the scaled area is 4), anticlockwise.
// The deflection is a 12-term polynomial 1, x, y, x^2, xy, y^2, x^3, x^2y, xy^2, y^3, L^3M, LM^3
// with L = A1 x + B1 y + C1 and M = A2 x + B2 y + C2 close to the natural coordinates; its
// coefficients follow from the twelve bending freedoms (w, rx, ry per node, rx = dw/dy,
// ry = -dw/dx) through H. With ISHEAR > 0 rotations and curvatures are taken of w + P lap(w).
// Curvatures are (w,xx, w,yy, 2 w,xy) in true units; DT takes them to moments per unit width.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// X, Y := the point (XSI, ETA) of the bilinear map of the nodes AXY (2 x 4).
void quadPoint(const Real* AXY, Real XSI, Real ETA, Real& X, Real& Y);
// D := (x,xi, y,xi, x,eta, y,eta) of the bilinear map of AXY at (XSI, ETA).
void quadTangents(const Real* AXY, Real XSI, Real ETA, Real* D);

// A1..C2, SI, P = 0.2 TH^2/(1 - RNY) and H (12 x 12), the inverse of the nodal-value matrix.
// IERR 0, or -1 when the matrix cannot be inverted or, with ISHEAR > 0, |RNY| >= 1 (error
// printed).
void QUPH30(Int ISHEAR, Real AREA, const Real* AXY, Real TH, Real RNY, Real& A1, Real& A2,
            Real& B1, Real& B2, Real& C1, Real& C2, Real& SI, Real& P, Real* H, Int IWR, Int IPSW,
            Int& IERR);
// DXY (2 x 4) and ELT (3 x 12), the curvatures integrated over the element from the nodal
// rotations along its sides. IERR 0.
void QUEL30(const Real* AXY, Real SI, Real* DXY, Real* ELT, Int IWR, Int IPSW, Int& IERR);
// BC (3 x 3) and BH (3 x 6): the curvatures of terms 4..6 and 7..12 at the natural point
// (XSI, ETA); DETJ the true-area Jacobian determinant there. IOP is only printed. IERR 0.
void QUPB30(Int ISHEAR, const Real* AXY, Real AREA, Real A1, Real A2, Real B1, Real B2, Real C1,
            Real C2, Real SI, Real P, Real XSI, Real ETA, Int IOP, Real* BC, Real* BH, Real& DETJ,
            Int IWR, Int IPSW, Int& IERR);
// EKB (12 x 12): ELT' (DT/AREA) ELT plus the higher-order part of terms 7..12 by the 2 x 2 Gauss
// rule. IERR 0, -1 after a failing point kernel, -2 when the Jacobian is not positive at a
// Gauss point (EKB not formed; error printed).
void QUPL31(Int ISHEAR, const Real* AXY, Real AREA, Real A1, Real A2, Real B1, Real B2, Real C1,
            Real C2, Real SI, Real P, const Real* DT, const Real* ELT, const Real* H, Real* EKB,
            Int IPSW, Int IWR, Int& IERR);

}  // namespace pelmox
