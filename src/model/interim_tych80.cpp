// Interim stand-in for TYCH80: see the header.
#include "model/interim_tych80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void TYCH80(Int /*IELT*/, Int /*LEVELMAX*/, Int& IERR) { IERR = interimCheck("TYCH80"); }

}  // namespace pelmox
