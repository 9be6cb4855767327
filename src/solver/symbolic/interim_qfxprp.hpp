// Interim QFXPRP: the element sequence and preparation of the symbolic phase is
// not built yet. A call fails with STATUS -1 and a line on the print unit, so
// that no run reports success without its analysis.
#pragma once
#include <array>

#include "platform/types.hpp"
#include "solver/calls/qfx_traceback.hpp"
#include "solver/calls/solver_state.hpp"

namespace pelmox {

// Element sequence and preparation of the symbolic phase; STATUS 0 on success.
// The interim always fails (-1).
void QFXPRP(QfxDataContext& DATA, QfxWords<50>& QFXDIM, QfxWords<100>& INFO, Int4& STATUS);

}  // namespace pelmox
