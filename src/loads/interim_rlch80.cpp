// Interim stand-in for RLCH80: see the header.
#include "loads/interim_rlch80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void RLCH80(Int /*IELT*/, Int /*ISELTY*/, Int& IERR) { IERR = interimCheck("RLCH80"); }

}  // namespace pelmox
