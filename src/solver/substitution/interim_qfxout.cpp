// Interim QFXOUT (see the header).
#include "solver/substitution/interim_qfxout.hpp"

#include "solver/calls/qfx_phase_table.hpp"

namespace pelmox {

void QFXOUT(QfxDataContext&, Int4, Int4, Int4, Int4, Int4, Int4, Int4*, Int4*, Int4*,
            QfxWords<100>&, Int4*, Real*, Int4, Int4 UNIT, Int4& STATUS) {
  reportMissingPhase("QFXOUT", UNIT, STATUS);
}

}  // namespace pelmox
