// Interim stand-in for STAT91: see the header.
#include "solution/interim_stat91.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void STAT91(Int /*IELT*/, const Int* /*STAT*/, const Int* /*PILE*/, const Int* /*MCTR*/,
            Int& IERR) {
  IERR = interimRefusal("STAT91");
}

}  // namespace pelmox
