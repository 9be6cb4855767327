// Geometry of the 3-node solid-section beam SECB (element type 22): a quadratic node line through
// nodes 1, 2 (the middle one) and 3 at xi = -1, 0, +1, a rectangular section THY x THZ whose
// heights and eccentricities vary quadratically, parametric section coordinates eta (along local
// y) and zeta (along local z). LNCB31 gives the unit axes at one point, DCOS31 the nodal axes
// LAMB (columns x, y, z of each node), JACB31 the Jacobian of the map from the parametric cube
// to the body. Arrays are column-major as the element routines hold them; none of the kernels
// clears IERR, a failure sets it to -3 with the routine's lines on the print unit.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Unit local axes at a point XAX of the beam axis: x along the tangent VLOC(:,1), y in the plane
// of the tangent and the aid point XR on its side, turned with z by ALFA degrees about x. On
// success VLOC holds x, y, z as columns and T as rows; on a degenerate direction (tangent, aid
// point on the tangent line or coinciding with XAX) IERR -3 with two lines on IOUT, T untouched.
void LNCB31(const Real* XAX, const Real* XR, Real ALFA, Real* VLOC, Real* T, Int IOUT, Int& IERR);
// Nodal axes LAMB(3,3,3) of the element with nodes XG(3,3), aid points XGAID(3,3), angles
// ALFA(3) and eccentricities REX(2,3); repeated passes follow the section centres when REX varies
// (at most 10, a warning when they do not settle). IERR -3 when LNCB31 failed at a node.
void DCOS31(const Real* ALFA, const Real* XGAID, const Real* XG, Real* LAMB, const Real* REX, Int IOUT,
            Int IPRINT, Int IEL, Int& IERR);
// Jacobian AJ (row r the derivative along parametric coordinate r), its inverse AJI and |det|
// DETJ at the point XI(3) of the body XG, LAMB, TH(2,3), REX(2,3). IERR -3 (AJI zero, DETJ the
// signed determinant, lines on IOUT) when |det| is at most 100 machine epsilons.
void JACB31(Real* AJ, Real* AJI, Real& DETJ, const Real* XG, const Real* XI, const Real* LAMB, const Real* TH,
            const Real* REX, Int IEL, Int IOUT, Int IPRINT, Int& IERR);

namespace zorvu {
// The geometry of one point of a SECB body at XI: shape functions N, dN, the Jacobian (AJ, AJI,
// DETJ) and the local axes T (rows) of the point, from JACB31 and LNCB31 with the interpolated
// node line, aid point and angle. IERR -3 from either kernel.
void secbPointGeometry(const Real* XI, const Real* XG, const Real* XGAID, const Real* ALFA, const Real* LAMB,
                       const Real* TH, const Real* REX, Int IEL, Int IOUT, Int IPRINT, Real* N, Real* dN,
                       Real* AJ, Real* AJI, Real& DETJ, Real* T, Int& IERR);
// True when every section height TH(1..2, 1..3) is positive (and a number).
bool secbHeightsPositive(const Real* TH);
// The element report of the SECB routines on IOUT: " *** ERROR RETURN FROM NAME ***" (with the
// trailing text TAIL), the flag (I3), the element (I5) "   IN ERROR" and, when LEAVING is true,
// " LEAVING NAME FOR ELEMENT " with the element.
void secbErrorLines(Int IOUT, const char* name, const char* tail, Int IERR, Int IEL, bool leaving);
// Trace of the input of a SECB routine on IOUT: per node XG, YG, ZG, THY, THZ, XGAID, YGAID,
// ZGAID and ALFA, each "<label><node>  = <value>".
void secbInputTrace(Int IOUT, const Real* XG, const Real* XGAID, const Real* ALFA, const Real* TH);
}  // namespace zorvu

}  // namespace pelmox
