// Interim stand-in for EMAT80: see the header.
#include "elements/interim_emat80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void EMAT80(Int /*IELT*/, Int /*IA*/, Int /*IP*/, Int /*NW*/, Int& IERR) {
  IERR = interimRefusal("EMAT80");
}

}  // namespace pelmox
