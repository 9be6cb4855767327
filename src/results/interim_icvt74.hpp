// Interim of the stress-point choice of 10-node tetrahedra until the internal element
// coordinates of stress points are built: it always answers with the default points.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Stress points of element ISE (type IELTYP 31) of IELT: this interim reads nothing, writes no
// "RDIELCOR" record, and answers with the default of 4 points (NSTRP 4, ICOREF 31 for ISE 0,
// else IELTYP) and its warning, IERR 1.
void ICVT74(Int IELT, Int ISE, Int IELTYP, Int ISTRPO, Int ISTOR, Int& ICOREF, Int& NSTRP,
            Int& IERR);

}  // namespace pelmox
