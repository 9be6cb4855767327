// Cleaning of the load-combination records BSELL of a higher-level superelement before they are
// combined: a pair naming a load case that its subelement does not have is zeroed, records
// without an existing load case and records of subelements without load are dropped, and the
// cleaned group is written to a new area of the group's file, which MLADI then describes. The
// user is told in summary blocks on the print file.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Cleans the BSELL group of superelement IELT (ISE its type number, for messages). IERR 0; 1 a
// subelement number outside 1..NSE (the group stays as it was); -1 data handling or a record
// with a count below 4 or reaching past its group; -3 a write past the new area; -4 the words
// written differ from the cleaned group's length.
void BSCH80(Int IELT, Int ISE, Int& IERR);

}  // namespace pelmox
