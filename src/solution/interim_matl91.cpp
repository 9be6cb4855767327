// Interim stand-in for MATL91: see the header.
#include "solution/interim_matl91.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void MATL91(Int /*IELT*/, Int& IERR) { IERR = interimCheck("MATL91"); }

}  // namespace pelmox
