// Interim stand-in for MIGC80: see the header.
#include "model/interim_migc80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void MIGC80(Int /*IELT*/, Int /*LEVEL*/, Int& IERR) { IERR = interimRefusal("MIGC80"); }

}  // namespace pelmox
