// Interim QFXRNM (see the header).
#include "solver/ordering/interim_qfxrnm.hpp"

#include "solver/calls/qfx_phase_table.hpp"

namespace pelmox {

void QFXRNM(QfxDataContext&, QfxWords<100>& INFO, Int4& STATUS) {
  reportMissingPhase("QFXRNM", INFO(50), STATUS);
}

}  // namespace pelmox
