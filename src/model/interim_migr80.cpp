// Interim stand-in for MIGR80: see the header.
#include "model/interim_migr80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void MIGR80(Int /*IELT*/, Int& IERR) { IERR = interimRefusal("MIGR80"); }

}  // namespace pelmox
