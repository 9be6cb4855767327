// Interim stand-in for ALSU80: see the header.
#include "loads/interim_alsu80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void ALSU80(Int /*IELT*/, Int& IERR) { IERR = interimRefusal("ALSU80"); }

}  // namespace pelmox
