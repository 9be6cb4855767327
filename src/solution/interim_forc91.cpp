// Interim stand-in for FORC91: see the header.
#include "solution/interim_forc91.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void FORC91(Int /*IELT*/, Int /*IA*/, Int /*IP*/, Int /*NW*/, Int& IERR) {
  IERR = interimRefusal("FORC91");
}

}  // namespace pelmox
