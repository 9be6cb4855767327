// Interim QFXMUL_BLAS: the multiplication with the stored matrix is not built
// yet. A call fails: it pushes code -1 with a line naming itself on the
// traceback, so that no run reports success without its analysis.
#pragma once
#include <array>

#include "platform/types.hpp"
#include "solver/calls/qfx_traceback.hpp"
#include "solver/calls/solver_state.hpp"

namespace pelmox {

// Multiplication with the stored matrix; failure leaves entries on TRACE. The
// interim always fails (-1).
void QFXMUL_BLAS(QfxDataContext& DATA, QfxMatrixDescriptor& MATRIX, Int LMTREE, Int LMSIFA,
                 QfxWords<100>& INFO, Int4* MTREE, Int4* MSIFA, Int4 NVEC, Int4 NCOL, Real* X,
                 Real* Y, QfxTraceback& TRACE);

}  // namespace pelmox
