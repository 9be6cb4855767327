// Interim QFXFAC_BLAS (see the header).
#include "solver/factorisation/interim_qfxfac_blas.hpp"

#include "solver/calls/qfx_phase_table.hpp"

namespace pelmox {

void QFXFAC_BLAS(QfxDataContext&, QfxMatrixDescriptor&, Int, Int, QfxWords<100>&, Int4*, Int4*,
                 std::array<Real, 4>&, QfxTraceback& TRACE) {
  pushMissingPhase(TRACE, "QFXFAC_BLAS");
}

}  // namespace pelmox
