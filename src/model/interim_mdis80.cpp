// Interim stand-in for MDIS80: see the header.
#include "model/interim_mdis80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void MDIS80(Int /*IELT*/, Int& IERR) { IERR = interimRefusal("MDIS80"); }

}  // namespace pelmox
