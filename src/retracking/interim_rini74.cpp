// Interim stand-in for RINI74: see the header.
#include "retracking/interim_rini74.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void RINI74(Int /*IELTS*/, Int /*MODE*/, Int& IERR) { IERR = interimRefusal("RINI74"); }

}  // namespace pelmox
