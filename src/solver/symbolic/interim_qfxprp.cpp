// Interim QFXPRP (see the header).
#include "solver/symbolic/interim_qfxprp.hpp"

#include "solver/calls/qfx_phase_table.hpp"

namespace pelmox {

void QFXPRP(QfxDataContext&, QfxWords<50>&, QfxWords<100>& INFO, Int4& STATUS) {
  reportMissingPhase("QFXPRP", INFO(50), STATUS);
}

}  // namespace pelmox
