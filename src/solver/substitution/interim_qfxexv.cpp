// Interim QFXEXV (see the header).
#include "solver/substitution/interim_qfxexv.hpp"

#include "solver/calls/qfx_phase_table.hpp"

namespace pelmox {

void QFXEXV(QfxDataContext&, QfxMatrixDescriptor&, Int, Real*, Int4, Int4, QfxWords<100>& INFO,
            Int4*, Int4*, Int4& STATUS) {
  reportMissingPhase("QFXEXV", INFO(50), STATUS);
}

}  // namespace pelmox
