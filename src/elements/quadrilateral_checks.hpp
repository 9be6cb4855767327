// Guards of the membrane and flat-shell element matrices: the Jacobian of the bilinear
// quadrilateral (JALQ30) and its corner check with warnings 16 and 17 (JCQU80), the projector
// and the eccentricity transformation of a warped flat shell (WPRO80, WECC80), and the small
// fictitious stiffness of the last freedom of every node (SING80).
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Jacobian determinant DETJ of the 4-node quadrilateral with corners X, Y at (XI, ETA); with
// IOP >= 1 and DETJ > 0 the inverse Jacobian AJI (2x2 by columns), else AJI zero.
void JALQ30(Real* AJI, const Real* X, const Real* Y, Real XI, Real ETA, Real& DETJ, Int IOP);
// Corner Jacobian check of element ISE (user number IEX) of superelement IELT: warning 16 at
// the first corner whose determinant is not above 0, else warning 17 when the largest over the
// smallest exceeds the ELCH limit (default 4.0). IERR 0, or -2 when a warning or the limit
// cannot be had.
void JCQU80(Int IELT, Int ISE, Int IEX, const Real* XG, const Real* YG, Int& IERR);
// PROJ (NB x NB) := I - A (A^T A)^-1 A^T, A the rigid-body modes of the NNOD nodes at XCO, YCO,
// ZCO (NB = 6 NNOD); A (NB x NB), ATA, ATAI (6x6) and AATAI (NB x 6) are work. IERR 0 or -2.
void WPRO80(Int ISE, Int NNOD, Int NB, const Real* XCO, const Real* YCO, const Real* ZCO, Real* A,
            Real* ATA, Real* ATAI, Real* AATAI, Real* PROJ, Int& IERR);
// ECCT (NB x NB) := the identity with ECCT(6i-5, 6i-1) = -z and ECCT(6i-4, 6i-2) = +z for each
// node i at height ZCO(i). IERR 0.
void WECC80(Int ISE, Int NNOD, Int NB, const Real* ZCO, Real* ECCT, Int& IERR);
// Fictitious stiffness of the last freedom of each of the NNOD nodes (NDOF freedoms each) of
// EKSI: alpha = COEF s/(2 NNOD), s the sum of the two diagonal terms before each node's last;
// alpha on the diagonal and -alpha/(NNOD - 1) between nodes. IERR 0.
void SING80(Real* EKSI, Int ISE, Int NNOD, Int NDOF, Real COEF, Int& IERR);

}  // namespace pelmox
