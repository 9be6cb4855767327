// Interim QFX_TRANSFER_DRIVER (see the header).
#include "solver/substitution/interim_qfx_transfer_driver.hpp"

#include "solver/calls/qfx_phase_table.hpp"

namespace pelmox {

// Answers a call by handing its name, the print unit INFO(50) and STATUS to reportMissingPhase;
// the other arguments stay unread.
void QFX_TRANSFER_DRIVER(QfxDataContext&, QfxMatrixDescriptor&, Int, Int4, Int4&, Int4,
                         QfxWords<100>& INFO, Int4*, Int4*, Int4& STATUS) {
  reportMissingPhase("QFX_TRANSFER_DRIVER", INFO(50), STATUS);
}

}  // namespace pelmox
