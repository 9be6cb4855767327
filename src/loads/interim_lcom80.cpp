// Interim stand-in for LCOM80: see the header.
#include "loads/interim_lcom80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void LCOM80(Int /*IDLCOM*/, Int /*ICOL*/, Int /*IPLC*/, Int& IERR) { IERR = interimRefusal("LCOM80"); }

}  // namespace pelmox
