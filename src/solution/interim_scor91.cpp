// Interim stand-in for SCOR91: see the header.
#include "solution/interim_scor91.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void SCOR91(Int /*IELT*/, Int& IERR) { IERR = interimRefusal("SCOR91"); }

}  // namespace pelmox
