// Processing phase of the analysis (PROS91): reduces the superelements bottom-up, level by
// level, each by the route its computation control KCTR prescribes (solver route, or
// allocation, merge and reduction of partitioned matrices; a copy is transformed from its
// master), then solves the top level by the analyses that MCTR requests and retracks the
// solution. For an axisymmetric model the phase repeats per Fourier harmonic; stress
// stiffening and linear buckling run a second pass. The phase orders and guards the steps of
// the subsystems that own them.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Runs the processing phase. IERR 0, 1 the static solution had no loads (the rest of the
// top-level steps skipped), -1 data handling, -2 a step failed, -3 the final save failed, -4
// AXMG80, -5 AXRS80 left the data handling system failed, -6 a KCTR longer than 33 words,
// -7 ACLO80, -8 the steering data cannot be read.
void PROS91(Int& IERR);

}  // namespace pelmox
