// Interim QFXMUL_BLAS (see the header).
#include "solver/substitution/interim_qfxmul_blas.hpp"

#include "solver/calls/qfx_phase_table.hpp"

namespace pelmox {

void QFXMUL_BLAS(QfxDataContext&, QfxMatrixDescriptor&, Int, Int, QfxWords<100>&, Int4*, Int4*,
                 Int4, Int4, Real*, Real*, QfxTraceback& TRACE) {
  pushMissingPhase(TRACE, "QFXMUL_BLAS");
}

}  // namespace pelmox
