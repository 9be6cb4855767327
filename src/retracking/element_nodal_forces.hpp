// Element nodal forces: the forces (and, for shells, moments) that an element exerts on its
// nodes in superelement axes, R = K·V for every result case, its own loads not subtracted.
// Stored as RVELNFOR records and printed per element.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Nodal forces of element ISE of superelement IELT (membranes 3, 6, 8, 9, solids 20, 21, 30
// to 33 with three forces a node; shells 24, 25, 26, 28 with three moments more). IPMDIL is
// not used; IPRINT > 1 prints, ISTOR > 0 stores; IPMPAC, GELM(NGELM), IPMRES and ILOOP as the
// stress routines; IPWCOM in/out the element's force matrix in array 41 (the caller passes
// 0). IERR 0; 1 a type outside the table (warning, nothing done); -1 data handling, -2 IBLO80,
// RRST78 or VNFO74, -3 GELM of another element or a node outside the node table, -6 NDOFT
// outside NDOF..120, -7 a force matrix that is not rectangular or has no row partition.
void ELNF78(Int IELT, Int IPMDIL, Int ISE, Int IPRINT, Int ISTOR, Int IPMPAC, const Real* GELM,
            Int NGELM, Int IPMRES, Int ILOOP, Int& IPWCOM, Int& IERR);

}  // namespace pelmox
