// Interim stand-in for PMAS80: see the header.
#include "loads/interim_pmas80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void PMAS80(Int /*IELT*/, Int& IERR) { IERR = interimRefusal("PMAS80"); }

}  // namespace pelmox
