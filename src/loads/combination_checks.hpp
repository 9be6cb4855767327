// Load combinations of a higher-level superelement as the user sees them: RLCH80 checks, when
// inertia relief is asked for, that every combination takes exactly one load case of one
// subelement with the same number and factor 1; PLCO80 prints the combinations.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Checks the BSELL records of IELT (ISETYP its type number) when INRF is given. IERR 0; -1 data
// handling; -3 combinations not 1 to 1 (lines on the print file); -4 a subelement number
// outside 1..NSE; -5 a record naming a subelement without loads; -6 a subelement without
// IDENT record; -7 a record with a count below 4 or reaching past its group.
void RLCH80(Int IELT, Int ISETYP, Int& IERR);
// Prints the BSELL records of IELT under a table heading: per record the subelement and the
// combination, then its pairs ten to a line. IERR 0; -1; -3 no IDENT record; -4 a record longer
// than the real work array (or a bad record).
void PLCO80(Int IELT, Int& IERR);

}  // namespace pelmox
