// Summary of what a superelement's input and load interface files contained, printed once after
// its data generation: counts of subelements, nodes and freedoms of each class, load cases, the
// kinds of loads and masses given, and the basic elements of each type. Reads only; changes
// nothing.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Prints the summary of superelement IELT on the print file and the maintenance file. IERR 0,
// -1 data handling, -2 CDIS80 failed, -3 no IDENT record, -4 beams without GELREF1 records, -5
// 2-node beams without GELMNT1 records.
void PSUP80(Int IELT, Int& IERR);

}  // namespace pelmox
