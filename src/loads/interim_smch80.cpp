// Interim stand-in for SMCH80: see the header.
#include "loads/interim_smch80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void SMCH80(Int /*IELT*/, Int& IERR) { IERR = interimRefusal("SMCH80"); }

}  // namespace pelmox
