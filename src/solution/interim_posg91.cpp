// Interim stand-in for POSG91: see the header.
#include "solution/interim_posg91.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void POSG91(Int /*IELT*/, Int& IERR) { IERR = interimRefusal("POSG91"); }

}  // namespace pelmox
