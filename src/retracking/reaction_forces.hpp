// Reaction forces of a retracked superelement at its nodes with specified (fixed) freedoms:
// computed for every result column, printed node by node, summed (forces and their moments
// about the superelement's origin) into a 6-row supermatrix kept in MACD word 8, and printed.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Reactions of superelement MACD(1) (IELTS, IPMPA for its superelement index; JSTOR > 0 stores
// the reaction records for the result cases at IPMRES of array 80). Writes MACD words 8 (the sum
// supermatrix) and 16 (-11 once the sums are formed). IERR 0; 1 no displacements (words 6 and
// 7 unset); -1 data handling; -2 a called routine; -3 a bad entry of the list of specified
// freedoms; -4 a coordinate record missing or of another node, or the circumference points.
void PRIR78(Int IELTS, Int IPMPA, Int* MACD, Int JSTOR, Int IPMRES, Int& IERR);

}  // namespace pelmox
