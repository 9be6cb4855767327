// Interim QFXOUT: the solution values copied to the caller is not built yet. A
// call fails with STATUS -1 and a line on the print unit, so that no run
// reports success without its analysis.
#pragma once
#include <array>

#include "platform/types.hpp"
#include "solver/calls/qfx_traceback.hpp"
#include "solver/calls/solver_state.hpp"

namespace pelmox {

// Solution values copied to the caller; STATUS 0 on success. The interim always
// fails (-1).
void QFXOUT(QfxDataContext& DATA, Int4 FIRST, Int4 NEQ, Int4 INFO8, Int4 INFO11, Int4 NCOL,
            Int4 INFO15, Int4* MTREE, Int4* MTREETAIL, Int4* MSIFA, QfxWords<100>& INFO, Int4* LIST,
            Real* OUT, Int4 DESC13, Int4 UNIT, Int4& STATUS);

}  // namespace pelmox
