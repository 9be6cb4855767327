// Interim stand-in for ALCS80: see the header.
#include "driver/interim_alcs80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

// Reached only when a LOCS command is given; the local stress systems it asks for are not used
// by the stress recovery of this version, so the request is refused.
void ALCS80(const Int* /*MADI*/, Int /*NMADI*/, Int /*LEVEL*/, Int& IERR) { IERR = interimRefusal("ALCS80"); }

}  // namespace pelmox
