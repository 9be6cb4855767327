// Interim QFXSAS: the node structure of the symbolic phase (msica and its cut)
// is not built yet. A call fails with STATUS -1 and a line on the print unit,
// so that no run reports success without its analysis.
#pragma once
#include <array>

#include "platform/types.hpp"
#include "solver/calls/qfx_traceback.hpp"
#include "solver/calls/solver_state.hpp"

namespace pelmox {

// Node structure of the symbolic phase (msica and its cut); STATUS 0 on
// success. The interim always fails (-1).
void QFXSAS(QfxDataContext& DATA, QfxWords<50>& QFXDIM, QfxWords<100>& INFO, Int4& STATUS);

}  // namespace pelmox
