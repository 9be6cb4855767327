// Interim QFXEXV: the external solution vectors is not built yet. A call fails
// with STATUS -1 and a line on the print unit, so that no run reports success
// without its analysis.
#pragma once
#include <array>

#include "platform/types.hpp"
#include "solver/calls/qfx_traceback.hpp"
#include "solver/calls/solver_state.hpp"

namespace pelmox {

// External solution vectors; STATUS 0 on success. The interim always fails
// (-1).
void QFXEXV(QfxDataContext& DATA, QfxMatrixDescriptor& MATRIX, Int NFREE, Real* RDATA, Int4 NVEC,
            Int4 NCOL, QfxWords<100>& INFO, Int4* MTREE, Int4* MSIFA, Int4& STATUS);

}  // namespace pelmox
