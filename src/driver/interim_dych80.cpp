// Interim stand-in for DYCH80: see the header.
#include "driver/interim_dych80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void DYCH80(Int& /*IERUS*/, Int& IERR) { IERR = interimCheck("DYCH80"); }

}  // namespace pelmox
