// Interim stand-in for QFXP80, until the multifrontal solver is built: every superelement keeps
// partitioned matrices.
#pragma once
#include <array>

#include "platform/types.hpp"

namespace pelmox {

// Prepares superelement IELT for the multifrontal solver. Interim: size words 0 and IERR 1 (the
// partitioned route), or the flag a test scripted.
void QFXP80(Int IELT, Int ISELTY, Int LEVEL, std::array<Int, 4>& SIZES, Int& IERR);

}  // namespace pelmox
