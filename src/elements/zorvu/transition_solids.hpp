// Transition solids TRS1, TRS2, TRS3 (ELTYP 36-38): a 20-node brick whose 1, 3 or 5 lines of
// nodes through the thickness on the face xi = 1 (and eta = 1) are replaced by shell nodes with
// three translations and three rotations. The brick stiffness of IHEX31 is turned to the local
// axes of the shell points, the normal freedoms of the top and bottom nodes (the stretch of a
// face-centre line) are condensed out, and the result is transformed to the element freedoms.
// Work arrays are held inside; nothing survives a call.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// EKTRSI (NDOFTR x NDOFTR, global axes) of the transition element ITYPE 1..3 with node
// coordinates XG, YG, ZG (18, 15 or 12), shell thicknesses TH (5), elasticity D (6x6) and
// INTEGR (2..4) Gauss points a direction; VECTOR (45) the axes F_p of the shell points, EKIINV
// (NDOFIN^2) the inverse of the condensed block, EKIR (NDOFIN x NDOFRE) the coupling block, T
// (NDOFRE x NDOFTR) the transformation. IOPVT 1 gives VECTOR and T only (EKTRSI, EKIINV, EKIR
// untouched). IERR 0; -2 a bad type, count, INTEGR or IOPVT; -1 IHEX31 or a matrix kernel
// failed (a singular condensed block); -3 the partition counts. Error lines on LPU.
void TRSI31(const Real* XG, const Real* YG, const Real* ZG, const Real* TH, Int ITYPE,
            Int NDOFTR, Int NDOFIN, Int NDOFRE, const Real* D, Int IEL, Int INTEGR, Real EPS,
            Int IOPVT, Int LPU, Int IPSW, Real* EKTRSI, Real* VECTOR, Real* EKIINV, Real* EKIR,
            Real* T, Int& IERR);

}  // namespace pelmox
