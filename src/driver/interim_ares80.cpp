// Interim stand-in for ARES80: see the header.
#include "driver/interim_ares80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

// Prints only: the interpretation lines of RETR; the retracking itself runs.
void ARES80(const Int* /*MADI*/, Int /*NMADI*/, Int /*LEVEL*/, Int& IERR) { IERR = interimCheck("ARES80"); }

}  // namespace pelmox
