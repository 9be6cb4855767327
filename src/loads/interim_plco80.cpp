// Interim stand-in for PLCO80: see the header.
#include "loads/interim_plco80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void PLCO80(Int /*IELT*/, Int& IERR) { IERR = interimCheck("PLCO80"); }

}  // namespace pelmox
