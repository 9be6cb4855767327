// Interim stand-in for MIGT80: see the header.
#include "model/interim_migt80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void MIGT80(Int /*IELT*/, Int& IERR) { IERR = interimRefusal("MIGT80"); }

}  // namespace pelmox
