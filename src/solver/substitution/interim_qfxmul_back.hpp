// Interim QFXMUL_BACK: the result of the last multiplication is not built yet.
// A call fails: it pushes code -1 with a line naming itself on the traceback,
// so that no run reports success without its analysis.
#pragma once
#include <array>

#include "platform/types.hpp"
#include "solver/calls/qfx_traceback.hpp"
#include "solver/calls/solver_state.hpp"

namespace pelmox {

// Result of the last multiplication; failure leaves entries on TRACE. The
// interim always fails (-1).
void QFXMUL_BACK(Int4 NVEC, Int4 NCOL, Real* OUT, QfxTraceback& TRACE);

}  // namespace pelmox
