// Interim stand-in for PRIS78: see the header.
#include "retracking/interim_pris78.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void PRIS78(Int /*IELT*/, Int /*IPMDIL*/, Int /*IPMPAC*/, Int /*IPRINT*/, Int /*JSTOR*/, Int /*ILOOP*/,
            Int /*IPMRES*/, Int& IERR) { IERR = interimCheck("PRIS78"); }

}  // namespace pelmox
