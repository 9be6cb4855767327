// Interim stand-in for HLSU80: see the header.
#include "loads/interim_hlsu80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void HLSU80(Int /*IELT*/, Int& IERR) { IERR = interimRefusal("HLSU80"); }

}  // namespace pelmox
