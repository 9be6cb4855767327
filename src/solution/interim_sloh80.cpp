// Interim stand-in for SLOH80: see the header.
#include "solution/interim_sloh80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void SLOH80(Int /*IELT*/, Int /*IPRINT*/, Int& IERR) { IERR = interimRefusal("SLOH80"); }

}  // namespace pelmox
