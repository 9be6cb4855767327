// Interim stand-in for TREL80: see the header.
#include "model/interim_trel80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void TREL80(Int /*IELT*/, Int& IERR) { IERR = interimRefusal("TREL80"); }

}  // namespace pelmox
