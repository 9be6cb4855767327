// Interim QFXSMB (see the header).
#include "solver/symbolic/interim_qfxsmb.hpp"

#include "solver/calls/qfx_phase_table.hpp"

namespace pelmox {

void QFXSMB(QfxDataContext&, QfxWords<100>& INFO, Int4*, Int4*, Int4& STATUS) {
  reportMissingPhase("QFXSMB", INFO(50), STATUS);
}

}  // namespace pelmox
