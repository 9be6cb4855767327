// Interim stand-in for RFIN74: see the header.
#include "retracking/interim_rfin74.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void RFIN74(Int /*MODE*/, Int& IERR) { IERR = interimCheck("RFIN74"); }

}  // namespace pelmox
