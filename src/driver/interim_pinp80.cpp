// Interim stand-in for PINP80: see the header.
#include "driver/interim_pinp80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void PINP80(Int /*IPMADI*/, Int& IERR) { IERR = interimCheck("PINP80"); }

}  // namespace pelmox
