// Interim of the internal nodal forces of a superelement until displacement recovery brings the
// routine: it computes nothing, says so on IW and fails, unless a test has scripted an answer.
#pragma once
#include <functional>

#include "platform/types.hpp"

namespace pelmox {

// A scripted answer of the interim (tests): the arguments of MERR78.
inline std::function<void(Int, Int*, Int, Int, Int, Int, Int&, Int&, Int&, Int&)> merr78Script;

// Would sum the subelements' internal nodal forces W* (listed from IPMPAC of array IAMPAC) into
// the superelement's RINT(S)*, RINT(I)*, RINT(R)* (IPRIS, IPRII, IPRIR in array 41). Interim:
// runs the scripted answer when one is set, else writes a line on IW and sets IERR -1.
void MERR78(Int ILASTR, Int* MACD, Int IAMPAC, Int IPMPAC, Int IPMPA, Int IOPEQU, Int& IPRIS,
            Int& IPRII, Int& IPRIR, Int& IERR);

}  // namespace pelmox
