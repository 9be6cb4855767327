// Interim stand-in for HYCH80: see the header.
#include "elements/interim_hych80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void HYCH80(Int /*IELT*/, Int /*ISELTY*/, Int /*LEVEL*/, Int& IERR) {
  IERR = interimCheck("HYCH80");
}

}  // namespace pelmox
