// Interim stand-in for AMTR80: see the header.
#include "driver/interim_amtr80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void AMTR80(const Int* /*MADI*/, Int /*NMADI*/, Int /*LEVEL*/, Int& IERR) { IERR = interimCheck("AMTR80"); }

}  // namespace pelmox
