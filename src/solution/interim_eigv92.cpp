// Interim stand-in for EIGV92: see the header.
#include "solution/interim_eigv92.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void EIGV92(Int /*IELT*/, Int /*IA*/, Int /*IP*/, Int /*NW*/, const Int* /*SAVE*/, Int& IERR) {
  IERR = interimRefusal("EIGV92");
}

}  // namespace pelmox
