// Interim stand-in for PRSU78: see the header.
#include "retracking/interim_prsu78.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void PRSU78(Int /*IELTS*/, Int /*IPMACD*/, Int& IERR) { IERR = interimCheck("PRSU78"); }

}  // namespace pelmox
