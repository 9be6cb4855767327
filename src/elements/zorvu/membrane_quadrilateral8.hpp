// The 8-node membrane quadrilateral IQQE (element type 8) in its own plane: stiffness (IQQE31),
// mass (IQQE35), stresses at the 2 x 2 Gauss points (IQQE32), edge and body loads (IQQE33), the
// initial-strain load (IQQE34), and its kernels: shape check and geometry class (CHQQ30), one
// bilinear or serendipity shape function (S4QQ30, S8QQ30), their derivatives (DSQQ30), the
// Jacobian at a point (JAQQ30) and of a parallelogram (JPQQ30). Corners 1 (+1,+1), 2 (-1,+1),
// 3 (-1,-1), 4 (+1,-1), midsides 5 (0,+1), 6 (-1,0), 7 (0,-1), 8 (+1,0); sixteen freedoms ux1,
// uy1, ..., ux8, uy8. NG 8 maps the element with all nodes, NG 4 with its corners. The Gauss
// counts the routines take are 2, 3 or 4 a direction; any other is refused before integrating.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// EK (16x16) with N x N Gauss points. IERR 0; -1 a Jacobian not accepted, -2 side ratio,
// -3 diagonal ratio, -4 NG not 4 or 8 or N not 2..4. The error report names element ID.
void IQQE31(Real* EK, const Real* E, const Real* X, const Real* Y, const Real* TH, Int NG, Int N,
            Int ID, Int IWR, Int IPSW, Int& IERR);
// EM (16x16) with INT x INT points: LUMP <= 0 consistent, 1 the mass on the midside nodes, >= 2
// row sums. IERR 0, -1 the shape check failed or INT not 2..4, -2 a Jacobian not accepted.
void IQQE35(Real* EM, const Real* X, const Real* Y, Int NG, const Real* THICKN, Real RHO, Int INT,
            Int LUMP, Int IWR, Int IPSW, Int& IERR);
// SIG (3x4) at the 2 x 2 Gauss points from V (16) with corner initial strains (IPO 1, 2) and
// stresses (IPO >= 2). IERR 0, -1 shape or Jacobian, -2 NG not 4 or 8. Prints nothing.
void IQQE32(Real* SIG, const Real* V, Int IPO, const Real* EPSOI, const Real* SIGOI, const Real* E,
            const Real* X, const Real* Y, Int NG, Int IWR, Int IPSW, Int& IERR);
// F (16): IOP not 0, the edge load P (start, middle, end; per length) on side LINE (1: 2-6-3,
// 3: 1-8-4, 4: 1-5-2, 6: 4-7-3); IOP 0, the body load P(1), P(2) with INT x INT points. IERR 0,
// -1 shape, Jacobian or INT not 2..4 (body load), -2 LINE.
void IQQE33(Real* F, const Real* X, const Real* Y, const Real* TH, const Real* P, Int LINE, Int INT,
            Int IOP, Int IWR, Int IPSW, Int& IERR);
// F (16) := the load of the corner initial strains EPSOI (3x4), N x N points. IERR 0, or -1
// (shape, Jacobian, NG not 4 or 8, N not 2..4). Prints nothing.
void IQQE34(Real* F, const Real* E, const Real* X, const Real* Y, const Real* EPSOI, const Real* TH,
            Int NG, Int N, Int& IERR);
// Shape check: ALREF (the square of the shortest side) and KGEO (1 parallelogram with NG 4,
// else 2). IERR 0, -2 side ratio 25 or more, -3 diagonal ratio 25 or more.
void CHQQ30(const Real* X, const Real* Y, Int NG, Real& ALREF, Int& KGEO, Int& IERR);
// The bilinear corner function KNODE (1..4) at (XI, ETA); 0 for another KNODE.
Real S4QQ30(Real XI, Real ETA, Int KNODE);
// The serendipity function KNODE (1..8) at (XI, ETA); 0 for another KNODE.
Real S8QQ30(Real XI, Real ETA, Int KNODE);
// DNXI, DNETA: the derivatives of the NN (4 or 8) functions at (XI, ETA); other NN fill nothing.
void DSQQ30(Real* DNXI, Real* DNETA, Real XI, Real ETA, Int NN);
// DETJ at a point from the NN derivatives; XJI (2x2) when IOP >= 1. IERR 0, or -1 when
// |DETJ| 1e5 is below ALREF.
void JAQQ30(Real* XJI, const Real* X, const Real* Y, const Real* DNXI, const Real* DNETA, Real ALREF,
            Real& DETJ, Int NN, Int IOP, Int& IERR);
// The constant DETJ (and XJI when IOP >= 1) of a parallelogram. IERR 0, or -1 as JAQQ30.
void JPQQ30(Real* XJI, const Real* X, const Real* Y, Real ALREF, Real& DETJ, Int IOP, Int& IERR);

}  // namespace pelmox
