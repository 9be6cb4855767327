// Interim stand-in for EXEI80: see the header.
#include "solution/eigen/interim_exei80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void EXEI80(Int /*IELT*/, Int& /*IPOM*/, Int& /*IPFI*/, Int& /*NOMS*/, Int /*IPMADI*/,
            Int /*MADI*/, Int& IERR) {
  IERR = interimRefusal("EXEI80");
}

}  // namespace pelmox
