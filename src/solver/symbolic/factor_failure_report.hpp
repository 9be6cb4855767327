// Report of a failed or doubtful factorisation: negative pivots, the diagonal decay against
// its test value and, when the factorisation recorded where it stopped, that equation traced
// back to the host: host equation, host node, freedom within the node, external node and the
// elements connected to it, with a hint at rigid-body motion among the last equations. The
// error record (QFXDIM words 31, 32, 35-37) is filled for the host; print level 4 and above
// adds the node-to-equation table.
#pragma once
#include "platform/types.hpp"
#include "solver/calls/qfx_phase_table.hpp"
#include "solver/ordering/ordering_work.hpp"

namespace pelmox {

// Report on UNIT from INFO(5), (32)-(34), QFXDIM(1), (11), the row lists XLINDX/LINDX and
// DECAY (test value, actual decay). No failure.
void QFX_FACTOR_ERROR_REPORT(const QfxDataContext& DATA, const QfxInfo& INFO, QfxDim& QFXDIM,
                             I4View XLINDX, I4View LINDX, const Real* DECAY, Int LEVEL,
                             Int UNIT);

}  // namespace pelmox
