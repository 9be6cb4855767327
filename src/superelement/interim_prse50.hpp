// Interim stand-in for PRSE50, until superelement generation is built: the estimated sizes of a
// superelement's matrices.
#pragma once
#include <array>

#include "platform/types.hpp"

namespace pelmox {

// Prints the estimated matrix sizes of IELT and returns the four size words. Interim: size
// words 0, IERR the scripted flag or 0.
void PRSE50(Int IELT, Int IOPT, std::array<Int, 4>& SIZES, Int& IERR);

}  // namespace pelmox
