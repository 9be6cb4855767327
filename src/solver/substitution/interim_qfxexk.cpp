// Interim QFXEXK (see the header).
#include "solver/substitution/interim_qfxexk.hpp"

#include "solver/calls/qfx_phase_table.hpp"

namespace pelmox {

void QFXEXK(QfxDataContext&, QfxMatrixDescriptor&, Int, QfxWords<100>& INFO, Int4*, Int4*,
            Int4& STATUS) {
  reportMissingPhase("QFXEXK", INFO(50), STATUS);
}

}  // namespace pelmox
