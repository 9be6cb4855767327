// Panel influence integrals of the added-mass computation: for a collocation point P and a
// triangular or quadrilateral panel, the integrals of each vertex's shape function times the
// source kernel 1/r and the dipole kernel (P - X).n/r^3, with the negative image in the water
// surface z = WLEV where asked. Triangles are swept line by line with exact line integrals;
// quadrilaterals take Gauss rules, with a polar rule about a vertex that coincides with P.
// Points are 3 reals; a triangle is X1..X3, Y1..Y3, Z1..Z3, a quadrilateral X1..X4, Y1..Y4,
// Z1..Z4. Dipole values use the vector normal over the parameter area (the unit normal over
// the surface); nothing here allocates or reads stored data.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Both kernels with the free-surface image for triangle TRI at point P: DIP(3) the dipole
// values, SOUR(3) the source values. Messages on unit IW. IERR 0, -2 a vertex integral failed.
void DIPSO3(const Real* P, const Real* TRI, Real* DIP, Real* SOUR, Real WLEV, Int IW,
            Int& IERR);

// Exact integrals along the sweep line T of triangle V1 V2 V3 (vector normal RN, RNABS = |RN|):
// SOUR(3) source and DIP(3) dipole primitives' differences of the line for point P.
void DSLINE(Real T, Real* SOUR, Real* DIP, const Real* P, const Real* V1, const Real* V2,
            const Real* V3, const Real* RN, Real RNABS);
// Real kernels over triangle V1 V2 V3 for P near it: trapezoidal sum over 50 sweep lines.
void DSNEAR(const Real* P, const Real* V1, const Real* V2, const Real* V3, Real* DIP,
            Real* SOUR);
// Real kernels over triangle V1 V2 V3 for P far from it: two 2-point Gauss rules in the sweep.
void DSFAR(const Real* P, const Real* V1, const Real* V2, const Real* V3, Real* DIP,
           Real* SOUR);

// Real kernels for P at vertex 1, 2 or 3 of triangle V1 V2 V3 (dipole values 0, polar source
// rule of four directions). Messages on unit IW. IERR 0, -2 a direction failed.
void DSVER1(const Real* P, const Real* V1, const Real* V2, const Real* V3, Real* DIP,
            Real* SOUR, Int IW, Int& IERR);
void DSVER2(const Real* P, const Real* V1, const Real* V2, const Real* V3, Real* DIP,
            Real* SOUR, Int IW, Int& IERR);
void DSVER3(const Real* P, const Real* V1, const Real* V2, const Real* V3, Real* DIP,
            Real* SOUR, Int IW, Int& IERR);
// Radial integrals of the three shape functions along the direction ANGLE from vertex 1, 2 or
// 3, times RNABS/|e(ANGLE)|, into VAL(3). IERR 0, -3 the direction maps to a vector shorter
// than 1.0E-6 (" ZERO DIVISOR !!" on IW).
void RINT11(Real ANGLE, Real* VAL, const Real* V1, const Real* V2, const Real* V3, Real RNABS,
            Int IW, Int& IERR);
void RINT12(Real ANGLE, Real* VAL, const Real* V1, const Real* V2, const Real* V3, Real RNABS,
            Int IW, Int& IERR);
void RINT13(Real ANGLE, Real* VAL, const Real* V1, const Real* V2, const Real* V3, Real RNABS,
            Int IW, Int& IERR);

// Bilinear shape function K (1..4) of the reference square at (XI, ETA) into SHAPE.
void QUSHAP(Int K, Real XI, Real ETA, Real& SHAPE);
// Jacobian AJAC of quadrilateral XQ at (XI, ETA) and, for IFLAG 1, the vector normal RN(3).
void QUGEOM(const Real* XQ, Real XI, Real ETA, Real* RN, Real& AJAC, Int IFLAG);
// Regular 2 x 2 Gauss integrals of quadrilateral XQ at point P: SOUR(4), DIP(4). IFLAG 0 both
// terms of each kernel, 1 only the free-surface image terms with their minus sign.
void DSQREG(const Real* XQ, const Real* P, Real WLEV, Real* SOUR, Real* DIP, Int IFLAG);
// Real kernels of quadrilateral XQ for the point at its vertex IV (1..4): SOUR(4), DIP(4) by
// a polar rule in the reference square (the dipole of a warped panel with its own normal).
void DSQVER(const Real* XQ, Int IV, Real* SOUR, Real* DIP);

// Signed solid angle of triangle V1 V2 V3 seen from P, positive when the normal
// (V2-V1)x(V3-V1) points away from P (closed form of Van Oosterom and Strackee); 0 for P in the
// triangle's plane.
Real triangleSolidAngle(const Real* P, const Real* V1, const Real* V2, const Real* V3);

}  // namespace pelmox
