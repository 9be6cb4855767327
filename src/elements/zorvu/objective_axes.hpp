// Objective coordinate system of a hexahedron: orthonormal right-handed axes fixed to the
// element's geometry, each as close (in a symmetric, length-weighted sense) to its mean edge
// direction as the others allow, and the 6x6 stress transformation of those axes.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// TM (3x3, column-major): row i the unit vector of local axis i, from the eight corners of a
// NELNOD-node hexahedron (8 or 20). IERR 0, or -1 for parallel or zero-length mean axes, for a
// NELNOD other than 8 or 20, or when the iteration does not settle in 200 passes (error lines
// on IW whatever IPSW).
void OCOR30(Int NELNOD, const Real* XE, const Real* YE, const Real* ZE, Real* TM, Int IW,
            Int IPSW, Int& IERR);
// TD (6x6, column-major): the stress transformation of TM for the order xx, yy, zz, xy, yz, zx.
void TDMA30(const Real* TM, Real* TD);
// VN := the unit vector of VA x VB; IFLAG := -1 (VN untouched) when every component of the
// product is below 1e-10 in magnitude, else IFLAG is left as it came.
void UCRS30(const Real* VA, const Real* VB, Real* VN, Int& IFLAG);

}  // namespace pelmox
