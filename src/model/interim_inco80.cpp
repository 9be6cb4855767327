// Interim stand-in for INCO80: see the header.
#include "model/interim_inco80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void INCO80(Int /*IELT*/, Int& IERR) { IERR = interimRefusal("INCO80"); }

}  // namespace pelmox
