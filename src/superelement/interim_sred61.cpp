// Interim stand-in for SRED61: see the header.
#include "superelement/interim_sred61.hpp"

#include "control/interim_registry.hpp"

namespace pelmox {

void SRED61(Int /*IELT*/, Int /*IFK*/, Int& IERR) { IERR = interimRefusal("SRED61"); }

}  // namespace pelmox
