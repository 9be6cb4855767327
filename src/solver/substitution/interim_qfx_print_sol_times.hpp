// Interim QFX_PRINT_SOL_TIMES: the time table of the substitutions is not built
// yet, so there is nothing to print.
#pragma once
#include <array>

#include "platform/types.hpp"
#include "solver/calls/qfx_traceback.hpp"
#include "solver/calls/solver_state.hpp"

namespace pelmox {

// Prints the time table of the substitutions; the interim prints nothing.
void QFX_PRINT_SOL_TIMES(QfxDataContext& DATA, QfxWords<100>& INFO);

}  // namespace pelmox
