// Interim stand-in for PREG91: see the header.
#include "solution/interim_preg91.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void PREG91(Int /*IELT*/, Int /*MODE*/, Int& IERR) { IERR = interimRefusal("PREG91"); }

}  // namespace pelmox
