// Interim stand-in for RIGD91: see the header.
#include "solution/interim_rigd91.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void RIGD91(Int /*IELT*/, Int& IERR) { IERR = interimCheck("RIGD91"); }

}  // namespace pelmox
