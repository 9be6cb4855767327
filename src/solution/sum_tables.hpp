// Lines of the global sum tables: load sums (PGLS78), reaction sums (PGRS78) and their
// differences beyond the tolerances (PGDS78). Each sets its six-line table heading on its first
// call and prints one line per case: a 16-character case label, then the six sums.
#pragma once
#include <string>
#include <string_view>

#include "platform/types.hpp"

namespace pelmox {

// The 16-character label of a case: ICASE in 7 columns after a blank, then INDEX (5 columns)
// when positive, and the part of a complex case (" REAL"/" IMAG", or " RE"/" IM" after INDEX).
std::string sumCaseLabel(Int ICASE, Int INDEX, Int ICPLX);
// A line of the load-sum table; an odd IFIRST sets the heading first (TEXT "SLCO" adds the line
// for load cases defined in SLCO).
void PGLS78(Int IFIRST, std::string_view TEXT, Int INDEX, Int ICPLX, Int ICASE, const Real* SUMS);
// A line of the reaction-sum table.
void PGRS78(Int IFIRST, Int INDEX, Int ICPLX, Int ICASE, const Real* SUMS);
// A line of the difference table, whose heading names the force and moment tolerances TF, TM.
void PGDS78(Int IFIRST, Int INDEX, Int ICPLX, Int ICASE, Real TF, Real TM, const Real* SUMS);

}  // namespace pelmox
