// Interim stand-in for ALCS80: see the header.
#include "driver/interim_alcs80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void ALCS80(const Int* /*MADI*/, Int /*NMADI*/, Int /*LEVEL*/, Int& IERR) { IERR = interimCheck("ALCS80"); }

}  // namespace pelmox
