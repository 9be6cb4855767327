// Interim stand-in for PRIW78: see the header.
#include "retracking/interim_priw78.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void PRIW78(Int /*IELT*/, Int /*IPMDIL*/, Int /*IPMPAC*/, Int /*IPRINT*/, Int /*JSTOR*/, Int /*ILOOP*/,
            Int /*IPMRES*/, Int& IERR) { IERR = interimCheck("PRIW78"); }

}  // namespace pelmox
