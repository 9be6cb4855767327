// Legend of the matrix codes of the superelement library: the short name and text of a matrix
// by its MPCD word (6 to 9), MPLCD slot (101 up, by element kind) or results code (negative),
// printed with matrix output and the size tables.
#pragma once
#include <string>

#include "platform/types.hpp"

namespace pelmox {

// NAME (6 characters used) and TEXT (32 used) of matrix code ICODE for an element kind ITYPE
// (positive superelement, 0 basic kind, negative trans-element), blank-padded to the lengths the
// caller gave (empty: the text itself). Codes 0 and 100 leave both unchanged.
void MTXT50(Int ICODE, Int ITYPE, std::string& NAME, std::string& TEXT);

// The legend entry of a superelement's MPLCD slot 100+K (K 1..133) as (name, text).
std::pair<std::string, std::string> superelementLegend(Int K);

}  // namespace pelmox
