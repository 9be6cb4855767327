// Solver preparation of a superelement during data generation (QFXP80): the solver commands
// SOLM and EIGA choose the factorisation method and the configuration; a solver instance is
// opened, given the solver parameters and, through the host's answer loop, the superelement's
// structure; the ordering and symbolic phase run, four size figures come back, and the
// instance is closed again. Nothing is factorised here. Every line goes to the maintenance file.
#pragma once
#include <array>

#include "platform/types.hpp"

namespace pelmox {

// Prepares superelement IELT (type ISETYP, level LEVEL) for the multifrontal solver. SIZES the
// four size figures (0 when not prepared). IERR 0 prepared, 1 not prepared (no solver command,
// a level above 1, a negative type), -1 data handling, a failed card lookup's flag, or the
// first negative flag of the solver calls (the instance is still ended).
void QFXP80(Int IELT, Int ISETYP, Int LEVEL, std::array<Int, 4>& SIZES, Int& IERR);

}  // namespace pelmox
