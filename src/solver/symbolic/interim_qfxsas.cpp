// Interim QFXSAS (see the header).
#include "solver/symbolic/interim_qfxsas.hpp"

#include "solver/calls/qfx_phase_table.hpp"

namespace pelmox {

void QFXSAS(QfxDataContext&, QfxWords<50>&, QfxWords<100>& INFO, Int4& STATUS) {
  reportMissingPhase("QFXSAS", INFO(50), STATUS);
}

}  // namespace pelmox
