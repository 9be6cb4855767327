// Harwell-Boeing output of the retrack (displacement) matrices of one superelement, one file
// per matrix, when its MOUT command asks for it: the file "V", the matrix's letter and the
// superelement number with ".sln", a title line, then the body through the Harwell-Boeing back
// end of the solver call layer.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Writes the retrack matrices of MACD(3), (4), (5), (10) of superelement MACD(1). ISETYP in and
// out (replaced from the superelement table); IHREF the superelement's reference in its tree.
// IERR 0 (also after a writer failure, which is reported), -1 data handling, -5 a file that
// does not open.
void HWBO74(const Int* MACD, Int& ISETYP, Int IHREF, Int& IERR);

}  // namespace pelmox
