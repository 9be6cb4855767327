// Interim stand-in for MSUA91: see the header.
#include "solution/interim_msua91.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void MSUA91(Int /*IELT*/, Int& IERR) { IERR = interimRefusal("MSUA91"); }

}  // namespace pelmox
