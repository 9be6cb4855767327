// Interim QFXBSL_BLAS: the backward substitution is not built yet. A call
// fails: it pushes code -1 with a line naming itself on the traceback, so that
// no run reports success without its analysis.
#pragma once
#include <array>

#include "platform/types.hpp"
#include "solver/calls/qfx_traceback.hpp"
#include "solver/calls/solver_state.hpp"

namespace pelmox {

// Backward substitution; failure leaves entries on TRACE. The interim always
// fails (-1).
void QFXBSL_BLAS(QfxDataContext& DATA, QfxMatrixDescriptor& MATRIX, std::array<Int4, 2>& BLOCK,
                 QfxWords<100>& INFO, Int4* MTREE, Int4* MSIFA, Int4 NVEC, Real* OUT,
                 QfxTraceback& TRACE);

}  // namespace pelmox
