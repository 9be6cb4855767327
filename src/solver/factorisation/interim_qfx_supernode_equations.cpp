// Interim QFX_SUPERNODE_EQUATIONS (see the header).
#include "solver/factorisation/interim_qfx_supernode_equations.hpp"

#include "solver/calls/qfx_phase_table.hpp"

namespace pelmox {

void QFX_SUPERNODE_EQUATIONS(QfxDataContext&, Int4, Int4&, Int4*, Int4 UNIT, Int4& STATUS) {
  reportMissingPhase("QFX_SUPERNODE_EQUATIONS", UNIT, STATUS);
}

}  // namespace pelmox
