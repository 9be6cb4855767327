// Interim QFXMUL_BACK (see the header).
#include "solver/substitution/interim_qfxmul_back.hpp"

#include "solver/calls/qfx_phase_table.hpp"

namespace pelmox {

void QFXMUL_BACK(Int4, Int4, Real*, QfxTraceback& TRACE) { pushMissingPhase(TRACE, "QFXMUL_BACK"); }

}  // namespace pelmox
