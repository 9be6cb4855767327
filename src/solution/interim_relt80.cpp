// Interim stand-in for RELT80: see the header.
#include "solution/interim_relt80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void RELT80(Int /*IELT*/, Int& IERR) { IERR = interimCheck("RELT80"); }

}  // namespace pelmox
