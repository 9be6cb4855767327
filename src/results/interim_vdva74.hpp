// Interim writer of one nodal displacement, velocity or acceleration record: until the record
// writer lands it writes nothing and fails with a line and the flag -2.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Would write the record of result case IRES and node INOD (ND values, ICPLX, IARB, ITRANS,
// IOP); fails with IERR -2.
void VDVA74(Int IRES, Int INOD, Int ICPLX, Int ND, Int IARB, Int ITRANS, const Real* VALUES,
            Int IOP, Int& IERR);

}  // namespace pelmox
