// Interim QFXINV (see the header).
#include "solver/substitution/interim_qfxinv.hpp"

#include "solver/calls/qfx_phase_table.hpp"

namespace pelmox {

void QFXINV(QfxDataContext&, QfxMatrixDescriptor&, Int, Int4, std::array<Int4, 2>&,
            QfxWords<100>& INFO, Int4*, Int4*, Int4& STATUS) {
  reportMissingPhase("QFXINV", INFO(50), STATUS);
}

}  // namespace pelmox
