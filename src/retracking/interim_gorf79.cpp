// Interim stand-in for GORF79: see the header.
#include "retracking/interim_gorf79.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void GORF79(Int /*IELTS*/, Int /*IHREF*/, Int* /*MACD*/, Int& IERR) { IERR = interimCheck("GORF79"); }

}  // namespace pelmox
