// Interim QFXTRS (see the header).
#include "solver/symbolic/interim_qfxtrs.hpp"

#include "solver/calls/qfx_phase_table.hpp"

namespace pelmox {

void QFXTRS(QfxDataContext&, QfxWords<100>& INFO, Int4*, std::array<Real, 4>&, Int4& STATUS) {
  reportMissingPhase("QFXTRS", INFO(50), STATUS);
}

}  // namespace pelmox
