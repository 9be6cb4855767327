// Interim stand-in for SMCF80: see the header.
#include "loads/interim_smcf80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void SMCF80(Int /*IELT*/, Int& IERR) { IERR = interimRefusal("SMCF80"); }

}  // namespace pelmox
