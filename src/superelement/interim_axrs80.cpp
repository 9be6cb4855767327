// Interim stand-in for AXRS80: see the header.
#include "superelement/interim_axrs80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void AXRS80(Int /*IELT*/, Int /*NSTPC*/, Int& IERR) { IERR = interimRefusal("AXRS80"); }

}  // namespace pelmox
