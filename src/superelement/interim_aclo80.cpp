// Interim stand-in for ACLO80: see the header.
#include "superelement/interim_aclo80.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void ACLO80(Int /*IELT*/, Int /*LEVEL*/, Int& IERR) { IERR = interimRefusal("ACLO80"); }

}  // namespace pelmox
