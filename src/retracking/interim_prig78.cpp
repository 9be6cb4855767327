// Interim stand-in for PRIG78: see the header.
#include "retracking/interim_prig78.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void PRIG78(Int /*IELT*/, Int /*IPMPAC*/, Int /*NLC*/, Int* /*MACD*/, Int& IERR) { IERR = interimCheck("PRIG78"); }

}  // namespace pelmox
