// Local axes of flat elements from their first three nodes (DIRC30), the element's coordinates in
// them with the freedom transformation (COPL80), and the transformation of plane strain
// components to axes turned by an angle (PLRT30).
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// TRA (3x3, rows ex, ey, ez) from the first three of X, Y, Z. IERR 0, or -3 when an axis
// cannot be defined (edge 1-2 or normal shorter than 1.0E-6, y axis shorter than 1.0E-3): the
// "Bad element shape" lines on the print file and the error return on unit IW.
void DIRC30(Real* TRA, const Real* X, const Real* Y, const Real* Z, Int4 IW, Int& IERR);
// The element axes of the NNODE (at most 8) nodes X, Y, Z, which become the coordinates in them
// (node 1 the origin, node 2 on the x axis); T (NDOF x NDOF) the block diagonal of the axes'
// direction cosines, so that local freedoms are T times global ones. IERR 0, or -2 when the axes
// cannot be defined (X, Y, Z unchanged) or a product or insertion failed, with the error
// return on the print unit IW of /SAFE/.
void COPL80(Int NNODE, Real* X, Real* Y, Real* Z, Int NDOF, Real* T, Int& IERR);
// T (3x3) with rows (c^2, s^2, sc), (s^2, c^2, -sc), (-2sc, 2sc, c^2 - s^2), c = cos THETA,
// s = sin THETA.
void PLRT30(Real THETA, Real* T);

}  // namespace pelmox
