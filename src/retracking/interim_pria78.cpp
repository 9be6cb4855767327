// Interim stand-in for PRIA78: see the header.
#include "retracking/interim_pria78.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void PRIA78(Int /*IELTS*/, Int /*IPL*/, Int* /*MACD*/, Int /*IPMPA*/, Int /*IPRINT*/, Int /*IPRD*/,
            Int /*ILOOP*/, Int /*IARB*/, Int& IERR) { IERR = interimRefusal("PRIA78"); }

}  // namespace pelmox
