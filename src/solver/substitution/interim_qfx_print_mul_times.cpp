// Interim QFX_PRINT_MUL_TIMES (see the header).
#include "solver/substitution/interim_qfx_print_mul_times.hpp"

namespace pelmox {

void QFX_PRINT_MUL_TIMES(QfxDataContext&, QfxWords<100>&) {}

}  // namespace pelmox
