// Section force resultants of the 3-node curved beam BTSS (element type 23) in the retracking:
// axial force, two shear forces, torsion and two bending moments at the ends, at the two inner
// points, or at both (the element's type word), stored as RVFORCES records with the points and
// their local axes in RDPOINTS, and printed.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Resultants of BTSS element ISE of superelement IELT for every result case: IPRINT above 1
// prints, ISTOR above 0 stores (RDPOINTS after the last RVFORCES); NLR and ILOOP are traced
// only. An element of another type does nothing. IERR 0; -1 data handling; -2 BTIN80, BTSS32
// or a read of the load matrix failed; -3 NWORK too small; -4 GELM of another element or a node
// beyond the node table; -5 a record writer failed; -6 a column partition of more than 300
// result cases; -7 V not rectangular with one row partition of 18 rows.
void FBTS78(Int IELT, Int ISE, Int IPRINT, Int ISTOR, Int IPMPAC, const Real* GELM, Int NGELM,
            Int NLR, Int IPMRES, Int ILOOP, Int& IERR);

}  // namespace pelmox
