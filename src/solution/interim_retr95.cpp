// Interim stand-in for RETR95: see the header.
#include "solution/interim_retr95.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void RETR95(Int /*IELT*/, Int& IERR) { IERR = interimRefusal("RETR95"); }

}  // namespace pelmox
