// Interim stand-in for TRCH80: see the header.
#include "model/interim_trch80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void TRCH80(Int /*IELT*/, Int /*ISELTY*/, Int /*LEVEL*/, Int& IERR) {
  IERR = interimCheck("TRCH80");
}

}  // namespace pelmox
