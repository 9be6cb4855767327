// Interim stand-in for ADAM80: see the header.
#include "driver/interim_adam80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void ADAM80(const Int* /*MADI*/, Int /*NMADI*/, Int& IERR) { IERR = interimCheck("ADAM80"); }

}  // namespace pelmox
