// Interim QFX_SUPERNODE_EQUATIONS: the equations of the retained freedoms is
// not built yet. A call fails with STATUS -1 and a line on the print unit, so
// that no run reports success without its analysis.
#pragma once
#include <array>

#include "platform/types.hpp"
#include "solver/calls/qfx_traceback.hpp"
#include "solver/calls/solver_state.hpp"

namespace pelmox {

// Equations of the retained freedoms; STATUS 0 on success. The interim always
// fails (-1).
void QFX_SUPERNODE_EQUATIONS(QfxDataContext& DATA, Int4 WANTED, Int4& FOUND, Int4* LIST, Int4 UNIT,
                             Int4& STATUS);

}  // namespace pelmox
