// Internal element coordinates of the stress points of curved shells and prisms: the
// "RDIELCOR" record of a choice of points (through-thickness positions of every layer, then
// the in-plane lists of the quadrilateral's or the triangle rule's points) and, for the curved
// shells, the ICOREF that numbers each choice: every material (sandwich) or layer (layered)
// record owns a block of numbers above the default ones of the element types.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Builds in RECORD the "RDIELCOR" record ICOREF of element type IELTYP (26 to 30, 32, 34, 35)
// with triangle rule INTPAR (1, 3, 4, 7, 9; triangles and prisms), the in-plane points X(NX),
// Y(NY) (quadrilaterals: 2 coordinates each; triangles: area coordinates L1, L2 of 7 rule
// points), the NZ through-thickness positions Z in [-1, 1] and, for sandwich and layered
// shells, the NLAY layer thicknesses THICK in per cent; stored when IWRITE > 0, else only its
// through-thickness part is filled (from word 4). IERR 0; -1 data handling flag set on entry,
// -2 the store failed, -4 record length inconsistent, -5 type, counts or rule not supported.
void ICMS74(Int IWRITE, Int IELTYP, Int INTPAR, Int ICOREF, const Real* X, Int NX, const Real* Y,
            Int NY, const Real* Z, Int NZ, const Real* THICK, Int NLAY, Real* RECORD, Int& IERR);

// ICOREF of curved shell ISE (IELTYP 26 to 29, 34, 35) of superelement IELT and its record
// (ICMS74) stored when the results file does not hold it yet; KEY the material (27, 29) or
// layer (34, 35) reference of the element. ISE 0 builds the through-thickness part only
// (ICOREF 0). IERR 0; -1 data handling, -2 INCI74, the results layer or ICMS74, -3 KEY not
// among the references, -5 type or counts not supported (NZ 2 to 4).
void INCM74(Int IELT, Int ISE, Int IELTYP, Int INTPAR, const Real* X, Int NX, const Real* Y,
            Int NY, const Real* Z, Int NZ, const Real* THICK, Int KEY, Int NLAY, Real* RECORD,
            Int& ICOREF, Int& IERR);

// Area coordinates L1 (X) and L2 (Y) of the NSTRP (1, 4 or 7) stress points of a triangle and
// the triangle rule they form (1, 4 or 9); false for another NSTRP.
bool triangleStressPoints(Int NSTRP, Real* X, Real* Y, Int& INTPAR);

}  // namespace pelmox
