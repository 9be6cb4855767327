// Interim stand-in for PRIF78: see the header.
#include "retracking/interim_prif78.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void PRIF78(Int /*IELT*/, Int /*IPMPAC*/, Int /*IPRINT*/, Int /*JSTOR*/, Int /*ILOOP*/, Int /*NLR*/,
            Int /*IPMRES*/, Int& IERR) { IERR = interimCheck("PRIF78"); }

}  // namespace pelmox
