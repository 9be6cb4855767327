// Interim stand-in for LNCH80: see the header.
#include "model/interim_lnch80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void LNCH80(Int /*IELT*/, Int& IERR) { IERR = interimCheck("LNCH80"); }

}  // namespace pelmox
