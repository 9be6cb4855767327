// Interim stand-in for AXMG80, until the subsystem that owns it is built: axisymmetric merge of
// harmonic 0.
// It keeps the calling convention of the routine it stands for, so callers stay as they will be.
#pragma once
#include "platform/types.hpp"

namespace pelmox {

// Axisymmetric merge of harmonic 0. Interim: it would produce data, so it refuses with a clear line
// and IERR -1.
void AXMG80(Int IELT, Int& IERR);

}  // namespace pelmox
