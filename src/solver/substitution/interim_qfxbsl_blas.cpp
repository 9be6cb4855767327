// Interim QFXBSL_BLAS (see the header).
#include "solver/substitution/interim_qfxbsl_blas.hpp"

#include "solver/calls/qfx_phase_table.hpp"

namespace pelmox {

void QFXBSL_BLAS(QfxDataContext&, QfxMatrixDescriptor&, std::array<Int4, 2>&, QfxWords<100>&, Int4*,
                 Int4*, Int4, Real*, QfxTraceback& TRACE) {
  pushMissingPhase(TRACE, "QFXBSL_BLAS");
}

}  // namespace pelmox
