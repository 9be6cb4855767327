// The 6-node membrane triangle ILST (element type 6) in its own plane: stiffness (ILST31), mass
// (ILST35), stresses at four points (ILST32), edge and body loads (ILST33), the initial-strain
// load (ILST34), and the kernels they share: the Jacobian (JATR30), shape functions (SHTR30),
// their derivatives (DSTR30) and the shape check (CHTR30). Corners 1, 2, 3 anticlockwise,
// midside nodes 4 (1-2), 5 (2-3), 6 (3-1); twelve freedoms ux1, uy1, ..., ux6, uy6; area
// coordinates (L1, L2); thickness linear between the corners. NG 6 maps the element with all
// six nodes (curved sides), NG 3 with its corners. The determinant tests are relative to the
// square of the longest corner side, so that the element's size does not matter.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// EK (12x12) with the TRIN30 rule of INT points (1, 3 or 4). IERR 0 (a shape warning is
// printed and not returned); -1 a bad shape or determinant, -2 a kernel failed, -3 INT > 4.
void ILST31(Real* EK, const Real* E, const Real* X, const Real* Y, const Real* THICKN, Int NG,
            Int ID, Int INT, Int IWR, Int IPSW, Int& IERR);
// EM (12x12): LUMP <= 0 consistent (INT 1, 3, 4 or 7), 1 the mass on the midside nodes, >= 2
// row sums. IERR 0, -1 determinant at the centroid (LUMP 1), -2 a kernel failed.
void ILST35(Real* EM, const Real* X, const Real* Y, const Real* THICKN, Int NG, Real RHO, Int INT,
            Int LUMP, Int IWR, Int IPSW, Int& IERR);
// SIG (3x4) at (0.6,0.2), (0.2,0.6), (0.2,0.2), (1/3,1/3) from V with initial strains (IPO 1,
// 2) and stresses (IPO >= 2) at the corners (3x6, columns 1..3 read). IERR 0, -1, -2.
void ILST32(Real* SIG, const Real* V, Int IPO, const Real* EPSOI, const Real* SIGOI, const Real* E,
            const Real* X, const Real* Y, Int NG, Int IWR, Int IPSW, Int& IERR);
// F (12): IOP not 0, the edge load P (px, py at start, middle, end; per length) on side LINE
// (1: 2-5-3, 2: 1-6-3, 3: 1-4-2), 3 Gauss points; IOP 0, the body load P(1), P(2) per volume
// with the INT-point rule. IERR 0, -1 determinant, -2 kernel, -3 INT > 4, -4 LINE.
void ILST33(Real* F, const Real* X, const Real* Y, const Real* TH, const Real* P, Int LINE, Int INT,
            Int IOP, Int IWR, Int IPSW, Int& IERR);
// F (12) := the load of the corner initial strains EPSOI (3x3), INT 1, 3 or 4. IERR 0, -1
// negative determinant, -2 kernel failed, -3 INT.
void ILST34(Real* F, const Real* E, const Real* X, const Real* Y, const Real* EPSOI, const Real* TH,
            Int NG, Int INT, Int IWR, Int IPSW, Int& IERR);
// DETJ of the mapping at the point of derivatives DL1, DL2 (NG 3 or 6); XJI (2x2) when IOP >= 1.
// IERR 0, -1 NG, -2 clockwise corners, -3 DETJ within 1e-4 times the area of zero (IOP >= 1).
void JATR30(Real* XJI, Real& DETJ, const Real* X, const Real* Y, const Real* DL1, const Real* DL2,
            Int NG, Int IOP, Int IWR, Int IPSW, Int& IERR);
// SHAPE6 (IOP >= 0) and SHAPE3 = (L1, L2, L3) (IOP <= 0) at (EL1, EL2). IERR 0, or -1 outside
// the triangle (tolerance 1e-5).
void SHTR30(Real* SHAPE6, Real* SHAPE3, Real EL1, Real EL2, Int IOP, Int IWR, Int IPSW, Int& IERR);
// DL1, DL2 (6): the derivatives of the six functions by L1 and L2 (L3 eliminated). IERR 0/-1.
void DSTR30(Real* DL1, Real* DL2, Real EL1, Real EL2, Int IWR, Int IPSW, Int& IERR);
// Shape check: IERR 0; warnings 1 (flat), 4, 5, 6 (midside node of side 1-2, 2-3, 3-1 off its
// place), printed whatever IPSW; -1 clockwise or a height below 1e-3 of the longest side, -2 a
// midside node on a corner.
void CHTR30(const Real* X, const Real* Y, Int NG, Int ID, Int IWR, Int IPSW, Int& IERR);

}  // namespace pelmox
