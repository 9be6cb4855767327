// Interim stand-in for PSUP80: see the header.
#include "model/interim_psup80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void PSUP80(Int /*IELT*/, Int& IERR) { IERR = interimCheck("PSUP80"); }

}  // namespace pelmox
