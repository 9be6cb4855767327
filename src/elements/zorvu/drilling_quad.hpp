// The membrane quadrilateral with drilling freedoms DFQA in its own plane: twelve freedoms ux, uy,
// rz per corner (corners anticlockwise). The quadrilateral is four drilling triangles DFTA that
// meet at the centroid C of its area; C's three freedoms are condensed out, dC = -ADQ d, and
// mass, loads and stresses carry their parts at C to the corners with the same ADQ (3 x 12).
// The option code IELVRS goes unchanged to the triangles (drilling_triangle.hpp). Matrices are
// column-major with both triangles filled.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// F := the bilinear function a1 + a2 x + a3 y + a4 x y through the corner values VAL (4) at
// the corners X, Y, evaluated at (XP, YP). Four equal values give that value. IERR -1 (F 0) when
// the corners admit no such function (the 4 x 4 system singular); otherwise left as it came.
void DFQI30(Real& F, Real XP, Real YP, const Real* VAL, const Real* X, const Real* Y, Int& IERR);
// AINV (4 x 4) := A^-1 by cofactors. A determinant below 0 gives the adjugate and IERR -1, one of
// at most 1e-12 times the product of the row lengths AINV zero and IERR -1 (error printed on
// IWR in both cases); otherwise IERR is left as it came.
void INVA30(Real* AINV, const Real* A, Int IWR, Int& IERR);
// EK (12 x 12) and ADQ (3 x 12) from the four sub-triangles' DFTA31 (thickness TH(1)). Hundreds
// digit of IELVRS 3 or more: rzC is held at zero (ADQ's third row zero). IERR -1 when a
// sub-triangle fails or C's block cannot be inverted (error printed; EK and ADQ untouched),
// otherwise left as it came.
void DFQA31(Real* EK, Real* ADQ, const Real* E, const Real* X, const Real* Y, const Real* TH,
            Int IELVRS, Int ID, Int IWR, Int IPSW, Int& IERR);
// EM (12 x 12): the consistent (LUMP <= 0) mass of the sub-triangles reduced with ADQ, or the
// diagonal (LUMP >= 1) with C's mass spread over the corners in proportion to ADQ. IERR -1 when
// a sub-triangle's mass or the thickness at C fails (EM zero), otherwise left as it came.
void DFQA35(Real* EM, const Real* ADQ, const Real* X, const Real* Y, const Real* TH, Real RHO,
            Int LUMP, Int IELVRS, Int ID, Int IWR, Int IPSW, Int& IERR);
// SIGMA (3 x 5): sx, sy at corners 1..4 and C, txy at C in every column, fitted bilinearly to
// the sub-triangles' centroid stresses from the displacements V (12); IPO <= 2 subtracts the
// corner initial strains EPSOI (3 x 4), IPO >= 2 adds the initial stresses SIGOI (3 x 4). IERR 0,
// or -1 (SIGMA zero, error printed) when the stiffness or the fit fails.
void DFQA32(Real* SIGMA, const Real* V, Int IPO, const Real* EPSOI, const Real* SIGOI, const Real* E,
            Real TH, const Real* X, const Real* Y, Int IELVRS, Int ID, Int IWR, Int IPSW, Int& IERR);
// F (12): an area load (IOP 0 per volume, times TH; -2 per area; PX, PY per corner) or an edge
// load (IOP 1; side k as (INOD, JNOD) = (k + 1, k), corner 5 read as 1; PX(1..2), PY(1..2) at
// its ends per length); any other IOP the zero vector. IERR 0, or -1 (F zero) for a pair that
// names no side (error printed) or a failing interpolation.
void DFQA33(Real* F, const Real* X, const Real* Y, const Real* PX, const Real* PY, Real TH,
            const Real* ADQ, Int INOD, Int JNOD, Int IOP, Int IELVRS, Int ID, Int IWR, Int IPSW,
            Int& IERR);
// F (12): the load of the corner initial strains EPS0 (3 x 4), each sub-triangle at the
// thickness at C. IERR 0, or -1 (F zero) when the interpolation to C fails.
void DFQA34(Real* F, const Real* E, const Real* X, const Real* Y, const Real* EPS0, const Real* TH,
            const Real* ADQ, Int IELVRS, Int IWR, Int IPSW, Int& IERR);

}  // namespace pelmox
