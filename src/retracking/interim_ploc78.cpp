// Interim stand-in for PLOC78: see the header.
#include "retracking/interim_ploc78.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

// Prints only: no element of this version marks a stress axis it could not use, so the list is
// empty whenever it is reached.
void PLOC78(Int /*IELT*/, Int /*IPLOCE*/, Int& IERR) { IERR = interimCheck("PLOC78"); }

}  // namespace pelmox
