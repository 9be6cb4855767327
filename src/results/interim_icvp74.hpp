// Interim of the stress-point choice of prisms until the internal element coordinates of
// stress points are built: it always answers with the default points.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Stress points of prism ISE (IELTYP 30 or 32) of IELT: this interim reads nothing, writes no
// "RDIELCOR" record, and answers with the defaults (ICOREF IELTYP, NSTRP 1 for 32 and 4 for
// 30, NSTRZE 2) and its error lines, IERR 1.
void ICVP74(Int IELT, Int ISE, Int IELTYP, Int ISTRPO, Int ISTOR, Int NBUF, Real* BUFFER,
            Int& ICOREF, Int& NSTRP, Int& NSTRZE, Int& IERR);

}  // namespace pelmox
