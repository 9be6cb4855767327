// Interim stand-in for ECBE81: see the header.
#include "loads/interim_ecbe81.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void ECBE81(Int /*IELT*/, Int& IERR) { IERR = interimRefusal("ECBE81"); }

}  // namespace pelmox
