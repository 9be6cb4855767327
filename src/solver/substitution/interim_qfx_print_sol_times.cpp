// Interim QFX_PRINT_SOL_TIMES (see the header).
#include "solver/substitution/interim_qfx_print_sol_times.hpp"

namespace pelmox {

void QFX_PRINT_SOL_TIMES(QfxDataContext&, QfxWords<100>&) {}

}  // namespace pelmox
