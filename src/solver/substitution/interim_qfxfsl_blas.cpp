// Interim QFXFSL_BLAS (see the header).
#include "solver/substitution/interim_qfxfsl_blas.hpp"

#include "solver/calls/qfx_phase_table.hpp"

namespace pelmox {

void QFXFSL_BLAS(QfxDataContext&, QfxMatrixDescriptor&, Int, Int, QfxWords<100>&, Int4*, Int4*,
                 Int4, Int4, Real*, QfxTraceback& TRACE) {
  pushMissingPhase(TRACE, "QFXFSL_BLAS");
}

}  // namespace pelmox
