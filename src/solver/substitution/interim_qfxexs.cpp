// Interim QFXEXS (see the header).
#include "solver/substitution/interim_qfxexs.hpp"

#include "solver/calls/qfx_phase_table.hpp"

namespace pelmox {

void QFXEXS(QfxDataContext&, QfxMatrixDescriptor&, Int, Int4, QfxWords<100>& INFO, Int4*, Int4*,
            Int4& STATUS) {
  reportMissingPhase("QFXEXS", INFO(50), STATUS);
}

}  // namespace pelmox
