// Order of the layers of a layered curved shell through the thickness: SLAY80 takes each layer's
// position along the normal at node 1 from its eccentricity and sorts the layer descriptors by it
// (SORT80 ranks the positions). Stress recovery, sectional forces and the load routines read the
// layers in this one order.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Ranks of the NVARR positions VARR in ascending order into ISORT (1-based); equal positions are
// ordered by index, the earlier first. IERR 0, or 1 when two positions coincide.
void SORT80(Int NVARR, const Real* VARR, Int* ISORT, Int& IERR);

// Positions VARR(NLAY) of the NLAY layers of IARR (ten words a layer; word 9 the eccentricity
// kind, 10 its address in ARR) along the normal at node 1 of XLAMBI(NNOD, 3, 3), and the
// descriptors sorted by them into ISORTED (ten words a layer); ISORT the rank of each layer.
// IERR 0; 1 coinciding layers (warning on the print file and IW); -3 a kind below -1, -4 a
// positive kind other than 3 and 3·NNOD, -5 NLAY below 1 (error return on IW).
void SLAY80(Int NNOD, Int NLAY, const Int* IARR, const Real* ARR, const Real* XLAMBI, Real* VARR,
            Int* ISORTED, Int* ISORT, Int& IERR);

}  // namespace pelmox
