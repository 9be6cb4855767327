// Interim stand-in for ACCB80: see the header.
#include "loads/interim_accb80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void ACCB80(Int /*IELT*/, Int& IERR) { IERR = interimRefusal("ACCB80"); }

}  // namespace pelmox
